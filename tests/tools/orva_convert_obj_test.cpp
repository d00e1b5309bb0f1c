/*
 * Checks orva-convert on OBJ files by running the real program on files in a temporary folder and
 * comparing its exit code, its printed lines and the files it writes. One test takes an OBJ model
 * through KXM and back and compares the meshes, another feeds small OBJ texts and expects the
 * reader's messages, and the last follows texture names through a material file. Files pass from
 * one run to the next, so later steps in a test depend on the earlier ones having succeeded.
 */
#include "loadmessages.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A failed load is recorded with EXPECT_TRUE rather than ASSERT_TRUE, because a fatal assertion
// needs a function that returns void. The caller therefore goes on with whatever the load left in
// the model.
KXM loadOrEmpty(const std::string& path)
{
    KXM model;
    std::string messages;
    EXPECT_TRUE(loadWithMessages(QString::fromStdString(path), model, messages)) << path << ": " << messages;
    return model;
}

} // namespace

TEST(OrvaConvertObj, ConvertsFromObjAndBack)
{
    const std::string source = std::string(ORVA_TEST_DATA_DIR) + "/obj/objects-materials-normals.obj";
    TempDir dir;
    const std::string kxm = dir.file("crate.kxm");
    // The suffix is in capitals, so this also checks that the output format is chosen whatever the
    // case of the suffix.
    const std::string obj = dir.file("crate.OBJ");
    const CommandResult toKxm = runConvert({source, kxm});
    EXPECT_EQ(toKxm.exitCode, 0) << toKxm.output;
    const CommandResult toObj = runConvert({kxm, obj});
    EXPECT_EQ(toObj.exitCode, 0) << toObj.output;
    // The file names a material file that is not there: one warning, and no texture name.
    EXPECT_EQ(toKxm.output,
              "orva-convert: " + source + ": Warning! The material file crate.mtl is not read: there is no such file\n");
    EXPECT_EQ(toObj.output, "");

    const KXM original = loadOrEmpty(source);
    // The comparisons below would mean nothing between two models that failed to load, so the test
    // stops here unless the source gave its two meshes.
    ASSERT_EQ(original.meshCount(), 2);
    KXM viaKxm = loadOrEmpty(kxm);
    // The KXM file names a placeholder texture where the model has none, and the OBJ file's
    // material file keeps it.
    EXPECT_EQ(viaKxm.getTexture(TexDiffuse), "emptytex.png");
    // The source has no texture name, so the placeholder must go before the models are compared.
    viaKxm.clearTextures();
    EXPECT_EQ(describeDifference(original, viaKxm), "");
    KXM viaObj = loadOrEmpty(obj);
    EXPECT_EQ(viaObj.getTexture(TexDiffuse), "emptytex.png");
    viaObj.clearTextures();
    EXPECT_EQ(describeDifference(original, viaObj), "");
}

// The reader's error and each of its warnings reach the user as a line naming the file.
TEST(OrvaConvertObj, ReportsReaderMessagesALineEach)
{
    struct Case {
        const char* name;
        std::string text;
        int exitCode;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"index past the positions", "v 0 0 0\nf 1 1 2\n", 1,
         {"Line 2: the corner 2 refers to none of the 1 positions read so far"}},
        {"warning", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nf 1 2 3\n", 0,
         {"Warning! Lines are not supported and will be ignored!"}},
        {"two warnings", "mtllib a.mtl b.mtl\nusemtl x\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 0,
         {"Warning! The material file a.mtl is not read: there is no such file",
          "Warning! The material file b.mtl is not read: there is no such file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string input = dir.write("in.obj", c.text);
        const CommandResult result = runConvert({input, dir.file("out.kxm")});
        EXPECT_EQ(result.exitCode, c.exitCode);
        // The messages are joined in their listed order and compared with the whole output, so an
        // extra, missing or reordered line fails the case.
        std::string expected;
        for (const std::string& message : c.messages)
            expected += "orva-convert: " + input + ": " + message + "\n";
        EXPECT_EQ(result.output, expected);
    }
}

TEST(OrvaConvertObj, TheTextureNamesSurviveAnObjFileAndItsMaterialFile)
{
    const std::string source = std::string(ORVA_TEST_DATA_DIR) + "/pie/events_v3.pie";
    TempDir dir;
    const CommandResult toObj = runConvert({source, dir.file("unit.obj")});
    ASSERT_EQ(toObj.exitCode, 0) << toObj.output;
    // Warnings about what a format cannot hold name the output file, whereas the reader's messages
    // in the tests above name the input.
    const std::string warning = "orva-convert: " + dir.file("unit.obj") + ": warning: ";
    EXPECT_EQ(toObj.output, warning + "the 1 connector is not kept by OBJ\n" + warning
                                + "the 1 EVENT line is not kept by OBJ\n" + warning
                                + "the 2 ANIMOBJECT blocks (with 2 keyframes) are not kept by OBJ\n");
    // The normal map is written twice, under map_Bump and under norm, and the PIE file made from
    // this OBJ below still gets a single NORMALMAP line.
    EXPECT_EQ(readFile(dir.file("unit.mtl")),
              "# Material file written by ORVA\n\nnewmtl orva\nmap_Kd page-1.png\nmap_Bump page-1_nm.png\nnorm page-1_nm.png\n");
    const CommandResult toPie = runConvert({dir.file("unit.obj"), dir.file("unit.pie")});
    ASSERT_EQ(toPie.exitCode, 0) << toPie.output;
    EXPECT_EQ(toPie.output, "");
    const std::string head = "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nNORMALMAP 0 page-1_nm.png\nLEVELS 2\nLEVEL 1\n";
    // Only the start of the file is compared, as far as "LEVEL 1". That covers both texture names
    // and the two levels, and leaves the geometry out.
    EXPECT_EQ(readFile(dir.file("unit.pie")).substr(0, head.size()), head);

    // A material file of someone else's beside the output stays, and the warning says so.
    const std::string theirs = dir.write("other.mtl", "newmtl hand_made\nmap_Kd mine.png\n");
    const CommandResult kept = runConvert({source, dir.file("other.obj")});
    EXPECT_EQ(kept.exitCode, 0);
    // The same run also warns of the connector, the event and the animations, so this warning is
    // searched for rather than compared with the whole output.
    EXPECT_NE(kept.output.find(": warning: the material file other.mtl exists and was not written by ORVA, so the OBJ "
                               "file names no material file and its texture names are not kept\n"),
              std::string::npos)
        << kept.output;
    EXPECT_EQ(readFile(theirs), "newmtl hand_made\nmap_Kd mine.png\n");
}
