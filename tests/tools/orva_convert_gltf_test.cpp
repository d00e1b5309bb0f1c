#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(OrvaConvertGltf, PieGoesToGlbAndGltfAndBackUnchanged)
{
    TempDir dir;
    const std::string pie = std::string(ORVA_TEST_DATA_DIR) + "/pie/tank.pie";
    std::filesystem::create_directory(dir.file("out"));
    // The PIE file as ORVA writes it, to compare with.
    ASSERT_EQ(runConvert({pie, dir.file("tank.pie")}).exitCode, 0);
    const CommandResult toGltf = runConvert({"--to", "gltf", pie, "-o", dir.path().string()});
    ASSERT_EQ(toGltf.exitCode, 0) << toGltf.output;
    const CommandResult toGlb = runConvert({pie, dir.file("tank.glb")});
    ASSERT_EQ(toGlb.exitCode, 0) << toGlb.output;

    for (const std::string name : {"tank.gltf", "tank.glb"}) {
        SCOPED_TRACE(name);
        const std::string back = dir.file("out/" + name + ".pie");
        const CommandResult fromGltf = runConvert({dir.file(name), back});
        ASSERT_EQ(fromGltf.exitCode, 0) << fromGltf.output;
        EXPECT_EQ(readFile(back), readFile(dir.file("tank.pie")));
    }
    EXPECT_EQ(readFile(dir.file("tank.glb")).compare(0, 4, "glTF"), 0);
    EXPECT_EQ(readFile(dir.file("tank.gltf")).compare(0, 1, "{"), 0);
}

TEST(OrvaConvertGltf, RefusesACutGlbFileWithItsReason)
{
    TempDir dir;
    ASSERT_EQ(runConvert({std::string(ORVA_TEST_DATA_DIR) + "/pie/tank.pie", dir.file("tank.glb")}).exitCode, 0);
    const std::string glb = readFile(dir.file("tank.glb"));
    const std::string cut = dir.write("cut.glb", glb.substr(0, glb.size() / 2));
    const CommandResult result = runConvert({cut, dir.file("cut.pie")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("bytes long, but its header says " + std::to_string(glb.size())), std::string::npos)
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("cut.pie")));
}
