#pragma once

#include "gamedata.h"
#include "names.h"

#include <optional>
#include <string>

// Material names carry what a material means to ORVA, since names are the one thing every 3D
// editor's export keeps: the static triangles' material is named exactly as the texture page
// ("page-3.png"), a group of texture-animated triangles' material "TEXTURE anim FRAMES RATE
// WIDTH HEIGHT" with the four numbers as PIE writes them ("page-3.png anim 16 1 0.125 0.25").
// An editor's OBJ export puts underscores for the spaces
// ("page-3.png_anim_16_1_0.125_0.25"), which reads back the same.

std::string materialNameOf(const std::string& texture, const std::optional<TextureAnimation>& animation);

struct MaterialNameMeaning {
    std::string texture;
    std::optional<TextureAnimation> animation;
};

// The meaning of a material's name: without the editor's copy suffix, split at its first space
// (or at "_anim_") into the texture name and the animation. A name whose rest is no animation
// is the texture name as a whole.
MaterialNameMeaning materialNameMeaning(const std::string& name);

// Whether a material's texture name is a page's file name, which a model may keep: a name the
// game reads (letters, digits, '.', '_', '-') with a suffix of letters ("page-3.png"). An
// editor's own material names ("Red Paint", "Material") are not.
bool isPageName(const std::string& name);
