#pragma once

#include "gamedata.h"

#include <optional>
#include <string>

// Material names carry what a material means to ORVA, since names are the one thing every 3D
// editor's export keeps: the static triangles' material is named exactly as the texture page
// ("page-3.png"), a group of texture-animated triangles' material "TEXTURE anim FRAMES RATE
// WIDTH HEIGHT" with the four numbers as PIE writes them ("page-3.png anim 16 1 0.125 0.25").

// The name of the node at the root of each model, which carries the model's game data: a file
// that has it (or an editor's copy of it) comes from ORVA.
constexpr const char* kGltfModelRootName = "PIE model";

std::string gltfMaterialName(const std::string& texture, const std::optional<TextureAnimation>& animation);

struct GltfMaterialMeaning {
    std::string texture;
    std::optional<TextureAnimation> animation;
};

// The meaning of a material's name: without the editor's copy suffix, split at its first space
// into the texture name and the animation. A name whose rest is no animation is the texture
// name as a whole.
GltfMaterialMeaning gltfMaterialMeaning(const std::string& name);

// The name without the suffix an editor gives a copy of a named thing (".001", ".002", ...).
std::string withoutCopySuffix(const std::string& name);
