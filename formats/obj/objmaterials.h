#pragma once

#include "kxm.h"
#include "loadreport.h"
#include "obj/objreading.h"

#include <cstdint>
#include <istream>
#include <string>

// OBJ's material files (.mtl): ORVA writes one beside an OBJ file for the model's textures,
// and reads the textures of the first material an OBJ file uses.

// The first line of every material file ORVA writes: a file that starts otherwise is not
// ORVA's to replace.
constexpr const char* kOrvaMaterialFileComment = "# Material file written by ORVA";
// The one material of ORVA's material files.
constexpr const char* kOrvaMaterialName = "orva";

// Whether the model has a texture name for a material file: a diffuse texture or a normal map.
bool needsObjMaterialFile(const KXM& model);

// The material file for the model: the comment, then kOrvaMaterialName with map_Kd for the
// diffuse texture and map_Bump and norm for the normal map.
std::string objMaterialFileText(const KXM& model);

// Whether a texture name reads back from a material file as it is written: a name that starts
// like an option ("-s") or with blanks does not.
bool objKeepsTextureName(const std::string& name);

// Whether text (a file's start) begins with ORVA's comment line.
bool isOrvaMaterialFile(const std::string& text);

struct ObjMaterialTextures {
    std::string diffuse;
    std::string normalMap;
};

// The texture file names (bare, as every reader keeps them) of the material named name in the
// material file text in; false when the file defines no such material.
bool findObjMaterial(std::istream& in, const std::string& name, ObjMaterialTextures& textures);

// The textures of the first material the OBJ file uses, from the first of its material files
// that defines it. Each file is looked for by its bare name in folder: as for textures, a
// model names its material files, never where to look for them. A file that is missing, is
// no regular file, is larger than kMaxObjMaterialFileBytes or cannot be read is one warning
// in report, as is a material that no file defines; false then.
bool readObjMaterialFiles(const ObjMaterialUse& use, const std::string& folder, ObjMaterialTextures& textures,
                          LoadReport& report);

// Material files hold a few lines per material.
constexpr std::uintmax_t kMaxObjMaterialFileBytes = 1 << 20;
