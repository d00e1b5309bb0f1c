/*
 * Adds, copies, deletes, swaps and merges the meshes of a KXM, each as one edit that can be
 * undone. Each public edit checks its arguments first and returns a refusal before the model is
 * written. After that editLevels copies the mesh list, keeps one copy as the undo state, lets a
 * lambda alter the other and sets it on the model. The renumbering is filled in separately and
 * speaks of level numbers before the edit, so the level count it needs is read before editLevels
 * runs.
 */
#include "edits/leveledits.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<Mesh> meshListOf(const KXM& model)
{
    std::vector<Mesh> meshes;
    meshes.reserve(static_cast<std::size_t>(model.meshCount()));
    for (int i = 0; i < model.meshCount(); ++i)
        meshes.push_back(model.getMesh(i));
    return meshes;
}

// The model's mesh list changed to what change makes of it, as one edit.
template <typename Change> EditResult editLevels(KXM& model, std::string name, Change change)
{
    EditResult result;
    result.change.name = std::move(name);
    std::vector<Mesh> meshes = meshListOf(model);
    // Copied rather than moved, because change alters meshes next and the saved list has to stay
    // as it was for revertChange.
    result.change.meshList = meshes;
    change(meshes);
    model.setMeshes(std::move(meshes));
    return result;
}

// The set of the mesh shown in frame `set`: its own, or its first when it has fewer.
const Mesh::TextureArray& setOrFirst(const Mesh& mesh, std::size_t set)
{
    const std::vector<Mesh::TextureArray>& sets = mesh.getTextureArrays();
    return set < sets.size() ? sets[set] : sets.front();
}

// Puts the points, connectors and triangles of into first and those of from behind them. What
// belongs to into thus keeps its index, and what belongs to from moves up by the count of into.
Mesh merged(const Mesh& into, const Mesh& from)
{
    Mesh result;
    result.setName(into.getName());
    result.setTeamColours(into.teamColours() || from.teamColours());
    for (const Mesh* part : { &into, &from }) {
        for (const Vertex<float>& vertex : part->getVertices())
            result.addVertex(vertex);
        for (const KXMConnector& connector : part->getConnectors())
            result.addConnector(connector);
    }
    // A triangle of from still counts its points from 0. With 100 points in into, its corners 0,
    // 1, 2 become 100, 101, 102. mergeLevels has already held the sum of both counts to
    // kMaxMeshVertices.
    const auto offset = static_cast<unsigned short>(into.vertexCount());
    for (const TriangleIndices& triangle : into.getIndices())
        result.addTriangle(triangle);
    for (const TriangleIndices& triangle : from.getIndices())
        result.addTriangle({ static_cast<unsigned short>(triangle.a + offset),
            static_cast<unsigned short>(triangle.b + offset), static_cast<unsigned short>(triangle.c + offset) });
    // The longer list of sets decides. With 1 set in into and 8 in from the result has 8, and the
    // one set of into is repeated in each. Coordinates of into come first in every set, in step
    // with the order of the points.
    const std::size_t sets = std::max(into.textureArrayCount(), from.textureArrayCount());
    for (std::size_t set = 0; set < sets; ++set) {
        Mesh::TextureArray coordinates = setOrFirst(into, set);
        const Mesh::TextureArray& added = setOrFirst(from, set);
        coordinates.insert(coordinates.end(), added.begin(), added.end());
        result.addTextureArray(std::move(coordinates));
    }
    const MeshGameData& intoData = into.gameData();
    const MeshGameData& fromData = from.gameData();
    MeshGameData& data = result.gameData();
    data.animation = intoData.animation;
    // The list is either empty or has one entry per triangle, so as soon as one mesh has numbers
    // the other must be padded with empty entries. With 10 plain triangles in into and 4 animated
    // ones in from, the list gets 14 entries and the first 10 are empty. Without the padding the
    // numbers would land on the wrong triangles.
    if (!intoData.triangleAnimations.empty() || !fromData.triangleAnimations.empty()) {
        for (const Mesh* part : { &into, &from }) {
            const auto& animations = part->gameData().triangleAnimations;
            if (animations.empty())
                data.triangleAnimations.resize(data.triangleAnimations.size() + part->faceCount());
            else
                data.triangleAnimations.insert(data.triangleAnimations.end(), animations.begin(), animations.end());
        }
    }
    result.updateBounds();
    return result;
}

} // namespace

EditResult addLevel(KXM& model)
{
    if (model.meshCount() >= static_cast<int>(kMaxModelMeshes))
        return refusedEdit("the model has the most levels a model may have");
    // The renumbering stays empty, since a level appended at the end moves no other.
    return editLevels(model, "Add Level", [](std::vector<Mesh>& meshes) {
        Mesh level;
        // The size is read before the push, so in a model of three levels the new one is named 4.
        level.setName(std::to_string(meshes.size() + 1));
        // One empty set rather than none: when the other mesh has more sets, merged falls back on
        // the first set of this one, which must then exist.
        level.addTextureArray({});
        meshes.push_back(std::move(level));
    });
}

EditResult duplicateLevel(KXM& model, int level)
{
    std::string problem = levelProblem(model, level);
    if (problem.empty() && model.meshCount() >= static_cast<int>(kMaxModelMeshes))
        problem = "the model has the most levels a model may have";
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    const int count = model.meshCount();
    EditResult result = editLevels(model, "Duplicate Level", [level](std::vector<Mesh>& meshes) {
        const Mesh copy = meshes[static_cast<std::size_t>(level)];
        meshes.insert(meshes.begin() + level + 1, copy);
    });
    Renumbering& renumbering = result.change.renumbering;
    // Only the levels behind the original move. Duplicating level 0 of three sends 1 to 2 and 2 to
    // 3, while level 0 is not named and so keeps its number.
    renumbering.shiftLevels(level + 1, count, 1);
    // The original is still at its old index and has as many connectors as its copy. They are
    // recorded as added, so that the inverse can report them as removed.
    const int connectors = static_cast<int>(model.getMesh(level).connectorCount());
    for (int connector = 0; connector < connectors; ++connector)
        renumbering.addConnector({ level + 1, connector });
    return result;
}

EditResult deleteLevel(KXM& model, int level)
{
    std::string problem = levelProblem(model, level);
    if (problem.empty() && model.meshCount() == 1)
        problem = "the model's only level cannot be deleted";
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // Must come before editLevels: it reads the connector count of the level and the old level
    // count from the model.
    Renumbering renumbering = levelRemoval(model, level);
    EditResult result = editLevels(
        model, "Delete Level", [level](std::vector<Mesh>& meshes) { meshes.erase(meshes.begin() + level); });
    result.change.renumbering = std::move(renumbering);
    return result;
}

Renumbering levelRemoval(const KXM& model, int level)
{
    Renumbering renumbering;
    renumbering.renumberLevel(level, std::nullopt);
    // Each connector is named, so that the undo says which come back.
    const int connectors = static_cast<int>(model.getMesh(level).connectorCount());
    for (int connector = 0; connector < connectors; ++connector)
        renumbering.renumberConnector({ level, connector }, std::nullopt);
    // The levels behind close the gap: when level 1 of four goes, 2 becomes 1 and 3 becomes 2.
    renumbering.shiftLevels(level + 1, model.meshCount(), -1);
    return renumbering;
}

EditResult shiftLevel(KXM& model, int level, int offset)
{
    std::string problem = levelProblem(model, level);
    if (problem.empty() && offset != -1 && offset != 1)
        problem = "a level moves up or down by one place";
    // levelProblem serves only as the range test for the neighbour here, and its text is replaced
    // by one about the direction.
    if (problem.empty() && !levelProblem(model, level + offset).empty())
        problem = offset < 0 ? "the first level cannot move up" : "the last level cannot move down";
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    EditResult result = editLevels(
        model, offset < 0 ? "Move Level Up" : "Move Level Down", [level, offset](std::vector<Mesh>& meshes) {
            std::swap(meshes[static_cast<std::size_t>(level)], meshes[static_cast<std::size_t>(level + offset)]);
        });
    // Two entries are enough, as Renumbering::connector lets connectors follow their level.
    result.change.renumbering.renumberLevel(level, level + offset);
    result.change.renumbering.renumberLevel(level + offset, level);
    return result;
}

EditResult mergeLevels(KXM& model, int into, int from)
{
    std::string problem = levelProblem(model, into);
    if (problem.empty())
        problem = levelProblem(model, from);
    if (problem.empty() && into == from)
        problem = "a level cannot be merged with itself";
    // getMesh is reached only when both levels exist, because the test of problem comes first. A
    // sum of exactly kMaxMeshVertices is still accepted.
    if (problem.empty() && model.getMesh(into).vertexCount() + model.getMesh(from).vertexCount() > kMaxMeshVertices)
        problem = "the merged level would have more than " + std::to_string(kMaxMeshVertices) + " points";
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // This refers to a mesh inside the model, whose list editLevels replaces. The counts and the
    // comparison of the blocks are therefore taken before that call.
    const Mesh& fromMesh = model.getMesh(from);
    const bool dropsBlock
        = fromMesh.gameData().animation && !(fromMesh.gameData().animation == model.getMesh(into).gameData().animation);
    const int count = model.meshCount();
    const int intoConnectors = static_cast<int>(model.getMesh(into).connectorCount());
    const int fromConnectors = static_cast<int>(fromMesh.connectorCount());
    EditResult result = editLevels(model, "Merge Levels", [into, from](std::vector<Mesh>& meshes) {
        // The merge is stored before the erase, since erasing from would shift the index of into
        // when from stands before it.
        meshes[static_cast<std::size_t>(into)]
            = merged(meshes[static_cast<std::size_t>(into)], meshes[static_cast<std::size_t>(from)]);
        meshes.erase(meshes.begin() + from);
    });
    // The connectors of `from` follow those of `into`, in the merged level's new place.
    Renumbering& renumbering = result.change.renumbering;
    // Merging level 0 into level 2 of three leaves the result at level 1, because the erased level
    // stood before it.
    const int mergedLevel = into > from ? into - 1 : into;
    renumbering.renumberLevel(from, std::nullopt);
    renumbering.shiftLevels(from + 1, count, -1);
    // Level from is marked as removed, but these entries for its connectors take precedence in
    // Renumbering::connector. If into had 3 connectors, connector 0 of from becomes number 3 of
    // the merged level.
    for (int connector = 0; connector < fromConnectors; ++connector)
        renumbering.renumberConnector({ from, connector }, ConnectorPlace { mergedLevel, intoConnectors + connector });
    if (dropsBlock)
        result.warnings.push_back("the ANIMOBJECT block of level " + std::to_string(from + 1)
            + " is dropped: the merged level keeps that of level " + std::to_string(into + 1));
    return result;
}
