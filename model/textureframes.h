#pragma once

#include "gamedata.h"
#include "geometry.h"
#include "mesh.h"

#include <cstddef>

// Where a corner's texture coordinate lies in a frame of its texture animation: frames lie side
// by side on the page, row by row, so frame k is frame 0 moved by k's column and row of the
// frame size. 1 / frameWidth truncated (at least one) frames make a row: a width of 0, above 1,
// negative or not a number gives one frame per row.
UV<float> frameCoordinate(const UV<float>& frameZero, unsigned frame, float frameWidth, float frameHeight);

// The number of the mesh's texture-coordinate sets that are animation frames: one less than the
// most frames any of its triangles has, or none.
std::size_t animationFrameSets(const Mesh& mesh);
