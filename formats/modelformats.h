#pragma once

#include "kxm.h"

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The formats a model file can be in.
enum class ModelFileType { Kxm, ThreeDs, Obj, Pie };

// Writes a model that passed its format's save check to out, in large pieces; false, with the
// reason, when the writer fails. It refers to the model it was made for.
using ModelWriter = std::function<bool(std::ostream& out, std::string& problem)>;

// What a format can hold of a model beyond its meshes' positions, triangles and first
// texture-coordinate set.
struct ModelFormatHolds {
    bool connectors = false;
    bool severalTextureSets = false;
    bool teamColourMask = false;
    bool normalMap = false;
    // The game data only PIE has a place for: TYPE bits, events, keyframes, texture animation.
    bool pieGameData = false;
};

// One model format: what it is called, which file names and types it answers to, and the
// functions that read and write it. The table of formats below is the one place that lists
// them; the dispatch, the converter, the window's file filters and the installed MIME types all
// take them from there.
struct ModelFormat {
    ModelFileType type;
    // "PIE"
    const char* name;
    // The suffixes it answers to, without the full stop, in lower case; the first is written.
    std::vector<const char*> suffixes;
    // The file dialog's name of the files: "PIE models".
    const char* filterName;
    const char* mimeType;
    // Set for the types ORVA itself declares to the desktop (the others are known already):
    // the type's description and the text its files start with.
    const char* mimeComment;
    const char* mimeMagic;
    // Reads in (all of it, for 3DS) into model, a fresh one; messages go to the standard
    // streams, the load checks are not run.
    bool (*read)(std::istream& in, KXM& model);
    // Runs the format's save check: the writer for a model that passes it, else an empty one
    // and the one-line reason why the model cannot be stored so.
    ModelWriter (*prepareWriter)(const KXM& model, std::string& problem);
    ModelFormatHolds holds;
};

// Every format, in the order the file dialogs and the help list them.
const std::vector<ModelFormat>& modelFormats();
const ModelFormat& modelFormat(ModelFileType type);
// The format whose suffixes include suffix (compared without case), or null.
const ModelFormat* modelFormatForSuffix(const std::string& suffix);

// "KXM", "3DS", "OBJ" or "PIE".
const char* modelFileTypeName(ModelFileType type);
