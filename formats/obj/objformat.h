#pragma once

#include "formatrow.h"
#include "obj/objmaterials.h"

// OBJ as a row of the table of formats. A model with a diffuse texture or normal map gets
// ORVA's material file beside the OBJ file (obj/objmaterials.h), which the OBJ file names.

constexpr ModelFormatHolds objHolds = {
    .connectors = false,
    .severalTextureSets = false,
    .teamColourMask = false,
    .normalMap = true,
    // A mesh without triangles is no object of an OBJ file.
    .meshesWithoutTriangles = false,
    .keepsTextureName = objKeepsTextureName,
};

bool readObjModel(const ReadInput& input, KXM& model, LoadReport& report);
// NAME.mtl for a model with a texture for it; none otherwise.
std::vector<SideFile> objSideFiles(const KXM& model, const std::string& baseName);
// Names the material file when written holds it.
ModelWriter prepareObjWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                             SaveReport& report);
// Text whose lines are OBJ statements or comments, with at least one statement.
bool isObjContent(const std::string& head, std::uint64_t fileSize);
