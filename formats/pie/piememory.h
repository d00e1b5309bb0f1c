#pragma once

#include "pie/piemodel.h"

#include <cstdint>

// The most memory the mesh converted from the level can take: every corner of a polygon the
// conversion takes a vertex of its own, with a texture coordinate in each of the level's
// sets, one per animation frame of its most animated polygon. A file of a few animated
// polygons among many plain ones would otherwise multiply its size by up to 256.
std::uint64_t pieLevelMeshBytesBound(const Pie3Level& level);
