// The downgrade of a version-3 model to version 2.

#include "pie/piemodel.h"
#include "pie/pierecords.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3, and holds the result within the
// range of int. The work is in double because a float cannot hold INT_MAX exactly, and a cast from
// outside the range would be undefined.
int pieWholePosition(float value)
{
    const double rounded = std::round(static_cast<double>(value));
    // Written as a negation so that NaN, which fails every comparison, also ends here instead of
    // reaching the cast.
    if (!(rounded > INT_MIN))
        return INT_MIN;
    return rounded < INT_MAX ? static_cast<int>(rounded) : INT_MAX;
}

// A fraction of 0.5 becomes pixel 128 and 1.0 becomes 256. Negative fractions and NaN become 0,
// and large ones stop at 65535.
unsigned short piePixel(float fraction)
{
    const double pixels = std::round(static_cast<double>(fraction) * 256.0);
    if (!(pixels > 0.0))
        return 0;
    return pixels < 65535.0 ? static_cast<unsigned short>(pixels) : 65535;
}

namespace {

Pie2Level downgradeLevel(const Pie3Level& source, bool keepDecimalPoints)
{
    Pie2Level level;
    level.points = source.points;
    // Only the points may keep their decimals; connectors are made whole below whatever the flag
    // says. The rounded points remain floats and are not clamped.
    if (!keepDecimalPoints) {
        for (Pie3Vertex& point : level.points)
            point = Pie3Vertex(std::round(point.x), std::round(point.y), std::round(point.z));
    }
    level.polygons.reserve(source.polygons.size());
    for (const Pie3Polygon& triangle : source.polygons) {
        Pie2Polygon& polygon = level.polygons.emplace_back();
        polygon.vertexCount = triangle.vertexCount;
        for (unsigned i = 0; i < 3; ++i) {
            polygon.indices[i] = triangle.indices[i];
            polygon.uvs[i] = {piePixel(triangle.uvs[i].u), piePixel(triangle.uvs[i].v)};
        }
        polygon.flags = triangle.flags;
        polygon.frames = triangle.frames;
        polygon.playbackRate = triangle.playbackRate;
        // The frame size goes through the same scale as the coordinates, so a width of 0.25
        // becomes 64 pixels.
        polygon.frameWidth = piePixel(triangle.frameWidth);
        polygon.frameHeight = piePixel(triangle.frameHeight);
    }
    for (const Pie3Connector& connector : source.connectors) {
        PieConnector<Vertex<int>>& whole = level.connectors.emplace_back();
        whole.pos = {pieWholePosition(connector.pos.x), pieWholePosition(connector.pos.y), pieWholePosition(connector.pos.z)};
    }
    level.animation = source.animation;
    return level;
}

} // namespace

Pie2Model::Pie2Model(const Pie3Model& source, bool keepDecimalPoints)
{
    textureName = source.textureName;
    tcMaskName = source.tcMaskName;
    type = source.type;
    events = source.events;
    levels.reserve(source.levels.size());
    for (const Pie3Level& level : source.levels)
        levels.push_back(downgradeLevel(level, keepDecimalPoints));
}
