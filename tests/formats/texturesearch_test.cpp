/*
 * Checks how a page name becomes image bytes: the texture files listed from search folders are
 * given, with the model's folder, to a reader, which either fills in the bytes or says why it
 * cannot. Each test builds its own folders in a TempDir. A page's contents tell which copy it is,
 * so a test sees which one was read.
 */
#include "texturesearch.h"

#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct Found {
    bool ok = false;
    std::string bytes;
    std::string problem;
};

Found readWith(const TextureImageReader& read, const std::string& name, std::size_t maxBytes = std::size_t{1} << 20)
{
    Found found;
    found.ok = read(name, maxBytes, found.bytes, found.problem);
    return found;
}

QString qt(const std::string& path)
{
    return QString::fromStdString(path);
}

} // namespace

// The search folders come first, and of them only their PNG files; then the model's folder.
TEST(TextureSearch, FindsPagesInTheSearchFoldersThenBesideTheModel)
{
    TempDir dir;
    for (const char* folder : {"first", "second", "model"})
        std::filesystem::create_directory(dir.file(folder));
    dir.write("second/page-3.png", "second's page");
    dir.write("model/page-3.png", "the model's page");
    dir.write("first/page-4.tga", "a TGA page");
    dir.write("model/page-4.tga", "the model's TGA page");
    // The suffix is in capitals, so the listing has to recognise PNG files without regard to case.
    dir.write("first/Page-5.PNG", "a page with a capital suffix");

    const QStringList textures = searchFolderTextures({qt(dir.file("first")), qt(dir.file("second"))});
    const TextureImageReader read = textureImageReader(textures, qt(dir.file("model")));
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"page-3.png", "second's page"},
        {"page-4.tga", "the model's TGA page"},
        {"Page-5.PNG", "a page with a capital suffix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found found = readWith(read, c.name);
        EXPECT_TRUE(found.ok) << found.problem;
        EXPECT_EQ(found.bytes, c.bytes);
    }
    // The path lookup must settle on the same copy as the reader: second/page-3.png, not the
    // model's own.
    EXPECT_EQ(findTextureFile(textures, qt(dir.file("model")), QStringLiteral("page-3.png")), qt(dir.file("second/page-3.png")));
}

TEST(TextureSearch, SaysWhyAPageCannotBeHad)
{
    TempDir dir;
    // 1,048,577 bytes, one more than the limit readWith passes by default.
    dir.write("page-3.png", std::string((std::size_t{1} << 20) + 1, 'x'));
    // A folder with a page's name is no page: it gets the same answer as a name that is nowhere.
    std::filesystem::create_directory(dir.file("page-4.png"));
    const TextureImageReader read = textureImageReader({}, qt(dir.path().string()));
    struct Case {
        const char* name;
        std::string problem;
    };
    const Case cases[] = {
        {"page-9.png", "it is in no texture search folder and not beside the model"},
        {"page-3.png", "it is larger than 1 MiB"},
        {"page-4.png", "it is in no texture search folder and not beside the model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Found found = readWith(read, c.name);
        EXPECT_FALSE(found.ok);
        EXPECT_EQ(found.problem, c.problem);
    }
}
