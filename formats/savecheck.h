#pragma once

#include "kxm.h"

#include <string>

// Save preflight: each function returns the first reason why the model cannot be stored in
// that form and read back by ORVA, or the empty string when it can.

// How the reasons name a mesh: "mesh 2 [name]", counting from 1.
std::string meshLabel(int index, const Mesh& mesh);

// Rules every format shares, those of every reader: at most 10,000 meshes, finite
// coordinates, at most 65,536 vertices per mesh, triangle indices below the vertex count.
std::string geometrySaveProblem(const KXM& model);

// Every mesh name passes isValidName.
std::string meshNameSaveProblem(const KXM& model);
