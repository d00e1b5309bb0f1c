#pragma once

#include "mesh.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

// What an OBJ file says of its materials: the text after each mtllib keyword, and the first
// material a usemtl line names.
struct ObjMaterialUse {
    std::vector<std::string> libraryLines;
    std::optional<std::string> firstMaterial;
};

// The OBJ reader behind KXM::importFromOBJ: the objects of the text from in's position on,
// with the messages that import writes, and the materials when materials is not null. The
// stream is read to its end.
bool readObjMeshes(std::istream& in, std::vector<Mesh>& meshes, ObjMaterialUse* materials = nullptr);

// The same reader with every line taken by std::getline and its fields by std::istringstream
// extraction: the reference the token reader is held to.
bool readObjMeshesByStreams(std::istream& in, std::vector<Mesh>& meshes, ObjMaterialUse* materials = nullptr);
