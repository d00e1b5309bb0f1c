#pragma once

#include "kxm.h"
#include "modelformats.h"

#include <string>
#include <vector>

// What a save in the target format would drop of what the model holds, one phrase each, in a
// fixed order: "the 12 connectors are not kept by OBJ", and then what it would store otherwise
// (a large mesh split into 3DS meshes). Empty when the format keeps it all as it is.
// It goes by the table of formats (ModelFormatHolds); the callers show the phrases before or
// after saving, as warnings that do not stop the save.
std::vector<std::string> unkeptData(const KXM& model, ModelFileType target);
