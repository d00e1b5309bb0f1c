#pragma once

#include "geometry.h"
#include "geometry/vertexwelder.h"

#include <cfloat>
#include <cstdint>

// What the OBJ reader and writer share: the face record of the import and the rule that merges
// near-equal vertices.

// One triangle as the file gives it, indices resolved to 1-based numbers in the file's shared
// lists. 32 bits, because a file's lists may hold more than 65,536 entries over all objects;
// the reader has checked every index against the list it points into.
struct ObjFace {
    std::uint32_t position[3];
    // 0 when the corner has no texture coordinate; it then gets (0, 0).
    std::uint32_t textureCoordinate[3];
};

// Corners whose values differ by no more than FLT_EPSILON in every component are one vertex,
// the one an ordered map of the corners finds.
constexpr WeldRule kObjWeldRule{WeldMatch::kOrdered, FLT_EPSILON, FLT_EPSILON};
