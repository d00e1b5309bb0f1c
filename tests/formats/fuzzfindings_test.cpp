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
