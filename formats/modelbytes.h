#pragma once

#include "kxm.h"
#include "modelformats.h"

#include <istream>
#include <ostream>
#include <string>

// What loading and saving do between the bytes of a file and the model, without any file:
// the file functions of modelfiles.h build on these, and so can anything that holds the bytes
// in memory.

// Reads in (all of it, for 3DS) with the type's reader into model, a fresh one. The readers'
// messages go to the standard streams; the load checks are not run.
bool readModel(ModelFileType type, std::istream& in, KXM& model);

// The writer for the chosen format, or an empty one and the one-line reason why the model
// cannot be stored so (the format's save preflight).
ModelWriter modelWriter(ModelFileType type, const KXM& model, std::string& problem);

// The file's bytes in the chosen format, or false with the one-line reason why the model
// cannot be stored so (the format's save preflight, or the writer's failure).
bool serializeModel(ModelFileType type, const KXM& model, std::string& bytes, std::string& problem);
