// The upgrade of a version-2 model to version 3.

#include "pie/piemodel.h"

#include <algorithm>

// Turns one version-2 level into triangles. Points are copied in order, so corner indices stay
// valid unchanged, and only polygons, texture coordinates and frame sizes are converted.
Pie3Level::Pie3Level(const Pie2Level& source)
{
    points = source.points;

    // Clamping to 2 before subtracting keeps the unsigned result from wrapping: 5 corners count 3
    // triangles, 0 to 2 corners count none, matching what the loop below emits.
    std::size_t triangleCount = 0;
    for (const Pie2Polygon& polygon : source.polygons)
        triangleCount += std::max<std::size_t>(polygon.vertexCount, 2) - 2;
    polygons.reserve(triangleCount);
    for (const Pie2Polygon& polygon : source.polygons) {
        // A fan around the first corner keeps the winding; fewer than 3 corners give nothing.
        for (unsigned k = 1; k + 1 < polygon.vertexCount; ++k) {
            Pie3Polygon& triangle = polygons.emplace_back();
            // Four corners give 0,1,2 for k = 1 and 0,2,3 for k = 2.
            const unsigned corners[3] = {0, k, k + 1};
            for (unsigned i = 0; i < 3; ++i) {
                triangle.indices[i] = polygon.indices[corners[i]];
                triangle.uvs[i] = Pie3UV(polygon.uvs[corners[i]]);
            }
            triangle.flags = polygon.flags;
            triangle.frames = polygon.frames;
            triangle.playbackRate = polygon.playbackRate;
            // The factor is 1/256, so a frame width of 64 becomes 0.25.
            triangle.frameWidth = polygon.frameWidth * 0.00390625f;
            triangle.frameHeight = polygon.frameHeight * 0.00390625f;
        }
    }

    for (const PieConnector<Vertex<int>>& connector : source.connectors)
        connectors.emplace_back(connector);
    animation = source.animation;
}

Pie3Model::Pie3Model(const Pie2Model& source)
{
    textureName = source.textureName;
    tcMaskName = source.tcMaskName;
    type = source.type;
    events = source.events;
    levels.reserve(source.levels.size());
    for (const Pie2Level& level : source.levels)
        levels.emplace_back(level);
}
