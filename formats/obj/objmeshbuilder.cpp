/*
 * Welds the triangles of one object into meshes of at most kMaxMeshVertices vertices. A corner is
 * looked up first in the shared table of last corners, then in the welder, and adds a vertex only
 * if the welder finds it new. A face that does not fit closes the current part and opens the next.
 * Object numbers make old table entries stale, so each part must draw a new one together with its
 * new welder.
 */
#include "obj/objmeshbuilder.h"

#include "geometry/meshparts.h"

#include <limits>

ObjMeshBuilder::ObjMeshBuilder(std::size_t expectedVertices, ObjLastCorners& lastCorners)
    : m_welder(kObjWeldRule, expectedVertices), m_lastCorners(lastCorners), m_object(lastCorners.startObject())
{
    m_textureCoordinates.reserve(expectedVertices);
}

std::size_t ObjLastCorners::countPositions(const std::vector<ObjFace>& faces, std::size_t positionCount)
{
    // Counting draws a number of its own, so its marks, which carry no valid vertex number, are
    // never taken for a builder's corners.
    const std::uint32_t object = startObject();
    std::size_t count = 0;
    for (const ObjFace& face : faces) {
        for (const std::uint32_t position : face.position) {
            Corner& last = at(position, positionCount);
            // Adds one only at the first meeting: faces 1 2 3 and 3 2 4 count 3 + 1 = 4.
            count += last.object != object;
            last.object = object;
        }
    }
    return count;
}

void ObjMeshBuilder::addFace(const ObjFace& face, const ObjPositions& positions,
                             const ObjTextureCoordinates& textureCoordinates)
{
    if (addFaceToPart(face, positions, textureCoordinates))
        return;
    finishPart();
    // An empty part has room for any face.
    addFaceToPart(face, positions, textureCoordinates);
}

bool ObjMeshBuilder::addFaceToPart(const ObjFace& face, const ObjPositions& positions,
                                   const ObjTextureCoordinates& textureCoordinates)
{
    std::uint16_t corners[3];
    // The face's new vertices join the mesh only once all three corners fit.
    WeldCorner added[3];
    std::size_t addedCount = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t t = face.textureCoordinate[i];
        // Faces use only the positions read before them, so the table grows with the list.
        ObjLastCorners::Corner& last = m_lastCorners.at(face.position[i], positions.size());
        // The quick way past the welder: same object number, same position and same texture
        // coordinate mean the same vertex. The stored number is one higher than the vertex.
        if (last.object == m_object && last.textureCoordinate == t && m_welder.repeatsVertices()) {
            corners[i] = static_cast<std::uint16_t>(last.number - 1);
            continue;
        }
        // File indices start at 1; a texture coordinate of 0 means the corner has none and gets
        // (0, 0).
        const WeldCorner corner{positions[face.position[i] - 1],
                                t > 0 ? textureCoordinates[t - 1] : UV<float>{0.0f, 0.0f}};
        const VertexWelder::Weld weld = m_welder.weld(corner);
        // Stored before the room check, so an entry may name a vertex that never joins this part;
        // the new object number from finishPart makes it stale.
        last = {m_object, t, weld.vertex + 1};
        if (weld.isNew) {
            // The welder and the table of last corners are left for the next part.
            if (m_mesh.vertexCount() + addedCount == kMaxMeshVertices)
                return false;
            added[addedCount++] = corner;
        }
        corners[i] = static_cast<std::uint16_t>(weld.vertex);
    }
    // The order must stay that of the welds, since the triangle's indices are the welder's vertex
    // numbers.
    for (std::size_t i = 0; i < addedCount; ++i) {
        m_mesh.addVertex(added[i].position);
        m_textureCoordinates.push_back(added[i].uv);
    }
    m_mesh.addTriangle({corners[0], corners[1], corners[2]});
    return true;
}

void ObjMeshBuilder::finishPart()
{
    m_mesh.addTextureArray(std::move(m_textureCoordinates));
    m_mesh.updateBounds();
    m_parts.push_back(std::move(m_mesh));
    m_mesh = Mesh();
    m_textureCoordinates = Mesh::TextureArray();
    // Vertex numbers start afresh with the empty mesh, so the welder must forget the old part's.
    m_welder = VertexWelder(kObjWeldRule, kMaxMeshVertices);
    m_object = m_lastCorners.startObject();
}

std::vector<Mesh> ObjMeshBuilder::takeMeshes(const std::string& name)
{
    // Closes the part in progress even if it holds no faces, so the result has at least one mesh.
    finishPart();
    std::vector<Mesh> parts = std::move(m_parts);
    for (Mesh& part : parts)
        part.setName(name);
    if (parts.size() > 1) {
        for (std::size_t k = 0; k < parts.size(); ++k)
            parts[k].setName(meshPartName(parts[k], 0, k + 1, std::numeric_limits<std::size_t>::max()));
    }
    return parts;
}
