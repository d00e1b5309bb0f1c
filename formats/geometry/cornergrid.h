#pragma once

#include "geometry.h"
#include "geometry/positiongrid.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Corners (a position and a texture coordinate, with the caller's number) for finding the
// earlier corners near a given one: positions within one tolerance in each coordinate,
// texture coordinates within another.
//
// Corners at exactly equal positions share one entry of a position grid. The few corners of
// most positions are walked as a list; once a position has more than kListedCorners, its
// corners are found through a second hash, of the position's entry and the cell of the
// texture coordinate, so that a look-up costs a bounded number of comparisons however many
// texture coordinates the position already has.
class CornerGrid {
public:
    static constexpr std::uint32_t kNone = PositionGrid::kNone;

    CornerGrid(float positionTolerance, float uvTolerance, std::size_t expectedCorners = 0);

    PositionGrid::Place placeOf(const Vertex<float>& position) const { return m_positions.placeOf(position); }
    void prefetch(const Vertex<float>& position) const { m_positions.prefetch(position); }

    // Calls visit(entry, entryPosition) for each position entry within the tolerance of
    // `position`, in no particular order.
    template <typename Visit>
    void forEachNearPosition(const PositionGrid::Place& place, const Vertex<float>& position, Visit visit) const
    {
        m_positions.forEachNear(place, position,
                                [&](std::uint32_t entry) { visit(entry, m_positions.at(entry)); });
    }

    // Calls visit(number) for each corner of the position entry whose texture coordinate is
    // within the tolerance of uv, in no particular order.
    template <typename Visit>
    void forEachNearCorner(std::uint32_t entry, const UV<float>& uv, Visit visit) const
    {
        auto visitIfNear = [&](std::uint32_t corner) {
            const UV<float>& held = m_corners[corner].uv;
            if (std::fabs(held.u - uv.u) <= m_uvTolerance && std::fabs(held.v - uv.v) <= m_uvTolerance)
                visit(m_corners[corner].number);
        };
        const Entry& at = m_entries[entry];
        if (at.count <= kListedCorners) {
            for (std::uint32_t i = at.newest; i != kNone; i = m_olderAtEntry[i])
                visitIfNear(i);
            return;
        }
        for (std::int64_t u = m_uvAxis.lowestNear(uv.u); u <= m_uvAxis.highestNear(uv.u); ++u) {
            for (std::int64_t v = m_uvAxis.lowestNear(uv.v); v <= m_uvAxis.highestNear(uv.v); ++v) {
                for (std::uint32_t i = m_slots[slotOf({entry, u, v})].newest; i != kNone; i = m_olderInCell[i])
                    visitIfNear(i);
            }
        }
    }

    // Adds a corner with its number at the position entry, or at a new entry for the
    // position when entry is kNone (place: the position's, from before any add since).
    // A corner that is not a finite number must not be added: it is near nothing.
    void add(const PositionGrid::Place& place, std::uint32_t entry, const Vertex<float>& position,
             const UV<float>& uv, std::uint32_t number);

private:
    // Up to this many corners a position's list is walked: most positions have one or two,
    // and a short walk costs less than keeping them in the hash.
    static constexpr std::uint32_t kListedCorners = 8;

    struct Entry {
        // The newest corner at the position, and how many it has.
        std::uint32_t newest;
        std::uint32_t count;
    };
    struct Cell {
        std::uint32_t entry;
        std::int64_t u;
        std::int64_t v;
    };
    struct Corner {
        std::uint32_t entry;
        std::uint32_t number;
        UV<float> uv;
    };
    struct Slot {
        // The newest corner of the cell; kNone marks an unused slot.
        std::uint32_t newest;
        std::uint32_t tag;
    };

    Cell cellOf(const Corner& corner) const;
    void addToCells(std::uint32_t corner);
    static std::uint64_t hashOf(const Cell& cell);
    // The slot that holds the cell, or the free slot where it would go.
    std::size_t slotOf(const Cell& cell) const;
    void grow();

    PositionGrid m_positions;
    float m_uvTolerance;
    GridAxis m_uvAxis;
    std::vector<Entry> m_entries;
    std::vector<Corner> m_corners;
    // For each corner, the one added to its position before it, or kNone.
    std::vector<std::uint32_t> m_olderAtEntry;
    // For each corner of a position past its list, the one added to its cell before it, or
    // kNone; the cells hold only such positions' corners.
    std::vector<std::uint32_t> m_olderInCell;
    std::vector<Slot> m_slots;
    std::size_t m_usedSlots = 0;
};
