/*
 * Feeds hand-built 3DS bytes to the import and checks the meshes, names and textures it makes of
 * them, or the exact message it refuses them with. In the results y and z are exchanged, v is
 * flipped and the last two corners of a face are swapped, while corners with equal position and
 * texture coordinate become one vertex. Files that should load mostly go through importOk; the
 * refusal tests call import on a model of their own, so that they can look at what is left in it.
 */
#include "threedsbytes.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

using namespace threeds;

namespace {

// One triangle whose corners are points 0, 1, 2.
const std::string kTriangle = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + faces({{0, 1, 2}});

// EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. After a
// failed import the test therefore goes on with whatever the model holds.
KXM importOk(const std::string& bytes)
{
    KXM model;
    const ImportResult result = import(bytes, model);
    EXPECT_TRUE(result.ok) << result.err;
    EXPECT_EQ(result.err, "");
    return model;
}

} // namespace

TEST(ThreeDsImport, CubeWithPerFaceTexelsMergesOnlyEqualPairs)
{
    // 12 triangles over the 8 corners, every corner written as its own point (36), each of the
    // 6 sides with its own texture coordinates. The two triangles of a side share two
    // (position, uv) pairs, so 4 vertices per side remain.
    const std::array<Point, 8> corner = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
    const int sides[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}};
    std::vector<Point> cubePoints;
    std::vector<Texel> cubeTexels;
    std::vector<Face> cubeFaces;
    for (int side = 0; side < 6; ++side) {
        // Sides start 0.125 apart and are 0.1 wide, so side 0 covers u from 0 to 0.1 and side 1
        // from 0.125 to 0.225. No two sides share a coordinate, and a cube corner stays a separate
        // vertex on each of its 3 sides.
        const float u = side / 8.0f;
        const Texel quad[4] = {{u, 0}, {u + 0.1f, 0}, {u + 0.1f, 0.5f}, {u, 0.5f}};
        // Two triangles, (0, 1, 2) and (0, 2, 3), which share the quad's corners 0 and 2.
        for (const int k : {0, 1, 2, 0, 2, 3}) {
            cubePoints.push_back(corner[sides[side][k]]);
            cubeTexels.push_back(quad[k]);
        }
        // Side 2 uses points 12 to 17, in the faces (12, 13, 14) and (15, 16, 17). No index is
        // used twice, so vertices can merge only by their values.
        const auto first = static_cast<std::uint16_t>(6 * side);
        cubeFaces.push_back({first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)});
        cubeFaces.push_back({static_cast<std::uint16_t>(first + 3), static_cast<std::uint16_t>(first + 4),
                             static_cast<std::uint16_t>(first + 5)});
    }
    const KXM model = importOk(file(mesh("Cube", points(cubePoints) + texels(cubeTexels) + faces(cubeFaces))));

    ASSERT_EQ(model.meshCount(), 1);
    const Mesh& cube = model.getMesh(0);
    EXPECT_EQ(cube.vertexCount(), 24u);
    EXPECT_EQ(cube.faceCount(), 12u);
    ASSERT_EQ(cube.textureArrayCount(), 1u);
    EXPECT_TRUE(cube.isValid());
    EXPECT_EQ(cube.getBoundsMin(), (Vertex<float>{0, 0, 0}));
    EXPECT_EQ(cube.getBoundsMax(), (Vertex<float>{1, 1, 1}));
}

TEST(ThreeDsImport, UsesStoredPointsWithYAndZExchanged)
{
    // The mesh matrix is not applied: neither a translation nor a mirroring one (which lib3ds
    // itself would undo on the points) moves the stored points.
    const std::vector<std::pair<const char*, std::array<float, 12>>> matrices = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {"translation by (10, 0, 0)", {1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0}},
        {"mirror in x", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0}},
    };
    for (const auto& [label, rows] : matrices) {
        SCOPED_TRACE(label);
        const std::string meshChunks = points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}) + faces({{0, 1, 2}}) + matrix(rows);
        const KXM model = importOk(file(mesh("M", meshChunks)));
        ASSERT_EQ(model.meshCount(), 1);
        // The same for each matrix: the stored point (1, 2, 3) becomes (1, 3, 2).
        const std::vector<Vertex<float>> expected = {{1, 3, 2}, {4, 6, 5}, {7, 9, 8}};
        EXPECT_EQ(model.getMesh(0).getVertices(), expected);
    }
}

TEST(ThreeDsImport, FlipsVAndSwapsTheLastTwoCorners)
{
    const std::string meshChunks = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})
                                   + texels({{0.25f, 0.75f}, {0.5f, 0.0f}, {1.0f, 1.0f}}) + faces({{0, 1, 2}});
    const Mesh mesh0 = importOk(file(mesh("M", meshChunks))).getMesh(0);
    ASSERT_EQ(mesh0.faceCount(), 1u);
    // Vertices are numbered in the file's corner order, not the swapped one: the texture
    // coordinates below stay in the order 0, 1, 2 while the face becomes (0, 2, 1).
    EXPECT_EQ(mesh0.getIndices()[0], (TriangleIndices{0, 2, 1}));
    const Mesh::TextureArray expected = {{0.25f, 0.25f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    EXPECT_EQ(mesh0.getTextureArrays()[0], expected);
}

TEST(ThreeDsImport, KeepsVerticesInOrderOfFirstUseAndDropsUnusedOnes)
{
    const std::string meshChunks = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}}) + faces({{2, 0, 1}});
    const Mesh mesh0 = importOk(file(mesh("M", meshChunks))).getMesh(0);
    // The face names point 2 first, so (0, 1, 0) becomes vertex 0, as (0, 0, 1) once y and z are
    // exchanged. Point 3 is in no face and is left out.
    const std::vector<Vertex<float>> expected = {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(mesh0.getVertices(), expected);
    // No texture coordinates in the file: (0, 0) for every vertex.
    EXPECT_EQ(mesh0.getTextureArrays()[0], Mesh::TextureArray(3, UV<float>{0, 0}));
}

TEST(ThreeDsImport, MergesCornersWithinTolerance)
{
    // Two triangles sharing an edge; one shared point is written 5e-8 apart (below FLT_EPSILON).
    const std::string meshChunks = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5e-8f, 1, 0}, {1, 0, 0}, {1, 1, 0}})
                                   + faces({{0, 1, 2}, {3, 4, 5}});
    const Mesh mesh0 = importOk(file(mesh("M", meshChunks))).getMesh(0);
    EXPECT_EQ(mesh0.vertexCount(), 4u);
    // Points 3 and 4 merge into vertices 2 and 1, and point 5 becomes vertex 3. The second face is
    // thus (2, 1, 3), or (2, 3, 1) with its last two corners swapped.
    const std::vector<TriangleIndices> expected = {{0, 2, 1}, {2, 3, 1}};
    EXPECT_EQ(mesh0.getIndices(), expected);
}

TEST(ThreeDsImport, MeshWithoutFacesKeepsOnlyItsName)
{
    const Mesh mesh0 = importOk(file(mesh("Empty", points({{1, 2, 3}})))).getMesh(0);
    EXPECT_EQ(mesh0.getName(), "Empty");
    // The one stored point is in no face, so it is dropped like other unused points; the mesh
    // still has its one texture array.
    EXPECT_EQ(mesh0.vertexCount(), 0u);
    EXPECT_EQ(mesh0.faceCount(), 0u);
    EXPECT_EQ(mesh0.textureArrayCount(), 1u);
}

TEST(ThreeDsImport, KeepsOnlyValidNames)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Box01", "Box01"}, {"Box 01", ""}, {"a.b_c\\d-e", "a.b_c\\d-e"}, {"Box\xe9", ""}};
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        // A space or a byte outside ASCII costs the mesh its whole name, not just that character,
        // but the file still loads.
        EXPECT_EQ(importOk(file(mesh(stored, kTriangle))).getMesh(0).getName(), expected);
    }
}

TEST(ThreeDsImport, KeepsTheFilesMeshOrderAgainstNameOrder)
{
    // lib3ds sorts its list by name; unnamed meshes tie and must keep their own order too.
    const KXM model = importOk(file(mesh("zeta", kTriangle) + mesh("", points({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}) + faces({{0, 1, 2}}))
                                    + mesh("alpha", kTriangle) + mesh("", points({{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}) + faces({{0, 1, 2}}))
                                    + mesh("mid", kTriangle)));
    ASSERT_EQ(model.meshCount(), 5);
    std::vector<std::string> names;
    for (int i = 0; i < model.meshCount(); ++i)
        names.push_back(model.getMesh(i).getName());
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "", "alpha", "", "mid"}));
    // The first x tells the two unnamed meshes apart: 1 for the earlier one in the file, 5 for the
    // later.
    EXPECT_EQ(model.getMesh(1).getVertices()[0].x, 1.0f);
    EXPECT_EQ(model.getMesh(3).getVertices()[0].x, 5.0f);
}

TEST(ThreeDsImport, TakesTheFirstMaterialOfTheFile)
{
    KXM none;
    const ImportResult withoutMaterial = import(file(mesh("M", kTriangle)), none);
    EXPECT_TRUE(withoutMaterial.ok);
    // A file without a material sets no diffuse entry at all, whereas the material without a map
    // below sets one with an empty name.
    EXPECT_EQ(none.getTextures().count(TexDiffuse), 0u);
    EXPECT_EQ(withoutMaterial.out, "");

    KXM noMap;
    ASSERT_TRUE(import(file(chunk(kMaterialEntry, chunk(kMaterialName, text("plain")))), noMap).ok);
    ASSERT_EQ(noMap.getTextures().count(TexDiffuse), 1u);
    EXPECT_EQ(noMap.getTexture(TexDiffuse), "");

    // "zz" comes first in the file but last by name.
    KXM two;
    const ImportResult result = import(file(material("zz", "first.png") + material("aa", "second.png")), two);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(two.getTexture(TexDiffuse), "first.png");
    // The notice about further materials goes to standard output and the import still succeeds;
    // standard error stays empty.
    EXPECT_EQ(result.out, "KXM::importFrom3ds - Multiple textures not supported!\n");
    EXPECT_EQ(result.err, "");
}

TEST(ThreeDsImport, RefusesDoubtfulFilesAndLeavesTheModelAlone)
{
    const std::string good = file(mesh("M", kTriangle));
    std::string longRoot = good;
    // Byte 2 is the lowest byte of the main chunk's length. It goes from 96 to 97, so there is no
    // carry into the next byte.
    longRoot[2] = static_cast<char>(longRoot[2] + 1);
    // One byte over the longest name the import takes, which is 63 without its zero.
    const std::string name64(64, 'n');
    struct Case {
        const char* label;
        std::string bytes;
        std::string reason;
    };
    // The byte numbers follow from the nesting. In file(), the main header (6), the version chunk
    // (10) and the mesh data header (6) put the first data chunk at 22. For a mesh named "M",
    // another header (6), the name with its zero (2) and the triangle object's header (6) put its
    // first chunk at 36. kTriangle takes 44 bytes of points and 16 of faces, so a second point
    // list starts at 96.
    const std::vector<Case> cases = {
        {"empty file", "", "the file is shorter than a chunk header"},
        {"not 3DS", "PIE 3\n" + std::string(10, ' '), "the file does not start with a 3DS main chunk"},
        {"main chunk longer than the file", longRoot, "the main chunk is 97 bytes long but the file has 96"},
        {"trailing byte", good + "x", "the main chunk is 96 bytes long but the file has 97"},
        {"chunk of length 0", chunk(kMain, le16(kMeshData) + le32(0)), "chunk 0x3D3D at byte 6 is shorter than its 6-byte header"},
        {"header cut", chunk(kMain, "abc"), "the chunk at byte 6 is shorter than its 6-byte header"},
        {"chunk past its parent", chunk(kMain, le16(kMeshData) + le32(8) + "x"),
         "chunk 0x3D3D at byte 6 reaches past its parent"},
        {"points do not fit", file(mesh("M", chunk(kPointArray, le16(2) + std::string(12, '\0')))),
         "chunk 0x4110 at byte 36: its 2 records do not fit the chunk"},
        {"face past the points", file(mesh("M", points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + faces({{0, 1, 3}}))),
         "mesh \"M\": face 0 uses point 3 of 3"},
        {"faces without points", file(mesh("M", faces({{0, 0, 0}}))), "mesh \"M\": face 0 uses point 0 of 0"},
        {"texels do not match points", file(mesh("M", kTriangle + texels({{0, 0}}))),
         "mesh \"M\" has 1 texture coordinates for 3 points"},
        {"name without zero", file(chunk(kNamedObject, "Box")), "chunk 0x4000 at byte 22 holds a name without its terminating zero"},
        {"name of 64 bytes", file(mesh(name64, kTriangle)), "chunk 0x4000 at byte 22 holds a name longer than 63 bytes"},
        {"map name of 64 bytes", file(material("m", name64)), "chunk 0xA300 at byte 42 holds a name longer than 63 bytes"},
        {"not a number", file(mesh("M", points({{0, 0, 0}, {1, 0, 0}, {0, std::numeric_limits<float>::quiet_NaN(), 0}}) + faces({{0, 1, 2}}))),
         "chunk 0x4110 at byte 36 holds a coordinate that is not a finite number"},
        {"two point lists", file(mesh("M", kTriangle + points({{0, 0, 0}}))),
         "chunk 0x4110 at byte 96 repeats a list the mesh already has"},
        {"face sub-chunk past the faces", file(mesh("M", points({{0, 0, 0}}) + faces({{0, 0, 0}}, le16(kSmoothGroup) + le32(60)))),
         "chunk 0x4150 at byte 72 reaches past its parent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KXM model;
        // The model starts with one mesh and a texture, so a refused import that cleared it, added
        // to it or changed its texture would show.
        model.addMesh(Mesh());
        model.setTexture(TexDiffuse, "kept.png");
        const ImportResult result = import(c.bytes, model);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.err, "Loading 3DS file failed.\nKXM::importFrom3ds - " + c.reason + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(model.meshCount(), 1);
        EXPECT_EQ(model.getTexture(TexDiffuse), "kept.png");
    }
}

TEST(ThreeDsImport, RefusesMoreMeshesThanItWillListAndReadsTheLimit)
{
    // lib3ds' sorted insert walks its whole list per mesh: a file of many tiny meshes must be
    // refused before it gets there.
    std::string tiny;
    // An unnamed mesh without points or faces takes only 13 bytes and still counts towards the
    // limit, so 10,000 of them make a small file that must load.
    for (int i = 0; i < 10000; ++i)
        tiny += mesh("", "");
    KXM atLimit;
    const ImportResult limit = import(file(tiny), atLimit);
    EXPECT_TRUE(limit.ok) << limit.err;
    EXPECT_EQ(atLimit.meshCount(), 10000);
    KXM overLimit;
    // One mesh more, the 10,001st, turns the same file into a refused one.
    EXPECT_EQ(import(file(tiny + mesh("", "")), overLimit).err,
              "Loading 3DS file failed.\nKXM::importFrom3ds - the file holds more than 10000 meshes\n");
}
