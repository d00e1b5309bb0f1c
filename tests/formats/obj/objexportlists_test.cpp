// The export's lists against the ordered welder of the OBJ rule, which numbers what they
// number: the lists keep no values of their own and answer from a hash of exact values until
// a near one comes, so each case crosses that line somewhere, or keeps to one side of it.

#include "obj/objexportlists.h"
#include "obj/objrecords.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::vector<Vertex<float>>;

struct ListCase {
    std::string name;
    // One mesh's vertices each.
    std::vector<Values> meshes;
};

// A vertex's texture coordinate holds the value's x and y, so that the same case runs through
// the texture-coordinate list.
std::vector<Mesh> meshesOf(const ListCase& listCase)
{
    std::vector<Mesh> meshes;
    for (const Values& values : listCase.meshes) {
        Mesh mesh;
        Mesh::TextureArray uvs;
        for (const Vertex<float>& value : values) {
            mesh.addVertex(value);
            uvs.push_back({value.x, value.y});
        }
        mesh.addTextureArray(uvs);
        meshes.push_back(mesh);
    }
    return meshes;
}

void expectNumbersAsTheWelder(const ListCase& listCase, ObjExportList::Values kind)
{
    const std::vector<Mesh> meshes = meshesOf(listCase);
    const ObjModelCorners corners(meshes);
    ObjExportList list(corners, kind, 0);
    VertexWelder welder(kObjWeldRule);
    std::vector<Vertex<float>> entries;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        for (std::size_t v = 0; v < meshes[m].vertexCount(); ++v) {
            SCOPED_TRACE("mesh " + std::to_string(m) + ", vertex " + std::to_string(v));
            const std::uint32_t reference = ObjModelCorners::referenceOf(m, static_cast<std::uint16_t>(v));
            const Vertex<float> value = kind == ObjExportList::Values::kPositions ? corners.position(reference)
                                                                                  : corners.textureCoordinate(reference);
            const VertexWelder::Weld weld = welder.weld({value, {0.0f, 0.0f}});
            if (weld.isNew)
                entries.push_back(value);
            const ObjExportList::Numbered numbered = list.numberOf(reference, value);
            ASSERT_EQ(numbered.number, weld.vertex + 1);
            ASSERT_EQ(numbered.isNew, weld.isNew);
            ASSERT_EQ(list.repeatsNumbers(), welder.repeatsVertices());
        }
    }
    ASSERT_EQ(list.size(), entries.size());
    for (std::uint32_t number = 1; number <= entries.size(); ++number) {
        // Bit for bit: the entry keeps the sign of its first corner's zero.
        const Vertex<float> value = list.valueOf(number);
        const Vertex<float>& first = entries[number - 1];
        EXPECT_EQ(std::signbit(value.x), std::signbit(first.x));
        EXPECT_EQ(std::signbit(value.y), std::signbit(first.y));
        if (!std::isnan(first.x)) {
            EXPECT_TRUE(value == first) << number;
        }
    }
}

// Grid cells are 2^-20 wide, centred on its multiples: values either side of a cell's edge
// lie in two cells.
constexpr float kCellEdge = 0x1p-21f;

// Many entries, then one within the tolerance of an early one, then repeats of entries from
// before and after it and new values.
ListCase lateNearCase()
{
    ListCase late{"late near value after many exact ones", {}};
    for (int m = 0; m < 6; ++m) {
        Values values;
        for (int i = 0; i < 50; ++i)
            values.push_back({0.25f * static_cast<float>(i), static_cast<float>(m), 0.0f});
        late.meshes.push_back(values);
    }
    late.meshes.push_back({{2.0f, 1.0f, 0.0f}, {std::nextafter(3.0f, 4.0f), 2.0f, 0.0f}, {0.5f, 5.0f, 0.0f},
                           {100.0f, 0.0f, 0.0f}, {std::nextafter(3.0f, 4.0f), 2.0f, 0.0f}, {3.0f, 2.0f, 0.0f}});
    return late;
}

// Values within a few tolerances of 0, 1 and a cell's edge, in random order over meshes: most
// of them near several others that are not near each other. Zeros of both signs come between.
ListCase crowdedCase()
{
    std::mt19937 random(11);
    const float centres[] = {0.0f, 1.0f, kCellEdge};
    std::uniform_int_distribution<int> centre(0, 2);
    std::uniform_real_distribution<float> offset(-4 * FLT_EPSILON, 4 * FLT_EPSILON);
    const auto coordinate = [&] { return centres[centre(random)] + offset(random); };
    ListCase crowded{"crowded near values", {}};
    for (int m = 0; m < 4; ++m) {
        Values values{{0.0f, -0.0f, 0.0f}, {-0.0f, 0.0f, -0.0f}};
        for (int i = 0; i < 60; ++i)
            values.push_back({coordinate(), coordinate(), coordinate()});
        crowded.meshes.push_back(values);
    }
    return crowded;
}

} // namespace

TEST(ObjExportLists, NumberAsTheOrderedWelder)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const std::vector<ListCase> cases = {
        {"exact repeats across meshes, zeros of both signs",
         {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{-0.0f, 0, 0}, {1, -0.0f, 0}, {2, 0, 0}, {0, 1, -0.0f}}}},
        // Further apart than the tolerance, within one cell: both stay, and both are found.
        {"two entries in one cell",
         {{{1, 1, 1}, {1.0000004f, 1.0000004f, 1.0000004f}}, {{1.0000004f, 1.0000004f, 1.0000004f}, {1, 1, 1}}}},
        {"near across a cell's edge",
         {{{kCellEdge - 5e-8f, 0, 0}, {2, 2, 2}}, {{kCellEdge + 5e-8f, 0, 0}, {2, 2, 2}, {kCellEdge - 5e-8f, 0, 0}}}},
        {"near in the next mesh", {{{0, 0, 0}, {1, 0, 0}}, {{1.0000001f, 0, 0}, {1, 0, 0}, {3, 0, 0}}}},
        lateNearCase(),
        crowdedCase(),
        {"infinite", {{{1, 0, 0}, {infinity, 0, 0}}, {{infinity, 0, 0}, {1, 0, 0}, {2, 0, 0}}}},
        {"not a number", {{{1, 0, 0}, {2, 0, 0}}, {{notANumber, 0, 0}, {1, 0, 0}, {notANumber, 0, 0}}}},
    };
    for (const ListCase& listCase : cases) {
        SCOPED_TRACE(listCase.name);
        {
            SCOPED_TRACE("positions");
            expectNumbersAsTheWelder(listCase, ObjExportList::Values::kPositions);
        }
        {
            SCOPED_TRACE("texture coordinates");
            expectNumbersAsTheWelder(listCase, ObjExportList::Values::kTextureCoordinates);
        }
    }
}

// Growing the table moves every entry; a list sized for none grows many times.
TEST(ObjExportLists, FindEveryEntryAfterGrowing)
{
    ListCase many{"many", {}};
    for (int m = 0; m < 8; ++m) {
        Values values;
        for (int i = 0; i < 4000; ++i)
            values.push_back({static_cast<float>(i % 97), static_cast<float>(i / 97), static_cast<float>(m % 3)});
        many.meshes.push_back(values);
    }
    expectNumbersAsTheWelder(many, ObjExportList::Values::kPositions);
}
