/*
 * Threads corners onto two kinds of chain and keeps the hash table that heads the second kind.
 * Every corner joins its position entry's chain; once an entry outgrows its list, its corners also
 * join a chain per texture cell, whose head slotOf finds. Nothing is removed, so the indices
 * linking the chains stay valid as the vectors grow.
 */
#include "geometry/cornergrid.h"

#include <cassert>

CornerGrid::CornerGrid(float positionTolerance, float uvTolerance, std::size_t expectedCorners)
    : m_positions(positionTolerance, expectedCorners), m_uvTolerance(uvTolerance), m_uvAxis(uvTolerance)
{
    m_slots.assign(16, Slot{kNone, 0});
    m_entries.reserve(expectedCorners);
    m_corners.reserve(expectedCorners);
    m_olderAtEntry.reserve(expectedCorners);
    m_olderInCell.reserve(expectedCorners);
}

CornerGrid::Cell CornerGrid::cellOf(const Corner& corner) const
{
    return {corner.entry, m_uvAxis.cellOf(corner.uv.u), m_uvAxis.cellOf(corner.uv.v)};
}

std::uint64_t CornerGrid::hashOf(const Cell& cell)
{
    return mixHashWords(cell.entry, static_cast<std::uint64_t>(cell.u), static_cast<std::uint64_t>(cell.v));
}

std::size_t CornerGrid::slotOf(const Cell& cell) const
{
    const std::uint64_t hash = hashOf(cell);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = m_slots.size() - 1;
    // Probing ends because addToCells keeps at least half the slots free. Different cells can
    // share a tag, so a match is confirmed against the cell of the slot's corner.
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        if (candidate.newest == kNone)
            return slot;
        if (candidate.tag == tag) {
            const Cell held = cellOf(m_corners[candidate.newest]);
            if (held.entry == cell.entry && held.u == cell.u && held.v == cell.v)
                return slot;
        }
    }
}

void CornerGrid::add(const PositionGrid::Place& place, std::uint32_t entry, const Vertex<float>& position,
                     const UV<float>& uv, std::uint32_t number)
{
    assert(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z)
           && std::isfinite(uv.u) && std::isfinite(uv.v));
    if (entry == kNone) {
        entry = m_positions.add(place, position);
        // Grows in step with m_positions, so one index serves both.
        m_entries.push_back(Entry{kNone, 0});
    }
    Entry& at = m_entries[entry];
    const auto corner = static_cast<std::uint32_t>(m_corners.size());
    m_corners.push_back(Corner{entry, number, uv});
    m_olderAtEntry.push_back(at.newest);
    m_olderInCell.push_back(kNone);
    at.newest = corner;
    ++at.count;
    // The ninth corner takes the eight listed ones into the cells with it; from the tenth on, only
    // the new corner is added.
    if (at.count == kListedCorners + 1) {
        for (std::uint32_t i = at.newest; i != kNone; i = m_olderAtEntry[i])
            addToCells(i);
    } else if (at.count > kListedCorners) {
        addToCells(corner);
    }
}

void CornerGrid::addToCells(std::uint32_t corner)
{
    const Cell cell = cellOf(m_corners[corner]);
    // Must come before the slot is looked up, as growing moves the slots. With 8 of 16 slots used,
    // 9 * 2 > 16 doubles the table.
    if ((m_usedSlots + 1) * 2 > m_slots.size())
        grow();
    Slot& slot = m_slots[slotOf(cell)];
    if (slot.newest == kNone) {
        slot.tag = static_cast<std::uint32_t>(hashOf(cell) >> 32);
        ++m_usedSlots;
    }
    m_olderInCell[corner] = slot.newest;
    slot.newest = corner;
}

void CornerGrid::grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{kNone, 0});
    old.swap(m_slots);
    for (const Slot& slot : old) {
        // Only chain heads move: the links stay in m_olderInCell, and the tag does not depend on
        // the table's size.
        if (slot.newest != kNone)
            m_slots[slotOf(cellOf(m_corners[slot.newest]))] = slot;
    }
}
