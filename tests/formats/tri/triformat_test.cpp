// TRI, the tests' sample format: what its reader and writer do, and what a save in it loses.

#include "loadmessages.h"
#include "modelbuilders.h"
#include "modelbytes.h"
#include "modelfiles.h"
#include "tempdir.h"
#include "unkeptdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

const std::string kQuad = std::string(ORVA_TEST_DATA_DIR) + "/tri/quad.tri";

// The count is taken separately from the corners, so a test can build a file whose header
// disagrees with its contents. Pass nine floats for each triangle.
std::string triangleBytes(std::uint32_t count, const std::vector<float>& corners)
{
    std::string bytes = "TRI1";
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>(count >> shift & 0xFF);
    for (const float corner : corners) {
        char word[4];
        // Copies the float in the machine's own byte order, which matches the file's on a
        // little-endian machine.
        std::memcpy(word, &corner, 4);
        bytes.append(word, 4);
    }
    return bytes;
}

} // namespace

TEST(TriFormat, ReadsOneMeshWeldingTheCornersItShares)
{
    KXM model;
    std::string messages;
    ASSERT_TRUE(loadWithMessages(QString::fromStdString(kQuad), model, messages)) << messages;
    EXPECT_EQ(messages, "");
    ASSERT_EQ(model.meshCount(), 1);
    const Mesh& quad = model.getMesh(0);
    // Two triangles have six corners, and the two on the shared diagonal are welded.
    EXPECT_EQ(quad.vertexCount(), 4u);
    // The load gives a mesh without texture coordinates a set of zeros.
    EXPECT_EQ(cornersOf(quad),
        (std::vector<std::vector<float>> { { 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0 }, { 1, 1, 0, 0, 0 }, { 0, 0, 0, 0, 0 },
            { 1, 1, 0, 0, 0 }, { 0, 1, 0, 0, 0 } }));
}

TEST(TriFormat, WritesEveryMeshesTrianglesAsOne)
{
    KXM model;
    model.addMesh(makeTriangle("body"));
    // The offset moves the triangle up by one, so its first corner (0, 1, 0) falls on the body's
    // third.
    model.addMesh(makeTriangle("turret", 0, 1, 0));
    std::string bytes;
    std::string problem;
    ASSERT_TRUE(serializeModel(ModelFileType::Tri, model, bytes, problem)) << problem;
    // Nine floats for the body and then nine for the turret: neither the names nor the boundary
    // between the meshes is in the file.
    EXPECT_EQ(bytes, triangleBytes(2, { 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 2, 0 }));
    TempDir dir;
    KXM again;
    std::string messages;
    ASSERT_TRUE(loadWithMessages(QString::fromStdString(dir.write("two.tri", bytes)), again, messages)) << messages;
    ASSERT_EQ(again.meshCount(), 1);
    EXPECT_EQ(again.getMesh(0).faceCount(), 2u);
    // The corner the meshes share, (0, 1, 0), is one vertex.
    EXPECT_EQ(again.getMesh(0).vertexCount(), 5u);
}

TEST(TriFormat, RefusesADamagedFileWithTheReason)
{
    const std::vector<float> one = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };
    std::vector<float> notANumber = one;
    // Index 4 is the y of the second corner, so the check has to look beyond the first corner and
    // the first coordinate.
    notANumber[4] = std::nanf("");
    struct Case {
        const char* name;
        std::string bytes;
        std::string messages;
    };
    // The first case swaps nothing but the magic of an otherwise valid empty file. In the size
    // cases the 36 bytes of one triangle stand against counts of 2 and 0, which call for 72 and 0.
    const Case cases[] = {
        { "other magic", "TRI2" + triangleBytes(0, {}).substr(4),
            "the file does not start with TRI1 and a triangle count" },
        { "no count", "TRI1", "the file does not start with TRI1 and a triangle count" },
        { "short", triangleBytes(2, one), "the file holds 36 bytes of triangles, not the 72 of its 2 triangles" },
        { "too long", triangleBytes(0, one), "the file holds 36 bytes of triangles, not the 0 of its 0 triangles" },
        { "not a number", triangleBytes(1, notANumber), "triangle 1 has a corner that is not a number" },
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        std::string messages;
        EXPECT_FALSE(loadWithMessages(QString::fromStdString(dir.write("damaged.tri", c.bytes)), model, messages));
        EXPECT_EQ(messages, c.messages);
        // A load that fails must not leave a half-read mesh in the model.
        EXPECT_EQ(model.meshCount(), 0);
    }
}

// What the row's holds leave out is named, each in the one wording of its kind.
TEST(TriFormat, ASaveNamesWhatTriHasNoPlaceFor)
{
    KXM model;
    Mesh body = makeTriangle("body");
    body.addConnector({ 1, 2, 3 });
    model.addMesh(body);
    model.addMesh(makeTriangle("turret", 0, 2, 0));
    // The empty mesh counts towards the three that become one, but not towards the two that lose
    // texture coordinates, and it is named once more for having no triangles.
    model.addMesh(Mesh());
    model.setTexture(TexDiffuse, "page-7.png");
    model.setTexture(TexTCMask, "page-7_tcmask.png");
    // The whole list is compared, so the order of the messages is fixed along with their wording.
    EXPECT_EQ(unkeptData(model, ModelFileType::Tri),
        (std::vector<std::string> { "the 3 meshes become one in TRI",
            "the texture coordinates of 2 meshes are not kept by TRI", "the 1 connector is not kept by TRI",
            "the diffuse texture page-7.png is not kept by TRI",
            "the team-colour mask page-7_tcmask.png is not kept by TRI",
            "the 1 mesh without triangles is not kept by TRI" }));
    // Positions and triangles alone lose nothing.
    Mesh triangle;
    // Built by hand because makeTriangle brings texture coordinates, which would be reported as
    // lost.
    for (const Vertex<float>& corner :
        { Vertex<float> { 0, 0, 0 }, Vertex<float> { 1, 0, 0 }, Vertex<float> { 0, 1, 0 } })
        triangle.addVertex(corner);
    triangle.addTriangle({ 0, 1, 2 });
    triangle.updateBounds();
    KXM bare;
    bare.addMesh(triangle);
    // A single mesh gives no message about meshes becoming one.
    EXPECT_EQ(unkeptData(bare, ModelFileType::Tri), std::vector<std::string>());
}
