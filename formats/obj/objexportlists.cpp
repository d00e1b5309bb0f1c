#include "obj/objexportlists.h"

#include "obj/objrecords.h"

#include <cassert>
#include <cmath>

namespace {

bool isFinite(const Vertex<float>& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z);
}

// The lists' values are welded as positions.
constexpr float kTolerance = kObjWeldRule.positionTolerance;

bool isNear(const Vertex<float>& a, const Vertex<float>& b)
{
    return std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance
           && std::fabs(a.z - b.z) <= kTolerance;
}

WeldCorner cornerOf(const Vertex<float>& value)
{
    return {value, {0.0f, 0.0f}};
}

} // namespace

std::size_t ObjModelCorners::vertexTotal() const
{
    std::size_t total = 0;
    for (const Mesh& mesh : m_meshes)
        total += mesh.vertexCount();
    return total;
}

ObjExportList::ObjExportList(const ObjModelCorners& corners, Values values, std::size_t expectedEntries)
    : m_corners(corners), m_values(values), m_axis(kTolerance)
{
    // Up to three quarters full: the slots' hash bits keep the longer runs in a cache line or two.
    std::size_t slots = 1024;
    while (slots * 3 < expectedEntries * 4)
        slots *= 2;
    m_slots.assign(slots, Slot{kNone, 0});
    m_references.reserve(expectedEntries);
}

ObjExportList::Numbered ObjExportList::numberOf(std::uint32_t reference, const Vertex<float>& value)
{
    // A value that is not a finite number is near nothing: the ordered welder decides.
    if (m_welder != nullptr || !isFinite(value))
        return numberByWelder(reference, value);
    const std::uint32_t hash = hashOf(value);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    for (; m_slots[slot].entry != kNone; slot = (slot + 1) & mask) {
        const Slot& held = m_slots[slot];
        if (held.hash == hash && valueAt(m_references[held.entry]) == value)
            return {held.entry + 1, false};
    }
    if (hasNearEntry(value))
        return numberByWelder(reference, value);
    return {add(reference, hash, slot) + 1, true};
}

void ObjExportList::prefetch(const Vertex<float>& value) const
{
    // A table that fits in the cache stays there: its value's hash would cost more than the
    // load it starts.
    constexpr std::size_t kCachedSlots = std::size_t{1} << 15;
    if (m_welder == nullptr && m_slots.size() > kCachedSlots)
        __builtin_prefetch(&m_slots[hashOf(value) & (m_slots.size() - 1)]);
}

std::uint32_t ObjExportList::hashOf(const Vertex<float>& value) const
{
    return hashOf(m_axis.cellOf(value.x), m_axis.cellOf(value.y), m_axis.cellOf(value.z));
}

std::uint32_t ObjExportList::hashOf(std::int64_t x, std::int64_t y, std::int64_t z)
{
    const std::uint64_t hash
        = mixHashWords(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y), static_cast<std::uint64_t>(z));
    return static_cast<std::uint32_t>(hash >> 32);
}

// A slot of another cell whose hash bits are the same is looked at too: an entry near the
// value is near whichever cell it lies in.
bool ObjExportList::hasNearEntry(const Vertex<float>& value) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::int64_t x = m_axis.lowestNear(value.x); x <= m_axis.highestNear(value.x); ++x) {
        for (std::int64_t y = m_axis.lowestNear(value.y); y <= m_axis.highestNear(value.y); ++y) {
            for (std::int64_t z = m_axis.lowestNear(value.z); z <= m_axis.highestNear(value.z); ++z) {
                const std::uint32_t hash = hashOf(x, y, z);
                for (std::size_t slot = hash & mask; m_slots[slot].entry != kNone; slot = (slot + 1) & mask) {
                    const Slot& held = m_slots[slot];
                    if (held.hash == hash && isNear(valueAt(m_references[held.entry]), value))
                        return true;
                }
            }
        }
    }
    return false;
}

// Adds an entry at the free slot that ends the run of its hash.
std::uint32_t ObjExportList::add(std::uint32_t reference, std::uint32_t hash, std::size_t slot)
{
    const auto entry = static_cast<std::uint32_t>(m_references.size());
    m_references.push_back(reference);
    if ((m_references.size()) * 4 > m_slots.size() * 3) {
        grow();
        const std::size_t mask = m_slots.size() - 1;
        for (slot = hash & mask; m_slots[slot].entry != kNone; slot = (slot + 1) & mask) {
        }
    }
    m_slots[slot] = Slot{entry, hash};
    return entry;
}

void ObjExportList::grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{kNone, 0});
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& held : old) {
        if (held.entry == kNone)
            continue;
        std::size_t slot = held.hash & mask;
        while (m_slots[slot].entry != kNone)
            slot = (slot + 1) & mask;
        m_slots[slot] = held;
    }
}

ObjExportList::Numbered ObjExportList::numberByWelder(std::uint32_t reference, const Vertex<float>& value)
{
    if (m_welder == nullptr) {
        // No two entries so far are near each other: the welder numbers them as they are.
        m_welder = std::make_unique<VertexWelder>(kObjWeldRule, m_references.size());
        for (std::uint32_t entry = 0; entry < m_references.size(); ++entry) {
            [[maybe_unused]] const VertexWelder::Weld weld = m_welder->weld(cornerOf(valueAt(m_references[entry])));
            assert(weld.isNew && weld.vertex == entry);
        }
        std::vector<Slot>().swap(m_slots);
    }
    const VertexWelder::Weld weld = m_welder->weld(cornerOf(value));
    assert(!m_welder->repeatsVertices());
    if (weld.isNew)
        m_references.push_back(reference);
    return {weld.vertex + 1, weld.isNew};
}
