/*
 * Welds corners under the ordered rule in two phases that share one vertex count. At first a hash
 * table over m_corners answers exact repeats, while the grid m_near is searched for a vertex that
 * is near a new corner without equalling it. The first corner with such a neighbour, or with a
 * component that is not finite, has m_corners copied into m_map, and the map answers from then on.
 * There is no way back to the table, so the table, m_corners and the grid stop growing at that
 * point.
 */
#include "geometry/vertexwelder.h"

#include <cstring>

namespace {

bool isEqual(const Vertex<float>& a, const Vertex<float>& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Compared as the order compares: -0 equals 0.
bool isEqual(const WeldCorner& a, const WeldCorner& b)
{
    return isEqual(a.position, b.position) && a.uv.u == b.uv.u && a.uv.v == b.uv.v;
}

// Returned as 64 bits so that hashOf can shift a component by 32 without losing it.
std::uint64_t bitsOf(float value)
{
    // Adding zero turns -0 into 0, so that equal values hash alike.
    const float normal = value + 0.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &normal, sizeof bits);
    return bits;
}

} // namespace

// The table is made for the ordered rule only; prefetch relies on it being empty otherwise. Its
// size must be a power of two, since hash & (size - 1) picks the slot.
VertexWelder::VertexWelder(WeldRule rule, std::size_t expectedVertices)
    : m_rule(rule), m_near(rule.positionTolerance, rule.uvTolerance, expectedVertices), m_map(Order{rule})
{
    if (rule.match == WeldMatch::kOrdered) {
        m_slots.assign(halfFullCapacity(expectedVertices, 1024), Slot{kAbsent, 0});
        m_corners.reserve(expectedVertices);
    }
}

bool VertexWelder::Order::operator()(const WeldCorner& a, const WeldCorner& b) const
{
    const Vertex<float>& p = a.position;
    const Vertex<float>& q = b.position;
    const float t = rule.positionTolerance;
    // Written as a negated <= so that a NaN difference, as from NaN or from infinity minus
    // infinity, counts as far apart. With tolerance 0.1, x of 1.0 and 1.05 are near and the
    // texture coordinates decide; 1.0 and 1.2 are ordered by position.
    if (!(std::fabs(p.x - q.x) <= t && std::fabs(p.y - q.y) <= t && std::fabs(p.z - q.z) <= t))
        return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
    return std::tie(a.uv.u, a.uv.v) < std::tie(b.uv.u, b.uv.v)
           && (std::fabs(a.uv.u - b.uv.u) > rule.uvTolerance || std::fabs(a.uv.v - b.uv.v) > rule.uvTolerance);
}

bool VertexWelder::isFinite(const WeldCorner& corner)
{
    return std::isfinite(corner.position.x) && std::isfinite(corner.position.y) && std::isfinite(corner.position.z)
           && std::isfinite(corner.uv.u) && std::isfinite(corner.uv.v);
}

void VertexWelder::prefetch(const WeldCorner& corner) const
{
    if (m_mapDecides)
        return;
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[static_cast<std::size_t>(hashOf(corner)) & (m_slots.size() - 1)]);
    m_near.prefetch(corner.position);
}

std::uint64_t VertexWelder::hashOf(const WeldCorner& corner)
{
    const std::uint64_t position = bitsOf(corner.position.x) | bitsOf(corner.position.y) << 32;
    const std::uint64_t rest = bitsOf(corner.position.z) ^ bitsOf(corner.uv.u) << 32;
    return mixHashWords(position, rest, bitsOf(corner.uv.v));
}

// Finds the slot of the equal corner, or else the free slot where it belongs. The probe ends only
// at one of these, so a slot must always be free; weldOrdered keeps the table at most half full.
// The low hash bits choose the start and the high 32 are the tag, which spares most reads of
// m_corners.
std::size_t VertexWelder::slotOf(const WeldCorner& corner, std::uint64_t hash) const
{
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        if (candidate.number == kAbsent || (candidate.hash == tag && isEqual(m_corners[candidate.number - 1], corner)))
            return slot;
    }
}

VertexWelder::Weld VertexWelder::weldOrdered(const WeldCorner& corner)
{
    if (m_mapDecides)
        return weldByMap(corner);
    const std::uint64_t hash = hashOf(corner);
    std::size_t slot = slotOf(corner, hash);
    if (m_slots[slot].number != kAbsent)
        return {m_slots[slot].number - 1, false};
    // The hash answers only while no vertex is within the tolerance of the corner without
    // being equal to it; a value that is not a finite number leaves that to the map too.
    bool isAmbiguous = !isFinite(corner);
    PositionGrid::Place place;
    std::uint32_t equalEntry = CornerGrid::kNone;
    if (!isAmbiguous) {
        place = m_near.placeOf(corner.position);
        m_near.forEachNearPosition(place, corner.position, [&](std::uint32_t entry, const Vertex<float>& at) {
            if (!isEqual(at, corner.position)) {
                isAmbiguous = true;
                return;
            }
            equalEntry = entry;
            // The table has already shown that no vertex equals the corner, so a near texture
            // coordinate at the equal position must be a different one.
            m_near.forEachNearCorner(entry, corner.uv, [&](std::uint32_t) { isAmbiguous = true; });
        });
    }
    if (isAmbiguous) {
        for (std::uint32_t vertex = 0; vertex < m_corners.size(); ++vertex)
            m_map.emplace(m_corners[vertex], vertex);
        m_mapDecides = true;
        return weldByMap(corner);
    }

    // Until the map decides, the vertex number is also the corner's index in m_corners, so both
    // must grow together.
    const std::uint32_t vertex = m_vertexCount++;
    m_near.add(place, equalEntry, corner.position, corner.uv, vertex);
    m_corners.push_back(corner);
    // With 1024 slots the 513th corner doubles the table. The slot found earlier belongs to the
    // old size and must be looked up again.
    if (m_corners.size() * 2 > m_slots.size()) {
        growSlots();
        slot = slotOf(corner, hash);
    }
    m_slots[slot] = Slot{vertex + 1, static_cast<std::uint32_t>(hash >> 32)};
    return {vertex, true};
}

VertexWelder::Weld VertexWelder::weldByMap(const WeldCorner& corner)
{
    // The count is the number for a new key; emplace leaves an existing entry's number as it was.
    const auto found = m_map.emplace(corner, m_vertexCount);
    if (found.second)
        ++m_vertexCount;
    return {found.first->second, found.second};
}

void VertexWelder::growSlots()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{kAbsent, 0});
    // Swapped before refilling, so that slotOf already probes the larger, empty table. The stored
    // tag does not depend on the size, but the low hash bits were not kept and are computed again.
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.number != kAbsent) {
            const WeldCorner& corner = m_corners[slot.number - 1];
            m_slots[slotOf(corner, hashOf(corner))] = slot;
        }
    }
}
