#pragma once

#include "kxm.h"

#include <string>

// Save preflight for 3DS: the reason why the model cannot be written as a 3DS file and read
// back whole, or the empty string. Besides geometrySaveProblem's rules, a 3DS mesh counts its
// points and faces in 16 bits (at most 65,535 each), and texture coordinates are written per
// point, so the first set must have one entry per vertex.
std::string threeDsSaveProblem(const KXM& model);

// Whether a mesh or texture name is written whole: lib3ds keeps 63 bytes of a name, up to its
// first zero byte.
bool threeDsKeepsName(const std::string& name);
