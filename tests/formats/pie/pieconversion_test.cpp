#include "kxm.h"
#include "modelbuilders.h"
#include "pie/piecheck.h"
#include "piefixtures.h"
#include "pie/piemodel.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

namespace {

Pie3Polygon triangle(std::int16_t a, std::int16_t b, std::int16_t c, Pie3UV ua, Pie3UV ub, Pie3UV uc)
{
    Pie3Polygon polygon;
    polygon.flags = PieFlagTextured;
    polygon.frames = 1;
    polygon.indices[0] = a;
    polygon.indices[1] = b;
    polygon.indices[2] = c;
    polygon.uvs[0] = ua;
    polygon.uvs[1] = ub;
    polygon.uvs[2] = uc;
    return polygon;
}

// Two triangles over the square 0-1-2-3 that share the corners 1 and 2.
Pie3Level square(Pie3UV secondCorner1)
{
    Pie3Level level;
    level.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    level.polygons.push_back(triangle(0, 1, 2, {0, 0}, {0.5f, 0}, {0, 0.5f}));
    level.polygons.push_back(triangle(1, 3, 2, secondCorner1, {0.5f, 0.5f}, {0, 0.5f}));
    return level;
}

Mesh meshFromLevel(const Pie3Level& level)
{
    return Mesh(level, 0.0001f, -1.0f);
}

// The plain search: the first point, from the start, within FLT_EPSILON in every coordinate.
Pie3Level referenceLevel(const Mesh& mesh)
{
    Pie3Level level;
    auto near = [](const Pie3Vertex& p, const Vertex<float>& v) {
        return std::fabs(p.x - v.x) <= FLT_EPSILON && std::fabs(p.y - v.y) <= FLT_EPSILON
               && std::fabs(p.z - v.z) <= FLT_EPSILON;
    };
    for (const TriangleIndices& t : mesh.getIndices()) {
        Pie3Polygon polygon;
        const std::uint16_t corners[3] = {t.a, t.b, t.c};
        for (int i = 0; i < 3; ++i) {
            const Vertex<float>& v = mesh.getVertices()[corners[i]];
            std::size_t found = 0;
            while (found < level.points.size() && !near(level.points[found], v))
                ++found;
            if (found == level.points.size())
                level.points.emplace_back(v.x, v.y, v.z);
            polygon.indices[i] = static_cast<std::int16_t>(found);
        }
        level.polygons.push_back(polygon);
    }
    return level;
}

// The plain merge: each corner becomes the first vertex, searched from the start, within
// FLT_EPSILON of its point in every coordinate whose sets hold its coordinate of each frame
// within uvTolerance, when the mesh has a set for each frame; else a new vertex, which opens
// sets (copies of the last) for frames the mesh lacks and repeats its frames in the others.
Mesh referenceMesh(const Pie3Level& level, float uvTolerance)
{
    std::vector<Vertex<float>> vertices;
    std::vector<Mesh::TextureArray> sets(1);
    std::vector<TriangleIndices> triangles;
    // Each vertex shows frame s modulo its polygon's frames in set s, in every set.
    std::vector<unsigned> framesOf;
    auto within = [](float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; };
    for (const Pie3Polygon& polygon : level.polygons) {
        if (!pie3PolygonProblem(polygon, level.points.size()).empty())
            continue;
        const unsigned frames = std::max<unsigned>(polygon.frames, 1);
        std::uint16_t corners[3] = {};
        for (unsigned corner = 0; corner < 3; ++corner) {
            const Pie3Vertex& point = level.points[static_cast<std::size_t>(polygon.indices[corner])];
            const Vertex<float> position{point.x, point.y, point.z};
            auto matches = [&](std::size_t v) {
                if (!within(vertices[v].x, position.x, FLT_EPSILON) || !within(vertices[v].y, position.y, FLT_EPSILON)
                    || !within(vertices[v].z, position.z, FLT_EPSILON) || frames > sets.size())
                    return false;
                for (std::size_t set = 0; set < sets.size(); ++set) {
                    const Pie3UV uv = polygon.uvAt(corner, static_cast<unsigned>(set % frames));
                    if (!within(sets[set][v].u, uv.u, uvTolerance) || !within(sets[set][v].v, uv.v, uvTolerance))
                        return false;
                }
                return true;
            };
            std::size_t found = 0;
            while (found < vertices.size() && !matches(found))
                ++found;
            if (found == vertices.size()) {
                vertices.push_back(position);
                framesOf.push_back(frames);
                while (sets.size() < frames) {
                    Mesh::TextureArray opened;
                    for (std::size_t v = 0; v < framesOf.size(); ++v)
                        opened.push_back(v < sets[0].size() ? sets[sets.size() % framesOf[v]][v] : UV<float>{0, 0});
                    sets.push_back(opened);
                }
                for (std::size_t set = 0; set < sets.size(); ++set) {
                    const Pie3UV uv = polygon.uvAt(corner, static_cast<unsigned>(set % frames));
                    if (sets[set].size() < vertices.size())
                        sets[set].push_back({uv.u, uv.v});
                    else
                        sets[set].back() = {uv.u, uv.v};
                }
            }
            corners[corner] = static_cast<std::uint16_t>(found);
        }
        triangles.push_back({corners[0], corners[1], corners[2]});
    }
    Mesh mesh;
    for (const Vertex<float>& vertex : vertices)
        mesh.addVertex(vertex);
    for (const Mesh::TextureArray& set : sets)
        mesh.addTextureArray(set);
    for (const TriangleIndices& triangle : triangles)
        mesh.addTriangle(triangle);
    return mesh;
}

// Bit for bit, so that values that are not numbers compare too.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

} // namespace

TEST(PieConversion, MergesCornersThatShareAPositionAndTextureCoordinate)
{
    struct Case {
        const char* name;
        Pie3UV secondCorner1;
        std::size_t vertices;
    };
    const Case cases[] = {
        {"equal coordinates", {0.5f, 0}, 4},
        {"0.00005 apart", {0.50005f, 0}, 4},
        {"0.0002 apart", {0.5002f, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = meshFromLevel(square(c.secondCorner1));
        EXPECT_EQ(mesh.vertexCount(), c.vertices);
        ASSERT_EQ(mesh.faceCount(), 2u);
        EXPECT_EQ(mesh.getIndices()[0], (TriangleIndices{0, 1, 2}));
        EXPECT_EQ(mesh.getIndices()[1].c, 2); // corner 2 always merges
        EXPECT_EQ(mesh.textureArrayCount(), 1u);
    }

    // Both shared corners differ by 0.001: 6 vertices.
    Pie3Level seams = square({0.501f, 0});
    seams.polygons[1].uvs[2] = {0, 0.501f};
    EXPECT_EQ(meshFromLevel(seams).vertexCount(), 6u);

    // A value that is not within the tolerance of itself never merges, not even with the
    // corner of the same point and coordinate.
    const float kNan = std::nanf("");
    const float kInfinity = HUGE_VALF;
    for (const float odd : {kNan, kInfinity}) {
        SCOPED_TRACE(odd);
        Pie3Level oddPoint = square({0.5f, 0});
        oddPoint.points[1].y = odd;
        EXPECT_EQ(meshFromLevel(oddPoint).vertexCount(), 5u);
        Pie3Level oddCoordinate = square({odd, 0});
        oddCoordinate.polygons[0].uvs[1] = {odd, 0};
        EXPECT_EQ(meshFromLevel(oddCoordinate).vertexCount(), 5u);
    }
}

TEST(PieConversion, MergesPositionsWithinFloatEpsilon)
{
    struct Case {
        float a;
        float b;
        bool merged;
    };
    const Case cases[] = {
        {0.0f, 1e-8f, true},
        {0.0f, 1e-6f, false},
        {1.0f, std::nextafter(1.0f, 2.0f), true}, // neighbours 2^-23 apart
        {2.0f, std::nextafter(2.0f, 3.0f), false},
        {100.0f, 100.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        Pie3Level level;
        level.points = {{c.a, 0, 0}, {5, 0, 0}, {0, 5, 0}, {c.b, 0, 0}};
        level.polygons.push_back(triangle(0, 1, 2, {0, 0}, {1, 0}, {0, 1}));
        level.polygons.push_back(triangle(3, 2, 1, {0, 0}, {0, 1}, {1, 0}));
        EXPECT_EQ(meshFromLevel(level).vertexCount(), c.merged ? 3u : 4u);
    }
}

TEST(PieConversion, UnrollsAnimationIntoOneSetPerFrame)
{
    Pie3Level level;
    level.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    level.polygons.push_back(triangle(0, 1, 2, {0.9f, 0.9f}, {0.8f, 0.9f}, {0.9f, 0.8f}));
    Pie3Polygon animated = triangle(1, 3, 2, {0, 0}, {0.25f, 0}, {0, 0.25f});
    animated.flags |= PieFlagTexAnim;
    animated.frames = 4;
    animated.frameWidth = 0.25f;
    animated.frameHeight = 0.25f;
    level.polygons.push_back(animated);
    // A plain polygon after the animated one repeats its coordinate in every set and still
    // merges with the first polygon's vertices.
    level.polygons.push_back(triangle(0, 1, 2, {0.9f, 0.9f}, {0.8f, 0.9f}, {0.9f, 0.8f}));

    const Mesh mesh = meshFromLevel(level);
    ASSERT_EQ(mesh.textureArrayCount(), 4u);
    ASSERT_EQ(mesh.vertexCount(), 6u);
    EXPECT_EQ(mesh.getIndices()[2], (TriangleIndices{0, 1, 2}));
    for (std::size_t set = 0; set < 4; ++set) {
        SCOPED_TRACE(set);
        const Mesh::TextureArray& uvs = mesh.getTextureArrays()[set];
        ASSERT_EQ(uvs.size(), 6u);
        EXPECT_EQ(uvs[1], (UV<float>{0.8f, 0.9f}));
        for (unsigned corner = 0; corner < 3; ++corner) {
            const Pie3UV expected = animated.uvAt(corner, static_cast<unsigned>(set));
            EXPECT_EQ(uvs[3 + corner], (UV<float>{expected.u, expected.v}));
        }
    }

    // An animated polygon with no frame count is its one still frame.
    Pie3Level still;
    still.points = level.points;
    animated.frames = 0;
    still.polygons.push_back(animated);
    EXPECT_EQ(meshFromLevel(still).textureArrayCount(), 1u);
}

// Every vertex shows frame s modulo its own polygon's frames in set s: a still corner that
// meets an animated one in frame 0 alone stays still, and a polygon of fewer frames read
// before one of more goes on cycling through its own in the sets the later one opens.
TEST(PieConversion, EachCornerKeepsItsOwnFramesInEverySet)
{
    Pie3Level level;
    level.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    Pie3Polygon twoFrames = triangle(0, 1, 2, {0, 0}, {0.1f, 0}, {0, 0.1f});
    twoFrames.flags |= PieFlagTexAnim;
    twoFrames.frames = 2;
    twoFrames.frameWidth = 0.25f;
    level.polygons.push_back(twoFrames);
    Pie3Polygon fourFrames = triangle(1, 3, 2, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.6f});
    fourFrames.flags |= PieFlagTexAnim;
    fourFrames.frames = 4;
    fourFrames.frameWidth = 0.125f;
    level.polygons.push_back(fourFrames);
    // The same corners as the two-frame polygon's frame 0, without animation.
    level.polygons.push_back(triangle(0, 1, 2, {0, 0}, {0.1f, 0}, {0, 0.1f}));

    const Mesh mesh = meshFromLevel(level);
    ASSERT_EQ(mesh.textureArrayCount(), 4u);
    const TriangleIndices& cycling = mesh.getIndices()[0];
    const TriangleIndices& still = mesh.getIndices()[2];
    EXPECT_NE(still.a, cycling.a);
    for (std::size_t set = 0; set < 4; ++set) {
        SCOPED_TRACE(set);
        const Mesh::TextureArray& uvs = mesh.getTextureArrays()[set];
        const Pie3UV shown = twoFrames.uvAt(0, static_cast<unsigned>(set % 2));
        EXPECT_EQ(uvs[cycling.a], (UV<float>{shown.u, shown.v}));
        EXPECT_EQ(uvs[still.a], (UV<float>{0, 0}));
        EXPECT_EQ(uvs[still.b], (UV<float>{0.1f, 0}));
    }
}

TEST(PieConversion, BuildsNamedMeshesAndAllThreeTextureSlots)
{
    Pie3Model pie;
    pie.textureName = "page-7.png";
    pie.levels.assign(3, square({0.5f, 0}));
    pie.levels[1].connectors.emplace_back(Pie3Vertex(1, 2, 3));
    const KXM model(pie);
    ASSERT_EQ(model.meshCount(), 3);
    EXPECT_EQ(model.getMesh(0).getName(), "1");
    EXPECT_EQ(model.getMesh(2).getName(), "3");
    EXPECT_FALSE(model.getMesh(0).teamColours());
    EXPECT_EQ(model.getMesh(1).getConnectors().at(0), KXMConnector(1, 2, 3));
    EXPECT_EQ(model.getMesh(0).getBoundsMax(), (Vertex<float>{1, 1, 0}));
    const std::map<kxm_texture_type_t, std::string> textures = {
        {TexDiffuse, "page-7.png"}, {TexTCMask, ""}, {TexNormalMap, ""}};
    EXPECT_EQ(model.getTextures(), textures);
}

TEST(PieConversion, WritesMeshesAsLevelsWithSharedPoints)
{
    KXM model;
    model.setTexture(TexDiffuse, "page-1.png");
    model.setTexture(TexTCMask, "page-1_tcmask.png");
    model.setTexture(TexSpecularMap, "specular.png");
    // Vertices 1 and 3 are one position split for a texture seam.
    Mesh seam = makeMesh("seam", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {{0, 1, 2}, {3, 4, 2}});
    seam.addConnector(KXMConnector(0, 0, 9));
    model.addMesh(seam);
    model.addMesh(makeTriangle("second"));

    const Pie3Model pie = model.toPie3Model();
    EXPECT_EQ(pie.textureName, "page-1.png");
    EXPECT_EQ(pie.tcMaskName, "page-1_tcmask.png");
    EXPECT_EQ(pie.getType(), PieFlagTextured | PieFlagTCMask);
    ASSERT_EQ(pie.levels.size(), 2u);
    const Pie3Level& level = pie.levels[0];
    EXPECT_EQ(level.points.size(), 4u);
    ASSERT_EQ(level.polygons.size(), 2u);
    const Pie3Polygon& second = level.polygons[1];
    EXPECT_EQ(second.flags, PieFlagTextured);
    EXPECT_EQ(second.frames, 0u);
    EXPECT_EQ(second.indices[0], 1);
    EXPECT_EQ(second.indices[1], 3);
    EXPECT_EQ(second.indices[2], 2);
    EXPECT_FLOAT_EQ(second.uvs[0].u, 0.3f); // the seam vertex keeps its own coordinate
    ASSERT_EQ(level.connectors.size(), 1u);
    EXPECT_FLOAT_EQ(level.connectors[0].pos.z, 9.0f);
}

// The welded look-up must give exactly what the plain search from the start gives, also
// where points lie within, at and just beyond FLT_EPSILON of each other.
TEST(PieConversion, LevelFromMeshMatchesThePlainSearch)
{
    // Besides whole and near-whole values, a few at odd multiples of 4 * FLT_EPSILON, where
    // a look-up that searched too narrow a range would miss neighbours.
    const float bases[] = {0.0f, -0.0f, 1.0f, 1.9999999f, 2.0f, -3.5f, 1000.0f, 1e-30f, 4 * FLT_EPSILON, -12 * FLT_EPSILON};
    const float offsets[] = {0.0f, 1e-8f, -6e-8f, FLT_EPSILON, -FLT_EPSILON, std::nextafter(FLT_EPSILON, 1.0f),
                             1.3e-7f, 2.5e-7f, -2.4e-7f, 5e-7f};
    std::mt19937 random(20240611);
    auto pick = [&random](const auto& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, std::size(values) - 1)(random)];
    };
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Mesh mesh;
        const int vertexTotal = 300;
        for (int i = 0; i < vertexTotal; ++i)
            mesh.addVertex({pick(bases) + pick(offsets), pick(bases) + pick(offsets), pick(bases) + pick(offsets)});
        std::uniform_int_distribution<int> vertex(0, vertexTotal - 1);
        for (int i = 0; i < 400; ++i) {
            mesh.addTriangle({static_cast<std::uint16_t>(vertex(random)), static_cast<std::uint16_t>(vertex(random)),
                              static_cast<std::uint16_t>(vertex(random))});
        }
        const Pie3Level expected = referenceLevel(mesh);
        const Pie3Level actual = mesh.toPie3Level();
        ASSERT_EQ(actual.points.size(), expected.points.size());
        for (std::size_t i = 0; i < expected.points.size(); ++i) {
            EXPECT_EQ(actual.points[i].x, expected.points[i].x);
            EXPECT_EQ(actual.points[i].y, expected.points[i].y);
            EXPECT_EQ(actual.points[i].z, expected.points[i].z);
        }
        ASSERT_EQ(actual.polygons.size(), expected.polygons.size());
        for (std::size_t i = 0; i < expected.polygons.size(); ++i) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(actual.polygons[i].indices[c], expected.polygons[i].indices[c]) << "polygon " << i;
        }
    }
}

// The look-up by point must give exactly what the plain merge gives: points with the very
// same coordinates (also 0 and -0), points within, at and just beyond FLT_EPSILON of others,
// points that are not finite, animated corners and corners that reuse a vertex.
TEST(PieConversion, MeshFromLevelMatchesThePlainMerge)
{
    const float bases[] = {0.0f, -0.0f, 1.0f, 2.0f, -3.5f, 1e-30f, 4 * FLT_EPSILON};
    const float offsets[] = {0.0f, 0.0f, 0.0f, 1e-8f, FLT_EPSILON, -FLT_EPSILON, std::nextafter(FLT_EPSILON, 1.0f),
                             2.5e-7f, 5e-7f};
    const float odd[] = {std::nanf(""), HUGE_VALF, -HUGE_VALF};
    const Pie3UV uvs[] = {{0, 0}, {0.5f, 0}, {0.50005f, 0}, {0, 0.5f}, {0.25f, 0.25f}, {std::nanf(""), 0}};
    const float frameSizes[] = {0.0f, 0.25f, 0.5f, 2.0f};
    std::mt19937 random(20240612);
    auto pick = [&random](const auto& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, std::size(values) - 1)(random)];
    };
    auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Pie3Level level;
        const int pointTotal = 60;
        for (int i = 0; i < pointTotal; ++i) {
            Pie3Vertex point(pick(bases) + pick(offsets), pick(bases) + pick(offsets), pick(bases) + pick(offsets));
            if (chance(3))
                point.y = pick(odd);
            // Twins: the very coordinates of an earlier point.
            if (i > 0 && chance(30))
                point = level.points[std::uniform_int_distribution<std::size_t>(0, level.points.size() - 1)(random)];
            level.points.push_back(point);
        }
        std::uniform_int_distribution<int> pointIndex(0, pointTotal - 1);
        for (int i = 0; i < 150; ++i) {
            Pie3Polygon polygon = triangle(static_cast<std::int16_t>(pointIndex(random)),
                                           static_cast<std::int16_t>(pointIndex(random)),
                                           static_cast<std::int16_t>(pointIndex(random)), pick(uvs), pick(uvs), pick(uvs));
            if (chance(15)) {
                polygon.flags |= PieFlagTexAnim;
                polygon.frames = std::uniform_int_distribution<std::uint32_t>(0, 4)(random);
                polygon.frameWidth = pick(frameSizes);
                polygon.frameHeight = pick(frameSizes);
            }
            // The same corners again now and then, as quads split in two share them.
            if (!level.polygons.empty() && chance(20))
                polygon = level.polygons.back();
            level.polygons.push_back(polygon);
        }
        const Mesh expected = referenceMesh(level, 0.0001f);
        const Mesh actual = meshFromLevel(level);
        EXPECT_TRUE(sameBits(actual.getVertices(), expected.getVertices()));
        EXPECT_TRUE(sameBits(actual.getIndices(), expected.getIndices()));
        ASSERT_EQ(actual.textureArrayCount(), expected.textureArrayCount());
        for (std::size_t set = 0; set < expected.textureArrayCount(); ++set)
            EXPECT_TRUE(sameBits(actual.getTextureArrays()[set], expected.getTextureArrays()[set])) << "set " << set;
    }
}

// Points shared by hundreds of texture coordinates each, among them coordinates within the
// tolerance of one another, so the welder's search among a point's coordinates decides.
TEST(PieConversion, MeshFromSharedPointsMatchesThePlainMerge)
{
    std::mt19937 random(26);
    std::uniform_int_distribution<int> step(0, 200);
    // Steps of a quarter of the tolerance: neighbours merge, coordinates four steps apart
    // do not, and which vertex a corner joins depends on which came first.
    auto coordinate = [&] { return 0.25f + static_cast<float>(step(random)) * 0.000025f; };
    Pie3Level level;
    level.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, FLT_EPSILON}};
    std::uniform_int_distribution<int> point(0, 4);
    for (int i = 0; i < 1500; ++i) {
        Pie3Polygon polygon = triangle(static_cast<std::int16_t>(point(random)), static_cast<std::int16_t>(point(random)),
                                       static_cast<std::int16_t>(point(random)), {coordinate(), coordinate()},
                                       {coordinate(), coordinate()}, {coordinate(), coordinate()});
        if (i % 10 == 0) {
            polygon.flags |= PieFlagTexAnim;
            polygon.frames = 2;
            polygon.frameWidth = 0.25f;
            polygon.frameHeight = 0.0f;
        }
        level.polygons.push_back(polygon);
    }
    const Mesh expected = referenceMesh(level, 0.0001f);
    const Mesh actual = meshFromLevel(level);
    ASSERT_GT(expected.vertexCount(), 1000u);
    EXPECT_TRUE(sameBits(actual.getVertices(), expected.getVertices()));
    EXPECT_TRUE(sameBits(actual.getIndices(), expected.getIndices()));
    ASSERT_EQ(actual.textureArrayCount(), expected.textureArrayCount());
    for (std::size_t set = 0; set < expected.textureArrayCount(); ++set)
        EXPECT_TRUE(sameBits(actual.getTextureArrays()[set], expected.getTextureArrays()[set])) << "set " << set;
}
