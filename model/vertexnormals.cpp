#include "vertexnormals.h"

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
    if (!(length > 0.0f) || !std::isfinite(length))
        return {0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length};
}

bool isInside(const Mesh& mesh, const TriangleIndices& triangle)
{
    const std::size_t count = mesh.vertexCount();
    return triangle.a < count && triangle.b < count && triangle.c < count;
}

// Twice the triangle's area in length, pointing out of its front.
Vertex<float> areaNormal(const std::vector<Vertex<float>>& positions, const TriangleIndices& triangle)
{
    const Vertex<float>& a = positions[triangle.a];
    return cross(minus(positions[triangle.b], a), minus(positions[triangle.c], a));
}

// Positions compared by their bits, with -0 taken as 0: equal coordinates, one key.
using PositionKey = std::array<std::uint32_t, 3>;

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& key) const
    {
        return (static_cast<std::size_t>(key[0]) * 0x9e3779b1u) ^ (static_cast<std::size_t>(key[1]) * 0x85ebca6bu)
               ^ (static_cast<std::size_t>(key[2]) * 0xc2b2ae35u);
    }
};

PositionKey keyOf(const Vertex<float>& position)
{
    PositionKey key{};
    const float components[] = {position.x + 0.0f, position.y + 0.0f, position.z + 0.0f};
    std::memcpy(key.data(), components, sizeof(components));
    return key;
}

} // namespace

std::vector<Vertex<float>> triangleNormals(const Mesh& mesh)
{
    std::vector<Vertex<float>> normals;
    normals.reserve(mesh.faceCount());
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
    for (std::size_t i = 0; i < positions.size(); ++i)
        groupOf[i] = groups.try_emplace(keyOf(positions[i]), groups.size()).first->second;

    std::vector<Vertex<float>> sums(groups.size(), Vertex<float>{0.0f, 0.0f, 0.0f});
    for (const TriangleIndices& triangle : mesh.getIndices()) {
        if (!isInside(mesh, triangle))
            continue;
        const Vertex<float> normal = areaNormal(positions, triangle);
        if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z))
            continue;
        for (const std::uint16_t corner : {triangle.a, triangle.b, triangle.c}) {
            Vertex<float>& sum = sums[groupOf[corner]];
            sum = {sum.x + normal.x, sum.y + normal.y, sum.z + normal.z};
        }
    }

    std::vector<Vertex<float>> normals;
    normals.reserve(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        normals.push_back(normalized(sums[groupOf[i]]));
    return normals;
}
