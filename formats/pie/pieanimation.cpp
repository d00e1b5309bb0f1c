// Texture animation of a version-3 polygon.

#include "pie/piemodel.h"
#include "textureframes.h"

#include <cassert>

// Hands the corner's stored coordinate and this polygon's frame size to frameCoordinate; corner
// must be 0 to 2.
Pie3UV Pie3Polygon::uvAt(unsigned corner, unsigned frame) const
{
    assert(corner < 3);
    const UV<float> uv = frameCoordinate({uvs[corner].u, uvs[corner].v}, frame, frameWidth, frameHeight);
    return {uv.u, uv.v};
}
