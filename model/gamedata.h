#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the game reads from a PIE file beyond geometry and texture names. Only PIE has a place
// for it; a model read from PIE carries it so that a PIE save gives the game the same file,
// and the other formats name what they drop. Everything here is a plain value.

// A textured polygon's texture animation: frames lie side by side on the page, row by row.
// Frame sizes are in version-3 units (fractions of the page); a version-2 file's pixels are
// divided by 256 on the way in, as its texture coordinates are.
// The most frames a texture animation may have: every frame is a texture-coordinate set of
// the whole mesh, so the count decides how much memory a mesh takes. PIE files are read and
// edits are made only within it.
constexpr std::uint32_t kMaxTextureFrames = 256;

struct TextureAnimation {
    std::uint32_t frames = 1;
    std::uint32_t playbackRate = 0;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
};

inline bool operator==(const TextureAnimation& a, const TextureAnimation& b)
{
    return a.frames == b.frames && a.playbackRate == b.playbackRate && a.frameWidth == b.frameWidth &&
           a.frameHeight == b.frameHeight;
}

// One line of an ANIMOBJECT block: frame, position x y z, rotation x y z, scale x y z, as read.
using AnimationKeyframe = std::array<float, 10>;

// A level's ANIMOBJECT block: "ANIMOBJECT time cycles count" and count keyframes.
struct AnimationObject {
    float time = 0.0f;
    float cycles = 0.0f;
    std::vector<AnimationKeyframe> keyframes;
};

inline bool operator==(const AnimationObject& a, const AnimationObject& b)
{
    return a.time == b.time && a.cycles == b.cycles && a.keyframes == b.keyframes;
}

// A model-level EVENT line: "EVENT type file".
struct GameEvent {
    int type = 0;
    std::string fileName;
};

inline bool operator==(const GameEvent& a, const GameEvent& b)
{
    return a.type == b.type && a.fileName == b.fileName;
}

// The model's share: the TYPE bits as read (the textured and team-colour-mask bits among them
// are rewritten from the texture names on a save) and the EVENT lines in file order.
struct ModelGameData {
    std::uint32_t typeBits = 0;
    std::vector<GameEvent> events;
    // The PIE version the model was read as; 0 when it was not read from a PIE file. A save
    // can tell by it whether a PIE file would be written in another version than it was.
    unsigned pieVersion = 0;
};

// The TYPE bits a save sets from the texture names, whatever the model holds: textured (0x200)
// for a diffuse page, team-colour mask (0x10000) for a mask.
constexpr std::uint32_t kTextureNamedTypeBits = 0x200u | 0x10000u;

inline bool operator==(const ModelGameData& a, const ModelGameData& b)
{
    return a.typeBits == b.typeBits && a.events == b.events && a.pieVersion == b.pieVersion;
}

// A mesh's share. triangleAnimations is empty when no triangle is animated, else it holds one
// entry per triangle, parallel to the mesh's triangles (an entry without value: not animated).
struct MeshGameData {
    std::vector<std::optional<TextureAnimation>> triangleAnimations;
    std::optional<AnimationObject> animation;

    bool isEmpty() const { return triangleAnimations.empty() && !animation; }
};
