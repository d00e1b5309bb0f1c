#pragma once

#include "kxm.h"
#include "loadreport.h"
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

// The OBJ import behind KXM::importFromOBJ: the model's meshes replaced by the file's objects,
// and the textures of its first material from the material files in materialFolder (none
// looked for when it is empty). Errors and warnings go to report.
bool readObj(std::istream& in, const std::string& materialFolder, KXM& model, LoadReport& report);

// Its reader of objects: those of the text from in's position on, and the materials when
// materials is not null. The stream is read to its end.
bool readObjMeshes(std::istream& in, std::vector<Mesh>& meshes, LoadReport& report,
                   ObjMaterialUse* materials = nullptr);

// The same reader with every line taken by std::getline and its fields by std::istringstream
// extraction: the reference the token reader is held to.
bool readObjMeshesByStreams(std::istream& in, std::vector<Mesh>& meshes, LoadReport& report,
                            ObjMaterialUse* materials = nullptr);
