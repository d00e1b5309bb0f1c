// Texture animation of a version-3 polygon.

#include "pie/piemodel.h"

#include <cassert>
#include <cstdint>

namespace {

// 1 / frameWidth truncated, at least one: a width of 0 or above 1, a negative width or one
// that is not a number all give one frame per row.
unsigned framesPerRow(float frameWidth)
{
    if (frameWidth == 0.0f)
        return 1;
    const float perRow = 1.0f / frameWidth;
    if (!(perRow >= 1.0f))
        return 1;
    if (perRow >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<unsigned>(perRow);
}

} // namespace

Pie3UV Pie3Polygon::uvAt(unsigned corner, unsigned frame) const
{
    assert(corner < 3);
    const Pie3UV& uv = uvs[corner];
    if (frame == 0)
        return uv;
    const unsigned perRow = framesPerRow(frameWidth);
    const unsigned column = frame % perRow;
    const unsigned row = frame / perRow;
    return {static_cast<float>(uv.u + column * frameWidth), static_cast<float>(uv.v + row * frameHeight)};
}
