#include "geometry/positiongrid.h"

#include <cmath>

namespace {

// A power of two at least 8 tolerances wide, so that scaling by its inverse is exact.
double cellWidthFor(float tolerance)
{
    const double wanted = 8.0 * tolerance;
    double width = 1.0;
    while (width < wanted && width < 1e300)
        width *= 2.0;
    while (width * 0.5 >= wanted && width > 1e-300)
        width *= 0.5;
    return width;
}

} // namespace

GridAxis::GridAxis(float tolerance)
    : m_cellsPerUnit(1.0 / cellWidthFor(tolerance)),
      // Wider than the tolerance: a float difference that rounds down to the tolerance comes
      // from a true difference a little above it, and such values must be visited too.
      m_searchMargin(1.25 * tolerance)
{
}

PositionGrid::PositionGrid(float tolerance, std::size_t expectedPositions) : m_tolerance(tolerance), m_axis(tolerance)
{
    m_slots.assign(halfFullCapacity(expectedPositions, 16), Slot{kNone, 0});
    m_positions.reserve(expectedPositions);
    m_older.reserve(expectedPositions);
}

bool PositionGrid::isNear(const Vertex<float>& a, const Vertex<float>& b) const
{
    return std::fabs(a.x - b.x) <= m_tolerance && std::fabs(a.y - b.y) <= m_tolerance
           && std::fabs(a.z - b.z) <= m_tolerance;
}

std::uint64_t PositionGrid::hashOf(const Cell& cell)
{
    return mixHashWords(static_cast<std::uint64_t>(cell.x), static_cast<std::uint64_t>(cell.y),
                        static_cast<std::uint64_t>(cell.z));
}

// The slot that holds the cell, or the free slot where it would go.
std::size_t PositionGrid::slotOf(const Cell& cell) const
{
    const std::uint64_t hash = hashOf(cell);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        if (candidate.newest == kNone)
            return slot;
        if (candidate.tag == tag) {
            const Cell held = cellOf(m_positions[candidate.newest]);
            if (held.x == cell.x && held.y == cell.y && held.z == cell.z)
                return slot;
        }
    }
}

std::uint32_t PositionGrid::newestIn(const Cell& cell) const
{
    return m_slots[slotOf(cell)].newest;
}

PositionGrid::Place PositionGrid::placeOf(const Vertex<float>& position) const
{
    Place place;
    place.range = cellsAround(position);
    place.cell = cellOf(position);
    place.slot = slotOf(place.cell);
    return place;
}

std::uint32_t PositionGrid::add(const Vertex<float>& position)
{
    // Adding looks at the position's own cell only.
    Place place;
    place.cell = cellOf(position);
    place.slot = slotOf(place.cell);
    return add(place, position);
}

std::uint32_t PositionGrid::add(const Place& place, const Vertex<float>& position)
{
    std::size_t at = place.slot;
    if ((m_usedSlots + 1) * 2 > m_slots.size()) {
        grow();
        at = slotOf(place.cell);
    }
    Slot& slot = m_slots[at];
    if (slot.newest == kNone) {
        slot.tag = static_cast<std::uint32_t>(hashOf(place.cell) >> 32);
        ++m_usedSlots;
    }
    const auto index = static_cast<std::uint32_t>(m_positions.size());
    m_positions.push_back(position);
    m_older.push_back(slot.newest);
    slot.newest = index;
    return index;
}

void PositionGrid::grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{kNone, 0});
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.newest != kNone)
            m_slots[slotOf(cellOf(m_positions[slot.newest]))] = slot;
    }
}
