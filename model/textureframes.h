#pragma once

#include "gamedata.h"
#include "geometry.h"
#include "mesh.h"

#include <cstddef>
#include <optional>
#include <vector>

// Where a corner's texture coordinate lies in a frame of its texture animation: frames lie side
// by side on the page, row by row, so frame k is frame 0 moved by k's column and row of the
// frame size. 1 / frameWidth truncated (at least one) frames make a row: a width of 0, above 1,
// negative or not a number gives one frame per row.
UV<float> frameCoordinate(const UV<float>& frameZero, unsigned frame, float frameWidth, float frameHeight);

// The number of the mesh's texture-coordinate sets that are animation frames: one less than the
// most frames any of its triangles has, or none.
std::size_t animationFrameSets(const Mesh& mesh);

// The animation frames as texture-coordinate sets after the first, rebuilt from each vertex's
// animation numbers (animations: one per triangle): formats that keep only the first frame's
// coordinates give the rest back so. A vertex with fewer frames repeats them, a still one its
// first set. The sets after the first follow the frames.
void rebuildAnimationFrames(std::vector<Mesh::TextureArray>& sets, const std::vector<TriangleIndices>& triangles,
                            const std::vector<std::optional<TextureAnimation>>& animations);
