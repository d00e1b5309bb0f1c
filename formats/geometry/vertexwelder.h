#pragma once

#include "geometry.h"
#include "geometry/cornergrid.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

// One corner of a face as a reader meets it.
struct WeldCorner {
    Vertex<float> position;
    UV<float> uv;
};

// How a welder decides which earlier vertex a corner is.
enum class WeldMatch {
    // The vertex a std::map over the corners would find under the order "less when
    // lexicographically less, unless within the tolerance": positions decide first, texture
    // coordinates among positions within it. Within the tolerance is not transitive, so this
    // is no strict weak order on arbitrary input, and which of several near vertices the
    // map finds depends on its search path: the welder gives that very vertex.
    kOrdered,
    // The first vertex made whose position and texture coordinate are each within the
    // tolerance, and which the caller's own test of the corner's other texture coordinate
    // sets accepts.
    kFirstWithin,
};

// Two values are within a tolerance when no component differs by more than it.
struct WeldRule {
    WeldMatch match;
    float positionTolerance;
    float uvTolerance;
};

// Numbers corners by the vertex they weld to: the vertices are numbered from 0 in the order
// their first corners come. A look-up visits the vertices near the corner's position whose
// texture coordinate is near the corner's, so it costs the same however many texture
// coordinates a position already has.
//
// The ordered rule hashes exactly equal corners while no two vertices are within the
// tolerance without being equal: until then the order is the plain lexicographic one on the
// corners seen, so the map would find exactly the equal corner whatever its tree looks like.
// From the first such corner on, a std::map built from the vertices so far (inserting the
// same keys in the same order makes the same tree) answers, search path and all.
class VertexWelder {
public:
    struct Weld {
        std::uint32_t vertex;
        bool isNew;
    };

    // Room for expectedVertices vertices is made at once.
    explicit VertexWelder(WeldRule rule, std::size_t expectedVertices = 0);

    Weld weld(const WeldCorner& corner)
    {
        if (m_rule.match == WeldMatch::kOrdered)
            return weldOrdered(corner);
        return weldFirstWithin(corner, [](std::uint32_t) { return true; });
    }
    // The first-within rule, taking only a vertex for which accepts(vertex) holds.
    template <typename Accepts>
    Weld weld(const WeldCorner& corner, Accepts accepts)
    {
        assert(m_rule.match == WeldMatch::kFirstWithin);
        return weldFirstWithin(corner, accepts);
    }

    std::size_t vertexCount() const { return m_vertexCount; }
    // While true, welding an equal corner again gives the same vertex, so callers may keep
    // the vertices they got. Once an ordered welder's map decides it may not: near vertices
    // added since can change the path a look-up takes.
    bool repeatsVertices() const { return !m_mapDecides; }
    // Starts loading what welding corner soon after will look at first.
    void prefetch(const WeldCorner& corner) const;

private:
    struct Slot {
        std::uint32_t number; // kAbsent marks a free slot, else the vertex + 1
        std::uint32_t hash;
    };
    struct Order {
        WeldRule rule;
        bool operator()(const WeldCorner& a, const WeldCorner& b) const;
    };
    static constexpr std::uint32_t kAbsent = 0;

    static bool isFinite(const WeldCorner& corner);

    template <typename Accepts>
    Weld weldFirstWithin(const WeldCorner& corner, Accepts accepts);
    Weld weldOrdered(const WeldCorner& corner);
    static std::uint64_t hashOf(const WeldCorner& corner);
    std::size_t slotOf(const WeldCorner& corner, std::uint64_t hash) const;
    void growSlots();
    Weld weldByMap(const WeldCorner& corner);

    WeldRule m_rule;
    std::uint32_t m_vertexCount = 0;
    // The vertices' corners that may be near later ones (finite, and for the ordered rule
    // made before the map decides).
    CornerGrid m_near;

    // The ordered rule: each vertex's first corner, and a hash of them.
    std::vector<WeldCorner> m_corners;
    std::vector<Slot> m_slots;
    bool m_mapDecides = false;
    std::map<WeldCorner, std::uint32_t, Order> m_map;
};

template <typename Accepts>
VertexWelder::Weld VertexWelder::weldFirstWithin(const WeldCorner& corner, Accepts accepts)
{
    // A value that is not a finite number is within the tolerance of nothing.
    if (!isFinite(corner))
        return {m_vertexCount++, true};
    const PositionGrid::Place place = m_near.placeOf(corner.position);
    std::uint32_t first = CornerGrid::kNone;
    std::uint32_t equalEntry = CornerGrid::kNone;
    m_near.forEachNearPosition(place, corner.position, [&](std::uint32_t entry, const Vertex<float>& at) {
        if (at.x == corner.position.x && at.y == corner.position.y && at.z == corner.position.z)
            equalEntry = entry;
        m_near.forEachNearCorner(entry, corner.uv, [&](std::uint32_t vertex) {
            if (vertex < first && accepts(vertex))
                first = vertex;
        });
    });
    if (first != CornerGrid::kNone)
        return {first, false};
    m_near.add(place, equalEntry, corner.position, corner.uv, m_vertexCount);
    return {m_vertexCount++, true};
}
