#pragma once

#include "mesh.h"
#include "pie/piemodel.h"

#include <cstddef>

// The mesh that KXM(const Pie3Model&) makes of the level with number levelNumber (from 1),
// named by that number.
Mesh pieLevelMesh(const Pie3Level& level, std::size_t levelNumber);
