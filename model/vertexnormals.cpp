/*
 * Turns a mesh's positions and triangles into unit normals, one per triangle or one per vertex.
 * Both start from the cross product of two edges of a triangle, scaled to length one. The
 * per-vertex path first groups the vertices by position, then adds each triangle's angle-weighted
 * normal to the groups of its corners, and last gives every vertex the normalized sum of its
 * group. Nothing is kept between calls.
 */
#include "vertexnormals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

Vertex<float> minus(const Vertex<float>& a, const Vertex<float>& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vertex<float> cross(const Vertex<float>& a, const Vertex<float>& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Zero stays zero, so a triangle without area contributes nothing.
Vertex<float> normalized(const Vertex<float>& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negation so that a NaN length is caught too; a length that overflowed to
    // infinity also gives zero.
    if (!(length > 0.0f) || !std::isfinite(length))
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

float dot(const Vertex<float>& a, const Vertex<float>& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The angle at corner between the edges to next and previous; 0 when an edge has no length.
float cornerAngle(const Vertex<float>& corner, const Vertex<float>& next, const Vertex<float>& previous)
{
    const Vertex<float> a = normalized(minus(next, corner));
    const Vertex<float> b = normalized(minus(previous, corner));
    if (dot(a, a) == 0.0f || dot(b, b) == 0.0f)
        return 0.0f;
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    // Perpendicular edges give dot 0 and an angle of about 1.571.
    return std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
}

bool isInside(const Mesh& mesh, const TriangleIndices& triangle)
{
    // Must hold before positions is subscripted with the triangle's indices, since operator[]
    // checks no range.
    const std::size_t count = mesh.vertexCount();
    return triangle.a < count && triangle.b < count && triangle.c < count;
}

// Twice the triangle's area in length, pointing out of its front.
Vertex<float> areaNormal(const std::vector<Vertex<float>>& positions, const TriangleIndices& triangle)
{
    const Vertex<float>& a = positions[triangle.a];
    // Corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, 1); swapping the last two gives (0, 0,
    // -1).
    return cross(minus(positions[triangle.b], a), minus(positions[triangle.c], a));
}

// Positions compared by their bits, with -0 taken as 0: equal coordinates, one key.
using PositionKey = std::array<std::uint32_t, 3>;

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& key) const
    {
        // A multiplier per component makes positions with swapped coordinates, such as (1, 2, 0)
        // and (2, 1, 0), tend to hash apart. A collision costs only time, because the map still
        // compares whole keys.
        return (static_cast<std::size_t>(key[0]) * 0x9e3779b1u) ^ (static_cast<std::size_t>(key[1]) * 0x85ebca6bu)
               ^ (static_cast<std::size_t>(key[2]) * 0xc2b2ae35u);
    }
};

PositionKey keyOf(const Vertex<float>& position)
{
    PositionKey key{};
    // Adding +0 turns -0 into +0 before the bits are copied; otherwise the two zeros would split
    // one position into two groups.
    const float components[] = {position.x + 0.0f, position.y + 0.0f, position.z + 0.0f};
    std::memcpy(key.data(), components, sizeof(components));
    return key;
}

} // namespace

std::vector<Vertex<float>> triangleNormals(const Mesh& mesh)
{
    std::vector<Vertex<float>> normals;
    normals.reserve(mesh.faceCount());
    // A triangle with a bad index still gets an entry, so that entry t belongs to triangle t.
    for (const TriangleIndices& triangle : mesh.getIndices())
        normals.push_back(isInside(mesh, triangle) ? normalized(areaNormal(mesh.getVertices(), triangle))
                                                   : Vertex<float>{0.0f, 0.0f, 0.0f});
    return normals;
}

std::vector<Vertex<float>> smoothVertexNormals(const Mesh& mesh)
{
    const std::vector<Vertex<float>>& positions = mesh.getVertices();
    // Each vertex's position group; the sums are kept per group.
    std::unordered_map<PositionKey, std::size_t, PositionKeyHash> groups;
    groups.reserve(positions.size());
    std::vector<std::size_t> groupOf(positions.size());
    // The size is read before the insertion, so a new position gets the next free number and a
    // known one keeps its own: positions P, Q, P give groups 0, 1, 0.
    for (std::size_t i = 0; i < positions.size(); ++i)
        groupOf[i] = groups.try_emplace(keyOf(positions[i]), groups.size()).first->second;

    std::vector<Vertex<float>> sums(groups.size(), Vertex<float>{0.0f, 0.0f, 0.0f});
    for (const TriangleIndices& triangle : mesh.getIndices()) {
        if (!isInside(mesh, triangle))
            continue;
        // Unit length takes the triangle's area out of the sum and leaves the corner angle as its
        // only weight: a square's corner cut into two of 45 degrees adds as much as one of 90.
        const Vertex<float> normal = normalized(areaNormal(positions, triangle));
        const std::uint16_t corners[] = {triangle.a, triangle.b, triangle.c};
        for (int i = 0; i < 3; ++i) {
            // The remainder wraps around the triangle: for corner 2 the next is corner 0 and the
            // previous is corner 1.
            const float weight = cornerAngle(positions[corners[i]], positions[corners[(i + 1) % 3]],
                                             positions[corners[(i + 2) % 3]]);
            Vertex<float>& sum = sums[groupOf[corners[i]]];
            sum = {sum.x + weight * normal.x, sum.y + weight * normal.y, sum.z + weight * normal.z};
        }
    }

    std::vector<Vertex<float>> normals;
    normals.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        normals.push_back(normalized(sums[groupOf[i]]));
    return normals;
}
