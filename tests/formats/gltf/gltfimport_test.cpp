#include "gltftesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectQuad(const KXM& model)
{
    ASSERT_EQ(model.meshCount(), 1);
    const Mesh& quad = model.getMesh(0);
    EXPECT_EQ(quad.getName(), "quad");
    EXPECT_EQ(quad.getVertices(), (std::vector<Vertex<float>>{{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}}));
    // glTF's texture coordinates have ORVA's origin: they arrive as the file holds them.
    ASSERT_EQ(quad.textureArrayCount(), 1u);
    EXPECT_EQ(quad.getTextureArrays()[0], (Mesh::TextureArray{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(quad.getIndices(), (std::vector<TriangleIndices>{{0, 1, 2}, {0, 2, 3}}));
    EXPECT_FALSE(quad.teamColours());
    EXPECT_TRUE(quad.gameData().isEmpty());
    // The image reference "textures/quad-diffuse.png" names the texture, never a folder.
    EXPECT_EQ(model.getTextures(), (std::map<kxm_texture_type_t, std::string>{{TexDiffuse, "quad-diffuse.png"},
                                                                               {TexNormalMap, "quad_normal.png"}}));
    EXPECT_EQ(model.gameData().typeBits, 0u);
}

bool near(const Vertex<float>& a, const Vertex<float>& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}

} // namespace

TEST(GltfImport, TheQuadReadsAlikeFromExternalBufferBinaryAndDataUri)
{
    for (const std::string name : {"quad.gltf", "quad.glb", "quad-datauri.gltf"}) {
        SCOPED_TRACE(name);
        const GltfRead read = loadGltfFile(gltfFixturePath(name));
        ASSERT_TRUE(read.ok) << read.errors;
        EXPECT_EQ(read.errors + read.output, "");
        expectQuad(read.model);
    }
    for (const std::string name : {"quad.glb", "quad-datauri.gltf"}) {
        SCOPED_TRACE(name + " in memory");
        const GltfRead read = readGltfBytes(gltfFixture(name));
        ASSERT_TRUE(read.ok) << read.errors;
        expectQuad(read.model);
    }
}

TEST(GltfImport, AnExternalBufferIsRefusedInMemoryAndOutsideTheFolder)
{
    const GltfRead inMemory = readGltfBytes(gltfFixture("quad.gltf"));
    EXPECT_FALSE(inMemory.ok);
    EXPECT_EQ(inMemory.model.meshCount(), 0);
    EXPECT_EQ(inMemory.errors, "the file refers to an external buffer \"quad.bin\", which is not "
                               "read from memory");

    TempDir folder;
    std::filesystem::create_directories(folder.path() / "models");
    folder.write("quad.bin", gltfFixture("quad.bin"));
    const std::string outside = replaced(gltfFixture("quad.gltf"), "\"quad.bin\"", "\"../quad.bin\"");
    const GltfRead escaped = loadGltfFile(folder.write("models/quad.gltf", outside));
    EXPECT_FALSE(escaped.ok);
    EXPECT_EQ(escaped.errors, "the external buffer \"../quad.bin\" lies outside the model's folder");

    const GltfRead missing = loadGltfFile(folder.write("models/other.gltf", gltfFixture("quad.gltf")));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.errors, "cannot open the external buffer \"quad.bin\"");

    // A link beside the model that leads out of its folder is not followed.
    std::filesystem::create_directories(folder.path() / "linked");
    std::filesystem::create_symlink(folder.path() / "quad.bin", folder.path() / "linked" / "quad.bin");
    const GltfRead linked = loadGltfFile(folder.write("linked/quad.gltf", gltfFixture("quad.gltf")));
    EXPECT_FALSE(linked.ok);
    EXPECT_EQ(linked.errors,
              "the external buffer \"quad.bin\" is a link to a file outside the model's folder");
    std::filesystem::create_symlink("../quad.bin", folder.path() / "models" / "quad.bin");
    EXPECT_FALSE(loadGltfFile(folder.write("models/again.gltf", gltfFixture("quad.gltf"))).ok);
    // One that stays inside is.
    std::filesystem::create_directories(folder.path() / "inside" / "data");
    folder.write("inside/data/quad.bin", gltfFixture("quad.bin"));
    std::filesystem::create_symlink("data/quad.bin", folder.path() / "inside" / "quad.bin");
    const GltfRead inside = loadGltfFile(folder.write("inside/quad.gltf", gltfFixture("quad.gltf")));
    EXPECT_TRUE(inside.ok) << inside.errors;
}

TEST(GltfImport, StripsAndFansBecomeTrianglesAndLinesAreSkippedWithOneWarning)
{
    const GltfRead read = loadGltfFile(gltfFixturePath("strips.gltf"));
    ASSERT_TRUE(read.ok) << read.errors;
    // The file has no material either, so no texture, which is said too.
    EXPECT_EQ(read.output, "no material names a texture: the model has no Diffuse texture name\n"
                           "points and lines skipped; ORVA keeps triangles only");
    ASSERT_EQ(read.model.meshCount(), 1);
    const Mesh& mesh = read.model.getMesh(0);
    EXPECT_EQ(mesh.getName(), "strips");
    // Each primitive brings its own copy of the shared 9 positions: the strip's triangles keep
    // one winding (every second one as glTF orders it), the fan's turn round their first corner.
    EXPECT_EQ(mesh.vertexCount(), 18u);
    EXPECT_EQ(mesh.getIndices(), (std::vector<TriangleIndices>{{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {15, 16, 14}, {16, 17, 14}}));
}

TEST(GltfImport, PositionsArePlacedByTheWorldMatrixAndAMirrorTurnsTheWindings)
{
    const GltfRead read = loadGltfFile(gltfFixturePath("hierarchy.gltf"));
    ASSERT_TRUE(read.ok) << read.errors;
    ASSERT_EQ(read.model.meshCount(), 1);
    const Mesh& hand = read.model.getMesh(0);
    EXPECT_EQ(hand.getName(), "hand");
    // root: translate (10, 0, 0) * scale 2; arm: translate (0, 1, 0) * rotate 90 degrees about
    // z; hand: mirror x.
    ASSERT_EQ(hand.vertexCount(), 3u);
    EXPECT_TRUE(near(hand.getVertices()[0], {10, 0, 0}));
    EXPECT_TRUE(near(hand.getVertices()[1], {8, 2, 0}));
    EXPECT_TRUE(near(hand.getVertices()[2], {10, 2, 2}));
    EXPECT_EQ(hand.getIndices(), (std::vector<TriangleIndices>{{0, 2, 1}}));
}

TEST(GltfImport, ABlenderFileKeepsItsNamesUvMapsEmptyAndCustomProperties)
{
    const GltfRead read = loadGltfFile(gltfFixturePath("blender.gltf"));
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.errors + read.output, "");
    ASSERT_EQ(read.model.meshCount(), 1);
    const Mesh& hull = read.model.getMesh(0);
    // The object's name, not its mesh data's.
    EXPECT_EQ(hull.getName(), "Hull");
    EXPECT_EQ(hull.getVertices(), (std::vector<Vertex<float>>{{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}));
    ASSERT_EQ(hull.textureArrayCount(), 2u);
    EXPECT_EQ(hull.getTextureArrays()[0], (Mesh::TextureArray{{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}}));
    // The second map as normalised unsigned shorts: 65535 is 1.
    EXPECT_EQ(hull.getTextureArrays()[1], (Mesh::TextureArray{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // The empty "connector.001" under the object, at its place in the world.
    EXPECT_EQ(hull.getConnectors(), (std::vector<KXMConnector>{{0.25f, 3.0f, -0.5f}}));
    // The object's custom property "teamColours": 1, the scene's "teamColourMask".
    EXPECT_TRUE(hull.teamColours());
    EXPECT_EQ(read.model.getTextures(), (std::map<kxm_texture_type_t, std::string>{{TexDiffuse, "hull_diffuse.png"},
                                                                                   {TexTCMask, "hull_tcmask.png"}}));
}

TEST(GltfImport, ASparseAccessorReplacesTheElementsItNames)
{
    // Positions of the quad with vertex 2 moved to (5, 6, 7) by a sparse entry: index 2 (one
    // unsigned byte, padded) and the new position, appended to the quad's buffer.
    std::string bin = gltfFixture("quad.bin");
    const std::size_t indexAt = bin.size();
    bin += std::string("\x02\0\0\0", 4);
    const float moved[3] = {5, 6, 7};
    bin.append(reinterpret_cast<const char*>(moved), sizeof moved);
    TempDir folder;
    folder.write("quad.bin", bin);
    std::string text = gltfFixture("quad.gltf");
    text = replaced(text, "\"byteLength\": 92", "\"byteLength\": " + std::to_string(bin.size()));
    text = replaced(text, "\"bufferViews\": [",
                    "\"bufferViews\": [{\"buffer\": 0, \"byteOffset\": " + std::to_string(indexAt) +
                        ", \"byteLength\": 4}, {\"buffer\": 0, \"byteOffset\": " + std::to_string(indexAt + 4) +
                        ", \"byteLength\": 12},");
    // The quad's views move up by two.
    text = replaced(text, "\"bufferView\": 2", "\"bufferView\": 4");
    text = replaced(text, "\"bufferView\": 1", "\"bufferView\": 3");
    text = replaced(text, "\"bufferView\": 0,", "\"bufferView\": 2, \"sparse\": {\"count\": 1, \"indices\": "
                                               "{\"bufferView\": 0, \"componentType\": 5121}, \"values\": "
                                               "{\"bufferView\": 1}},");
    const GltfRead read = loadGltfFile(folder.write("quad.gltf", text));
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.model.getMesh(0).getVertices(), (std::vector<Vertex<float>>{{0, 0, 0}, {2, 0, 0}, {5, 6, 7}, {0, 3, 0}}));
}

TEST(GltfImport, AnEmbeddedImageIsNamedByItsOwnNameAndSaysSo)
{
    // One-byte "images" in data: URIs; their pixels are never looked at. The diffuse one has
    // a name without suffix, as editors write them, the normal map none at all.
    std::string text = replaced(gltfFixture("quad-datauri.gltf"), "\"uri\": \"textures/quad-diffuse.png\"",
                                "\"uri\": \"data:image/jpeg;base64,AA==\", \"name\": \"hull_diffuse\"");
    GltfRead read = readGltfBytes(text);
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.output, "image 0 is held in the file; the Diffuse texture is taken to be its "
                           "name, hull_diffuse.jpg");
    EXPECT_EQ(read.model.getTextures(), (std::map<kxm_texture_type_t, std::string>{{TexDiffuse, "hull_diffuse.jpg"},
                                                                                   {TexNormalMap, "quad_normal.png"}}));

    text = replaced(text, "\"uri\": \"quad_normal.png\"", "\"uri\": \"data:image/png;base64,AA==\"");
    read = readGltfBytes(text);
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.output, "image 0 is held in the file; the Diffuse texture is taken to be its "
                           "name, hull_diffuse.jpg\n"
                           "image 1 is held in the file without a name; the model gets no Normal "
                           "map texture name");
    EXPECT_EQ(read.model.getTextures(), (std::map<kxm_texture_type_t, std::string>{{TexDiffuse, "hull_diffuse.jpg"}}));
}
