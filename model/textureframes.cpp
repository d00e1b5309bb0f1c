/*
 * Works out where the frames of a texture animation lie on the page and rebuilds their coordinate
 * sets from the first one. Frame positions are computed from frame 0, not from the frame before,
 * so rounding does not add up along the animation. Rebuilding puts the frames straight after the
 * first set, the place animationFrameSets assumes when it counts them.
 */
#include "textureframes.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

unsigned framesPerRow(float frameWidth)
{
    if (frameWidth == 0.0f)
        return 1;
    const float perRow = 1.0f / frameWidth;
    // Written as a negation so that a NaN, which fails every comparison, also ends here.
    if (!(perRow >= 1.0f))
        return 1;
    // A float of 2^32 or more does not fit a 32-bit unsigned, and converting it would be
    // undefined.
    if (perRow >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<unsigned>(perRow);
}

} // namespace

UV<float> frameCoordinate(const UV<float>& frameZero, unsigned frame, float frameWidth, float frameHeight)
{
    if (frame == 0)
        return frameZero;
    // A width of 0.25 gives 4 frames per row, so frame 6 is column 2, row 1: u moves by 0.5 and v
    // by one frame height.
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
    // The count is capped by the sets the mesh really has, less the first: 8 frames with 3 sets
    // give 2. A mesh without sets gives 0, and the test keeps the unsigned subtraction from
    // wrapping.
    return std::min(frames, mesh.textureArrayCount()) - (mesh.textureArrayCount() > 0 ? 1 : 0);
}

// Needs corners below sets[0].size() and an entry in animations for each triangle, as neither is
// checked. Sets after the first are kept, so passing sets that already hold frames would double
// them.
void rebuildAnimationFrames(std::vector<Mesh::TextureArray>& sets, const std::vector<TriangleIndices>& triangles,
                            const std::vector<std::optional<TextureAnimation>>& animations)
{
    std::uint32_t frames = 1;
    for (const auto& animation : animations)
        frames = animation ? std::max(frames, animation->frames) : frames;
    if (frames <= 1 || sets.empty())
        return;
    std::vector<const TextureAnimation*> animationOf(sets[0].size(), nullptr);
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        for (const std::uint16_t corner : {triangles[t].a, triangles[t].b, triangles[t].c}) {
            // The first animated triangle at a vertex decides; later ones that share the vertex do
            // not change it.
            if (!animationOf[corner] && animations[t])
                animationOf[corner] = &*animations[t];
        }
    }
    std::vector<Mesh::TextureArray> rebuilt{sets[0]};
    for (std::uint32_t frame = 1; frame < frames; ++frame) {
        Mesh::TextureArray set = sets[0];
        for (std::size_t v = 0; v < set.size(); ++v) {
            const TextureAnimation* animation = animationOf[v];
            // The test for more than one frame also keeps a count of 0 away from the modulo. With
            // 2 frames in a mesh whose longest animation has 4, frames 2 and 3 show 0 and 1 again.
            if (animation && animation->frames > 1)
                set[v] = frameCoordinate(sets[0][v], frame % animation->frames, animation->frameWidth, animation->frameHeight);
        }
        rebuilt.push_back(std::move(set));
    }
    rebuilt.insert(rebuilt.end(), std::make_move_iterator(sets.begin() + 1), std::make_move_iterator(sets.end()));
    sets = std::move(rebuilt);
}
