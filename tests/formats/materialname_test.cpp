#include "materialname.h"

#include <gtest/gtest.h>

#include <optional>

TEST(MaterialName, NamesSpellTheTextureAndTheAnimation)
{
    const TextureAnimation animation{16, 1, 0.125f, 0.25f};
    EXPECT_EQ(materialNameOf("page-3.png", animation), "page-3.png anim 16 1 0.125 0.25");
    EXPECT_EQ(materialNameOf("page-3.png", std::nullopt), "page-3.png");
    struct Case {
        const char* name;
        const char* texture;
        std::optional<TextureAnimation> animation;
    };
    const Case cases[] = {
        {"page-3.png", "page-3.png", std::nullopt},
        {"page-3.png.001", "page-3.png", std::nullopt},
        {"page-3.png.1234", "page-3.png", std::nullopt},
        // Two digits are part of the name, not a copy number.
        {"page.12", "page.12", std::nullopt},
        {"page-3.png anim 16 1 0.125 0.25", "page-3.png", animation},
        {"page-3.png anim 16 1 0.125 0.25 ", "page-3.png", animation},
        // A rest that is no animation leaves the name whole.
        {"page 3.png", "page 3.png", std::nullopt},
        {"page-3.png anim -16 1 0.125 0.25", "page-3.png anim -16 1 0.125 0.25", std::nullopt},
        {"page-3.png anim 16 1 0.5", "page-3.png anim 16 1 0.5", std::nullopt},
        {"page-3.png anim 16 1 0.125 0.25 7", "page-3.png anim 16 1 0.125 0.25 7", std::nullopt},
        // Three decimals are a frame size when the name spells an animation as it stands.
        {"page-3.png anim 16 1 0.125 0.125", "page-3.png", TextureAnimation{16, 1, 0.125f, 0.125f}},
        // An OBJ export's underscores for the spaces, after a page name with underscores of
        // its own, and its copy suffix.
        {"page-3.png_anim_16_1_0.125_0.25", "page-3.png", animation},
        {"page-9_fx.png_anim_16_1_0.125_0.25.001", "page-9_fx.png", animation},
        {"page-9_anim.png_anim_16_1_0.125_0.25", "page-9_anim.png", animation},
        {"page-3.png_anim_16_1_0.5", "page-3.png_anim_16_1_0.5", std::nullopt},
        {"page-3.png_anim_16_-1_0.125_0.25", "page-3.png_anim_16_-1_0.125_0.25", std::nullopt},
        {"_anim_16_1_0.125_0.25", "_anim_16_1_0.125_0.25", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MaterialNameMeaning meaning = materialNameMeaning(c.name);
        EXPECT_EQ(meaning.texture, c.texture);
        EXPECT_EQ(meaning.animation, c.animation);
    }
}

TEST(MaterialName, OnlyAFileNameTheGameReadsIsAPage)
{
    const struct {
        const char* name;
        bool isPage;
    } cases[] = {
        {"page-3.png", true},     {"page_9-fx.PNG", true}, {"tex.jpg", true},  {"Red Paint", false},
        {"Material", false},      {"page-3.", false},      {".png", false},    {"page.12", false},
        {"page 3.png", false},    {"", false},             {"über.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPageName(c.name), c.isPage) << c.name;
}
