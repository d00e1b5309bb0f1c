/*
 * Cuts a mesh into runs of triangles that fit a record and renumbers each run's vertices from 0.
 * meshParts walks the triangles once and keeps only ranges and counts; meshPartLists later replays
 * the numbering over one part to get its lists. Both number through PartNumbering, so a part of a
 * cut mesh yields as many vertices as were counted for it.
 */
#include "geometry/meshparts.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr std::size_t kUnplaced = static_cast<std::size_t>(-1);

// Numbers vertices in the order triangles first use them, one part at a time; the slots of a
// closed part are cleared through its own list, so a part costs its size, not the mesh's.
class PartNumbering {
public:
    explicit PartNumbering(std::size_t vertexCount) : m_slots(vertexCount, kUnplaced) {}

    // Counts without placing, so that the caller can still close the part first. A vertex repeated
    // within the triangle counts once: (5, 5, 7) with neither placed gives 2.
    std::size_t newVerticesOf(const TriangleIndices& t) const
    {
        const bool a = isNew(t.a);
        const bool b = isNew(t.b) && t.b != t.a;
        const bool c = isNew(t.c) && t.c != t.a && t.c != t.b;
        return std::size_t(a) + std::size_t(b) + std::size_t(c);
    }

    TriangleIndices place(const TriangleIndices& t) { return {slotOf(t.a), slotOf(t.b), slotOf(t.c)}; }

    std::size_t count() const { return m_placed.size(); }
    std::vector<std::size_t> takePlaced()
    {
        // Clearing needs the list, so it is moved out last; the move leaves it empty and the next
        // part numbers from 0.
        for (const std::size_t vertex : m_placed)
            m_slots[vertex] = kUnplaced;
        return std::move(m_placed);
    }

private:
    bool isNew(std::uint16_t vertex) const { return m_slots[vertex] == kUnplaced; }

    std::uint16_t slotOf(std::uint16_t vertex)
    {
        if (m_slots[vertex] == kUnplaced) {
            m_slots[vertex] = m_placed.size();
            m_placed.push_back(vertex);
        }
        // Fits, as 16-bit vertex numbers allow at most 65536 slots, 0 to 65535.
        return static_cast<std::uint16_t>(m_slots[vertex]);
    }

    std::vector<std::size_t> m_slots;
    std::vector<std::size_t> m_placed;
};

bool fitsOneRecord(const Mesh& mesh, std::size_t recordLimit)
{
    return mesh.vertexCount() <= recordLimit && mesh.faceCount() <= recordLimit;
}

} // namespace

std::vector<MeshPart> meshParts(const Mesh& mesh, std::size_t recordLimit)
{
    assert(recordLimit >= 3);
    if (fitsOneRecord(mesh, recordLimit))
        return {MeshPart{0, mesh.faceCount(), mesh.vertexCount()}};
    std::vector<MeshPart> parts;
    PartNumbering numbering(mesh.vertexCount());
    MeshPart part;
    const std::vector<TriangleIndices>& triangles = mesh.getIndices();
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        // With recordLimit 4, (0, 1, 2) and (2, 1, 3) fill a part with 4 vertices; (3, 4, 5) would
        // add 2 more, so it opens the next part, where vertex 3 is numbered again.
        if (part.triangleCount == recordLimit || numbering.count() + numbering.newVerticesOf(triangles[i]) > recordLimit) {
            part.vertexCount = numbering.takePlaced().size();
            parts.push_back(part);
            part = MeshPart{i, 0, 0};
        }
        numbering.place(triangles[i]);
        ++part.triangleCount;
    }
    // The last part is still open here; a mesh with too many vertices but no triangles gives one
    // empty part.
    part.vertexCount = numbering.count();
    parts.push_back(part);
    return parts;
}

MeshPartLists meshPartLists(const Mesh& mesh, const MeshPart& part)
{
    const std::vector<TriangleIndices>& triangles = mesh.getIndices();
    MeshPartLists lists;
    PartNumbering numbering(mesh.vertexCount());
    lists.triangles.reserve(part.triangleCount);
    for (std::size_t i = part.firstTriangle; i < part.firstTriangle + part.triangleCount; ++i)
        lists.triangles.push_back(numbering.place(triangles[i]));
    lists.vertices = numbering.takePlaced();
    return lists;
}

std::string meshPartName(const Mesh& mesh, int meshIndex, std::size_t part, std::size_t maxLength)
{
    const std::string suffix = '.' + std::to_string(part);
    assert(suffix.size() < maxLength);
    const std::string base = mesh.getName().empty() ? "mesh" + std::to_string(meshIndex + 1) : mesh.getName();
    // Only the base is cut, so the part number survives: LONGNAME, part 12, in 10 bytes gives
    // LONGNAM.12.
    return base.substr(0, maxLength - suffix.size()) + suffix;
}
