#pragma once

#include "geometry.h"
#include "geometry/vertexwelder.h"

#include <cfloat>
#include <cstdint>
#include <vector>

// What the OBJ reader and writer share: the face record of the import, the rule that merges
// near-equal vertices, and the de-duplicated lists of the export.

// One triangle as the file gives it, indices resolved to 1-based numbers in the file's shared
// lists. 32 bits, because a file's lists may hold more than 65,536 entries over all objects;
// the reader has checked every index against the list it points into.
struct ObjFace {
    std::uint32_t position[3];
    // 0 when the corner has no texture coordinate; it then gets (0, 0).
    std::uint32_t textureCoordinate[3];
};

// Corners whose values differ by no more than FLT_EPSILON in every component are one vertex,
// the one an ordered map of the corners finds.
constexpr WeldRule kObjWeldRule{WeldMatch::kOrdered, FLT_EPSILON, FLT_EPSILON};

// The export's lists, numbered from 1: a position is welded as a corner with no texture
// coordinate, a texture coordinate as the position (u, v, 0), so that each list is ordered
// as its entries alone.
class ObjExportLists {
public:
    // The positions are sized for one entry per vertex at once. Texture coordinates are often
    // shared far more (one map over many objects), and tables sized for every vertex would
    // be zeroed in full for a few entries: they grow with what they hold instead.
    explicit ObjExportLists(std::size_t expectedEntries)
        : m_positionWelder(kObjWeldRule, expectedEntries), m_textureCoordinateWelder(kObjWeldRule)
    {
        m_positions.reserve(expectedEntries);
    }

    std::uint32_t numberOf(const Vertex<float>& position)
    {
        return numberIn(m_positionWelder, m_positions, {position, {0.0f, 0.0f}}, position);
    }
    std::uint32_t numberOf(const UV<float>& uv)
    {
        return numberIn(m_textureCoordinateWelder, m_textureCoordinates, {{uv.u, uv.v, 0.0f}, {0.0f, 0.0f}}, uv);
    }
    // Starts loading what numbering the two soon after will look at first.
    void prefetch(const Vertex<float>& position, const UV<float>& uv) const
    {
        m_positionWelder.prefetch({position, {0.0f, 0.0f}});
        m_textureCoordinateWelder.prefetch({{uv.u, uv.v, 0.0f}, {0.0f, 0.0f}});
    }
    // While true, asking again for an equal entry gives the same number.
    bool repeatsNumbers() const
    {
        return m_positionWelder.repeatsVertices() && m_textureCoordinateWelder.repeatsVertices();
    }
    const std::vector<Vertex<float>>& positions() const { return m_positions; }
    const std::vector<UV<float>>& textureCoordinates() const { return m_textureCoordinates; }

private:
    template <typename Entry>
    static std::uint32_t numberIn(VertexWelder& welder, std::vector<Entry>& entries, const WeldCorner& corner,
                                  const Entry& entry)
    {
        const VertexWelder::Weld weld = welder.weld(corner);
        if (weld.isNew)
            entries.push_back(entry);
        return weld.vertex + 1;
    }

    VertexWelder m_positionWelder;
    VertexWelder m_textureCoordinateWelder;
    std::vector<Vertex<float>> m_positions;
    std::vector<UV<float>> m_textureCoordinates;
};

// One mesh's corners as numbers into the export's lists, kept small while the lists are
// written: a pair per vertex while the lists repeat numbers, and a pair per corner from the
// first corner asked after they stopped (the lists then answer each corner anew).
struct ObjCornerNumbers {
    struct Pair {
        std::uint32_t position = 0; // 0: not asked yet
        std::uint32_t textureCoordinate = 0;
    };
    std::vector<Pair> byVertex;
    // The corners (three per triangle, in order) before this one take byVertex.
    std::size_t cornersByVertex = 0;
    std::vector<Pair> byCorner;
};
