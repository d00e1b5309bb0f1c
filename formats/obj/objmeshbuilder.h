#pragma once

#include "mesh.h"
#include "obj/objrecords.h"
#include "obj/objstablelist.h"

#include <cstdint>
#include <string>
#include <vector>

using ObjPositions = ObjStableList<Vertex<float>>::View;
using ObjTextureCoordinates = ObjStableList<UV<float>>::View;

// For each file position, the texture coordinate and vertex number of the last corner at it,
// marked with the object that met it. The objects one thread builds share it, so that none
// has to clear a table as long as the file's list of positions.
class ObjLastCorners {
public:
    struct Corner {
        std::uint32_t object;
        std::uint32_t textureCoordinate;
        std::uint32_t number;
    };
    // Starts a new object: every entry counts as unseen for it.
    std::uint32_t startObject() { return ++m_object; }
    // The entry of the 1-based position, growing the table to positionCount entries first.
    Corner& at(std::uint32_t position, std::size_t positionCount)
    {
        if (m_corners.size() < positionCount)
            m_corners.resize(positionCount, Corner{0, 0, 0});
        return m_corners[position - 1];
    }
    // How many different positions the faces use: a mesh has at least so many vertices, and
    // mostly about so many.
    std::size_t countPositions(const std::vector<ObjFace>& faces, std::size_t positionCount);

private:
    std::vector<Corner> m_corners;
    std::uint32_t m_object = 0;
};

// One object's meshes, built face by face in the reader's order: corners that name the same
// file entries, or entries that the corner order takes as equal, share a vertex. Each corner is
// welded as its face is added, so no face list is kept beyond the run being added. An object
// that needs more than kMaxMeshVertices vertices goes on in a new part, as a mesh of its own,
// from the face that does not fit: its parts hold its faces whole and in order.
class ObjMeshBuilder {
public:
    // Room for expectedVertices vertices is made at once.
    ObjMeshBuilder(std::size_t expectedVertices, ObjLastCorners& lastCorners);

    // A triangle whose indices point into the file's shared lists (checked by the reader).
    void addFace(const ObjFace& face, const ObjPositions& positions, const ObjTextureCoordinates& textureCoordinates);
    // The parts built so far: one mesh named name, or for an object of several parts, each
    // named as its part ("name.1", "name.2", ...).
    std::vector<Mesh> takeMeshes(const std::string& name);

private:
    // False, adding nothing, when the face needs more vertices than the part has room for.
    bool addFaceToPart(const ObjFace& face, const ObjPositions& positions, const ObjTextureCoordinates& textureCoordinates);
    void finishPart();

    std::vector<Mesh> m_parts;
    Mesh m_mesh;
    Mesh::TextureArray m_textureCoordinates;
    VertexWelder m_welder;
    // Corners that name the same file entries are the same vertex: the vertex of the last one
    // at each position is kept while the welder repeats its vertices.
    ObjLastCorners& m_lastCorners;
    std::uint32_t m_object;
};
