#pragma once

#include "kxm.h"

#include <istream>

// Loads a PIE file into model: the version probe, then the version-2 reader and the upgrade
// or the version-3 reader, the check of the polygons, and the conversion. The readers say
// nothing on failure; a model that fails the check is refused with one line on the standard
// error stream. On false model is unchanged.
bool loadPieModel(std::istream& in, KXM& model);
