/*
 * Welds the corners of one object's faces into a mesh with 16-bit indices. addFace first tries the
 * shared table of last corners, then the welder, and appends a vertex only for a corner the welder
 * reports as new; takeMesh then moves the result out, so it is called once, at the end.
 */
#include "obj/objmeshbuilder.h"

ObjMeshBuilder::ObjMeshBuilder(std::size_t expectedVertices, ObjLastCorners& lastCorners)
    : m_welder(kObjWeldRule, expectedVertices), m_lastCorners(lastCorners), m_object(lastCorners.startObject())
{
    m_textureCoordinates.reserve(expectedVertices);
}

std::size_t ObjLastCorners::countPositions(const std::vector<ObjFace>& faces, std::size_t positionCount)
{
    // Counting takes an object number of its own, so a builder made afterwards sees these entries
    // as unseen.
    const std::uint32_t object = startObject();
    std::size_t count = 0;
    for (const ObjFace& face : faces) {
        for (const std::uint32_t position : face.position) {
            Corner& last = at(position, positionCount);
            // Only the first meeting adds one: faces 1 2 3 and 1 3 4 give 4.
            count += last.object != object;
            last.object = object;
        }
    }
    return count;
}

void ObjMeshBuilder::addFace(const ObjFace& face, const ObjPositions& positions,
                             const ObjTextureCoordinates& textureCoordinates)
{
    if (m_tooManyVertices)
        return;
    std::uint16_t corners[3];
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t t = face.textureCoordinate[i];
        // Faces use only the positions read before them, so the table grows with the list.
        ObjLastCorners::Corner& last = m_lastCorners.at(face.position[i], positions.size());
        if (last.object == m_object && last.textureCoordinate == t && m_welder.repeatsVertices()) {
            // The table holds the vertex number plus one.
            corners[i] = static_cast<std::uint16_t>(last.number - 1);
            continue;
        }
        const WeldCorner corner{positions[face.position[i] - 1],
                                t > 0 ? textureCoordinates[t - 1] : UV<float>{0.0f, 0.0f}};
        const VertexWelder::Weld weld = m_welder.weld(corner);
        last = {m_object, t, weld.vertex + 1};
        if (weld.isNew) {
            // Checked before adding, so exactly kMaxMeshVertices vertices still fit.
            if (m_mesh.vertexCount() == kMaxMeshVertices) {
                m_tooManyVertices = true;
                return;
            }
            m_mesh.addVertex(corner.position);
            // Kept in step with the mesh's vertices, one entry for each.
            m_textureCoordinates.push_back(corner.uv);
        }
        corners[i] = static_cast<std::uint16_t>(weld.vertex);
    }
    m_mesh.addTriangle({corners[0], corners[1], corners[2]});
}

Mesh ObjMeshBuilder::takeMesh(const std::string& name)
{
    m_mesh.addTextureArray(std::move(m_textureCoordinates));
    m_mesh.setName(name);
    m_mesh.updateBounds();
    return std::move(m_mesh);
}
