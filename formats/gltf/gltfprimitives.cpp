/*
 * Splits a mesh's triangles into groups of equal texture animation and gives each group the
 * vertices and indices of a glTF primitive. gltfPrimitiveLayout has groupedTriangles collect the
 * triangle numbers first, since layOutVertices works from them, using VertexSetTable to find faces
 * on a vertex set already used. gltfModelLayout repeats this for each mesh of a model. The last
 * two functions tell whether the grouping kept the triangle order and which texture-coordinate
 * sets are carried.
 */
#include "gltf/gltfprimitives.h"

#include "textureframes.h"

#include <algorithm>
#include <array>

namespace {

// The vertex sets of the triangles seen so far, each as its three sorted 16-bit vertex numbers
// in one key: an open-addressed table, as a tree of sets costs a node per triangle.
class VertexSetTable {
public:
    // The slot count is a power of two, so that insert can wrap with a mask, and at least twice
    // the triangles: 100 triangles give 256 slots. The table thus stays at most half full as long
    // as no more sets than that are inserted, and a probe always ends at a free slot.
    explicit VertexSetTable(std::size_t triangles)
    {
        std::size_t slots = 16;
        while (slots < 2 * triangles)
            slots *= 2;
        m_slots.assign(slots, kFree);
    }

    // False when the set was there already.
    bool insert(const std::array<std::uint32_t, 3>& sorted)
    {
        // The numbers must be sorted and below 65536, so that each has 16 bits to itself and the
        // corners 3, 1, 2 and 1, 2, 3 give one key.
        const std::uint64_t key = std::uint64_t{sorted[0]} << 32 | std::uint64_t{sorted[1]} << 16 | sorted[2];
        const std::size_t mask = m_slots.size() - 1;
        // The multiplication spreads neighbouring keys over the table; a taken slot sends the
        // search on to the next, wrapping at the end.
        for (std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;;
             slot = (slot + 1) & mask) {
            if (m_slots[slot] == key)
                return false;
            if (m_slots[slot] == kFree) {
                m_slots[slot] = key;
                return true;
            }
        }
    }

private:
    // No key has bits above 48.
    static constexpr std::uint64_t kFree = UINT64_MAX;
    std::vector<std::uint64_t> m_slots;
};

// The primitives' triangles, the static ones first when the first triangle is static.
std::vector<GltfPrimitiveLayout> groupedTriangles(const Mesh& mesh)
{
    std::vector<GltfPrimitiveLayout> primitives;
    const auto& animations = mesh.gameData().triangleAnimations;
    for (std::uint32_t t = 0; t < mesh.faceCount(); ++t) {
        // The animation list may be shorter than the face list; triangles past its end count as
        // static.
        const std::optional<TextureAnimation> animation =
            t < animations.size() ? animations[t] : std::optional<TextureAnimation>();
        // Two empty optionals compare equal, so the static triangles share one group. Animations
        // A, none, A give the groups 0, 2 and 1.
        auto same = std::find_if(primitives.begin(), primitives.end(),
                                 [&](const GltfPrimitiveLayout& p) { return p.animation == animation; });
        if (same == primitives.end())
            same = primitives.insert(primitives.end(), GltfPrimitiveLayout{animation, {}, {}, {}});
        same->triangles.push_back(t);
    }
    return primitives;
}

// Expects the primitive's triangles filled in and its sourceVertices and corners still empty, as
// groupedTriangles leaves them.
void layOutVertices(const Mesh& mesh, GltfPrimitiveLayout& primitive)
{
    const auto& triangles = mesh.getIndices();
    // The primitive's share of the mesh's vertices keeps their order, so that a mesh of one
    // primitive keeps its vertices as they are.
    std::vector<std::uint32_t> vertexOf(mesh.vertexCount(), UINT32_MAX);
    // Here 0 only marks a vertex as used. The next loop turns the marks into numbers: a triangle
    // on mesh vertices 5, 2, 9 gives sourceVertices 2, 5, 9, and vertex 5 becomes 1.
    for (const std::uint32_t t : primitive.triangles) {
        for (const std::uint16_t corner : {triangles[t].a, triangles[t].b, triangles[t].c})
            vertexOf[corner] = 0;
    }
    for (std::uint32_t v = 0; v < vertexOf.size(); ++v) {
        if (vertexOf[v] == 0) {
            vertexOf[v] = static_cast<std::uint32_t>(primitive.sourceVertices.size());
            primitive.sourceVertices.push_back(v);
        }
    }
    VertexSetTable vertexSets(primitive.triangles.size());
    primitive.corners.reserve(3 * primitive.triangles.size());
    for (const std::uint32_t t : primitive.triangles) {
        const std::array<std::uint16_t, 3> source = {triangles[t].a, triangles[t].b, triangles[t].c};
        std::array<std::uint32_t, 3> corners = {vertexOf[source[0]], vertexOf[source[1]], vertexOf[source[2]]};
        // Only a copy is sorted, so that corners keeps the triangle's winding.
        std::array<std::uint32_t, 3> sorted = corners;
        std::sort(sorted.begin(), sorted.end());
        const bool isDegenerate = sorted[0] == sorted[1] || sorted[1] == sorted[2];
        // A degenerate triangle is never entered in the table. The copies go at the end: with 4
        // vertices so far, the second face of a twin gets 4, 5 and 6. Their numbers are new, so
        // that face needs no entry either.
        if (isDegenerate || !vertexSets.insert(sorted)) {
            for (std::size_t k = 0; k < 3; ++k) {
                corners[k] = static_cast<std::uint32_t>(primitive.sourceVertices.size());
                primitive.sourceVertices.push_back(source[k]);
            }
        }
        for (const std::uint32_t corner : corners)
            primitive.corners.push_back(static_cast<std::uint16_t>(corner));
    }
}

} // namespace

std::vector<GltfPrimitiveLayout> gltfPrimitiveLayout(const Mesh& mesh)
{
    std::vector<GltfPrimitiveLayout> primitives = groupedTriangles(mesh);
    for (GltfPrimitiveLayout& primitive : primitives)
        layOutVertices(mesh, primitive);
    return primitives;
}

// The outer index is the mesh number, so a mesh without triangles still takes its place, with an
// empty list.
GltfModelLayout gltfModelLayout(const KXM& model)
{
    GltfModelLayout layout;
    layout.reserve(static_cast<std::size_t>(model.meshCount()));
    for (int i = 0; i < model.meshCount(); ++i)
        layout.push_back(gltfPrimitiveLayout(model.getMesh(i)));
    return layout;
}

bool isInMeshOrder(const std::vector<GltfPrimitiveLayout>& primitives)
{
    std::uint32_t next = 0;
    for (const GltfPrimitiveLayout& primitive : primitives) {
        for (const std::uint32_t t : primitive.triangles) {
            // For the groups 0, 2 and 1 this stops at triangle 2, where 1 was due.
            if (t != next++)
                return false;
        }
    }
    return true;
}

std::vector<std::size_t> gltfTextureSets(const Mesh& mesh)
{
    std::vector<std::size_t> sets;
    if (mesh.textureArrayCount() == 0)
        return sets;
    sets.push_back(0);
    // Starts past the first set and the frame sets: with 6 sets of which 4 are frames, the result
    // is 0 and 5.
    for (std::size_t set = 1 + animationFrameSets(mesh); set < mesh.textureArrayCount() && sets.size() < kMaxGltfTextureSets; ++set)
        sets.push_back(set);
    return sets;
}
