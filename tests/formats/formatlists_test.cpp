// Every list of formats outside the table is taken from it: a format is fuzzed, its found
// inputs run again and its saves go through the round trip by its row alone. The tests' sample
// format TRI, registered by its folder and row only, shows that each list picks a new one up.

#include "modelbuilders.h"
#include "modelformats.h"
#include "modelroundtrip.h"
#include "runcommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = fs::path(ORVA_TEST_DATA_DIR).parent_path().parent_path();

// The fuzz targets scripts/fuzztargets.sh lists, which fuzz/CMakeLists.txt builds.
std::set<std::string> fuzzTargets()
{
    const CommandResult listed = runCommand("cd " + shellQuote(kSourceDir.string())
        + " && bash -c 'source scripts/fuzztargets.sh && echo \"${fuzz_targets[*]}\"'");
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    std::istringstream words(listed.output);
    std::set<std::string> targets;
    for (std::string target; words >> target;)
        targets.insert(target);
    return targets;
}

} // namespace

TEST(FormatLists, TheTestsSampleFormatIsARowOfTheTable)
{
    const ModelFormat* tri = modelFormatForSuffix("tri");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->type, ModelFileType::Tri);
    EXPECT_EQ(modelFormatOfFolder("tri"), tri);
}

// Every format has a fuzz target and seeds, its keywords, and fuzzing nothing else.
TEST(FormatLists, EveryFormatIsFuzzedFromItsSeeds)
{
    const std::set<std::string> targets = fuzzTargets();
    std::set<std::string> folders;
    for (const ModelFormat& format : modelFormats()) {
        SCOPED_TRACE(format.name);
        folders.insert(format.folder);
        EXPECT_EQ(targets.count(format.folder), 1u);
        const fs::path seeds = kSourceDir / "fuzz" / "corpus" / format.folder;
        ASSERT_TRUE(fs::is_directory(seeds)) << seeds;
        EXPECT_FALSE(fs::is_empty(seeds)) << seeds;
        EXPECT_TRUE(fs::is_regular_file(kSourceDir / "fuzz" / (std::string(format.folder) + ".dict")));
    }
    for (const auto& entry : fs::directory_iterator(kSourceDir / "fuzz" / "corpus")) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(folders.count(entry.path().filename().string()), 1u);
    }
    // The fast readers against their stream references.
    EXPECT_EQ(targets.count("readers"), 1u);
}

// The round trip saves in every format and expects what its holds keep: a format of one mesh
// joins the meshes, one without meshes of no triangles drops those.
TEST(FormatLists, TheRoundTripSavesInEveryFormatAsItsHoldsSay)
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body"));
    model.addMesh(makeTriangle("turret", 0, 2, 0));
    for (const ModelFormat& format : modelFormats()) {
        SCOPED_TRACE(format.name);
        EXPECT_EQ(roundtrip::saveFault(model, format.type), "");
    }
    ModelFormatHolds oneMesh;
    oneMesh.severalMeshes = false;
    EXPECT_EQ(roundtrip::keptMeshes(model, oneMesh), std::vector<std::size_t> { 2 });
    ModelFormatHolds noEmptyMeshes;
    noEmptyMeshes.meshesWithoutTriangles = false;
    model.addMesh(Mesh());
    EXPECT_EQ(roundtrip::keptMeshes(model, noEmptyMeshes), (std::vector<std::size_t> { 1, 1 }));
    EXPECT_EQ(roundtrip::keptMeshes(model, ModelFormatHolds()), (std::vector<std::size_t> { 1, 1, 0 }));
}
