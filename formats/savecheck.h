#pragma once

#include "kxm.h"

#include <string>

// Save preflight: each function returns the first reason why the model cannot be stored in
// that form and read back by ORVA, or the empty string when it can.

// How the reasons name a mesh: "mesh 2 [name]", counting from 1.
std::string meshLabel(int index, const Mesh& mesh);

// Rules every format shares: finite coordinates, at most 65,536 vertices per mesh, triangle
// indices below the vertex count.
std::string geometrySaveProblem(const KXM& model);

// Every mesh name passes isValidName.
std::string meshNameSaveProblem(const KXM& model);
