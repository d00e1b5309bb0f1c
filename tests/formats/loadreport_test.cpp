#include "loadmessages.h"
#include "modelbuilders.h"
#include "modelbytes.h"
#include "modelfiles.h"
#include "streamcapture.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

struct Reported {
    bool ok;
    LoadReport report;
    std::string printed;
};

// Through the in-memory entry point, with whatever reaches the standard streams.
Reported readReported(ModelFileType type, const std::string& text)
{
    StreamCapture errors(std::cerr);
    StreamCapture output(std::cout);
    std::istringstream in(text);
    KXM model;
    Reported read{false, {}, {}};
    read.ok = readModel(type, in, model, read.report);
    read.printed = output.text() + errors.text();
    return read;
}

const std::string kKxmHead = "KXM 2\nTEXTURE a.png\nMESHES 1\n";
const std::string kKxmMesh = "MESH body\nTEAMCOLOURS 0\nVERTICES 3\nFACES 1\nVERTEXARRAY\n0 0 0\n1 0 0\n0 1 0\n"
                             "TEXTUREARRAYS 1\nTEXTUREARRAY 0\n0 0\n1 0\n0 1\nINDEXARRAY\n0 1 2\nFRAMES 0\nCONNECTORS 0\n";

std::string edited(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

} // namespace

// The readers print nothing: what they find comes back in the report, the error after its
// warnings, each in words for people with its line where the reader knows it.
TEST(LoadReport, ReadersReportInsteadOfPrinting)
{
    struct Case {
        const char* name;
        ModelFileType type;
        std::string text;
        bool ok;
        std::string oneLine;
    };
    const Case cases[] = {
        {"KXM header", ModelFileType::Kxm, "KXN 2\n", false, "line 1: Missing KXM header"},
        {"KXM directive", ModelFileType::Kxm, "KXM 2\n\nTEXTURES a.png\n", false,
         "line 3: Expected TEXTURE directive but got TEXTURES"},
        {"KXM uv", ModelFileType::Kxm, kKxmHead + edited(kKxmMesh, "1 0\n0 1\nINDEX", "1 x\n0 1\nINDEX"), false,
         "line 15: Error reading uv coords."},
        {"KXM vertex at the end", ModelFileType::Kxm, kKxmHead + "MESH body\nTEAMCOLOURS 0\nVERTICES 3\nFACES 1\nVERTEXARRAY\n0 0 0\n",
         false, "line 9: Error reading vertex 2 of 3: expected three numbers"},
        {"KXM name warning", ModelFileType::Kxm, kKxmHead + edited(kKxmMesh, "MESH body", "MESH b@d"),
         true, "line 4: Invalid Mesh name."},
        {"PIE", ModelFileType::Pie, "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 1\n 0 x 0\n", false,
         "line 7: expected three numbers for point 1, found 'x'"},
        {"OBJ warnings", ModelFileType::Obj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\np 1\nf 1 2 3\n", true,
         "Warning! Lines are not supported and will be ignored! Warning! Points are not supported and will be "
         "ignored!"},
        {"OBJ error", ModelFileType::Obj, "v 0 0 0\nf 1 2 3\n", false,
         "Line 2: the corner 2 refers to none of the 1 positions read so far"},
        {"3DS", ModelFileType::ThreeDs, "MM", false,
         "Loading 3DS file failed. the file is shorter than a chunk header"},
        {"glTF", ModelFileType::Glb, "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"uri\":\"b.bin\",\"byteLength\":4}]}",
         false, "the file refers to an external buffer \"b.bin\", which is not read from memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reported read = readReported(c.type, c.text);
        EXPECT_EQ(read.ok, c.ok);
        EXPECT_EQ(read.ok, !read.report.failed());
        EXPECT_EQ(read.report.oneLine(), c.oneLine);
        EXPECT_EQ(read.printed, "");
    }
}

// The members the model's interface names keep writing their messages as they always have.
TEST(LoadReport, TheModelsOwnReadersStillPrintTheirMessages)
{
    KXM model;
    std::istringstream kxm("KXM 2\nTEXTURES a.png\n");
    StreamCapture errors(std::cerr);
    EXPECT_FALSE(model.read(kxm));
    std::istringstream obj("v 0 0 0\nf 1 2 3\n");
    EXPECT_FALSE(model.importFromOBJ(obj));
    EXPECT_EQ(errors.text(), "KXM::read - Expected TEXTURE directive but gotTEXTURES"
                             "KXM::importFromOBJ - Line 2: the corner 2 refers to none of the 1 positions read so far");
}

// A save writes the format it is given, whatever the name's suffix says; the suffix only
// chooses when none is given.
TEST(LoadReport, ASaveWritesTheFormatItNames)
{
    TempDir dir;
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body"));
    const QString path = QString::fromStdString(dir.file("tank.pie"));
    ASSERT_TRUE(saveModelFile(path, ModelFileType::Kxm, model).ok);
    std::string bytes;
    std::string problem;
    ASSERT_TRUE(serializeModel(ModelFileType::Kxm, model, bytes, problem)) << problem;
    EXPECT_EQ(readFile(dir.file("tank.pie")), bytes);
    ASSERT_TRUE(saveModelFile(path, model).ok);
    EXPECT_EQ(readFile(dir.file("tank.pie")).rfind("PIE 3", 0), 0u);
}

// A model read from PIE knows the version it was read as, so that a save can tell a PIE 2
// file from what it would write.
TEST(LoadReport, APieModelRemembersItsVersion)
{
    const std::string data = std::string(ORVA_TEST_DATA_DIR) + "/pie/";
    for (const auto& [name, version] : {std::pair{"events_v2.pie", 2u}, std::pair{"events_v3.pie", 3u}}) {
        SCOPED_TRACE(name);
        KXM model;
        std::string messages;
        ASSERT_TRUE(loadWithMessages(QString::fromStdString(data + name), model, messages)) << messages;
        EXPECT_EQ(model.gameData().pieVersion, version);
        // Either version has a writer of its own.
        EXPECT_TRUE(isWrittenAsRead(QString::fromStdString(data + name)));
    }
    TempDir dir;
    const std::string version4 = dir.write("tank.pie", "PIE 4\nTYPE 200\n");
    EXPECT_FALSE(isWrittenAsRead(QString::fromStdString(version4)));
    KXM model;
    std::string messages;
    ASSERT_TRUE(loadWithMessages(QString::fromStdString(std::string(ORVA_TEST_DATA_DIR) + "/obj/textured.obj"), model,
                                 messages));
    EXPECT_EQ(model.gameData().pieVersion, 0u);
}
