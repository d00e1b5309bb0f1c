/*
 * Splits meshes into runs of consecutive triangles and checks that a run keeps to one limit for
 * both its triangles and its distinct vertices. meshParts gives each run as a first triangle with
 * counts, and meshPartLists turns one run into its vertices and its triangles renumbered to them.
 * The tests follow the runs from the first triangle to the last, so a gap, an overlap or a changed
 * corner shows.
 */
#include "geometry/meshparts.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>


namespace {

// A strip of n triangles over n + 2 vertices, each triangle taking one new vertex.
Mesh strip(std::size_t triangles)
{
    Mesh mesh;
    for (std::size_t i = 0; i < triangles + 2; ++i)
        mesh.addVertex({static_cast<float>(i), 0, 0});
    // Indices are 16 bits wide and the highest is triangles + 1, so this holds for up to 65534
    // triangles.
    for (std::size_t i = 0; i < triangles; ++i)
        mesh.addTriangle({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2)});
    return mesh;
}

std::vector<std::size_t> triangleCounts(const std::vector<MeshPart>& parts)
{
    std::vector<std::size_t> counts;
    for (const MeshPart& part : parts)
        counts.push_back(part.triangleCount);
    return counts;
}

} // namespace

TEST(MeshParts, PartsCloseBeforeEitherBoundIsPassed)
{
    // A corner used twice counts once, and the triangle bound closes the first part.
    Mesh repeated = makeTriangle("r");
    // Eight triangles over three vertices. With a limit of 6 the first part takes six of them, and
    // the two left over use just vertices 1 and 2, hence {6, 2} and {3, 2}.
    for (int i = 0; i < 7; ++i)
        repeated.addTriangle({1, 1, 2});
    struct Case {
        const char* name;
        Mesh mesh;
        std::size_t limit;
        std::vector<std::size_t> triangles;
        std::vector<std::size_t> vertices;
    };
    // strip(10) with a limit of 6: triangles 0 to 3 use vertices 0 to 5, and the next would bring
    // in a seventh, so the part closes. The second starts at vertex 4, so a vertex on the border
    // counts in both parts.
    const Case cases[] = {
        {"within both bounds", strip(3), 5, {3}, {5}},
        {"vertices at the bound", strip(4), 6, {4}, {6}},
        {"over the vertex bound", strip(10), 6, {4, 4, 2}, {6, 6, 4}},
        {"repeated corners", repeated, 6, {6, 2}, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MeshPart> parts = meshParts(c.mesh, c.limit);
        EXPECT_EQ(triangleCounts(parts), c.triangles);
        std::vector<std::size_t> vertices;
        std::size_t next = 0;
        for (const MeshPart& part : parts) {
            // Each part must begin where the one before it ended.
            EXPECT_EQ(part.firstTriangle, next);
            next += part.triangleCount;
            vertices.push_back(part.vertexCount);
        }
        EXPECT_EQ(vertices, c.vertices);
    }
}

TEST(MeshParts, ListsRenumberEachPartInOrderOfFirstUse)
{
    Mesh mesh;
    for (int i = 0; i < 8; ++i)
        mesh.addVertex({static_cast<float>(i), 0, 0});
    for (const TriangleIndices& t : std::vector<TriangleIndices>{{7, 0, 3}, {3, 0, 5}, {6, 5, 1}, {1, 2, 4}, {4, 2, 7}})
        mesh.addTriangle(t);
    // The first two triangles use 7, 0, 3 and 5; {6, 5, 1} would make six vertices, so a part
    // starts there. It fills up with 6, 5, 1, 2 and 4, and the 7 of the last triangle opens the
    // third.
    const std::vector<MeshPart> parts = meshParts(mesh, 5);
    ASSERT_EQ(triangleCounts(parts), (std::vector<std::size_t>{2, 2, 1}));

    const MeshPartLists first = meshPartLists(mesh, parts[0]);
    EXPECT_EQ(first.vertices, (std::vector<std::size_t>{7, 0, 3, 5}));
    EXPECT_EQ(first.triangles, (std::vector<TriangleIndices>{{0, 1, 2}, {2, 1, 3}}));
    const MeshPartLists second = meshPartLists(mesh, parts[1]);
    EXPECT_EQ(second.vertices, (std::vector<std::size_t>{6, 5, 1, 2, 4}));
    EXPECT_EQ(second.triangles, (std::vector<TriangleIndices>{{0, 1, 2}, {2, 3, 4}}));
    // Every triangle comes back with its own corners, whatever part it is in.
    std::size_t triangle = 0;
    for (const MeshPart& part : parts) {
        const MeshPartLists lists = meshPartLists(mesh, part);
        EXPECT_LE(lists.vertices.size(), 5u);
        EXPECT_EQ(lists.vertices.size(), part.vertexCount);
        for (const TriangleIndices& t : lists.triangles) {
            // The index runs on across the parts, which therefore have to keep the mesh's triangle
            // order.
            const TriangleIndices& was = mesh.getIndices()[triangle++];
            EXPECT_EQ((TriangleIndices{static_cast<std::uint16_t>(lists.vertices[t.a]),
                                       static_cast<std::uint16_t>(lists.vertices[t.b]),
                                       static_cast<std::uint16_t>(lists.vertices[t.c])}),
                      was);
        }
    }
    // Without this the loop would also pass if parts were missing at the end.
    EXPECT_EQ(triangle, mesh.faceCount());
}

TEST(MeshParts, PartNamesFitTheRecord)
{
    // A mesh without a name is called after its index plus one, so index 4 gives mesh5. In the
    // last case ".12" takes three of the 63 characters and the name is cut to 60, so parts of one
    // mesh still differ.
    EXPECT_EQ(meshPartName(makeTriangle("grid"), 0, 2, 63), "grid.2");
    EXPECT_EQ(meshPartName(makeTriangle(""), 4, 1, 63), "mesh5.1");
    EXPECT_EQ(meshPartName(makeTriangle(std::string(70, 'g')), 0, 12, 63), std::string(60, 'g') + ".12");
}
