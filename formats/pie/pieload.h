#pragma once

#include "kxm.h"
#include "loadreport.h"

#include <istream>

// Loads a PIE file into model: the version probe, then the version-2 reader and the upgrade
// or the version-3 reader, each level checked and converted as soon as it is read; the model
// keeps the version it was read as (2 for anything the version-2 reader took). A reader's
// failure, else a level that fails the check, else meshes too large for the file's size, is
// the report's error. On false model is unchanged. With keepsLayout the model remembers the
// file's layout (pie/pielayout.h), read again from where the model's text began; a warning
// tells when it cannot.
bool loadPieModel(std::istream& in, KXM& model, LoadReport& report, bool keepsLayout = false);
