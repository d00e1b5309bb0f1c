/*
 * Bakes what a drawing shows at its clock's time into a plain model. A level has to pass two
 * checks, the level list and its keyframe; then its vertices and connectors go through the same
 * drawnPoint, so that they stay together.
 */
#include "shownmodel.h"

#include "animationframes.h"

#include <vector>

namespace {

Vertex<float> drawnPoint(const std::array<float, 16>& pose, const Vertex<float>& factors, const Vertex<float>& point)
{
    // The pose comes first and the preview factors second: a point posed to x = 3 with a factor of
    // 2 ends at 6, so a shift in the pose is scaled as well.
    const Vertex<float> posed = placed(pose, point);
    return {posed.x * factors.x, posed.y * factors.y, posed.z * factors.z};
}

} // namespace

KXM shownModel(const ModelDrawing& drawing)
{
    const KXM& source = drawing.model();
    std::vector<Mesh> meshes;
    for (int i = 0; i < source.meshCount(); ++i) {
        const Mesh& level = source.getMesh(i);
        if (!drawing.isLevelShown(i))
            continue;
        const LevelPose pose = levelPoseAt(level, drawing.elapsedMs());
        if (!pose.isShown)
            continue;
        const std::array<float, 16> place = poseMatrix(pose);
        // Asked by the level's number in the source, which differs from its place in meshes once a
        // level before it was skipped.
        const Vertex<float> factors = drawing.preview().factorsFor(i);
        Mesh shown;
        shown.setName(level.getName());
        shown.setTeamColours(level.teamColours());
        for (const Vertex<float>& vertex : level.getVertices())
            shown.addVertex(drawnPoint(place, factors, vertex));
        shown.addTextureArray(level.getTextureArrays()[static_cast<std::size_t>(drawing.drawnTextureSet(i))]);
        // The indices can be copied as they are because the vertices were added in the source's
        // order with none left out.
        for (const TriangleIndices& triangle : level.getIndices())
            shown.addTriangle(triangle);
        for (const KXMConnector& connector : level.getConnectors()) {
            const Vertex<float> at = drawnPoint(place, factors, {connector.x, connector.y, connector.z});
            shown.addConnector({at.x, at.y, at.z});
        }
        shown.updateBounds();
        meshes.push_back(std::move(shown));
    }
    KXM shownCopy;
    shownCopy.setMeshes(std::move(meshes));
    for (const auto& [slot, name] : source.getTextures())
        shownCopy.setTexture(slot, name);
    shownCopy.gameData() = source.gameData();
    return shownCopy;
}
