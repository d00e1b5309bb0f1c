/*
 * Checks the KXM reader and writer around one small text, a single textured triangle. Several
 * tests change that text in one place, read it into a fresh model with std::cerr captured, and
 * compare the result, the whole message and the model. Others build a model, write it, and look
 * for exact lines or read it back. The triangle text is both input and expected output, so a
 * change to its layout also reaches the edits that search it.
 */
#include "kxm.h"
#include "modelbuilders.h"
#include "streamcapture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// The two are kept apart because a read can succeed and still print: an invalid mesh name gives ok
// as true with a message in errors.
struct ReadOutcome {
    bool ok;
    std::string errors;
};

// The caller owns the model, so a test can look at what a failed read left in it.
ReadOutcome readKxmText(KXM& model, const std::string& text)
{
    std::istringstream in(text);
    // Has to be in place before the read, since the reader prints its messages to std::cerr as it
    // goes.
    StreamCapture errors(std::cerr);
    const bool ok = model.read(in);
    return {ok, errors.text()};
}

// Laid out byte for byte as the writer puts it, tabs included, because the exact-layout test
// compares written output with it. Edits rely on its lines being distinct: "\t1 0\n" finds the UV
// line, since the vertex line "\t1 0 0\n" goes on with a third number.
const char* const kOneTriangle =
    "KXM\t2\n"
    "TEXTURE page-7.png\n"
    "MESHES 1\n"
    "MESH body\n"
    "TEAMCOLOURS 1\n"
    "VERTICES 3\n"
    "FACES 1\n"
    "VERTEXARRAY\n"
    "\t0 0 0\n"
    "\t1 0 0\n"
    "\t0 1 0\n"
    "TEXTUREARRAYS 1\n"
    "TEXTUREARRAY 0\n"
    "\t0 0\n"
    "\t1 0\n"
    "\t0 1\n"
    "INDEXARRAY\n"
    "\t0 1 2\n"
    "FRAMES 0\n"
    "CONNECTORS 0\n";

// The fixture with one piece of text replaced, for single-edit failure cases.
std::string edited(const std::string& from, const std::string& to)
{
    std::string text = kOneTriangle;
    // Takes the first match, so a pattern must be long enough to name its place: "MESH" alone
    // would be found inside "MESHES", while "MESH body" is not.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE does not stop the function. If the pattern is absent, replace throws
    // std::out_of_range, so no case goes on with unedited text.
    return text.replace(at, from.size(), to);
}

} // namespace

TEST(KxmFormat, ReadsAndWritesTheExactLayout)
{
    KXM model;
    const ReadOutcome outcome = readKxmText(model, kOneTriangle);
    ASSERT_TRUE(outcome.ok) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    ASSERT_EQ(model.meshCount(), 1);
    const Mesh& mesh = model.getMesh(0);
    EXPECT_EQ(mesh.getName(), "body");
    EXPECT_TRUE(mesh.teamColours());
    EXPECT_EQ(mesh.getVertices()[1], (Vertex<float>{1, 0, 0}));
    EXPECT_EQ(mesh.getTextureArrays()[0][2], (UV<float>{0, 1}));
    EXPECT_EQ(mesh.getIndices()[0], (TriangleIndices{0, 1, 2}));
    EXPECT_EQ(mesh.getBoundsMax(), (Vertex<float>{1, 1, 0}));
    EXPECT_EQ(model.getTexture(TexDiffuse), "page-7.png");
    EXPECT_EQ(writeKxm(model), kOneTriangle);
}

TEST(KxmFormat, FailuresStopTheReadWithTheirMessageAndLeaveNoMeshes)
{
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // A right keyword with an unreadable value gives the same message as a wrong keyword, hence
    // "Expected FACES directive found FACES" for "FACES x". Vertices are counted from one, so the
    // damaged second line is "vertex 2 of 3". A 16-bit index ends at 65535, which makes 65536 the
    // first bad index and 65537 the first vertex count refused. A frame takes eight numbers and a
    // connector a word and six, so the short ones run into the next keyword or the end of the
    // text.
    const Case cases[] = {
        {"empty input", "", "KXM::read - Missing KXM header"},
        {"wrong magic", edited("KXM\t2", "KXN\t2"), "KXM::read - Missing KXM header"},
        {"version not a number", edited("KXM\t2", "KXM\tx"), "KXM::read - Error reading KXM version"},
        {"version 1", edited("KXM\t2", "KXM\t1"), "KXM::read - Unsupported KXM version 1"},
        {"version 3", edited("KXM\t2", "KXM\t3"), "KXM::read - Unsupported KXM version 3"},
        {"no TEXTURE", edited("TEXTURE page", "TEXTURES page"), "KXM::read - Expected TEXTURE directive but gotTEXTURES"},
        {"bad MESHES", edited("MESHES 1", "MESH 1"), "KXM::read - Expected MESHES directive but got MESH"},
        {"bad MESH", edited("MESH body", "MESHY body"), "Mesh::read - Expected MESH directive found MESHY"},
        {"alphabetic bool", edited("TEAMCOLOURS 1", "TEAMCOLOURS true"),
         "Mesh::read - Expected TEAMCOLOURS directive found TEAMCOLOURS"},
        {"bad VERTICES", edited("VERTICES 3", "VERTS 3"), "Mesh::read - Expected VERTICES directive found VERTS"},
        {"bad FACES", edited("FACES 1", "FACES x"), "Mesh::read - Expected FACES directive found FACES"},
        {"bad VERTEXARRAY", edited("VERTEXARRAY", "VERTEXES"), "Mesh::read - Expected VERTEXARRAY directive found VERTEXES"},
        {"vertex not a number", edited("\t1 0 0\n", "\t1 zero 0\n"),
         "Mesh::read - Error reading vertex 2 of 3: expected three numbers"},
        {"bad TEXTUREARRAYS", edited("TEXTUREARRAYS 1", "TEXTURES 1"),
         "Mesh::read - Expected TEXTUREARRAYS directive found TEXTURES"},
        {"bad TEXTUREARRAY", edited("TEXTUREARRAY 0", "TEXARRAY 0"),
         "Mesh::read - Expected TEXTUREARRAY directive found TEXARRAY"},
        {"uv not a number", edited("\t1 0\n", "\t1 v\n"), "Mesh::read - Error reading uv coords."},
        {"vertices cut short", edited("\t0 1 0\nTEXTUREARRAYS", "\t0 1\nTEXTUREARRAYS"),
         "Mesh::read - Error reading vertex 3 of 3: expected three numbers"},
        {"bad INDEXARRAY", edited("INDEXARRAY", "INDICES"), "Mesh::read - Expected INDEXARRAY directive found INDICES"},
        {"index above 16 bits", edited("\t0 1 2\n", "\t0 1 65536\n"), "Mesh::read - Error reading indices"},
        {"bad FRAMES", edited("FRAMES 0", "FRAME 0"), "Mesh::read - Expected FRAMES directive found FRAME"},
        {"short frames", edited("FRAMES 0", "FRAMES 1 1 2 3"), "Mesh::read - Error reading frames"},
        {"bad CONNECTORS", edited("CONNECTORS 0", "CONNECTOR 0"),
         "Mesh::read - Expected CONNECTORS directive found CONNECTOR"},
        {"short connectors", edited("CONNECTORS 0", "CONNECTORS 1 c 1 2"), "Mesh::read - Error reading connectors"},
        {"too many vertices", edited("VERTICES 3", "VERTICES 65537"),
         "Mesh::read - Too many vertices: 65537 (16-bit indices address at most 65536)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        const ReadOutcome outcome = readKxmText(model, c.text);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.errors, c.message);
        // Holds also for damage late in the mesh, such as in its connectors, when its vertices and
        // indices have already been read.
        EXPECT_EQ(model.meshCount(), 0);
    }
}

TEST(KxmFormat, MissingTextureNameLeavesAnEmptyDiffuseEntry)
{
    KXM model;
    const ReadOutcome outcome = readKxmText(model, "KXM 2 TEXTURE");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.errors, "KXM::read - Missing texture name after TEXTURE");
    // The count is checked apart from the name, so that an absent entry cannot pass for an empty
    // one.
    EXPECT_EQ(model.getTextures().count(TexDiffuse), 1u);
    EXPECT_EQ(model.getTexture(TexDiffuse), "");
}

TEST(KxmFormat, AnnouncedCountsDoNotDriveAllocation)
{
    // Four billion vertices, faces, sets, frames or connectors with no data behind them must
    // fail at once instead of reserving or looping.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"FACES 1", "FACES 4000000000"},
                                   {"TEXTUREARRAYS 1", "TEXTUREARRAYS 4000000000"},
                                   {"FRAMES 0", "FRAMES 4000000000"},
                                   {"CONNECTORS 0", "CONNECTORS 4000000000"}}) {
        SCOPED_TRACE(to);
        KXM model;
        // The text still holds its single index line and texture set, so the read has to stop at
        // the first item that is not there: after one set, for example, INDEXARRAY stands where
        // the second TEXTUREARRAY should.
        EXPECT_FALSE(readKxmText(model, edited(from, to)).ok);
    }
    KXM model;
    // Vertices are checked by message, since the count itself is refused. The number comes back
    // whole in it because 4000000000 is below 2^32.
    EXPECT_EQ(readKxmText(model, edited("VERTICES 3", "VERTICES 4000000000")).errors,
              "Mesh::read - Too many vertices: 4000000000 (16-bit indices address at most 65536)");
}

TEST(KxmFormat, InvalidMeshNameIsEmptiedAndReadingGoesOn)
{
    KXM model;
    const ReadOutcome outcome = readKxmText(model, edited("MESH body", "MESH bo/dy"));
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.errors, "Mesh::read - Invalid Mesh name.");
    EXPECT_EQ(model.getMesh(0).getName(), "");
}

TEST(KxmFormat, AcceptsTheLenientForms)
{
    struct Case {
        const char* name;
        std::string text;
        // The number of meshes the model must hold afterwards. Counts of 0 and -3 both give none,
        // and the mesh text that still follows them is no error.
        int meshes;
    };
    // The skipped frames are 2 times 8 numbers, after which CONNECTORS must be found in its place;
    // a wrong frame width would make that case fail.
    const Case cases[] = {
        {"space instead of tab in the header", edited("KXM\t2", "KXM 2"), 1},
        {"mesh count 0", edited("MESHES 1", "MESHES 0"), 0},
        {"mesh count -3", edited("MESHES 1", "MESHES -3"), 0},
        {"texture set index ignored", edited("TEXTUREARRAY 0", "TEXTUREARRAY 7"), 1},
        {"frames skipped", edited("FRAMES 0", "FRAMES 2 1 2 3 4 5 6 7 8 1 2 3 4 5 6 7 8"), 1},
        {"u of 1", edited("\t1 0\n", "\t1.0 0\n"), 1},
        {"negative u", edited("\t1 0\n", "\t-0.5 0\n"), 1},
        {"uv above 1 (tiling)", edited("\t1 0\n", "\t1.05 1.17\n"), 1},
        {"trailing data not read", std::string(kOneTriangle) + "garbage", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        const ReadOutcome outcome = readKxmText(model, c.text);
        EXPECT_TRUE(outcome.ok) << outcome.errors;
        // Accepted means silent as well: none of these forms may print a warning.
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(model.meshCount(), c.meshes);
    }
}

TEST(KxmFormat, ReadsConnectorsAsAWordAndSixNumbers)
{
    // "point" holds the position as the vertices do; any other word is a record of the files
    // written before it, which held x, depth, height as a PIE connector line does.
    KXM model;
    const ReadOutcome outcome = readKxmText(
        model, edited("CONNECTORS 0", "CONNECTORS 3\npoint 0 1 2 0 0 1\n\tconnector -2.5 3 1e-07 0 0 0\nmuzzle 4 5 6 0 0 0"));
    ASSERT_TRUE(outcome.ok) << outcome.errors;
    // "point 0 1 2" keeps its order. The other two words swap the second and third numbers:
    // "connector -2.5 3 1e-07" becomes {-2.5, 1e-7, 3} and "muzzle 4 5 6" becomes {4, 6, 5}. The
    // last three numbers of a record do not show in the result.
    EXPECT_EQ(model.getMesh(0).getConnectors(), (std::vector<KXMConnector>{{0, 1, 2}, {-2.5f, 1e-7f, 3}, {4, 6, 5}}));

    // Files written before connectors were: nothing to read.
    KXM old;
    ASSERT_TRUE(readKxmText(old, kOneTriangle).ok);
    EXPECT_EQ(old.getMesh(0).connectorCount(), 0u);
}

TEST(KxmFormat, WritesDefaultsForEmptyNamesAndKeepsConnectors)
{
    KXM model;
    Mesh mesh = makeTriangle("");
    mesh.addConnector({1, 2, 3});
    mesh.addConnector({-0.5f, 0, 1234567.0f});
    model.addMesh(mesh);
    // Neither a texture nor a mesh name is set, so both defaults must appear in the text.
    const std::string text = writeKxm(model);
    EXPECT_NE(text.find("TEXTURE emptytex.png\n"), std::string::npos);
    EXPECT_NE(text.find("MESH _noname_\n"), std::string::npos);
    EXPECT_NE(text.find("CONNECTORS 2\n\tpoint 1 2 3 0 0 0\n\tpoint -0.5 0 1.23457e+06 0 0 0\n"),
              std::string::npos);

    KXM reread;
    ASSERT_TRUE(readKxmText(reread, text).ok);
    // The defaults come back as ordinary names; reading does not turn them into empty ones again.
    EXPECT_EQ(reread.getTexture(TexDiffuse), "emptytex.png");
    EXPECT_EQ(reread.getMesh(0).getName(), "_noname_");
    // Precision is lost in the text, not in the reading: 1234567 is written as 1.23457e+06, which
    // reads back as 1234570.
    EXPECT_EQ(reread.getMesh(0).getConnectors(), (std::vector<KXMConnector>{{1, 2, 3}, {-0.5f, 0, 1234570.0f}}));
}

TEST(KxmFormat, WritesSixSignificantDigits)
{
    KXM model;
    // One value for each way of printing: rounded decimals, a large number that turns to an
    // exponent, and a small one.
    model.addMesh(makeMesh("m", {{0.123456789f, 1234567.0f, 1e-7f}}, {}));
    EXPECT_NE(writeKxm(model).find("\t0.123457 1.23457e+06 1e-07\n"), std::string::npos);
}

TEST(KxmFormat, RoundTripKeepsEverythingTheFormatStores)
{
    // Each number here has few enough digits to survive six-digit output, so the models can be
    // compared for equality. A value such as 1234567 would come back changed.
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    Mesh body = makeMesh("body", {{0.5f, -1, 2}, {1, 0.25f, 0}, {0, 1, -3}, {4, 4, 4}}, {{0, 1, 2}, {2, 1, 3}});
    body.setTeamColours(true);
    // One coordinate for each of the four vertices, with some below 0 and above 1 to show that
    // they are not clamped or wrapped.
    body.addTextureArray({{1.05f, 0}, {0, 1.17f}, {-0.5f, 1}, {0.5f, 0.5f}});
    model.addMesh(body);
    model.addMesh(makeTriangle("turret", 3, 2, 1));

    KXM reread;
    ASSERT_TRUE(readKxmText(reread, writeKxm(model)).ok);
    EXPECT_EQ(describeDifference(model, reread), "");
    // Writing what was read must give the same text again, so repeated saves do not drift.
    EXPECT_EQ(writeKxm(reread), writeKxm(model));
}
