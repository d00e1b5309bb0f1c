#pragma once

#include "geometry.h"
#include "geometry/positiongrid.h"
#include "geometry/vertexwelder.h"
#include "mesh.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The de-duplicated lists of the OBJ export, kept small: an entry is the reference of the
// corner that first had it, its value is read from the model whenever it is compared.

// The model's vertices under 32-bit references: the mesh's index above the vertex's 16 bits.
class ObjModelCorners {
public:
    explicit ObjModelCorners(const std::vector<Mesh>& meshes) : m_meshes(meshes)
    {
        assert(meshes.size() <= kMeshesReferenced);
    }

    static std::uint32_t referenceOf(std::size_t mesh, std::uint16_t vertex)
    {
        return static_cast<std::uint32_t>(mesh) << 16 | vertex;
    }
    std::size_t vertexTotal() const;
    Vertex<float> position(std::uint32_t reference) const { return meshOf(reference).getVertices()[reference & 0xffff]; }
    Vertex<float> textureCoordinate(std::uint32_t reference) const
    {
        return listedTextureCoordinate(meshOf(reference).getTextureArrays().front()[reference & 0xffff]);
    }
    // A texture coordinate as the export writes it (v counted from the top) and lists it: as
    // the position (u, v, 0).
    static Vertex<float> listedTextureCoordinate(const UV<float>& uv) { return {uv.u, 1.0f - uv.v, 0.0f}; }

private:
    static constexpr std::size_t kMeshesReferenced = std::size_t{1} << 16;
    static_assert(kMaxModelMeshes <= kMeshesReferenced, "every model that may be saved has its references");

    const Mesh& meshOf(std::uint32_t reference) const { return m_meshes[reference >> 16]; }

    const std::vector<Mesh>& m_meshes;
};

// One list of the export, numbered from 1 in the order of the corners that bring new entries:
// entries are welded as the OBJ reader's rule welds a corner with no texture coordinate.
//
// Exactly equal values are found by a hash of the grid cell they lie in (-0 and 0 are equal),
// which answers while no entry lies within the tolerance of a new value without being equal
// to it. From the first such value on the rule's ordered welder answers: it is handed the
// entries so far in order, which it numbers as they are, and then the rest.
class ObjExportList {
public:
    enum class Values { kPositions, kTextureCoordinates };
    struct Numbered {
        std::uint32_t number;
        bool isNew;
    };

    // Room for expectedEntries entries is made at once.
    ObjExportList(const ObjModelCorners& corners, Values values, std::size_t expectedEntries);

    // The number of a corner's value (the corner's reference and its value in this list); a
    // new number is its entry's.
    Numbered numberOf(std::uint32_t reference, const Vertex<float>& value);
    // Starts loading what numbering the value soon after looks at first.
    void prefetch(const Vertex<float>& value) const;
    // While true, numbering an equal value again gives the same number.
    bool repeatsNumbers() const { return m_welder == nullptr; }

    std::size_t size() const { return m_references.size(); }
    // The value of the entry numbered number.
    Vertex<float> valueOf(std::uint32_t number) const { return valueAt(m_references[number - 1]); }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // One entry; the entries of a cell lie in the run of slots from the cell's hash on.
    struct Slot {
        // The entry's number - 1; kNone marks a free slot.
        std::uint32_t entry;
        // 32 bits of the cell's hash: they place the slot too, so that growing reads no value.
        std::uint32_t hash;
    };

    Vertex<float> valueAt(std::uint32_t reference) const
    {
        return m_values == Values::kPositions ? m_corners.position(reference) : m_corners.textureCoordinate(reference);
    }
    std::uint32_t hashOf(const Vertex<float>& value) const;
    static std::uint32_t hashOf(std::int64_t x, std::int64_t y, std::int64_t z);
    bool hasNearEntry(const Vertex<float>& value) const;
    std::uint32_t add(std::uint32_t reference, std::uint32_t hash, std::size_t slot);
    void grow();
    Numbered numberByWelder(std::uint32_t reference, const Vertex<float>& value);

    const ObjModelCorners& m_corners;
    Values m_values;
    GridAxis m_axis;
    // The corner that brought each entry, by number - 1.
    std::vector<std::uint32_t> m_references;
    std::vector<Slot> m_slots;
    // Set once the ordered rule decides; the slots are not kept then.
    std::unique_ptr<VertexWelder> m_welder;
};

// The export's position and texture-coordinate lists.
class ObjExportLists {
public:
    explicit ObjExportLists(const ObjModelCorners& corners)
        // Positions are mostly a vertex's own. Texture coordinates are often shared far more
        // (one map over many objects), and room for every vertex would be zeroed in full for
        // a few entries: they make room as they grow.
        : m_positions(corners, ObjExportList::Values::kPositions, corners.vertexTotal()),
          m_textureCoordinates(corners, ObjExportList::Values::kTextureCoordinates, 0)
    {
    }

    ObjExportList& positions() { return m_positions; }
    ObjExportList& textureCoordinates() { return m_textureCoordinates; }
    bool repeatsNumbers() const { return m_positions.repeatsNumbers() && m_textureCoordinates.repeatsNumbers(); }

private:
    ObjExportList m_positions;
    ObjExportList m_textureCoordinates;
};

// One mesh's corners as numbers into the export's lists, kept small while the lists are
// written: a pair per vertex while the lists repeat numbers, and a pair per corner from the
// first corner asked after they stopped (the lists then answer each corner anew).
struct ObjCornerNumbers {
    struct Pair {
        std::uint32_t position = 0; // 0: not asked yet
        std::uint32_t textureCoordinate = 0;
    };
    std::vector<Pair> byVertex;
    // The corners (three per triangle, in order) before this one take byVertex.
    std::size_t cornersByVertex = 0;
    std::vector<Pair> byCorner;
};
