/*
 * Turns a model into a 3DS file by way of a plan: one record for a mesh that stays whole, or one
 * for each part of a mesh that has to be split. The save check, the report of split meshes and the
 * writer all take this plan from the same function, so they agree on what the file will hold. The
 * writer first links in named records without lists, in plan order, and fills each one's lists
 * when lib3ds reaches it. Its callers must have run the save check first, as the export method
 * does.
 */
#include "threeds/threedsexport.h"

#include "threeds/lib3dsadapter.h"
#include "names.h"
#include "savecheck.h"

namespace {

// Texture coordinates are written when the first set matches the vertices; a mesh without a
// set is written without them and reads back with (0, 0).
bool hasTexels(const Mesh& mesh)
{
    // Vertices and texels share one index, so setThreeDsVertex may read the first set at a vertex
    // number only when this holds: 8 vertices with 7 coordinates give false.
    return mesh.textureArrayCount() > 0 && mesh.getTextureArrays().front().size() == mesh.vertexCount();
}

// 3DS has z up: y and z change places, and v counts from the other edge.
void setThreeDsVertex(Lib3dsMesh& record, std::size_t index, const Mesh& mesh, std::size_t vertex, bool withTexels)
{
    const Vertex<float>& v = mesh.getVertices()[vertex];
    // The point (1, 2, 3) is stored as (1, 3, 2). Swapping two axes mirrors the model, which is
    // why setThreeDsTriangle reverses the corners.
    setThreeDsPoint(record, index, {v.x, v.z, v.y});
    if (withTexels) {
        const UV<float>& uv = mesh.getTextureArrays().front()[vertex];
        setThreeDsTexel(record, index, {uv.u, 1.0f - uv.v});
    }
}

} // namespace

// Records of one mesh stand next to each other, meshes in model order: threeDsSplitMeshes groups
// by that, and writeThreeDsModel finds a record by its position here.
std::vector<ThreeDsMeshRecord> threeDsMeshRecords(const KXM& model)
{
    std::vector<ThreeDsMeshRecord> records;
    records.reserve(model.meshCount());
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        const std::vector<MeshPart> parts = meshParts(mesh, kMaxThreeDsMeshRecords);
        if (parts.size() == 1) {
            // Without a part the record keeps the mesh's own name, and the writer takes the whole
            // mesh's lists.
            records.push_back({i, mesh.getName(), std::nullopt});
            continue;
        }
        for (std::size_t k = 0; k < parts.size(); ++k)
            records.push_back({i, meshPartName(mesh, i, k + 1, kLib3dsNameLength), parts[k]});
    }
    return records;
}

std::string threeDsSaveProblem(const KXM& model)
{
    const std::string shared = geometrySaveProblem(model);
    if (!shared.empty())
        return shared;
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        if (mesh.textureArrayCount() > 0 && !hasTexels(mesh))
            return meshLabel(i, mesh) + " has texture coordinates that do not match its vertices";
    }
    // Parts count as meshes in the file: one mesh split in three beside two whole ones makes 5.
    const std::size_t recordCount = threeDsMeshRecords(model).size();
    if (recordCount > kMaxModelMeshes)
        return "the model's large meshes make " + std::to_string(recordCount) + " 3DS meshes, more than the "
               + std::to_string(kMaxModelMeshes) + " a file may hold";
    return {};
}

bool threeDsKeepsName(const std::string& name)
{
    // A zero byte would end the name early in the record, and a 64th byte would be cut off.
    return name.size() <= 63 && name.find('\0') == std::string::npos;
}

std::vector<Loss> threeDsSplitMeshes(const KXM& model)
{
    std::vector<Loss> splits;
    const std::vector<ThreeDsMeshRecord> records = threeDsMeshRecords(model);
    for (std::size_t r = 0; r < records.size();) {
        // For records of meshes 0, 0, 0, 1 the first run ends at 3, giving three parts, and the
        // next starts there. A record matches itself, so each run moves on by at least one.
        std::size_t end = r;
        while (end < records.size() && records[end].meshIndex == records[r].meshIndex)
            ++end;
        if (records[r].part) {
            const Mesh& mesh = model.getMesh(records[r].meshIndex);
            Loss split(LossKind::MeshSplit, 1);
            split.label = meshLabel(records[r].meshIndex, mesh);
            split.number = mesh.vertexCount();
            split.triangles = mesh.faceCount();
            split.parts = end - r;
            split.limit = kMaxThreeDsMeshRecords;
            split.name = records[r].name;
            split.last = records[end - 1].name;
            splits.push_back(split);
        }
        r = end;
    }
    return splits;
}

namespace {

// 3DS turns the other way round.
void setThreeDsTriangle(Lib3dsMesh& record, std::size_t index, const TriangleIndices& t)
{
    setThreeDsFace(record, index, {t.c, t.b, t.a});
}

// The whole mesh's lists.
bool fillMeshLists(const Mesh& mesh, ThreeDsListRoom& room)
{
    const bool withTexels = hasTexels(mesh);
    if (!room.resize(mesh.vertexCount(), withTexels, mesh.faceCount()))
        return false;
    Lib3dsMesh& record = room.record();
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i)
        setThreeDsVertex(record, i, mesh, i, withTexels);
    const std::vector<TriangleIndices>& triangles = mesh.getIndices();
    for (std::size_t i = 0; i < triangles.size(); ++i)
        setThreeDsTriangle(record, i, triangles[i]);
    return true;
}

// The lists of a part hold the vertices its triangles use, renumbered in their order.
bool fillPartLists(const Mesh& mesh, const MeshPart& part, ThreeDsListRoom& room)
{
    // Entry i of the vertex list is the mesh's number for point i: with vertices 5, 9, 12, point 1
    // is filled from vertex 9, and triangles name it as 1.
    const MeshPartLists lists = meshPartLists(mesh, part);
    const bool withTexels = hasTexels(mesh);
    if (!room.resize(lists.vertices.size(), withTexels, lists.triangles.size()))
        return false;
    Lib3dsMesh& record = room.record();
    for (std::size_t i = 0; i < lists.vertices.size(); ++i)
        setThreeDsVertex(record, i, mesh, lists.vertices[i], withTexels);
    for (std::size_t i = 0; i < lists.triangles.size(); ++i)
        setThreeDsTriangle(record, i, lists.triangles[i]);
    return true;
}

} // namespace

Lib3dsMesh* Mesh::toLib3dsMesh() const
{
    ThreeDsListRoom room(name);
    // The caller owns the returned record; null means the lists could not be made.
    return fillMeshLists(*this, room) ? room.take().release() : nullptr;
}

bool KXM::exportTo3DS(std::ostream& out) const
{
    // lib3ds would write the 16-bit counts cut short and every record after them.
    return threeDsSaveProblem(*this).empty() && writeThreeDsModel(*this, out);
}

bool writeThreeDsModel(const KXM& model, std::ostream& out)
{
    const Lib3dsFilePtr file = newThreeDsFile();
    if (!file)
        return false;
    addThreeDsMaterial(*file, "default", model.getTexture(TexDiffuse));
    // The meshes get their lists one at a time while lib3ds writes.
    const std::vector<ThreeDsMeshRecord> plan = threeDsMeshRecords(model);
    std::vector<Lib3dsMeshPtr> records;
    records.reserve(plan.size());
    for (const ThreeDsMeshRecord& record : plan) {
        records.push_back(newThreeDsMesh(record.name, 0, false, 0));
        if (!records.back())
            return false;
    }
    // The order must stay that of the plan, since the index handed to the callback below is used
    // to look up the plan.
    appendThreeDsMeshes(*file, std::move(records));
    const auto lists = [&model, &plan](std::size_t index, ThreeDsListRoom& room) {
        const ThreeDsMeshRecord& record = plan[index];
        const Mesh& mesh = model.getMesh(record.meshIndex);
        return record.part ? fillPartLists(mesh, *record.part, room) : fillMeshLists(mesh, room);
    };
    return writeThreeDsRecords(*file, lists, out);
}
