#pragma once

#include "pie/piemodel.h"

#include <cstdint>

// The most memory the meshes converted from the model can take: every corner of a polygon
// the conversion takes a vertex of its own, with a texture coordinate in each of its level's
// sets, one per animation frame of the level's most animated polygon. A file of a few
// animated polygons among many plain ones would otherwise multiply its size by up to 256.
std::uint64_t pieMeshBytesBound(const Pie3Model& model);
