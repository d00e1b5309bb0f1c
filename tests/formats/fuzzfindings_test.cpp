// The inputs the fuzzers found faults with, kept in tests/data/<format>/regressions: each must
// now be refused, or load into a model that every format saves and loads back.
#include "modelroundtrip.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FuzzFindings, EveryFoundInputIsRefusedOrSavesSoundly)
{
    const std::pair<const char*, ModelFileType> formats[] = {
        {"kxm", ModelFileType::Kxm}, {"pie", ModelFileType::Pie}, {"obj", ModelFileType::Obj}, {"threeds", ModelFileType::ThreeDs},
        {"gltf", ModelFileType::Glb}};
    int inputs = 0;
    for (const auto& [folder, type] : formats) {
        const std::filesystem::path regressions = std::filesystem::path(ORVA_TEST_DATA_DIR) / folder / "regressions";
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
