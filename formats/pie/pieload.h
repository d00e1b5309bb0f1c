#pragma once

#include "kxm.h"
#include "loadreport.h"

#include <istream>

// Loads a PIE file into model: the version probe, then the version-2 reader and the upgrade
// or the version-3 reader, the check of the polygons, and the conversion; the model keeps the
// version it was read as (2 for anything the version-2 reader took). A reader's failure or a
// model that fails the check is the report's error. On false model is unchanged.
bool loadPieModel(std::istream& in, KXM& model, LoadReport& report);
