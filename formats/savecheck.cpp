/*
 * Walks a model's meshes in order and stops at the first rule broken, returning a message that
 * starts with the mesh's label. The two checks are independent and leave the model unchanged, so
 * either can run alone.
 */
#include "savecheck.h"

#include "names.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFinite(const Vertex<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool isFinite(const UV<float>& uv)
{
    return std::isfinite(uv.u) && std::isfinite(uv.v);
}

} // namespace

std::string meshLabel(int index, const Mesh& mesh)
{
    return "mesh " + std::to_string(index + 1) + " [" + printableName(mesh.getName()) + "]";
}

// Each mesh passes through all the rules before the next one is looked at, so a bad texture
// coordinate in mesh 1 is reported ahead of too many vertices in mesh 2.
std::string geometrySaveProblem(const KXM& model)
{
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        if (mesh.vertexCount() > kMaxMeshVertices)
            return meshLabel(i, mesh) + " has more than 65536 vertices";
        const std::size_t count = mesh.vertexCount();
        for (const TriangleIndices& t : mesh.getIndices()) {
            // Indices start at 0: with 3 vertices, index 3 is refused, and with none every
            // triangle is.
            if (t.a >= count || t.b >= count || t.c >= count)
                return meshLabel(i, mesh) + " has a triangle index past its vertices";
        }
        const auto& vertices = mesh.getVertices();
        // The lambda lets the argument's type pick the isFinite overload, which the bare name
        // could not do here.
        if (!std::all_of(vertices.begin(), vertices.end(), [](const auto& v) { return isFinite(v); }))
            return meshLabel(i, mesh) + " has a position that is not a finite number";
        for (const Mesh::TextureArray& set : mesh.getTextureArrays()) {
            if (!std::all_of(set.begin(), set.end(), [](const auto& uv) { return isFinite(uv); }))
                return meshLabel(i, mesh) + " has a texture coordinate that is not a finite number";
        }
    }
    return {};
}

std::string meshNameSaveProblem(const KXM& model)
{
    for (int i = 0; i < model.meshCount(); ++i) {
        if (!isValidName(model.getMesh(i).getName()))
            return meshLabel(i, model.getMesh(i)) + " has a name that is not a valid name";
    }
    return {};
}
