#include "modelbuilders.h"
#include "vertexnormals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectNear(const Vertex<float>& actual, const Vertex<float>& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Two faces of a box meeting along the edge x = 1, z = 0 .. 1: the top (y = 1, facing +y)
// and the side (x = 1, facing +x). The edge's corners exist twice, once per face, as
// vertices split by their texture coordinates are.
Mesh boxEdge()
{
    return makeMesh("edge",
                    {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, // top
                     {1, 1, 0}, {1, 1, 1}, {1, 0, 1}, {1, 0, 0}}, // side
                    {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}});
}

} // namespace

TEST(TriangleNormals, FollowTheWindingAndAreZeroWithoutArea)
{
    const struct {
        const char* name;
        Mesh mesh;
        Vertex<float> expected;
    } cases[] = {
        {"counter-clockwise from +z", makeMesh("t", {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}, {{0, 1, 2}}), {0, 0, 1}},
        {"clockwise from +z", makeMesh("t", {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}, {{0, 2, 1}}), {0, 0, -1}},
        {"facing +x", makeMesh("t", {{5, 0, 0}, {5, 1, 0}, {5, 0, 1}}, {{0, 1, 2}}), {1, 0, 0}},
        {"corners on a line", makeMesh("t", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}}), {0, 0, 0}},
        {"one corner twice", makeMesh("t", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 1}}), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Vertex<float>> normals = triangleNormals(c.mesh);
        ASSERT_EQ(normals.size(), 1u);
        expectNear(normals[0], c.expected);
    }
}

TEST(TriangleNormals, TriangleOutsideTheVerticesGetsNoNormalButKeepsItsPlace)
{
    Mesh mesh = makeMesh("t", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    mesh.addTriangle({0, 1, 7});
    mesh.addTriangle({0, 1, 2});
    const std::vector<Vertex<float>> normals = triangleNormals(mesh);
    ASSERT_EQ(normals.size(), 3u);
    expectNear(normals[1], {0, 0, 0});
    expectNear(normals[2], {0, 0, 1});
}

TEST(SmoothVertexNormals, EdgeCornersBlendBothFacesAndOtherCornersKeepTheirFace)
{
    const std::vector<Vertex<float>> normals = smoothVertexNormals(boxEdge());
    ASSERT_EQ(normals.size(), 8u);
    const float half = std::sqrt(0.5f);
    // Both copies of each edge corner: the same normal, half way between the faces.
    for (const int edgeCorner : {2, 3, 4, 5})
        expectNear(normals[static_cast<std::size_t>(edgeCorner)], {half, half, 0});
    expectNear(normals[0], {0, 1, 0});
    expectNear(normals[1], {0, 1, 0});
    expectNear(normals[6], {1, 0, 0});
    expectNear(normals[7], {1, 0, 0});
}

TEST(SmoothVertexNormals, WiderCornersWeighMore)
{
    // A corner shared by a triangle facing +z with a right angle there and one facing +x
    // with an angle of about 11 degrees there.
    const Mesh mesh = makeMesh("fan", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 1, 0}, {0, 1, 0.2f}},
                               {{0, 1, 2}, {0, 3, 4}});
    const Vertex<float> shared = smoothVertexNormals(mesh)[0];
    EXPECT_GT(shared.z, 0.9f);
    EXPECT_GT(shared.x, 0.0f);
    EXPECT_NEAR(shared.x * shared.x + shared.y * shared.y + shared.z * shared.z, 1.0f, 1e-5f);
}

TEST(SmoothVertexNormals, VertexOfNoTriangleAndOppositeFacesGiveZero)
{
    // A two-sided sheet: the same triangle in both windings cancels out.
    const Mesh mesh = makeMesh("sheet", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}}, {{0, 1, 2}, {0, 2, 1}});
    const std::vector<Vertex<float>> normals = smoothVertexNormals(mesh);
    ASSERT_EQ(normals.size(), 4u);
    for (const Vertex<float>& normal : normals)
        expectNear(normal, {0, 0, 0});
}

TEST(SmoothVertexNormals, NegativeZeroIsTheSamePosition)
{
    const Mesh mesh = makeMesh("t", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-0.0f, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                               {{0, 1, 2}, {3, 5, 4}});
    const std::vector<Vertex<float>> normals = smoothVertexNormals(mesh);
    expectNear(normals[0], normals[3]);
    EXPECT_GT(normals[0].x, 0.5f);
    EXPECT_GT(normals[0].z, 0.5f);
}
