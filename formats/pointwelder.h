#pragma once

#include "geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Welds positions into points: each position gets the index of the first point, in the order
// the points were made, whose three coordinates each differ from it by no more than
// FLT_EPSILON (compared in float), and otherwise becomes a new point with the next index.
//
// This is what a search of all points from the start gives, found instead through a hash
// grid of cells 8 * FLT_EPSILON wide: points that are pairwise not within the tolerance fill
// a cell only sparsely, so a look-up visits a bounded number of points however many there are.
class PointWelder {
public:
    explicit PointWelder(std::size_t expectedPoints = 0);

    // The point index for position; isNew tells whether it was added by this call.
    std::uint32_t weld(const Vertex<float>& position, bool& isNew);
    std::size_t pointCount() const { return m_points.size(); }

private:
    struct Cell {
        std::int64_t x;
        std::int64_t y;
        std::int64_t z;
    };
    struct Slot {
        Cell cell;
        // The newest point of the cell, or kNoPoint for an unused slot.
        std::uint32_t newest;
    };

    std::size_t slotOf(const Cell& cell) const;
    std::uint32_t findInCell(const Cell& cell, const Vertex<float>& position) const;
    void insert(const Cell& cell, std::uint32_t point);
    void grow();

    std::vector<Vertex<float>> m_points;
    // For each point, the point added to its cell before it (kNoPoint at the end).
    std::vector<std::uint32_t> m_older;
    std::vector<Slot> m_slots;
    std::size_t m_usedSlots = 0;
};
