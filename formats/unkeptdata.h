#pragma once

#include "kxm.h"
#include "modelformats.h"

#include <string>
#include <vector>

// What a save in the target format would drop of what the model holds, one phrase each, in a
// fixed order: "the 12 connectors are not kept by OBJ", and then what it would store otherwise
// (a large mesh split into 3DS meshes; "3 vertices have positions off whole numbers: PIE 2
// rounds them"). Empty when the format keeps it all as it is.
// It goes by the table of formats (ModelFormatHolds); the callers show the phrases before or
// after saving, as warnings that do not stop the save.
std::vector<std::string> unkeptData(const KXM& model, ModelFileType target);

// What PIE 2 holds only in whole numbers (positions, pixels of the page, frame sizes) and would
// round, one phrase each: PIE 2's way of storing a model otherwise.
std::vector<std::string> pie2Roundings(const KXM& model);
