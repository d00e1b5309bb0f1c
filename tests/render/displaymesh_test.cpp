/*
 * Checks how a mesh is turned into arrays ready to draw in two shadings. Flat shading is expected
 * to unroll the triangles into one entry per corner without indices, while smooth shading keeps
 * the shared vertices and refers to them by triangle. Both cases start from the same square with
 * two texture-coordinate sets, so a set that is dropped or swapped shows up.
 */
#include "displaymesh.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>

namespace {

// Two triangles sharing the edge 0-2, with a second texture-coordinate set (an animation
// frame) that moves every coordinate by 0.5.
Mesh animatedSquare()
{
    Mesh square = makeMesh("square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    Mesh::TextureArray moved = square.getTextureArrays().front();
    for (UV<float>& uv : moved)
        uv.u += 0.5f;
    square.addTextureArray(moved);
    return square;
}

} // namespace

TEST(DisplayMesh, FlatGivesEveryCornerItsTrianglesNormalAndEveryTextureSet)
{
    const Mesh square = animatedSquare();
    const DisplayMesh shown = makeDisplayMesh(square, Shading::Flat);
    EXPECT_FALSE(shown.isIndexed);
    EXPECT_TRUE(shown.triangles.empty());
    // Triangles 0-1-2 and 0-2-3 written out corner by corner: two times three gives six entries,
    // with the shared vertices 0 and 2 appearing twice.
    const std::uint16_t corners[] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(shown.positions.size(), 6u);
    ASSERT_EQ(shown.normals.size(), 6u);
    ASSERT_EQ(shown.textureSets.size(), 2u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown.positions[i], square.getVertices()[corners[i]]);
        EXPECT_EQ(shown.normals[i], (Vertex<float>{0, 0, 1}));
        for (std::size_t set = 0; set < 2; ++set)
            EXPECT_EQ(shown.textureSets[set][i], square.getTextureArrays()[set][corners[i]]);
    }
}

TEST(DisplayMesh, SmoothKeepsTheMeshesVerticesAndTriangles)
{
    const Mesh square = animatedSquare();
    const DisplayMesh shown = makeDisplayMesh(square, Shading::Smooth);
    EXPECT_TRUE(shown.isIndexed);
    EXPECT_EQ(shown.positions, square.getVertices());
    EXPECT_EQ(shown.textureSets, square.getTextureArrays());
    EXPECT_EQ(shown.triangles, square.getIndices());
    // One normal per vertex, not per corner; both triangles face +z, so the shared corners get (0,
    // 0, 1) as well.
    ASSERT_EQ(shown.normals.size(), 4u);
    for (const Vertex<float>& normal : shown.normals)
        EXPECT_EQ(normal, (Vertex<float>{0, 0, 1}));
}

TEST(DisplayMesh, MeshWithoutTrianglesDrawsNothingInEitherShading)
{
    Mesh points = makeMesh("points", {{0, 0, 0}, {1, 0, 0}}, {});
    EXPECT_TRUE(makeDisplayMesh(points, Shading::Flat).positions.empty());
    const DisplayMesh smooth = makeDisplayMesh(points, Shading::Smooth);
    EXPECT_TRUE(smooth.isIndexed);
    EXPECT_TRUE(smooth.triangles.empty());
}
