#pragma once

#include "geometry.h"
#include "text/positiongrid.h"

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

// The parts of a key the fast numbering looks at: a position that decides first and a texture
// coordinate among exactly equal positions (zero for keys that have none).
struct ObjKeyParts {
    Vertex<float> position;
    UV<float> textureCoordinate;
};

inline ObjKeyParts objKeyParts(const Vertex<float>& position)
{
    return {position, {0.0f, 0.0f}};
}

inline ObjKeyParts objKeyParts(const UV<float>& uv)
{
    return {{uv.u, uv.v, 0.0f}, {0.0f, 0.0f}};
}

inline ObjKeyParts objKeyParts(const ObjCorner& corner)
{
    return {corner.position, corner.textureCoordinate};
}

// Finds exactly equal keys by hashing and watches for keys that agree within the tolerance
// without being equal. As long as there are none, each order above is the plain
// lexicographic order on the keys seen, so a std::map look-up finds exactly the equal key
// whatever its tree looks like; the first such pair ends the watch (see ObjNumberedList).
class ObjExactIndex {
public:
    static constexpr std::uint32_t kAbsent = 0;

    // Room for expectedKeys keys is made at once, so that tables sized close to the keys
    // are not grown and rehashed step by step.
    explicit ObjExactIndex(std::size_t expectedKeys = 0);
    // The number (from 1) of the key equal to parts; otherwise parts is added with the next
    // number, which is returned, unless it is not a finite number or agrees within the
    // tolerance with a listed key without being equal to it: then kAbsent, adding nothing.
    std::uint32_t findOrAdd(const ObjKeyParts& parts);
    // Starts loading what a findOrAdd of parts soon after will look at first.
    void prefetch(const ObjKeyParts& parts) const
    {
        __builtin_prefetch(&m_slots[static_cast<std::size_t>(hashOf(parts)) & (m_slots.size() - 1)]);
        m_positions.prefetch(parts.position);
    }

private:
    struct Slot {
        std::uint32_t number; // kAbsent marks a free slot
        std::uint32_t hash;
    };
    static std::uint64_t hashOf(const ObjKeyParts& parts);
    std::size_t slotOf(const ObjKeyParts& parts, std::uint64_t hash) const;
    bool agreesWithoutEquality(const ObjKeyParts& parts, const PositionGrid::Place& place,
                               std::uint32_t& positionNumber) const;
    void grow();

    std::vector<ObjKeyParts> m_keys;
    std::vector<Slot> m_slots;
    // The distinct positions; for each, the newest key at it, and for each key the one
    // before it at the same position.
    PositionGrid m_positions;
    std::vector<std::uint32_t> m_newestAtPosition;
    std::vector<std::uint32_t> m_olderAtPosition;
};

// Numbers entries as std::map<Entry, number, Order>::emplace does: the number of the entry
// the map finds, or the next number for an entry it does not. Equal entries are found by
// hashing while no two listed entries agree within the tolerance without being equal; from
// the first such entry on, a std::map built from the entries listed so far (inserting the
// same keys in the same order makes the same tree) answers, search path and all.
template <typename Entry, typename Order>
class ObjNumberedList {
public:
    explicit ObjNumberedList(std::size_t expectedEntries = 0) : m_exact(expectedEntries)
    {
        m_entries.reserve(expectedEntries);
    }

    // The number of entry, appended when no equal entry is listed yet.
    std::uint32_t numberOf(const Entry& entry)
    {
        if (!m_mapDecides) {
            const std::uint32_t number = m_exact.findOrAdd(objKeyParts(entry));
            if (number > m_entries.size())
                m_entries.push_back(entry);
            if (number != ObjExactIndex::kAbsent)
                return number;
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                m_map.emplace(m_entries[i], static_cast<std::uint32_t>(i + 1));
            m_mapDecides = true;
        }
        const auto found = m_map.emplace(entry, static_cast<std::uint32_t>(m_entries.size() + 1));
        if (found.second)
            m_entries.push_back(entry);
        return found.first->second;
    }
    // Starts loading what numbering entry soon after will look at first.
    void prefetch(const Entry& entry) const
    {
        if (!m_mapDecides)
            m_exact.prefetch(objKeyParts(entry));
    }
    const std::vector<Entry>& entries() const { return m_entries; }
    // While true, asking again for an equal entry gives the same number, so callers may
    // keep the numbers they got. Once the map decides it may not: near-equal entries added
    // since can change the path a look-up takes.
    bool repeatsNumbers() const { return !m_mapDecides; }

private:
    ObjExactIndex m_exact;
    bool m_mapDecides = false;
    std::map<Entry, std::uint32_t, Order> m_map;
    std::vector<Entry> m_entries;
};

struct ObjExportLists {
    explicit ObjExportLists(std::size_t expectedEntries)
        : positions(expectedEntries), textureCoordinates(expectedEntries)
    {
    }

    ObjNumberedList<Vertex<float>, ObjPositionOrder> positions;
    ObjNumberedList<UV<float>, ObjTextureOrder> textureCoordinates;
};
