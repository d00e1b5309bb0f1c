#pragma once

#include "geometry.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

// What the OBJ reader and writer share: the face record of the import, the orders that merge
// near-equal vertices, and the de-duplicated lists of the export.

// One triangle as the file gives it, indices resolved to 1-based numbers in the file's shared
// lists. 32 bits, because a file's lists may hold more than 65,536 entries over all objects;
// the reader has checked every index against the list it points into.
struct ObjFace {
    std::uint32_t position[3];
    // 0 when the corner has no texture coordinate; it then gets (0, 0).
    std::uint32_t textureCoordinate[3];
};

// Two values are the same vertex when every component differs by no more than FLT_EPSILON.
constexpr float kObjMergeTolerance = 1.1920929e-07f;

inline bool agreeWithinTolerance(const Vertex<float>& a, const Vertex<float>& b)
{
    return std::fabs(a.x - b.x) <= kObjMergeTolerance && std::fabs(a.y - b.y) <= kObjMergeTolerance
           && std::fabs(a.z - b.z) <= kObjMergeTolerance;
}

// Agreement within the tolerance is not transitive, so these are not strict weak orders on
// arbitrary input: which of several near-equal entries a std::map look-up finds is decided
// by its search path. That is accepted; exact duplicates always merge.
struct ObjPositionOrder {
    bool operator()(const Vertex<float>& a, const Vertex<float>& b) const
    {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z) && !agreeWithinTolerance(a, b);
    }
};

struct ObjTextureOrder {
    bool operator()(const UV<float>& a, const UV<float>& b) const
    {
        return std::tie(a.u, a.v) < std::tie(b.u, b.v)
               && (std::fabs(a.u - b.u) > kObjMergeTolerance || std::fabs(a.v - b.v) > kObjMergeTolerance);
    }
};

// The import's vertex key: positions decide first, texture coordinates among equal positions.
struct ObjCorner {
    Vertex<float> position;
    UV<float> textureCoordinate;
};

struct ObjCornerOrder {
    bool operator()(const ObjCorner& a, const ObjCorner& b) const
    {
        if (!agreeWithinTolerance(a.position, b.position))
            return std::tie(a.position.x, a.position.y, a.position.z)
                   < std::tie(b.position.x, b.position.y, b.position.z);
        return ObjTextureOrder()(a.textureCoordinate, b.textureCoordinate);
    }
};

// One shared, de-duplicated list of the export: the entries in order and their 1-based numbers.
template <typename Entry, typename Order>
class ObjNumberedList {
public:
    // The number of entry, appended when no equal entry is listed yet.
    std::uint32_t numberOf(const Entry& entry)
    {
        const auto found = m_numbers.emplace(entry, static_cast<std::uint32_t>(m_entries.size() + 1));
        if (found.second)
            m_entries.push_back(entry);
        return found.first->second;
    }
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::map<Entry, std::uint32_t, Order> m_numbers;
    std::vector<Entry> m_entries;
};

struct ObjExportLists {
    ObjNumberedList<Vertex<float>, ObjPositionOrder> positions;
    ObjNumberedList<UV<float>, ObjTextureOrder> textureCoordinates;
};
