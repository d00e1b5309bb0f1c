#pragma once

#include "kxm.h"
#include "losses.h"
#include "modelformats.h"

#include <string>
#include <vector>

// What a save in the target format would drop of what the model holds, in a fixed order ("the
// 12 connectors are not kept by OBJ"), and then what it would store otherwise (a large mesh
// split into 3DS meshes; "3 vertices have positions off whole numbers: PIE 2 rounds them").
// Empty when the format keeps it all as it is. It goes by the row's holds (ModelFormatHolds);
// the callers show the losses before or after saving, as warnings that do not stop the save.
std::vector<Loss> unkeptLosses(const KXM& model, ModelFileType target);
// The same as messages, one line each (lossMessage).
std::vector<std::string> unkeptData(const KXM& model, ModelFileType target);
