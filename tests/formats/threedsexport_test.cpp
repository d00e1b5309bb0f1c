/*
 * Checks the 3DS writer from both ends. Models are exported to bytes in memory and then either
 * imported again, to compare triangles, names and texture, or read through lib3ds, to see the
 * records as stored. Models that are too large for the format or have mismatched texture
 * coordinates must be refused with a reason and no output. The last test goes through
 * saveModelFile and loadModelFile with real files in a temporary directory.
 */
#include "lib3dsadapter.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "tempdir.h"
#include "threedsbytes.h"
#include "threedsexport.h"

#include <gtest/gtest.h>

using namespace threeds;

namespace {

// Two meshes whose names sort against their order, and an unnamed one.
KXM sampleModel()
{
    KXM model;
    model.setTexture(TexDiffuse, "skin.png");
    // The two triangles share the edge between vertices 1 and 2, so corners have to be looked up
    // through the indices.
    model.addMesh(makeMesh("b_body", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}}, {{0, 1, 2}, {1, 3, 2}}));
    model.addMesh(makeTriangle("a_turret", 0, 0, 2));
    model.addMesh(makeTriangle("", 5, 0, 0));
    return model;
}

// Position and texture coordinate of one corner.
std::pair<Vertex<float>, UV<float>> cornerOf(const Mesh& mesh, std::uint16_t index)
{
    // Reads the first texture set, so the mesh needs at least one, and the index is not checked.
    // Comparing values instead of indices leaves the importer free to number the vertices
    // differently.
    return {mesh.getVertices()[index], mesh.getTextureArrays()[0][index]};
}

} // namespace

TEST(ThreeDsExport, RoundTripKeepsTrianglesOrderAndNames)
{
    const KXM original = sampleModel();
    KXM back;
    const ImportResult result = import(exportBytes(original), back);
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(back.getTexture(TexDiffuse), "skin.png");
    // Fatal on a mismatch, because the loop uses the original's mesh numbers on the imported
    // model. The face count inside the loop is fatal for the same reason.
    ASSERT_EQ(back.meshCount(), original.meshCount());
    for (int m = 0; m < original.meshCount(); ++m) {
        SCOPED_TRACE(m);
        const Mesh& before = original.getMesh(m);
        const Mesh& after = back.getMesh(m);
        EXPECT_EQ(after.getName(), before.getName());
        ASSERT_EQ(after.faceCount(), before.faceCount());
        // (a, b, c) comes back as (c, a, b): the same triangle, the same winding.
        for (std::size_t t = 0; t < before.faceCount(); ++t) {
            // The file stores the corners (0, 1, 2) as (2, 1, 0), as the next test shows. Taking
            // its first, third and second corner gives (2, 0, 1), the rotation compared here.
            const TriangleIndices& was = before.getIndices()[t];
            const TriangleIndices& is = after.getIndices()[t];
            EXPECT_EQ(cornerOf(after, is.a), cornerOf(before, was.c));
            EXPECT_EQ(cornerOf(after, is.b), cornerOf(before, was.a));
            EXPECT_EQ(cornerOf(after, is.c), cornerOf(before, was.b));
        }
    }
}

TEST(ThreeDsExport, WritesRecordsAsLib3dsReadsThem)
{
    KXM model;
    model.setTexture(TexDiffuse, std::string(80, 't'));
    // This name has 70 bytes and the texture name 80, so the records must hold just the first 63
    // bytes of both.
    Mesh mesh0 = makeMesh(std::string(70, 'm'), {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}});
    model.addMesh(mesh0);
    std::string bytes = exportBytes(model);
    ASSERT_FALSE(bytes.empty());

    const Lib3dsFilePtr file = readThreeDsRecords(bytes);
    ASSERT_TRUE(file);
    const std::vector<ThreeDsMaterialNames> materials = threeDsMaterials(*file);
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].name, "default");
    EXPECT_EQ(materials[0].textureName, std::string(63, 't'));
    const std::vector<const Lib3dsMesh*> meshes = threeDsMeshes(*file);
    ASSERT_EQ(meshes.size(), 1u);
    const Lib3dsMesh& record = *meshes[0];
    EXPECT_EQ(threeDsMeshName(record), std::string(63, 'm'));
    ASSERT_EQ(threeDsPointCount(record), 3u);
    ASSERT_EQ(threeDsTexelCount(record), 3u);
    ASSERT_EQ(threeDsFaceCount(record), 1u);
    // Y and Z trade places: (4, 5, 6) is stored as (4, 6, 5). Swapping two axes mirrors the shape,
    // so the corners are stored in reverse below; without that the face would point the other way.
    // V is stored as 1 - v, and the expected value repeats that subtraction so that the floats
    // match exactly.
    EXPECT_EQ(threeDsPoint(record, 1), (std::array<float, 3>{4, 6, 5}));
    // makeMesh gives vertex 1 the coordinate (0.1, 0.9).
    EXPECT_EQ(threeDsTexel(record, 1), (std::array<float, 2>{0.1f, 1.0f - 0.9f}));
    EXPECT_EQ(threeDsFace(record, 0), (std::array<std::uint16_t, 3>{2, 1, 0}));
}

TEST(ThreeDsExport, ModelWithoutMeshesWritesTheDefaultMaterialOnly)
{
    // A model without meshes is valid in both directions: the import succeeds with no meshes and
    // an empty texture name.
    const std::string bytes = exportBytes(KXM());
    const Lib3dsFilePtr file = readThreeDsRecords(bytes);
    ASSERT_TRUE(file);
    EXPECT_TRUE(threeDsMeshes(*file).empty());
    ASSERT_EQ(threeDsMaterials(*file).size(), 1u);
    KXM back;
    ASSERT_TRUE(import(bytes, back).ok);
    EXPECT_EQ(back.meshCount(), 0);
    EXPECT_EQ(back.getTexture(TexDiffuse), "");
}

TEST(ThreeDsExport, RefusesWhatCannotBeWrittenWhole)
{
    Mesh manyVertices;
    // 65536 is one more than a 16-bit count can hold. The texture array gets the same length, so
    // the vertex count is the reason reported and not a mismatch.
    for (int i = 0; i < 65536; ++i)
        manyVertices.addVertex({static_cast<float>(i), 0, 0});
    manyVertices.addTextureArray(Mesh::TextureArray(65536, UV<float>{0, 0}));
    Mesh manyTriangles = makeTriangle("T");
    // makeTriangle brings one triangle, so 65535 more make 65536. They reuse the same three
    // vertices, which keeps the vertex count within its own limit.
    for (int i = 0; i < 65535; ++i)
        manyTriangles.addTriangle({0, 1, 2});
    Mesh shortSet = makeTriangle("S");
    // The added vertex gets no texture coordinate, so the set is one short.
    shortSet.addVertex({9, 9, 9});
    const std::vector<std::pair<Mesh, std::string>> cases = {
        {manyVertices, "mesh 1 [] has more than 65535 vertices, more than a 3DS mesh holds"},
        {manyTriangles, "mesh 1 [T] has more than 65535 triangles, more than a 3DS mesh holds"},
        {shortSet, "mesh 1 [S] has texture coordinates that do not match its vertices"},
    };
    for (const auto& [mesh0, reason] : cases) {
        SCOPED_TRACE(reason);
        KXM model;
        model.addMesh(mesh0);
        // The text counts meshes from 1, so index 0 is "mesh 1". The export must find the same
        // problem before it writes its first byte, or the stream would not stay empty.
        EXPECT_EQ(threeDsSaveProblem(model), reason);
        std::ostringstream out;
        EXPECT_FALSE(model.exportTo3DS(out));
        EXPECT_EQ(out.str(), "");
    }
}

TEST(ThreeDsExport, DispatchSavesAndLoadsThreeDsFiles)
{
    TempDir dir;
    // The upper-case extension must be recognised as well; the damaged copy further down has it in
    // lower case.
    const std::string path = dir.file("tank.3DS");
    const KXM original = sampleModel();
    const SaveResult saved = saveModelFile(QString::fromStdString(path), original);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    KXM loaded;
    std::string messages;
    ASSERT_TRUE(loadModelFile(QString::fromStdString(path), loaded, messages)) << messages;
    EXPECT_EQ(messages, "");
    EXPECT_EQ(loaded.meshCount(), 3);
    EXPECT_EQ(loaded.getMesh(0).getName(), "b_body");

    // A refused save leaves the file that is there as it was.
    const std::string before = readFile(path);
    KXM tooBig;
    Mesh big = makeTriangle("Big");
    for (int i = 0; i < 65535; ++i)
        big.addTriangle({0, 1, 2});
    tooBig.addMesh(big);
    // The problem has to be found before the existing file is replaced. Had the file been emptied
    // first, the byte comparison below would fail.
    const SaveResult refused = saveModelFile(QString::fromStdString(path), tooBig);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error.toStdString(), "mesh 1 [Big] has more than 65535 triangles, more than a 3DS mesh holds");
    EXPECT_EQ(readFile(path), before);

    KXM damaged;
    // The first 40 bytes still include the main chunk's length, which covers the whole file, so
    // the message names the full size beside the 40 bytes present.
    ASSERT_FALSE(loadModelFile(QString::fromStdString(dir.write("cut.3ds", before.substr(0, 40))), damaged, messages));
    EXPECT_EQ(messages, "Loading 3DS file failed.\nKXM::importFrom3ds - the main chunk is " + std::to_string(before.size())
                            + " bytes long but the file has 40\n");
}
