// The upgrade of a version-2 model to version 3.

#include "pie/piemodel.h"

#include <algorithm>

namespace {

Pie3Level upgradeLevel(const Pie2Level& source)
{
    Pie3Level level;
    level.points.reserve(source.points.size());
    for (const Vertex<int>& point : source.points)
        level.points.emplace_back(point);

    std::size_t triangleCount = 0;
    for (const Pie2Polygon& polygon : source.polygons)
        triangleCount += std::max<std::size_t>(polygon.vertexCount, 2) - 2;
    level.polygons.reserve(triangleCount);
    for (const Pie2Polygon& polygon : source.polygons) {
        // A fan around the first corner keeps the winding; fewer than 3 corners give nothing.
        for (unsigned k = 1; k + 1 < polygon.vertexCount; ++k) {
            Pie3Polygon& triangle = level.polygons.emplace_back();
            const unsigned corners[3] = {0, k, k + 1};
            for (unsigned i = 0; i < 3; ++i) {
                triangle.indices[i] = polygon.indices[corners[i]];
                triangle.uvs[i] = Pie3UV(polygon.uvs[corners[i]]);
            }
            triangle.flags = polygon.flags;
            triangle.frames = polygon.frames;
            triangle.playbackRate = polygon.playbackRate;
            triangle.frameWidth = polygon.frameWidth * 0.00390625f;
            triangle.frameHeight = polygon.frameHeight * 0.00390625f;
        }
    }

    for (const PieConnector<Vertex<int>>& connector : source.connectors)
        level.connectors.emplace_back(connector);
    return level;
}

} // namespace

Pie3Model::Pie3Model(const Pie2Model& source)
{
    textureName = source.textureName;
    tcMaskName = source.tcMaskName;
    type = source.type;
    levels.reserve(source.levels.size());
    for (const Pie2Level& level : source.levels)
        levels.push_back(upgradeLevel(level));
}
