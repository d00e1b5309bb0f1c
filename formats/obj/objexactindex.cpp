/*
 * Numbers keys (a position with its texture coordinate) from 1 in the order they first arrive, and
 * finds exact repeats through a hash table. A miss goes on to a grid of the distinct positions,
 * then along the chain of keys sharing one position, to see whether a near but unequal key is
 * listed. If so, or if a value is not finite, kAbsent comes back and no key is stored, so the
 * caller has to decide another way.
 */
#include "obj/objrecords.h"

#include <cstring>

namespace {

// One position gets at most 65 keys: the 65th is added after a walk of 64, and the next new key
// there gets kAbsent.
constexpr std::size_t kMaxKeysWalkedAtOnePosition = 64;

bool isFinite(const ObjKeyParts& parts)
{
    return std::isfinite(parts.position.x) && std::isfinite(parts.position.y) && std::isfinite(parts.position.z)
           && std::isfinite(parts.textureCoordinate.u) && std::isfinite(parts.textureCoordinate.v);
}

// Compared as the orders compare: -0 equals 0.
bool isEqual(const Vertex<float>& a, const Vertex<float>& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool isEqual(const ObjKeyParts& a, const ObjKeyParts& b)
{
    return isEqual(a.position, b.position) && a.textureCoordinate.u == b.textureCoordinate.u
           && a.textureCoordinate.v == b.textureCoordinate.v;
}

std::uint64_t bitsOf(float value)
{
    // Adding zero turns -0 into 0, so that equal values hash alike.
    const float normal = value + 0.0f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &normal, sizeof bits);
    return bits;
}

} // namespace

ObjExactIndex::ObjExactIndex(std::size_t expectedKeys) : m_positions(kObjMergeTolerance, expectedKeys)
{
    m_slots.assign(halfFullCapacity(expectedKeys, 1024), Slot{kAbsent, 0});
    m_keys.reserve(expectedKeys);
    m_newestAtPosition.reserve(expectedKeys);
    m_olderAtPosition.reserve(expectedKeys);
}

std::uint64_t ObjExactIndex::hashOf(const ObjKeyParts& parts)
{
    const std::uint64_t position = bitsOf(parts.position.x) | bitsOf(parts.position.y) << 32;
    // The 64-bit results of bitsOf let two floats share a word without overlap: x and y, then z
    // and u, with v alone.
    const std::uint64_t rest = bitsOf(parts.position.z) ^ bitsOf(parts.textureCoordinate.u) << 32;
    return mixHashWords(position, rest, bitsOf(parts.textureCoordinate.v));
}

// Probes from the low hash bits to the equal key or the first free slot. The mask needs a
// power-of-two table size, and the loop ends because the table stays at most half full.
std::size_t ObjExactIndex::slotOf(const ObjKeyParts& parts, std::uint64_t hash) const
{
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
        const Slot& candidate = m_slots[slot];
        if (candidate.number == kAbsent || (candidate.hash == tag && isEqual(m_keys[candidate.number - 1], parts)))
            return slot;
    }
}

// True when a listed key agrees with parts within the tolerance without being equal; else
// positionNumber is the index of parts' position among the distinct ones, or kNone.
bool ObjExactIndex::agreesWithoutEquality(const ObjKeyParts& parts, const PositionGrid::Place& place,
                                          std::uint32_t& positionNumber) const
{
    bool agrees = false;
    positionNumber = PositionGrid::kNone;
    m_positions.forEachNear(place, parts.position, [&](std::uint32_t near) {
        // Keys in a chain share their position, so the newest stands for it. A near but different
        // position decides without a look at texture coordinates.
        if (!isEqual(m_keys[m_newestAtPosition[near]].position, parts.position)) {
            agrees = true;
            return;
        }
        positionNumber = near;
        std::size_t walked = 0;
        // The caller has already ruled out an equal key, so a match within the tolerance here is
        // an unequal one.
        for (std::uint32_t key = m_newestAtPosition[near]; key != PositionGrid::kNone && !agrees;
             key = m_olderAtPosition[key]) {
            const UV<float>& uv = m_keys[key].textureCoordinate;
            if (std::fabs(uv.u - parts.textureCoordinate.u) <= kObjMergeTolerance
                && std::fabs(uv.v - parts.textureCoordinate.v) <= kObjMergeTolerance)
                agrees = true;
            // A position shared by very many texture coordinates would make this walk
            // quadratic; the ordered map takes over instead, which is exact by definition.
            if (++walked > kMaxKeysWalkedAtOnePosition)
                agrees = true;
        }
    });
    return agrees;
}

std::uint32_t ObjExactIndex::findOrAdd(const ObjKeyParts& parts)
{
    const std::uint64_t hash = hashOf(parts);
    std::size_t slot = slotOf(parts, hash);
    if (m_slots[slot].number != kAbsent)
        return m_slots[slot].number;
    if (!isFinite(parts))
        return kAbsent;
    const PositionGrid::Place place = m_positions.placeOf(parts.position);
    std::uint32_t positionNumber = PositionGrid::kNone;
    if (agreesWithoutEquality(parts, place, positionNumber))
        return kAbsent;
    const auto key = static_cast<std::uint32_t>(m_keys.size());
    if (positionNumber == PositionGrid::kNone) {
        positionNumber = m_positions.add(place, parts.position);
        m_newestAtPosition.push_back(PositionGrid::kNone);
    }
    // Links the key in front of its position's chain: with keys 0 and 3 there, newest is 3,
    // older[3] is 0 and older[0] is kNone.
    m_olderAtPosition.push_back(m_newestAtPosition[positionNumber]);
    m_newestAtPosition[positionNumber] = key;
    m_keys.push_back(parts);

    // The new key already counts: with 1024 slots, the 513th doubles the table. The slot found
    // before then no longer applies.
    if (m_keys.size() * 2 > m_slots.size()) {
        grow();
        slot = slotOf(parts, hash);
    }
    m_slots[slot] = Slot{key + 1, static_cast<std::uint32_t>(hash >> 32)};
    return key + 1;
}

void ObjExactIndex::grow()
{
    std::vector<Slot> old(m_slots.size() * 2, Slot{kAbsent, 0});
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.number != kAbsent) {
            // The hash is computed anew because a slot keeps only its high half, while the low
            // bits choose the place.
            const ObjKeyParts& parts = m_keys[slot.number - 1];
            m_slots[slotOf(parts, hashOf(parts))] = slot;
        }
    }
}
