#include "pointwelder.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr std::uint32_t kNoPoint = UINT32_MAX;
// A power of two, so that scaling by its inverse is exact.
constexpr double kCellsPerUnit = 1048576.0; // cells of 2^-20 = 8 * FLT_EPSILON
// Wider than FLT_EPSILON: a float difference that rounds down to FLT_EPSILON comes from a
// true difference a little above it, and such points must still be visited.
constexpr double kSearchMargin = 1.25 * FLT_EPSILON;
// Cells past this are clamped to it; positions that far out only ever match when equal,
// and equal positions clamp alike.
constexpr double kCellLimit = 4611686018427387904.0; // 2^62

std::int64_t cellOf(double coordinate)
{
    const double scaled = std::floor(coordinate * kCellsPerUnit);
    if (!(scaled > -kCellLimit)) // also a coordinate that is not a number
        return static_cast<std::int64_t>(-kCellLimit);
    if (scaled > kCellLimit)
        return static_cast<std::int64_t>(kCellLimit);
    return static_cast<std::int64_t>(scaled);
}

bool isWithinTolerance(const Vertex<float>& a, const Vertex<float>& b)
{
    return std::fabs(a.x - b.x) <= FLT_EPSILON && std::fabs(a.y - b.y) <= FLT_EPSILON
           && std::fabs(a.z - b.z) <= FLT_EPSILON;
}

} // namespace

PointWelder::PointWelder(std::size_t expectedPoints)
{
    std::size_t capacity = 16;
    while (capacity < expectedPoints * 2)
        capacity *= 2;
    m_slots.assign(capacity, Slot{{0, 0, 0}, kNoPoint});
    m_points.reserve(expectedPoints);
    m_older.reserve(expectedPoints);
}

std::size_t PointWelder::slotOf(const Cell& cell) const
{
    std::uint64_t h = static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(cell.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint64_t>(cell.z) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>(h) & mask;
    while (m_slots[slot].newest != kNoPoint
           && (m_slots[slot].cell.x != cell.x || m_slots[slot].cell.y != cell.y || m_slots[slot].cell.z != cell.z))
        slot = (slot + 1) & mask;
    return slot;
}

std::uint32_t PointWelder::findInCell(const Cell& cell, const Vertex<float>& position) const
{
    std::uint32_t first = kNoPoint;
    for (std::uint32_t point = m_slots[slotOf(cell)].newest; point != kNoPoint; point = m_older[point]) {
        if (isWithinTolerance(m_points[point], position))
            first = point; // the chain runs from newest to oldest
    }
    return first;
}

std::uint32_t PointWelder::weld(const Vertex<float>& position, bool& isNew)
{
    const double coordinates[3] = {position.x, position.y, position.z};
    std::int64_t low[3];
    std::int64_t high[3];
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = cellOf(coordinates[axis] - kSearchMargin);
        high[axis] = cellOf(coordinates[axis] + kSearchMargin);
    }
    std::uint32_t first = kNoPoint;
    for (std::int64_t x = low[0]; x <= high[0]; ++x) {
        for (std::int64_t y = low[1]; y <= high[1]; ++y) {
            for (std::int64_t z = low[2]; z <= high[2]; ++z)
                first = std::min(first, findInCell({x, y, z}, position));
        }
    }
    isNew = first == kNoPoint;
    if (!isNew)
        return first;

    const auto point = static_cast<std::uint32_t>(m_points.size());
    m_points.push_back(position);
    m_older.push_back(kNoPoint);
    insert({cellOf(coordinates[0]), cellOf(coordinates[1]), cellOf(coordinates[2])}, point);
    return point;
}

void PointWelder::insert(const Cell& cell, std::uint32_t point)
{
    if ((m_usedSlots + 1) * 2 > m_slots.size())
        grow();
    Slot& slot = m_slots[slotOf(cell)];
    if (slot.newest == kNoPoint) {
        slot.cell = cell;
        ++m_usedSlots;
    }
    m_older[point] = slot.newest;
    slot.newest = point;
}

void PointWelder::grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{{0, 0, 0}, kNoPoint});
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.newest != kNoPoint)
            m_slots[slotOf(slot.cell)] = slot;
    }
}
