#include "threeds/threedsexport.h"

#include "threeds/lib3dsadapter.h"
#include "savecheck.h"

#include <limits>

namespace {

constexpr std::size_t kMaxRecords = std::numeric_limits<std::uint16_t>::max();

// Texture coordinates are written when the first set matches the vertices; a mesh without a
// set is written without them and reads back with (0, 0).
bool hasTexels(const Mesh& mesh)
{
    return mesh.textureArrayCount() > 0 && mesh.getTextureArrays().front().size() == mesh.vertexCount();
}

} // namespace

std::string threeDsSaveProblem(const KXM& model)
{
    const std::string shared = geometrySaveProblem(model);
    if (!shared.empty())
        return shared;
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        if (mesh.vertexCount() > kMaxRecords)
            return meshLabel(i, mesh) + " has more than 65535 vertices, more than a 3DS mesh holds";
        if (mesh.faceCount() > kMaxRecords)
            return meshLabel(i, mesh) + " has more than 65535 triangles, more than a 3DS mesh holds";
        if (mesh.textureArrayCount() > 0 && !hasTexels(mesh))
            return meshLabel(i, mesh) + " has texture coordinates that do not match its vertices";
    }
    return {};
}

bool threeDsKeepsName(const std::string& name)
{
    return name.size() <= 63 && name.find('\0') == std::string::npos;
}

Lib3dsMesh* Mesh::toLib3dsMesh() const
{
    const bool withTexels = hasTexels(*this);
    Lib3dsMeshPtr record = newThreeDsMesh(name, vertices.size(), withTexels, indices.size());
    if (!record)
        return nullptr;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vertex<float>& v = vertices[i];
        setThreeDsPoint(*record, i, {v.x, v.z, v.y});
        if (withTexels) {
            const UV<float>& uv = textureArrays.front()[i];
            setThreeDsTexel(*record, i, {uv.u, 1.0f - uv.v});
        }
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const TriangleIndices& t = indices[i];
        setThreeDsFace(*record, i, {t.c, t.b, t.a});
    }
    return record.release();
}

bool KXM::exportTo3DS(std::ostream& out) const
{
    // lib3ds would write the 16-bit counts cut short and every record after them.
    if (!threeDsSaveProblem(*this).empty())
        return false;
    const Lib3dsFilePtr file = newThreeDsFile();
    if (!file)
        return false;
    addThreeDsMaterial(*file, "default", getTexture(TexDiffuse));
    // The meshes get their lists one at a time while lib3ds writes.
    std::vector<Lib3dsMeshPtr> records;
    records.reserve(meshes.size());
    for (const Mesh& mesh : meshes) {
        records.push_back(newThreeDsMesh(mesh.getName(), 0, false, 0));
        if (!records.back())
            return false;
    }
    appendThreeDsMeshes(*file, std::move(records));
    const auto lists = [this](std::size_t index) { return Lib3dsMeshPtr(getMesh(static_cast<int>(index)).toLib3dsMesh()); };
    return writeThreeDsRecords(*file, lists, out);
}
