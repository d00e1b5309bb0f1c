/*
 * Holds the model's mesh list, texture names and game data, and applies geometry operations to one
 * mesh or to all of them. The operations share one selector scheme: an index past the end is
 * turned away first, a valid index handles that mesh and returns, and a negative one falls through
 * to the loop. Mirroring is built from the scaling, winding and centre functions here or passed on
 * to the meshes.
 */
#include "kxm.h"

#include "names.h"

#include <algorithm>

namespace {

constexpr KXMMaterial kDefaultMaterial = {
    {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f}, 10.0f,
};

} // namespace

KXM::KXM() : materials{kDefaultMaterial} {}

KXM::~KXM() = default;

const Mesh& KXM::getMesh(int index) const
{
    // A negative index turns into a huge unsigned value in the cast, so at() throws for it too.
    return meshes.at(static_cast<std::size_t>(index));
}

Mesh& KXM::getMesh(int index)
{
    return meshes.at(static_cast<std::size_t>(index));
}

void KXM::addMesh(const Mesh& mesh)
{
    meshes.push_back(mesh);
}

void KXM::setMeshes(std::vector<Mesh> newMeshes)
{
    meshes = std::move(newMeshes);
}

void KXM::removeMesh(int index)
{
    if (index < 0 || index >= meshCount())
        return;
    meshes.erase(meshes.begin() + index);
}

void KXM::clear()
{
    meshes.clear();
    textures.clear();
    m_gameData = {};
    // Gives up only this model's share of the layout; copies that hold it keep it alive.
    m_fileLayout.reset();
}

std::string KXM::getTexture(kxm_texture_type_t type) const
{
    // Uses find because operator[] would add an entry for the missing slot and cannot be called on
    // a const map.
    const auto found = textures.find(type);
    return found == textures.end() ? std::string() : found->second;
}

void KXM::setTexture(kxm_texture_type_t type, const std::string& textureName)
{
    textures[type] = textureName;
}

void KXM::clearTextures()
{
    textures.clear();
}

std::string KXM::textureTypeName(kxm_texture_type_t type)
{
    switch (type) {
    case TexDiffuse:
        return "Diffuse";
    case TexTCMask:
        return "TCMask";
    case TexNormalMap:
        return "Normal map";
    case TexSpecularMap:
        return "Specular map";
    }
    return "Unknown!";
}

void KXM::scale(float x, float y, float z, int meshIndex)
{
    if (meshIndex >= meshCount())
        return;
    if (meshIndex >= 0) {
        meshes[meshIndex].scale(x, y, z);
        return;
    }
    for (Mesh& mesh : meshes)
        mesh.scale(x, y, z);
}

void KXM::reverseWindings(int meshIndex)
{
    if (meshIndex >= meshCount())
        return;
    if (meshIndex >= 0) {
        meshes[meshIndex].reverseWindings();
        return;
    }
    for (Mesh& mesh : meshes)
        mesh.reverseWindings();
}

void KXM::mirror(int axis, int meshIndex)
{
    // Relies on the mirror codes running without gaps from 0 to 5, with the three through a centre
    // first.
    if (axis < MirrorXThroughCentre || axis > MirrorZThroughOrigin || meshIndex >= meshCount())
        return;

    if (axis >= MirrorXThroughOrigin) {
        // Through the origin: a negative scale, and the windings turned back so faces keep
        // pointing outwards.
        const float sx = axis == MirrorXThroughOrigin ? -1.0f : 1.0f;
        const float sy = axis == MirrorYThroughOrigin ? -1.0f : 1.0f;
        const float sz = axis == MirrorZThroughOrigin ? -1.0f : 1.0f;
        // Code 4, for example, scales by (1, -1, 1), so (2, 3, 4) goes to (2, -3, 4). Both calls
        // get the same selector, so exactly the scaled meshes have their windings turned.
        scale(sx, sy, sz, meshIndex);
        reverseWindings(meshIndex);
        return;
    }

    if (meshIndex >= 0) {
        // The codes left here, 0 to 2, equal the MeshAxis values and pass through unchanged.
        meshes[meshIndex].mirrorAboutCentre(axis);
        return;
    }
    // Computed once, before any mesh moves, so every mesh is mirrored through the same plane.
    const Vertex<float> centre = boundsCentre();
    for (Mesh& mesh : meshes)
        mesh.mirrorAbout(centre, axis);
}

Vertex<float> KXM::boundsCentre() const
{
    Vertex<float> sum{0.0f, 0.0f, 0.0f};
    if (meshes.empty())
        return sum;
    for (const Mesh& mesh : meshes) {
        const Vertex<float> centre = mesh.boundsCentre();
        sum.x += centre.x;
        sum.y += centre.y;
        sum.z += centre.z;
    }
    // Each mesh weighs the same whatever its size: centres at x 0, 0 and 9 give 3. The early
    // return above keeps this count from being zero.
    const float count = static_cast<float>(meshes.size());
    return {sum.x / count, sum.y / count, sum.z / count};
}

bool KXM::isValid() const
{
    // A model without meshes passes on its diffuse name alone, since all_of is true for an empty
    // range.
    return isValidName(getTexture(TexDiffuse))
           && std::all_of(meshes.begin(), meshes.end(), [](const Mesh& mesh) { return mesh.isValid(); });
}
