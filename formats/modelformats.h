#pragma once

#include "kxm.h"
#include "loadreport.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

class InputFile;

// The formats a model file can be in.
// glTF is two types, since its two forms are written differently: Gltf the .gltf text, Glb the
// binary .glb container; either reader reads both. Pie is PIE 3, what a .pie name is saved as;
// Pie2 is saved only when chosen, and read as Pie is (the reader takes either version).
enum class ModelFileType { Kxm, ThreeDs, Obj, Pie, Gltf, Glb, Pie2 };

// What a save found: the one reason it failed, and what it did otherwise than it would have.
struct SaveReport {
    std::string error;
    std::vector<std::string> warnings;

    // Records the reason; false, for "return report.fail(...)".
    bool fail(std::string why)
    {
        error = std::move(why);
        return false;
    }
};

// Reads the image file of a texture name into bytes; false with the reason when it is not
// found, cannot be read or is larger than maxBytes.
using TextureImageReader =
    std::function<bool(const std::string& name, std::size_t maxBytes, std::string& bytes, std::string& problem)>;

// What a save is asked to do beyond writing the model. A format ignores what it has no place
// for.
struct SaveOptions {
    // Set to put the images of the model's textures into the file, for a format that holds
    // them (ModelFormatHolds::textureImages); empty, the textures are named only.
    TextureImageReader readTextureImage;
};

// Writes a model that passed its format's save check to out, in large pieces; false, with the
// reason in the report, when the writer fails. It refers to the model it was made for.
using ModelWriter = std::function<bool(std::ostream& out, SaveReport& report)>;

// What a reader has of the file it reads. Read from memory, there is no file name or folder.
struct ReadInput {
    std::istream& stream;
    // The file's name without its folder: "tank.obj".
    std::string fileName;
    // The folder the file is in, where a format looks for the files the model names (OBJ's
    // material files, glTF's buffers); empty when there is none, and then nothing is looked for.
    std::string folder;
    // Opens such a file as the model file was opened: a regular file only, within the input
    // bounds (io/inputfile.h). False with the reason, empty when there is no such file.
    bool (*openBounded)(const std::string& path, InputFile& file, std::string& problem) = nullptr;
};

// A file a save writes beside the model file and commits with it (OBJ's material file).
struct SideFile {
    // What it is, "material file", and what the model file lacks when it cannot be written:
    // "the OBJ file names no material file and its texture names are not kept".
    const char* kind;
    const char* withoutIt;
    // Its name in the model file's folder: "tank.mtl".
    std::string fileName;
    std::string bytes;
    // Whether a file of that name that starts with firstLine is one ORVA wrote, and so may be
    // replaced; any other is left as it is.
    bool (*isReplaceable)(const std::string& firstLine) = nullptr;
};

// What a format can hold of a model beyond its meshes' positions, triangles and first
// texture-coordinate set.
struct ModelFormatHolds {
    bool connectors = false;
    bool severalTextureSets = false;
    bool teamColourMask = false;
    bool normalMap = false;
    // The game data only PIE has a place for: TYPE bits, events, keyframes, texture animation.
    bool pieGameData = false;
    // No format has a place for it yet; the texture dialog can set one.
    bool specularMap = false;
    bool meshesWithoutTriangles = true;
    // The texture images themselves, not only their names (SaveOptions::readTextureImage).
    bool textureImages = false;
    // Whether a mesh's or a texture's name reads back as it is; null when every name does.
    bool (*keepsMeshName)(const std::string& name) = nullptr;
    bool (*keepsTextureName)(const std::string& name) = nullptr;
    // With severalTextureSets: the most sets a mesh keeps besides its animation frames (which
    // follow from the animation numbers), or 0 for no limit.
    std::size_t textureSetLimit = 0;
    // What the format stores otherwise than the model has it (a mesh written in parts), one
    // phrase each; null when it stores everything it holds as it is.
    std::vector<std::string> (*storedOtherwise)(const KXM& model) = nullptr;
};

// One model format: what it is called, which file names and types it answers to, and the
// functions that read and write it, each its folder's (pie/pieformat.h, ...). The table of
// formats below is the one place that lists them; the dispatch, the converter, the window's
// file filters and the installed MIME types all take them from there.
struct ModelFormat {
    ModelFileType type;
    // "PIE"
    const char* name;
    // The suffixes it answers to, without the full stop, in lower case; the first is written.
    std::vector<const char*> suffixes;
    // The file dialog's name of the files: "PIE models".
    const char* filterName;
    // Null for a format that shares its files' type with another row.
    const char* mimeType;
    // Set for the types ORVA itself declares to the desktop (the others are known already):
    // the type's description and the text its files start with.
    const char* mimeComment;
    const char* mimeMagic;
    // Reads the input (all of it, for 3DS) into model, a fresh one; the messages go to report,
    // the load checks are not run.
    bool (*read)(const ReadInput& input, KXM& model, LoadReport& report);
    // The files a save of model beside a model file named baseName ("tank") writes too; null
    // for a format that writes none.
    std::vector<SideFile> (*sideFiles)(const KXM& model, const std::string& baseName);
    // Runs the format's save check: the writer for a model that passes it, else an empty one
    // and the one-line reason in report. written are the side files that go with the model
    // file (those of sideFiles that the save may write), for the model file to name. What the
    // writer does of options it cannot do, or did otherwise, goes into the report's warnings.
    ModelWriter (*prepareWriter)(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                                 SaveReport& report);
    // Whether an existing file of the format, read from its start, would be written back in
    // the form it has; null when the format always is.
    bool (*isWrittenAsRead)(std::istream& file);
    ModelFormatHolds holds;
    // What names the format for orva-convert's --to when its first suffix names another:
    // "pie2".
    const char* conversionName = nullptr;
};

// Every format, in the order the file dialogs and the help list them.
const std::vector<ModelFormat>& modelFormats();
const ModelFormat& modelFormat(ModelFileType type);
// The format whose suffixes include suffix (compared without case), or null.
const ModelFormat* modelFormatForSuffix(const std::string& suffix);
// The format --to NAME means: the one of that conversion name, else the suffix's; or null.
const ModelFormat* modelFormatForConversionName(const std::string& name);

// The format a save to a name without a format's suffix is written in.
constexpr ModelFileType kDefaultSaveFormat = ModelFileType::Pie;

// "KXM", "3DS", "OBJ", "PIE", "glTF" or "GLB".
const char* modelFileTypeName(ModelFileType type);
