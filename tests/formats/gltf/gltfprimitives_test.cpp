#include "gltf/gltfprimitives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LayoutCase {
    std::string name;
    std::size_t vertices;
    std::vector<TriangleIndices> triangles;
    // Of the one primitive the mesh makes.
    std::vector<std::uint32_t> sourceVertices;
    std::vector<std::uint16_t> corners;
};

Mesh meshOf(const LayoutCase& c)
{
    Mesh mesh;
    for (std::size_t v = 0; v < c.vertices; ++v)
        mesh.addVertex({static_cast<float>(v), 0, 0});
    for (const TriangleIndices& triangle : c.triangles)
        mesh.addTriangle(triangle);
    return mesh;
}

} // namespace

// A face keeps the vertices it shares unless an editor would merge or drop it: the second face
// of a twin, in whatever order its corners come, and a degenerate face get vertices of their
// own, appended after the mesh's in the order of the faces.
TEST(GltfPrimitiveLayout, TwinsAndDegenerateFacesGetVerticesOfTheirOwn)
{
    const std::vector<LayoutCase> cases = {
        {"a quad shares its edge", 4, {{0, 1, 2}, {0, 2, 3}}, {0, 1, 2, 3}, {0, 1, 2, 0, 2, 3}},
        {"the back of a double-sided face", 3, {{0, 1, 2}, {0, 2, 1}}, {0, 1, 2, 0, 2, 1}, {0, 1, 2, 3, 4, 5}},
        {"every repeat of a face", 3, {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}}, {0, 1, 2, 2, 1, 0, 1, 2, 0},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"a face with a repeated corner", 3, {{0, 0, 1}, {0, 1, 2}}, {0, 1, 2, 0, 0, 1}, {3, 4, 5, 0, 1, 2}},
        {"unused vertices are left out", 5, {{4, 2, 0}}, {0, 2, 4}, {2, 1, 0}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<GltfPrimitiveLayout> layout = gltfPrimitiveLayout(meshOf(c));
        ASSERT_EQ(layout.size(), 1u);
        EXPECT_EQ(layout[0].triangles.size(), c.triangles.size());
        EXPECT_EQ(layout[0].sourceVertices, c.sourceVertices);
        EXPECT_EQ(layout[0].corners, c.corners);
    }
}

// Each texture animation is a primitive of its own, the static faces first when the first face
// is static, and the layout of the model holds each mesh's primitives in the model's order.
TEST(GltfPrimitiveLayout, AnimatedFacesAreAPrimitiveEachInTheModelLayout)
{
    Mesh animated = meshOf({"", 3, {{0, 1, 2}, {0, 2, 1}, {0, 1, 2}}, {}, {}});
    animated.gameData().triangleAnimations = {std::nullopt, TextureAnimation{2, 150, 0.25f, 0.125f}, std::nullopt};
    KXM model;
    model.addMesh(meshOf({"", 3, {{0, 1, 2}}, {}, {}}));
    model.addMesh(animated);
    const GltfModelLayout layout = gltfModelLayout(model);
    ASSERT_EQ(layout.size(), 2u);
    ASSERT_EQ(layout[0].size(), 1u);
    ASSERT_EQ(layout[1].size(), 2u);
    EXPECT_FALSE(layout[1][0].animation.has_value());
    EXPECT_EQ(layout[1][0].triangles, (std::vector<std::uint32_t>{0, 2}));
    // The static primitive's second face repeats its first; the animated one is alone in its own.
    EXPECT_EQ(layout[1][0].corners, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(layout[1][1].animation.has_value());
    EXPECT_EQ(layout[1][1].triangles, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(layout[1][1].sourceVertices, (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(layout[1][1].corners, (std::vector<std::uint16_t>{0, 2, 1}));
    EXPECT_FALSE(isInMeshOrder(layout[1]));
    EXPECT_TRUE(isInMeshOrder(layout[0]));
}
