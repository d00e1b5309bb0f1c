// The inputs the fuzzers found faults with, kept in tests/data/<folder>/regressions of each
// format of the table: each must now be refused, or load into a model that every format saves
// and loads back.
#include "modelroundtrip.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FuzzFindings, EveryFoundInputIsRefusedOrSavesSoundly)
{
    int inputs = 0;
    for (const ModelFormat& format : modelFormats()) {
        // The rows of one format share its folders.
        if (modelFormatOfFolder(format.folder) != &format)
            continue;
        const ModelFileType type = format.type;
        const std::filesystem::path regressions = std::filesystem::path(ORVA_TEST_DATA_DIR) / format.folder / "regressions";
        if (!std::filesystem::exists(regressions))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(regressions)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_EQ(roundtrip::loadAndSaveFault(type, readFile(entry.path().string())), "");
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0);
}

TEST(FuzzFindings, EveryPieFixtureKeepsWhatOnlyPieHoldsThroughTheRound)
{
    int fixtures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ORVA_TEST_DATA_DIR) / "pie")) {
        if (entry.path().extension() != ".pie")
            continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(roundtrip::loadAndSaveFault(ModelFileType::Pie, readFile(entry.path().string())), "");
        ++fixtures;
    }
    EXPECT_GT(fixtures, 10);

    // The round's check sees each kind of loss.
    KXM model;
    ASSERT_TRUE(roundtrip::loadBytes(ModelFileType::Pie, readFile(std::string(ORVA_TEST_DATA_DIR) + "/pie/animated_v3.pie"),
                                     model));
    ASSERT_EQ(roundtrip::pieGameDataFault(model, model), "");
    struct GameDataLoss {
        const char* name;
        void (*apply)(KXM&);
        const char* fault;
    };
    const GameDataLoss losses[] = {
        {"TYPE bit", [](KXM& m) { m.gameData().typeBits ^= 0x2; }, "the TYPE bits changed"},
        {"event", [](KXM& m) { m.gameData().events.pop_back(); }, "the events changed"},
        {"animation", [](KXM& m) { m.getMesh(0).gameData().triangleAnimations[0]->playbackRate = 0; },
         "mesh 1: the texture animation changed"},
        {"keyframes", [](KXM& m) { m.getMesh(0).gameData().animation.reset(); }, "mesh 1: the keyframes changed"},
    };
    for (const GameDataLoss& loss : losses) {
        SCOPED_TRACE(loss.name);
        KXM lost = model;
        loss.apply(lost);
        EXPECT_EQ(roundtrip::pieGameDataFault(model, lost), loss.fault);
    }
}

// PIE 2 holds frame sizes in whole pixels of the page: the round takes a size rounded to the
// nearest pixel only where the save said it rounds, and a size on the grid back as it is,
// even where it has more digits than the text formats write.
TEST(FuzzFindings, PieTwoFrameSizesComeBackRoundedOnlyWhereTheSaveSaysSo)
{
    const auto animatedTriangle = [](const std::string& frameWidth) {
        return "PIE 3\nTYPE 200\nTEXTURE 0 page-3-fire.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n\t0 0 0\n\t1 0 0\n\t0 1 0\n"
               "POLYGONS 1\n\t4200 3 0 1 2 4 10 "
            + frameWidth + " 0.5 0 0 0.25 0 0 0.25\n";
    };
    struct Case {
        const char* frameWidth;
        std::size_t declaredPage;
        float savedWidth;
    };
    const Case cases[] = {
        {"0.22", 256, 56.0f / 256.0f},
        {"255.99609375", 0, 65535.0f / 256.0f},
        {"0.5", 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameWidth);
        KXM model;
        ASSERT_TRUE(roundtrip::loadBytes(ModelFileType::Pie, animatedTriangle(c.frameWidth), model));
        ASSERT_EQ(roundtrip::declaredFrameSizePage(model, ModelFileType::Pie2), c.declaredPage);
        EXPECT_EQ(roundtrip::declaredFrameSizePage(model, ModelFileType::Pie), 0u);
        std::string bytes;
        std::string problem;
        ASSERT_TRUE(serializeModel(ModelFileType::Pie2, model, bytes, problem)) << problem;
        KXM again;
        ASSERT_TRUE(roundtrip::loadBytes(ModelFileType::Pie2, bytes, again));
        ASSERT_TRUE(again.getMesh(0).gameData().triangleAnimations.at(0));
        EXPECT_EQ(again.getMesh(0).gameData().triangleAnimations[0]->frameWidth, c.savedWidth);
        EXPECT_EQ(roundtrip::saveFault(model, ModelFileType::Pie2), "");
        EXPECT_EQ(roundtrip::pieGameDataFault(model, again, false, c.declaredPage), "");

        // A size one pixel off what the save keeps is a fault, declared rounding or not.
        KXM offByAPixel = again;
        offByAPixel.getMesh(0).gameData().triangleAnimations[0]->frameWidth += 1.0f / 256.0f;
        EXPECT_EQ(roundtrip::pieGameDataFault(model, offByAPixel, false, 256), "mesh 1: the texture animation changed");
    }

    // Without the declaration the rounded size is a change the user was not told of.
    KXM model;
    ASSERT_TRUE(roundtrip::loadBytes(ModelFileType::Pie, animatedTriangle("0.22"), model));
    KXM rounded = model;
    rounded.getMesh(0).gameData().triangleAnimations[0]->frameWidth = 56.0f / 256.0f;
    EXPECT_EQ(roundtrip::pieGameDataFault(model, rounded, false, 0), "mesh 1: the texture animation changed");
    EXPECT_EQ(roundtrip::pieGameDataFault(model, rounded, false, 256), "");
}
