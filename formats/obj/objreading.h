#pragma once

#include "mesh.h"

#include <istream>
#include <vector>

// The OBJ reader behind KXM::importFromOBJ: the objects of the text from in's position on,
// with the messages that import writes. The stream is read to its end.
bool readObjMeshes(std::istream& in, std::vector<Mesh>& meshes);

// The same reader with every line taken by std::getline and its fields by std::istringstream
// extraction: the reference the token reader is held to.
bool readObjMeshesByStreams(std::istream& in, std::vector<Mesh>& meshes);
