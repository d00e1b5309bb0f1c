#pragma once

#include "kxm.h"
#include "loadreport.h"
#include "modelformats.h"

#include <istream>
#include <ostream>
#include <string>

// What loading and saving do between the bytes of a file and the model, without any file:
// the file functions of modelfiles.h build on these, and so can anything that holds the bytes
// in memory. Without a folder, no file the model names is looked for.

// Reads in (all of it, for 3DS) with the type's reader into model, a fresh one, the messages
// in report; the load checks are not run. Running out of memory is a failed read with the
// error "not enough memory".
bool readModel(ModelFileType type, std::istream& in, KXM& model, LoadReport& report);
// The same from a file's input, as loadModelFile reads it.
bool readModel(ModelFileType type, const ReadInput& input, KXM& model, LoadReport& report);

// The file's bytes in the chosen format, without side files, or false with the one-line
// reason why the model cannot be stored so (the format's save check, or the writer's failure).
bool serializeModel(ModelFileType type, const KXM& model, std::string& bytes, std::string& problem);
