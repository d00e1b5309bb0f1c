#pragma once

#include "geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A full 64-bit mix for hash tables: the coordinates of regular meshes are multiples of large
// powers of two, so their low bits alone would pile up in a few slots.
inline std::uint64_t mixHashBits(std::uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

// Several words into one hash with a single mix: each word but the last scaled by its own
// large odd constant first, so that swapped or shifted values do not meet.
inline std::uint64_t mixHashWords(std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    return mixHashBits(a * 0x9e3779b97f4a7c15ull + b * 0xc2b2ae3d27d4eb4full + c);
}

// The slot count of an open hash table that keeps expectedEntries at most half full: a power
// of two, at least smallest.
inline std::size_t halfFullCapacity(std::size_t expectedEntries, std::size_t smallest)
{
    std::size_t capacity = smallest;
    while (capacity < expectedEntries * 2)
        capacity *= 2;
    return capacity;
}

// The cells along one axis of a hash grid for finding values within a tolerance of each
// other: cells at least 8 tolerances wide, so that a look-up visits at most 2 of them on the
// axis (mostly one).
class GridAxis {
public:
    explicit GridAxis(float tolerance);

    std::int64_t cellOf(double coordinate) const;
    // The first and last cell that can hold a value within the tolerance of coordinate.
    std::int64_t lowestNear(double coordinate) const { return cellOf(coordinate - m_searchMargin); }
    std::int64_t highestNear(double coordinate) const { return cellOf(coordinate + m_searchMargin); }

private:
    // Cell indices past this are clamped to it. Coordinates that far out in cells are so
    // large that the float spacing there exceeds any sensible tolerance; they clamp alike
    // when equal.
    static constexpr double kCellLimit = 4611686018427387904.0; // 2^62

    double m_cellsPerUnit;
    double m_searchMargin;
};

// Inline: every look-up computes six of them.
inline std::int64_t GridAxis::cellOf(double coordinate) const
{
    // Cells are centred on multiples of their width, so that the whole and dyadic
    // coordinates most models use look at one cell per axis, not two.
    // The limits are whole and doubles near them are 512 or more apart, so comparing before
    // rounding down clamps as comparing after would. Rounding down by truncation and a
    // correction avoids a floor call on targets without a rounding instruction.
    const double scaled = coordinate * m_cellsPerUnit + 0.5;
    if (!(scaled > -kCellLimit)) // also a coordinate that is not a number
        return static_cast<std::int64_t>(-kCellLimit);
    if (scaled > kCellLimit)
        return static_cast<std::int64_t>(kCellLimit);
    const auto truncated = static_cast<std::int64_t>(scaled);
    return static_cast<double>(truncated) > scaled ? truncated - 1 : truncated;
}

// Positions in a hash grid, for finding the earlier positions that lie within a tolerance of
// a given one in each coordinate (compared in float, |a - b| <= tolerance).
//
// A look-up visits at most 8 cells (mostly one), and positions that are pairwise not within the tolerance fill a cell only sparsely: a look-up
// costs a bounded number of comparisons however many positions there are. Unlike an ordered
// container with a "less, unless within the tolerance" order, which is no strict weak order
// ((0,0,0) ~ (1e-8,0,0) yet (0,0,0) < (0,5,0) < (1e-8,0,0)), it finds every near position.
class PositionGrid {
    struct Cell {
        std::int64_t x;
        std::int64_t y;
        std::int64_t z;
    };
    struct CellRange {
        Cell low;
        Cell high;
    };

public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // Where a position stands: the cells a look-up visits and the table slot of its own
    // cell, so that a look-up followed by adding the same position finds that cell once.
    // Valid until the next add.
    class Place {
        friend class PositionGrid;
        CellRange range;
        Cell cell;
        std::size_t slot;
    };

    explicit PositionGrid(float tolerance, std::size_t expectedPositions = 0);

    Place placeOf(const Vertex<float>& position) const;
    // Starts loading the table slot of the position's cell, for a look-up soon after: the
    // table is far larger than the cache, and look-ups in a row land anywhere in it.
    void prefetch(const Vertex<float>& position) const
    {
        const std::uint64_t hash = hashOf(cellOf(position));
        __builtin_prefetch(&m_slots[static_cast<std::size_t>(hash) & (m_slots.size() - 1)]);
    }

    // Adds a position; its index is the number of positions added before it.
    std::uint32_t add(const Vertex<float>& position);
    std::uint32_t add(const Place& place, const Vertex<float>& position);
    std::size_t size() const { return m_positions.size(); }
    const Vertex<float>& at(std::uint32_t index) const { return m_positions[index]; }

    // The smallest index of a position within the tolerance of `position` for which
    // accept(index) holds, or kNone. accept is asked only about near positions.
    template <typename Accept>
    std::uint32_t findFirst(const Vertex<float>& position, Accept accept) const
    {
        return findFirst(placeOf(position), position, accept);
    }
    template <typename Accept>
    std::uint32_t findFirst(const Place& place, const Vertex<float>& position, Accept accept) const
    {
        std::uint32_t first = kNone;
        forEachNear(place, position, [&](std::uint32_t i) {
            if (i < first && accept(i))
                first = i;
        });
        return first;
    }

    // Calls visit(index) once for each position within the tolerance of `position`, in no
    // particular order.
    template <typename Visit>
    void forEachNear(const Vertex<float>& position, Visit visit) const
    {
        forEachNear(placeOf(position), position, visit);
    }
    template <typename Visit>
    void forEachNear(const Place& place, const Vertex<float>& position, Visit visit) const
    {
        const CellRange& range = place.range;
        for (std::int64_t x = range.low.x; x <= range.high.x; ++x) {
            for (std::int64_t y = range.low.y; y <= range.high.y; ++y) {
                for (std::int64_t z = range.low.z; z <= range.high.z; ++z) {
                    const bool own = x == place.cell.x && y == place.cell.y && z == place.cell.z;
                    const std::uint32_t newest = own ? m_slots[place.slot].newest : newestIn({x, y, z});
                    for (std::uint32_t i = newest; i != kNone; i = m_older[i]) {
                        if (isNear(m_positions[i], position))
                            visit(i);
                    }
                }
            }
        }
    }

private:
    // Kept small so that the table stays in cache: the cell itself is not stored but
    // recomputed from the newest position when the tag matches.
    struct Slot {
        // The newest position of the cell; kNone marks an unused slot.
        std::uint32_t newest;
        std::uint32_t tag;
    };

    bool isNear(const Vertex<float>& a, const Vertex<float>& b) const;
    Cell cellOf(const Vertex<float>& position) const;
    CellRange cellsAround(const Vertex<float>& position) const;
    std::uint32_t newestIn(const Cell& cell) const;
    static std::uint64_t hashOf(const Cell& cell);
    std::size_t slotOf(const Cell& cell) const;
    void grow();

    float m_tolerance;
    GridAxis m_axis;
    std::vector<Vertex<float>> m_positions;
    // For each position, the one added to its cell before it, or kNone.
    std::vector<std::uint32_t> m_older;
    std::vector<Slot> m_slots;
    std::size_t m_usedSlots = 0;
};

inline PositionGrid::Cell PositionGrid::cellOf(const Vertex<float>& position) const
{
    return {m_axis.cellOf(position.x), m_axis.cellOf(position.y), m_axis.cellOf(position.z)};
}

inline PositionGrid::CellRange PositionGrid::cellsAround(const Vertex<float>& p) const
{
    return {{m_axis.lowestNear(p.x), m_axis.lowestNear(p.y), m_axis.lowestNear(p.z)},
            {m_axis.highestNear(p.x), m_axis.highestNear(p.y), m_axis.highestNear(p.z)}};
}
