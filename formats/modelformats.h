#pragma once

#include "formatrow.h"

#include <string>
#include <vector>

// The table of formats, the one place that lists them; callers choose and describe formats
// through it (the rows' types are in formatrow.h).

// Every format, in the order the file dialogs and the help list them.
const std::vector<ModelFormat>& modelFormats();
const ModelFormat& modelFormat(ModelFileType type);
// The format whose suffixes include suffix (compared without case), or null.
const ModelFormat* modelFormatForSuffix(const std::string& suffix);
// The first row of the format whose folders are named folder ("gltf"), or null.
const ModelFormat* modelFormatOfFolder(const std::string& folder);
// The format --to NAME means: the one of that conversion name, else the suffix's; or null.
const ModelFormat* modelFormatForConversionName(const std::string& name);

// The format a save to a name without a format's suffix is written in.
constexpr ModelFileType kDefaultSaveFormat = ModelFileType::Pie;

// "KXM", "3DS", "OBJ", "PIE", "glTF" or "GLB".
const char* modelFileTypeName(ModelFileType type);
