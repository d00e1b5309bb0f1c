/*
 * Edits the geometry of one mesh in place and checks it after loading. Positions and connectors
 * move together, while the stored bounds are either scaled along with them or rebuilt from the
 * vertices. Mirroring takes its plane from a given point or from the stored bounds, so
 * mirrorAboutCentre() relies on those being current. prepareAfterLoad() tests the vertices first,
 * then the triangles, the animation count and the texture-coordinate sets, and reports the first
 * failure.
 */
#include "mesh.h"

#include "names.h"

#include <algorithm>
#include <cmath>

Mesh::Mesh() = default;

Mesh::~Mesh() = default;

void Mesh::setName(const std::string& newName)
{
    if (isValidName(newName))
        name = newName;
}

void Mesh::clear()
{
    name.clear();
    vertices.clear();
    textureArrays.clear();
    indices.clear();
    connectors.clear();
    m_teamColours = false;
    m_gameData = {};
}

void Mesh::scale(float sx, float sy, float sz)
{
    for (Vertex<float>& vertex : vertices) {
        vertex.x *= sx;
        vertex.y *= sy;
        vertex.z *= sz;
    }
    for (KXMConnector& connector : connectors) {
        connector.x *= sx;
        connector.y *= sy;
        connector.z *= sz;
    }
    // Not recomputed: after a negative factor the stored minimum lies above the maximum,
    // which boundsCentre() does not mind.
    for (Vertex<float>* bound : {&boundsMin, &boundsMax}) {
        bound->x *= sx;
        bound->y *= sy;
        bound->z *= sz;
    }
}

// Exchanging two corners turns the face round while a stays the first corner; a second call
// restores the original order.
void Mesh::reverseWindings()
{
    for (TriangleIndices& triangle : indices)
        std::swap(triangle.b, triangle.c);
}

void Mesh::mirrorAbout(const Vertex<float>& point, int axis)
{
    // Reflects one coordinate and leaves the other two: with the plane at x = 2, a point at x = 5
    // goes to 4 - 5 = -1.
    auto mirrorComponent = [axis, &point](float& x, float& y, float& z) {
        if (axis == MeshAxisX)
            x = 2.0f * point.x - x;
        else if (axis == MeshAxisY)
            y = 2.0f * point.y - y;
        else
            z = 2.0f * point.z - z;
    };
    for (Vertex<float>& vertex : vertices)
        mirrorComponent(vertex.x, vertex.y, vertex.z);
    for (KXMConnector& connector : connectors)
        mirrorComponent(connector.x, connector.y, connector.z);
    // A reflection flips the orientation of every triangle, so the corner order is swapped to keep
    // the faces pointing the same way relative to the surface.
    reverseWindings();
    updateBounds();
}

void Mesh::mirrorAboutCentre(int axis)
{
    // The centre is computed into a temporary before the call, so rebuilding the bounds in
    // mirrorAbout() cannot shift the plane.
    mirrorAbout(boundsCentre(), axis);
}

Vertex<float> Mesh::boundsCentre() const
{
    return {(boundsMin.x + boundsMax.x) * 0.5f, (boundsMin.y + boundsMax.y) * 0.5f,
            (boundsMin.z + boundsMax.z) * 0.5f};
}

void Mesh::updateBounds()
{
    if (vertices.empty()) {
        boundsMin = {0.0f, 0.0f, 0.0f};
        boundsMax = {0.0f, 0.0f, 0.0f};
        return;
    }
    // Starting from a real vertex rather than from zero keeps the origin out of the box when the
    // mesh lies wholly to one side of it.
    boundsMin = vertices.front();
    boundsMax = vertices.front();
    for (const Vertex<float>& vertex : vertices) {
        boundsMin.x = std::min(boundsMin.x, vertex.x);
        boundsMin.y = std::min(boundsMin.y, vertex.y);
        boundsMin.z = std::min(boundsMin.z, vertex.z);
        boundsMax.x = std::max(boundsMax.x, vertex.x);
        boundsMax.y = std::max(boundsMax.y, vertex.y);
        boundsMax.z = std::max(boundsMax.z, vertex.z);
    }
}

bool Mesh::isValid() const
{
    if (!isValidName(name))
        return false;
    const std::size_t count = vertices.size();
    // A mesh without triangles passes, even when it has no vertices either.
    return std::all_of(indices.begin(), indices.end(), [count](const TriangleIndices& t) {
        return t.a < count && t.b < count && t.c < count;
    });
}

bool Mesh::prepareAfterLoad(std::string& reason)
{
    // Exactly 65,536 vertices are allowed, since the highest index is then 65,535, the largest
    // 16-bit value.
    if (vertices.size() > kMaxMeshVertices) {
        reason = "has " + std::to_string(vertices.size()) + " vertices, more than the "
                 + std::to_string(kMaxMeshVertices) + " that 16-bit indices can address";
        return false;
    }
    const std::size_t count = vertices.size();
    // A position that is no number places nothing anywhere: the view would show the model as
    // nothing at all.
    const auto notFinite = std::find_if(vertices.begin(), vertices.end(), [](const Vertex<float>& v) {
        return !std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z);
    });
    if (notFinite != vertices.end()) {
        reason = "has vertex " + std::to_string(notFinite - vertices.begin()) + " at a position that is not a finite number";
        return false;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const TriangleIndices& t = indices[i];
        for (const std::uint16_t index : {t.a, t.b, t.c}) {
            if (index >= count) {
                reason = "triangle " + std::to_string(i) + " uses vertex " + std::to_string(index)
                         + " of " + std::to_string(count);
                return false;
            }
        }
    }
    // The animation entries run parallel to the triangles, so a partial list could not be matched
    // to them.
    const std::size_t animations = m_gameData.triangleAnimations.size();
    if (animations != 0 && animations != indices.size()) {
        reason = "has texture animation for " + std::to_string(animations) + " triangles of "
                 + std::to_string(indices.size());
        return false;
    }
    // Added before the size check so that the new set goes through it too; for a mesh without
    // vertices the set exists but is empty.
    if (textureArrays.empty())
        textureArrays.emplace_back(count, UV<float>{0.0f, 0.0f});
    for (std::size_t set = 0; set < textureArrays.size(); ++set) {
        if (textureArrays[set].size() != count) {
            reason = "texture-coordinate set " + std::to_string(set) + " has "
                     + std::to_string(textureArrays[set].size()) + " entries for "
                     + std::to_string(count) + " vertices";
            return false;
        }
    }
    return true;
}
