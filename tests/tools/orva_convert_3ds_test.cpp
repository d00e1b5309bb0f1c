/*
 * Runs orva-convert on files in a temporary folder and judges it by exit code, printed text and
 * the files it leaves. One test sends a model from KXM to 3DS and back; the other feeds it a 3DS
 * file whose stated length is wrong.
 */
#include "loadmessages.h"
#include "kxm.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Uses EXPECT since ASSERT needs a function returning void, so after a failed load the caller
// still goes on with the model as it stands.
KXM loadOrFail(const std::string& path)
{
    KXM model;
    std::string messages;
    EXPECT_TRUE(loadWithMessages(QString::fromStdString(path), model, messages)) << messages;
    return model;
}

} // namespace

TEST(OrvaConvert3ds, ConvertsToAndFromThreeDs)
{
    TempDir dir;
    KXM model;
    model.setTexture(TexDiffuse, "skin.png");
    model.addMesh(makeTriangle("zz_body"));
    // The names run against alphabetical order, so a step that sorted the meshes would put aa_gun
    // at index 0.
    model.addMesh(makeTriangle("aa_gun", 0, 0, 3));
    const std::string kxm = dir.write("tank.kxm", writeKxm(model));

    const CommandResult toThreeDs = runConvert({kxm, dir.file("tank.3ds")});
    ASSERT_EQ(toThreeDs.exitCode, 0) << toThreeDs.output;
    // With a folder of its own, the second tank.kxm does not overwrite the source.
    std::filesystem::create_directory(dir.file("out"));
    const CommandResult fromThreeDs = runConvert({"--to", "kxm", dir.file("tank.3ds"), "-o", dir.file("out")});
    ASSERT_EQ(fromThreeDs.exitCode, 0) << fromThreeDs.output;

    // The command's result is what the library reads from the 3DS file, mesh order kept.
    const KXM threeDs = loadOrFail(dir.file("tank.3ds"));
    const KXM converted = loadOrFail(dir.file("out/tank.kxm"));
    EXPECT_EQ(describeDifference(threeDs, converted), "");
    ASSERT_EQ(converted.meshCount(), 2);
    EXPECT_EQ(converted.getMesh(0).getName(), "zz_body");
    EXPECT_EQ(converted.getTexture(TexDiffuse), "skin.png");
}

TEST(OrvaConvert3ds, RefusesADamagedThreeDsFile)
{
    TempDir dir;
    // The length 6 is given because the literal holds zero bytes. The bytes 40 00 00 00 are a
    // little-endian length of 64, while the file has 6 + 10 = 16.
    const std::string damaged = dir.write("broken.3ds", std::string("MM\x40\x00\x00\x00", 6) + std::string(10, '\0'));
    const CommandResult result = runConvert({damaged, dir.file("broken.kxm")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("Loading 3DS file failed."), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("the main chunk is 64 bytes long but the file has 16"), std::string::npos) << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("broken.kxm")));
}
