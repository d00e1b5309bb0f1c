#pragma once

#include "edits/modelchange.h"
#include "gamedata.h"
#include "kxm.h"
#include "mesh.h"

#include <optional>
#include <string>
#include <vector>

// The texture animations of a mesh as the user edits them. A mesh keeps its animations as
// numbers on each animated triangle (MeshGameData) and, for drawing, one texture-coordinate set
// per frame; the first set holds every triangle's frame-0 coordinates, which is all a PIE file
// keeps besides the numbers. Every edit here gives the chosen triangles their numbers and then
// unrolls the sets again from the first one, as the PIE reader unrolls them: set s shows frame
// s modulo the triangle's frames, and a triangle without animation repeats its coordinate. A
// vertex shared by triangles that now animate differently is split, so that each keeps its
// own frames. Each is an edit of edits/modelchange.h on the mesh (counted from 0) of the model;
// one that cannot be made leaves the model as it was and says why.

// One texture animation: the numbers and the triangles (in increasing order) that carry them.
// Triangles with equal numbers are one animation.
struct MeshTextureAnimation {
    TextureAnimation numbers;
    std::vector<int> triangles;
};

// The mesh's texture animations in the order of their first triangles.
std::vector<MeshTextureAnimation> textureAnimationsOf(const Mesh& mesh);

// Why the numbers cannot animate a triangle (empty when they can): 1 to kMaxTextureFrames
// frames, a frame size from 0 to 1 of the page in each direction.
std::string textureAnimationNumbersProblem(const TextureAnimation& numbers);

// The triangles become an animation of their own with the numbers (or join the one that has
// the same numbers).
EditResult makeTextureAnimation(KXM& model, int mesh, const std::vector<int>& triangles, const TextureAnimation& numbers);
// The triangles join the mesh's animation number `animation` (of textureAnimationsOf).
EditResult addToTextureAnimation(KXM& model, int mesh, int animation, const std::vector<int>& triangles);
// The triangles stop being animated; those that were not stay as they are.
EditResult takeOutOfTextureAnimation(KXM& model, int mesh, const std::vector<int>& triangles);
// Every triangle of the animation stops being animated.
EditResult removeTextureAnimation(KXM& model, int mesh, int animation);
// The animation's triangles get the new numbers (joining another animation that has them).
EditResult changeTextureAnimation(KXM& model, int mesh, int animation, const TextureAnimation& numbers);
