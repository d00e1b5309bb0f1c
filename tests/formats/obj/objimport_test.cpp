#include "kxm.h"
#include "loadcheck.h"
#include "modelbuilders.h"
#include "objtesting.h"
#include "readercomparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// These texts are joined with nothing between them and compared with the whole captured output, so
// order and spelling both count.
const std::string kWarnLines = "KXM::importFromOBJ - Warning! Lines are not supported and will be ignored!";
// This text starts with Model:: where the other two start with KXM::. The comparison is exact, so
// the constant has to follow what the importer writes.
const std::string kWarnPoints = "Model::importFromOBJ - Warning! Points are not supported and will be ignored!";
const std::string kWarnShortFaces =
    "KXM::importFromOBJ - Warning! Faces of fewer than three corners make no triangle and will be ignored!";

// Lines 1 to 3 of many cases below.
const std::string kThreePositions = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

// Returns the names in mesh order, so that one comparison checks the number of meshes, their order
// and their spelling.
std::vector<std::string> meshNames(const KXM& model)
{
    std::vector<std::string> names;
    for (int i = 0; i < model.meshCount(); ++i)
        names.push_back(model.getMesh(i).getName());
    return names;
}

// The generated file has one position and a texture coordinate per wanted vertex, and one
// object whose corners use each of them once.
std::string objectNeedingVertices(int vertexCount)
{
    std::string text = "v 0 0 0\n";
    // Each u equals its own index, so no two coordinates are close enough to be merged and each
    // one used costs a vertex although the position is shared.
    for (int i = 1; i <= vertexCount; ++i)
        text += "vt " + std::to_string(i) + " 0\n";
    // Corners go out in threes and the last face is filled up with corner 1, which adds no vertex.
    // For 65536 the last face starts at 65536 and reads 65536, 1, 1; for 65537 it reads 65536,
    // 65537, 1.
    for (int first = 1; first <= vertexCount; first += 3) {
        text += "f";
        for (int corner = first; corner < first + 3; ++corner)
            text += " 1/" + std::to_string(corner <= vertexCount ? corner : 1);
        text += "\n";
    }
    return text;
}

} // namespace

// Each fixture holds what an exporter adds around the records this reader uses; it must read
// exactly like the bare records.
TEST(ObjImport, ExporterFilesReadLikeTheirBareRecords)
{
    struct Case {
        const char* fixture;
        std::string bare;
        std::vector<std::string> names;
    };
    // The last bare text writes as absolute indices what the fixture may give relative to the end
    // of the lists, so 4/3 is the first position and the only coordinate of the second object.
    const Case cases[] = {
        {"objects-materials-normals.obj",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
         "o Crate\nf 1/1 2/2 3/3 4/4\nv 0.5 0.5 1\nvt 0.5 0.5\no Lid\nf 3/3 4/4 5/5\n",
         {"Crate", "Lid"}},
        {"groups-crlf-colours.obj", "v 0 0 0\nv 2 0 0\nv 0 2 0\nv 2 2 0\nf 1 2 3\nf 2 4 3\n", {"Default"}},
        {"relative-indices.obj",
         "o wheel_left\nv -1 0 0\nv -1 1 0\nv -1 0 1\nvt 0.25 0.75\nvt 0.5 0.75\nf 1/1 2/2 3/2\n"
         "o wheel_right\nv 1 0 0\nv 1 1 0\nv 1 0 1\nvt 0.75 0.25\nf 4/3 5/3 6/3\n",
         {"wheel_left", "wheel_right"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The expected model comes from the same importer, so the comparison shows only that the
        // extra records change nothing. The names are listed by hand because a name misread in
        // both texts would still agree.
        KXM expected;
        ASSERT_TRUE(importObjText(expected, c.bare).ok);
        KXM model;
        const ObjImportOutcome outcome = importObjFixture(model, c.fixture);
        ASSERT_TRUE(outcome.ok) << outcome.errors;
        // Records this reader has no use for must be passed over silently: a warning for each of
        // them would flood the output of ordinary files.
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(meshNames(model), c.names);
        EXPECT_EQ(describeDifference(expected, model), "");
    }
}

TEST(ObjImport, ObjectLinesNameTheMeshes)
{
    KXM model;
    // Faces before the first object line go to "Default", and "unused" gets no mesh because it has
    // no faces. At the refused name two meshes exist, Default and first, hence the name "2". An
    // object line without a name is accepted and leaves the name empty.
    const ObjImportOutcome outcome = importObjText(model, kThreePositions
                                                              + "f 1 2 3\n"
                                                                "o unused\n"
                                                                "o first\n"
                                                                "f 1 2 3\n"
                                                                "o bad|name\n"
                                                                "f 1 2 3\n"
                                                                "o\n"
                                                                "f 1 2 3\n");
    ASSERT_TRUE(outcome.ok);
    // A name outside the name rule becomes the mesh count at that line.
    EXPECT_EQ(meshNames(model), (std::vector<std::string>{"Default", "first", "2", ""}));
    for (int i = 0; i < model.meshCount(); ++i)
        EXPECT_FALSE(model.getMesh(i).teamColours());
}

TEST(ObjImport, FilesWithoutFacesGiveNoMeshes)
{
    // In turn: an empty text, records with an object but no face, a face too short to make a
    // triangle, and lines of white space or punctuation alone. None of them is an error.
    const char* const texts[] = {"", "v 1 2 3\nvt 0 0\no lonely\n", "v 1 2 3\nv 1 2 4\nf 1 2\n", "\r\n\t\n%%\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        KXM model;
        // The old mesh must go even when the import succeeds without producing anything to put in
        // its place.
        model.addMesh(makeTriangle("stale"));
        EXPECT_TRUE(importObjText(model, text).ok);
        EXPECT_EQ(model.meshCount(), 0);
    }
}

TEST(ObjImport, PolygonsBecomeFansWithFlippedTextureCoordinates)
{
    KXM model;
    // The second object refers to normal 1 although the text has no normal records. The import
    // still succeeds, so a normal index is not checked against anything.
    ASSERT_TRUE(importObjText(model, "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\n"
                                     "vt 0.25 0.75\nvt 0.5 0\n"
                                     "f 1/1 2/2 3/1 4/2 5/1\n"
                                     "o normalsOnly\nf 1//1 2//1 3//1\n")
                    .ok);
    ASSERT_EQ(model.meshCount(), 2);
    const Mesh& fan = model.getMesh(0);
    // A polygon of n corners gives n - 2 triangles around its first corner, here 5 corners and 3
    // triangles. The corners are numbered in order of first use, so the indices run from 0 to 4.
    EXPECT_EQ(fan.getIndices(), (std::vector<TriangleIndices>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
    EXPECT_EQ(fan.getVertices(), (std::vector<Vertex<float>>{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}}));
    ASSERT_EQ(fan.textureArrayCount(), 1u);
    // The stored v is 1 minus the v of the file: 0.75 becomes 0.25 here, and 0 becomes 1 on the
    // next line.
    EXPECT_EQ(fan.getTextureArrays()[0][0], (UV<float>{0.25f, 0.25f}));
    EXPECT_EQ(fan.getTextureArrays()[0][1], (UV<float>{0.5f, 1.0f}));
    EXPECT_EQ(fan.getBoundsMax(), (Vertex<float>{2, 2, 0}));
    // Corners without a texture index get (0, 0), not the first texture coordinate.
    EXPECT_EQ(model.getMesh(1).getTextureArrays()[0], (Mesh::TextureArray(3, UV<float>{0, 0})));
}

TEST(ObjImport, CornersShareAVertexOnlyWhenPositionAndTextureCoordinateAgree)
{
    // The indices of the second triangle show which of its corners reused a vertex of the first,
    // which the vertex count alone would not tell.
    struct Case {
        const char* name;
        std::string text;
        std::size_t vertexCount;
        TriangleIndices second;
    };
    const std::string squareWithTwoTextureCoordinates = kThreePositions + "v 1 1 0\nvt 0 0\nvt 1 1\n";
    // In the second case 2/2 has a known position but a new coordinate and becomes vertex 3, 4/1
    // becomes vertex 4, and 3/1 is still vertex 2, giving {3, 4, 2}. In the fourth, 1.000001 lies
    // about eight steps of 2^-23 above 1, so position 4 becomes vertex 3 instead of sharing vertex
    // 1.
    const Case cases[] = {
        {"same position and coordinate", squareWithTwoTextureCoordinates + "f 1/1 2/1 3/1\nf 2/1 4/1 3/1\n", 4, {1, 3, 2}},
        {"same position, other coordinate", squareWithTwoTextureCoordinates + "f 1/1 2/1 3/1\nf 2/2 4/1 3/1\n", 5, {3, 4, 2}},
        // 1.0000001 reads as 1 + 2^-23.
        {"positions within 2^-23", kThreePositions + "v 1.0000001 0 0\nf 1 2 3\nf 1 4 3\n", 3, {0, 1, 2}},
        {"positions beyond 2^-23", kThreePositions + "v 1.000001 0 0\nf 1 2 3\nf 1 4 3\n", 4, {0, 3, 2}},
        {"coordinates within 2^-23", kThreePositions + "vt 0 0\nvt 1e-8 0\nf 1/1 2/1 3/1\nf 1/2 2/2 3/2\n", 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        ASSERT_TRUE(importObjText(model, c.text).ok);
        ASSERT_EQ(model.meshCount(), 1);
        const Mesh& mesh = model.getMesh(0);
        EXPECT_EQ(mesh.vertexCount(), c.vertexCount);
        // Coordinates run parallel to the vertices, one for each, so merging or adding a vertex
        // has to change both arrays together.
        EXPECT_EQ(mesh.getTextureArrays()[0].size(), c.vertexCount);
        ASSERT_EQ(mesh.faceCount(), 2u);
        EXPECT_EQ(mesh.getIndices()[1], c.second);
    }
}

TEST(ObjImport, LinesPointsAndShortFacesWarnOncePerImport)
{
    // The kinds are interleaved, so remembering only the previous line would repeat a warning.
    // They first appear in the order lines, points, short faces, which is the order expected
    // below.
    const std::string text = kThreePositions + "l 1 2\nl 2 3\np 1\nf 1 2\nl 3 1\np 2\nf 1 2 3\nf 3\n";
    KXM model;
    // The second run uses the same model: the warnings must come again, so what was already warned
    // about may not outlive one import, and the mesh count must stay 1 instead of growing to 2.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const ObjImportOutcome outcome = importObjText(model, text);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.output, kWarnLines + kWarnPoints + kWarnShortFaces);
        EXPECT_EQ(model.meshCount(), 1);
    }
}

// Comment lines in exporters' headers, such as "# vertices: 8", must not become records.
TEST(ObjImport, HashLinesAreCommentsButOtherPunctuationIsSkipped)
{
    KXM model;
    // Each hash line would be noticed if it were read: the first as a position without three
    // numbers, "#f 1 2 3" as a face before any position, and "# l p" as a line record with a
    // warning. The dash in front of "-o dashed" is skipped and the object record still counts.
    const ObjImportOutcome outcome = importObjText(model, "# vertices: 3\n#version 2\n\t#f 1 2 3\n# l p\n" + kThreePositions
                                                              + "-o dashed\nf 1 2 3\n");
    ASSERT_TRUE(outcome.ok) << outcome.errors;
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(meshNames(model), std::vector<std::string>{"dashed"});
    EXPECT_EQ(model.getMesh(0).faceCount(), 1u);
}

TEST(ObjImport, BadRecordsFailWithoutMeshes)
{
    struct Case {
        const char* name;
        std::string text;
        std::string errors;
    };
    const std::string prefix = "KXM::importFromOBJ - Line 4: the corner ";
    // The failures quote the corner as written and count only the records above the line, so a
    // position defined further down does not help. 18446744073709551619 is 2^64 + 3: an index
    // wrapped to 64 bits would become 3 and pass as a valid position. With three positions -3 is
    // the first, so -4 falls before the start. Quoted lines lose their trailing blank and carriage
    // return.
    const Case cases[] = {
        {"position with two numbers", "v 1 2\n", "KXM::importFromOBJ - Line 1: expected three numbers in 'v 1 2'"},
        {"position with two numbers, CRLF", "v 1 2 \r\n", "KXM::importFromOBJ - Line 1: expected three numbers in 'v 1 2'"},
        {"texture coordinate with one number", "vt 0.5\n",
         "KXM::importFromOBJ - Line 1: expected two numbers in 'vt 0.5'"},
        {"finished object before a bad position", kThreePositions + "o a\nf 1 2 3\no b\nv 1 x 2\n",
         "KXM::importFromOBJ - Line 7: expected three numbers in 'v 1 x 2'"},
        {"position index 0", kThreePositions + "f 0 1 2\n", prefix + "0 refers to none of the 3 positions read so far"},
        {"position past the list", kThreePositions + "f 1//1 2 4\n", prefix + "4 refers to none of the 3 positions read so far"},
        {"position defined later", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n",
         "KXM::importFromOBJ - Line 3: the corner 3 refers to none of the 2 positions read so far"},
        {"relative position past the start", kThreePositions + "f -1 -2 -4\n", prefix + "-4 refers to none of the 3 positions read so far"},
        {"position beyond 64 bits", kThreePositions + "f 1 2 99999999999999999999999\n",
         prefix + "99999999999999999999999 refers to none of the 3 positions read so far"},
        {"position 3 past 2^64", kThreePositions + "f 1 2 18446744073709551619\n",
         prefix + "18446744073709551619 refers to none of the 3 positions read so far"},
        {"position not a number", kThreePositions + "f 1 2 x/1\n", prefix + "x/1 refers to none of the 3 positions read so far"},
        {"empty position", kThreePositions + "f 1 2 /1\n", prefix + "/1 refers to none of the 3 positions read so far"},
        {"texture coordinate past the list", "v 0 0 0\nv 1 0 0\nvt 0 0\nf 1/1 2/2 1/1\n",
         prefix + "2/2 refers to none of the 1 texture coordinates read so far"},
        {"relative texture coordinate past the start", "v 0 0 0\nv 1 0 0\nvt 0 0\nf 1/-1 2/-2/1 1\n",
         prefix + "2/-2/1 refers to none of the 1 texture coordinates read so far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        model.addMesh(makeTriangle("stale"));
        const ObjImportOutcome outcome = importObjText(model, c.text);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.errors, c.errors);
        // Neither the stale mesh nor an object finished before the bad line, such as "a" in the
        // fourth case, may remain after a failure.
        EXPECT_EQ(model.meshCount(), 0);
    }
}

// 16-bit indices limit a mesh, not the file: the second object uses positions past 65,535.
TEST(ObjImport, PositionListMayOutgrowSixteenBitIndices)
{
    std::string text;
    // The x of a position is its index less one, so the vertices expected below show directly
    // which positions were looked up.
    for (int i = 0; i < 65540; ++i)
        text += "v " + std::to_string(i) + " 0 0\n";
    // Object b reaches the end of the list by absolute indices and object c by relative ones, in
    // reverse. Index 65538 has x = 65537; cut to 16 bits it would be 2 and give x = 1.
    text += "o a\nf 1 2 3\no b\nf 65538 65539 65540\no c\nf -1 -2 -3\n";
    KXM model;
    const ObjImportOutcome outcome = importObjText(model, text);
    ASSERT_TRUE(outcome.ok) << outcome.errors;
    ASSERT_EQ(model.meshCount(), 3);
    EXPECT_EQ(model.getMesh(1).getVertices(), (std::vector<Vertex<float>>{{65537, 0, 0}, {65538, 0, 0}, {65539, 0, 0}}));
    EXPECT_EQ(model.getMesh(2).getVertices(), (std::vector<Vertex<float>>{{65539, 0, 0}, {65538, 0, 0}, {65537, 0, 0}}));
}

// The texture coordinate u of each corner, triangle after triangle, over the meshes from first
// on: objectNeedingVertices gives corner k of the file the u of k.
std::vector<float> cornerUs(const KXM& model, int first = 0, int end = -1)
{
    std::vector<float> us;
    for (int m = first; m < (end < 0 ? model.meshCount() : end); ++m) {
        const Mesh& mesh = model.getMesh(m);
        for (const TriangleIndices& t : mesh.getIndices()) {
            for (const std::uint16_t corner : {t.a, t.b, t.c})
                us.push_back(mesh.getTextureArrays()[0][corner].u);
        }
    }
    return us;
}

std::vector<float> expectedUs(int vertexCount)
{
    std::vector<float> us;
    for (int first = 1; first <= vertexCount; first += 3) {
        for (int corner = first; corner < first + 3; ++corner)
            us.push_back(static_cast<float>(corner <= vertexCount ? corner : 1));
    }
    return us;
}

// An object past the limit of a mesh goes on in a part of its own from the face that does not
// fit, its faces whole and in order, the parts named by their number.
TEST(ObjImport, AnObjectOverTheMeshLimitIsSplitIntoNamedParts)
{
    const struct {
        int vertices;
        std::vector<std::string> names;
        std::vector<std::size_t> vertexCounts;
    } cases[] = {
        {65536, {"Default"}, {65536}},
        {65537, {"Default.1", "Default.2"}, {65535, 3}},
        {2 * 65536 + 7, {"Default.1", "Default.2", "Default.3"}, {65535, 65535, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertices);
        KXM model;
        const ObjImportOutcome outcome = importObjText(model, objectNeedingVertices(c.vertices));
        ASSERT_TRUE(outcome.ok) << outcome.errors;
        EXPECT_EQ(outcome.output, "");
        std::vector<std::string> names;
        std::vector<std::size_t> vertexCounts;
        for (int m = 0; m < model.meshCount(); ++m) {
            names.push_back(model.getMesh(m).getName());
            vertexCounts.push_back(model.getMesh(m).vertexCount());
            EXPECT_TRUE(model.getMesh(m).isValid());
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(vertexCounts, c.vertexCounts);
        EXPECT_EQ(cornerUs(model), expectedUs(c.vertices));
    }
}

// Objects are numbered on other threads while the lines after them are read: an object split
// into parts keeps its place among the others, and a line after it still fails the import
// there, as reading it in turn would.
TEST(ObjImport, ASplitObjectKeepsItsPlaceAmongTheOthers)
{
    const std::string huge = "o huge\n" + objectNeedingVertices(65537);
    KXM model;
    const ObjImportOutcome around = importObjText(model, "o small\nv 0 1 0\nf 1 1 1\n" + huge + "o next\nf 1 1 1\n");
    ASSERT_TRUE(around.ok) << around.errors;
    ASSERT_EQ(model.meshCount(), 4);
    EXPECT_EQ(model.getMesh(0).getName(), "small");
    EXPECT_EQ(model.getMesh(1).getName(), "huge.1");
    EXPECT_EQ(model.getMesh(2).getName(), "huge.2");
    EXPECT_EQ(model.getMesh(3).getName(), "next");
    EXPECT_EQ(cornerUs(model, 1, 3), expectedUs(65537));

    const ObjImportOutcome failed = importObjText(model, huge + "o next\nf 1 1 99999999\n");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.errors,
              "KXM::importFromOBJ - Line " + std::to_string(1 + 1 + 65537 + 21846 + 1 + 1) +
                  ": the corner 99999999 refers to none of the 1 positions read so far");
    EXPECT_EQ(model.meshCount(), 0);
}

// Many objects, some of them longer than a run of faces handed to a thread, come back in file
// order, each with the vertices of its own corners.
TEST(ObjImport, ManyObjectsKeepTheirOrderAndVertices)
{
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    std::vector<std::string> names;
    for (int object = 0; object < 40; ++object) {
        names.push_back("object" + std::to_string(object));
        // Each object adds one coordinate just before its faces, so -1 refers to its own, and u
        // equals the number of the object.
        text += "o " + names.back() + "\nvt " + std::to_string(object) + " 0\n";
        // Every fifth object reuses one corner over 20,000 faces; the others use a new texture
        // coordinate on one of their three corners.
        const int faces = object % 5 == 0 ? 20000 : 1 + object;
        for (int face = 0; face < faces; ++face)
            text += object % 5 == 0 ? "f 1 2 3\n" : "f 1/-1 2 3\n";
    }
    KXM model;
    const ObjImportOutcome outcome = importObjText(model, text);
    ASSERT_TRUE(outcome.ok) << outcome.errors;
    EXPECT_EQ(meshNames(model), names);
    ASSERT_EQ(model.meshCount(), 40);
    for (int i = 0; i < model.meshCount(); ++i) {
        SCOPED_TRACE(i);
        const Mesh& mesh = model.getMesh(i);
        EXPECT_EQ(mesh.vertexCount(), 3u);
        EXPECT_EQ(mesh.faceCount(), i % 5 == 0 ? 20000u : static_cast<std::size_t>(1 + i));
        // Objects 0, 5, 10 and so on name no coordinate and get u = 0. Object 7 has 8 faces and u
        // = 7, so a mesh returned in the wrong place or built from another object's corners fails
        // here.
        const float u = i % 5 == 0 ? 0.0f : static_cast<float>(i);
        EXPECT_EQ(mesh.getTextureArrays().front().front().u, u);
    }
}

// Every cut through a file either fails without meshes or gives meshes fit to be used.
TEST(ObjImport, EveryPrefixOfAFileFailsCleanlyOrLoads)
{
    const std::string text = readFile(objFixturePath("objects-materials-normals.obj"));
    // The bound is inclusive, so the empty text and the whole file are tried as well as each cut
    // between them.
    for (std::size_t length = 0; length <= text.size(); ++length) {
        SCOPED_TRACE(length);
        KXM model;
        const ObjImportOutcome outcome = importObjText(model, text.substr(0, length));
        std::string problem;
        // A cut may leave a shorter record that still reads, so neither outcome is prescribed for
        // a given length. What is ruled out is a failure that leaves meshes, or a success with a
        // model that does not pass the checks.
        if (outcome.ok)
            EXPECT_TRUE(checkLoadedModel(model, problem) && model.isValid()) << problem;
        else
            EXPECT_EQ(model.meshCount(), 0);
    }
}

namespace {

// text with each line feed replaced by lineEnd.
std::string withLineEnds(const std::string& text, const std::string& lineEnd)
{
    std::string changed;
    for (const char c : text)
        changed += c == '\n' ? lineEnd : std::string(1, c);
    return changed;
}

} // namespace

// Old Mac files end their lines with a carriage return alone; Windows files with CR LF.
TEST(ObjImport, EveryLineEndReadsAsTheLineFeedDoes)
{
    // Longer than one of the pieces the reader cuts the text into, so that line ends meet the
    // cuts; the last line is bad, so that its number shows the lines were counted alike.
    std::string text = "# exported\nmtllib tank.mtl\no body\n";
    for (int i = 0; i < 6000; ++i)
        text += "v " + std::to_string(i) + " 0.5 -1\nvt 0.25 0.75\n";
    for (int i = 1; i + 2 <= 6000; i += 3)
        text += "f " + std::to_string(i) + "/" + std::to_string(i) + " " + std::to_string(i + 1) + "/" + std::to_string(i + 1)
                + " " + std::to_string(i + 2) + "/" + std::to_string(i + 2) + "\n";
    const std::string bad = text + "v 1 x 2\n";
    KXM expected;
    ASSERT_TRUE(importObjText(expected, text).ok);
    ASSERT_EQ(expected.meshCount(), 1);
    KXM failed;
    const std::string expectedError = importObjText(failed, bad).errors;
    ASSERT_NE(expectedError.find("Line 14004"), std::string::npos) << expectedError;

    struct Case {
        const char* label;
        std::string text;
        std::string bad;
    };
    std::string mixed;
    for (std::size_t i = 0, line = 0; i < text.size(); ++i)
        mixed += text[i] != '\n' ? std::string(1, text[i]) : ++line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\r" : "\n";
    const Case cases[] = {
        {"CR alone", withLineEnds(text, "\r"), withLineEnds(bad, "\r")},
        {"CR LF", withLineEnds(text, "\r\n"), withLineEnds(bad, "\r\n")},
        {"mixed", mixed, mixed + "v 1 x 2\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KXM model;
        const ObjImportOutcome outcome = importObjText(model, c.text);
        EXPECT_TRUE(outcome.ok) << outcome.errors;
        EXPECT_EQ(describeDifference(expected, model), "");
        EXPECT_EQ(readercomparison::objDifference(c.text), "");
        KXM refused;
        EXPECT_EQ(importObjText(refused, c.bad).errors, expectedError);
    }
    // A CR LF pair split by the cut between two pieces is one line end: the cut falls after
    // 65536 bytes.
    const std::string head = "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\n#";
    const std::string split = head + std::string(65536 - head.size() - 1, ' ') + "\r\nf 1 2 3\r\nv 1 x 2\r\n";
    KXM atTheCut;
    const std::string error = importObjText(atTheCut, split).errors;
    EXPECT_NE(error.find("Line 6:"), std::string::npos) << error;
}
