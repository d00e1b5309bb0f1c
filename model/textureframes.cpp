#include "textureframes.h"

#include <algorithm>
#include <cstdint>

namespace {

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

UV<float> frameCoordinate(const UV<float>& frameZero, unsigned frame, float frameWidth, float frameHeight)
{
    if (frame == 0)
        return frameZero;
    const unsigned perRow = framesPerRow(frameWidth);
    const unsigned column = frame % perRow;
    const unsigned row = frame / perRow;
    return {static_cast<float>(frameZero.u + column * frameWidth), static_cast<float>(frameZero.v + row * frameHeight)};
}

std::size_t animationFrameSets(const Mesh& mesh)
{
    std::size_t frames = 1;
    for (const auto& animation : mesh.gameData().triangleAnimations) {
        if (animation)
            frames = std::max<std::size_t>(frames, animation->frames);
    }
    return std::min(frames, mesh.textureArrayCount()) - (mesh.textureArrayCount() > 0 ? 1 : 0);
}
