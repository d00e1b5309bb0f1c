/*
 * Splits one level of a model in two by a per-triangle mark. The request is checked in full before
 * anything is built, so a refusal leaves the model untouched. One helper then runs twice over the
 * same marks, once for the marked triangles and once for the rest, and each run compacts its own
 * vertices. The model changes in a single step at the end, and the result carries the previous
 * mesh list.
 */
#include "edits/trianglemove.h"

#include "mesh.h"

#include <algorithm>
#include <optional>

namespace {

// The triangles of the mesh that `chosen` marks (or does not), with only the vertices they
// use, in their order of first use; every frame and the animation numbers come along.
Mesh trianglesOf(const Mesh& mesh, const std::vector<bool>& chosen, bool isChosen)
{
    constexpr std::uint32_t kUnused = UINT32_MAX;
    // Maps each old vertex to its new number. Triangles (5, 2, 7) and (2, 5, 9) make kept 5, 2, 7,
    // 9 and become (0, 1, 2) and (1, 0, 3). The mark for unused lies beyond any 16-bit index, so
    // it cannot clash with a real number.
    std::vector<std::uint32_t> newIndex(mesh.vertexCount(), kUnused);
    std::vector<std::uint16_t> kept;
    Mesh part;
    part.setName(mesh.getName());
    part.setTeamColours(mesh.teamColours());
    const auto& animations = mesh.gameData().triangleAnimations;
    std::vector<std::optional<TextureAnimation>> partAnimations;
    const auto& triangles = mesh.getIndices();
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        if (chosen[t] != isChosen)
            continue;
        std::uint16_t corners[3];
        const std::uint16_t old[3] = {triangles[t].a, triangles[t].b, triangles[t].c};
        for (int c = 0; c < 3; ++c) {
            if (newIndex[old[c]] == kUnused) {
                newIndex[old[c]] = static_cast<std::uint32_t>(kept.size());
                kept.push_back(old[c]);
            }
            corners[c] = static_cast<std::uint16_t>(newIndex[old[c]]);
        }
        part.addTriangle({corners[0], corners[1], corners[2]});
        if (!animations.empty())
            partAnimations.push_back(animations[t]);
    }
    for (const std::uint16_t vertex : kept)
        part.addVertex(mesh.getVertices()[vertex]);
    // Every set is picked through the same kept list as the positions, which keeps them parallel.
    for (const Mesh::TextureArray& set : mesh.getTextureArrays()) {
        Mesh::TextureArray partSet;
        partSet.reserve(kept.size());
        for (const std::uint16_t vertex : kept)
            partSet.push_back(set[vertex]);
        part.addTextureArray(std::move(partSet));
    }
    part.gameData().animation = mesh.gameData().animation;
    // A part whose entries are all without value keeps an empty list, the form that means no
    // triangle is animated.
    const bool isAnimated = std::any_of(partAnimations.begin(), partAnimations.end(),
                                        [](const std::optional<TextureAnimation>& a) { return a.has_value(); });
    if (isAnimated)
        part.gameData().triangleAnimations = std::move(partAnimations);
    part.updateBounds();
    return part;
}

} // namespace

EditResult moveTrianglesToNewLevel(KXM& model, int level, const std::vector<int>& triangles)
{
    std::string problem = levelProblem(model, level);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    const Mesh& mesh = model.getMesh(level);
    std::vector<bool> chosen(mesh.faceCount(), false);
    for (const int triangle : triangles) {
        if (triangle < 0 || static_cast<std::size_t>(triangle) >= mesh.faceCount())
            return refusedEdit("level " + std::to_string(level + 1) + " has no triangle " + std::to_string(triangle)
                               + ": it has " + std::to_string(mesh.faceCount()));
        chosen[static_cast<std::size_t>(triangle)] = true;
    }
    // Counts marks, not list entries, so a repeated triangle counts once: {4, 4, 1} gives 2.
    const auto count = std::count(chosen.begin(), chosen.end(), true);
    if (count == 0)
        return refusedEdit("no triangles are selected");
    if (static_cast<std::size_t>(count) == mesh.faceCount())
        return refusedEdit("every triangle of level " + std::to_string(level + 1)
                           + " is selected, and the level would stay empty");
    if (static_cast<std::size_t>(model.meshCount()) >= kMaxModelMeshes)
        return refusedEdit("the model has the most levels a model may have");

    Mesh moved = trianglesOf(mesh, chosen, true);
    Mesh left = trianglesOf(mesh, chosen, false);
    // The helper copies no connectors, so they are added here to the remaining part only.
    for (const KXMConnector& connector : mesh.getConnectors())
        left.addConnector(connector);
    // Replaces the name copied from the source level with the new position: a model of 3 levels
    // gets "4".
    moved.setName(std::to_string(model.meshCount() + 1));

    EditResult result;
    result.change.name = "Move to New Level";
    std::vector<Mesh> before;
    before.reserve(static_cast<std::size_t>(model.meshCount()));
    for (int i = 0; i < model.meshCount(); ++i)
        before.push_back(model.getMesh(i));
    std::vector<Mesh> after = before;
    after[static_cast<std::size_t>(level)] = std::move(left);
    after.push_back(std::move(moved));
    result.change.meshList = std::move(before);
    // Comes last because mesh refers into the list that this call replaces.
    model.setMeshes(std::move(after));
    return result;
}
