#include "modelbuilders.h"
#include "modelfiles.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

namespace {

KXM loadOrEmpty(const std::string& path)
{
    KXM model;
    std::string messages;
    EXPECT_TRUE(loadModelFile(QString::fromStdString(path), model, messages)) << path << ": " << messages;
    return model;
}

} // namespace

TEST(OrvaConvertObj, ConvertsFromObjAndBack)
{
    const std::string source = std::string(ORVA_TEST_DATA_DIR) + "/obj/objects-materials-normals.obj";
    TempDir dir;
    const std::string kxm = dir.file("crate.kxm");
    const std::string obj = dir.file("crate.OBJ");
    const CommandResult toKxm = runConvert({source, kxm});
    EXPECT_EQ(toKxm.exitCode, 0) << toKxm.output;
    const CommandResult toObj = runConvert({kxm, obj});
    EXPECT_EQ(toObj.exitCode, 0) << toObj.output;
    EXPECT_EQ(toKxm.output + toObj.output, "");

    const KXM original = loadOrEmpty(source);
    ASSERT_EQ(original.meshCount(), 2);
    KXM viaKxm = loadOrEmpty(kxm);
    // The KXM file names a placeholder texture where the model has none.
    viaKxm.clearTextures();
    EXPECT_EQ(describeDifference(original, viaKxm), "");
    EXPECT_EQ(describeDifference(original, loadOrEmpty(obj)), "");
}

// The reader's message and warnings reach the user as one line naming the file.
TEST(OrvaConvertObj, ReportsReaderMessagesOnOneLine)
{
    struct Case {
        const char* name;
        std::string text;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"index past the positions", "v 0 0 0\nf 1 1 2\n", 1,
         "Line 2: the corner 2 refers to none of the 1 positions read so far"},
        {"warning", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nf 1 2 3\n", 0,
         "Warning! Lines are not supported and will be ignored!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string input = dir.write("in.obj", c.text);
        const CommandResult result = runConvert({input, dir.file("out.kxm")});
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.output, "orva-convert: " + input + ": " + c.message + "\n");
    }
}
