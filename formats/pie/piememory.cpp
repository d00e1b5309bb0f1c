/*
 * Bounds the memory of a level's mesh in one pass, from its corner total and highest frame count.
 */
#include "pie/piememory.h"

#include "mesh.h"

#include <algorithm>

std::uint64_t pieLevelMeshBytesBound(const Pie3Level& level)
{
    std::uint64_t corners = 0;
    // Starts at 1 because polygons announcing 0 frames still need one set.
    std::uint64_t sets = 1;
    for (const Pie3Polygon& polygon : level.polygons) {
        corners += std::min<std::uint64_t>(polygon.vertexCount, 3);
        sets = std::max<std::uint64_t>(sets, polygon.frames);
    }
    return corners * (sizeof(Vertex<float>) + sets * sizeof(UV<float>)) + corners / 3 * sizeof(TriangleIndices);
}
