#pragma once

#include "kxm.h"
#include "loadreport.h"
#include "losses.h"
#include "modelfiletype.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

class InputFile;

// What a format implements and its row in the table of formats holds. A format's folder
// declares its row's functions and holds in <format>format.h, which includes this header and
// not the table (modelformats.h), which includes them.

// How many bytes of a file's start a content check is shown.
constexpr std::size_t kSniffBytes = 512;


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
    // Set to write a model that remembers the layout of the file it was read from
    // (KXM::fileLayout) in that layout, when it is saved in the format and version it was
    // read in; otherwise, and for a model without one, the file is written fresh.
    bool keepLayout = false;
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
    // Set to have the model remember the file's layout (KXM::fileLayout), for a format that
    // has one to keep.
    bool keepLayout = false;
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

// What a format can hold of a model beyond its meshes' positions and triangles. Each field is a
// kind of loss (losses.h) of a save in a format without it. Normals are none: the model keeps
// none, they are made from the triangles where they are needed.
struct ModelFormatHolds {
    // Every format so far holds these; a new one may not.
    bool severalMeshes = true;
    // The first texture-coordinate set of each mesh.
    bool textureCoordinates = true;
    // The diffuse texture's name; and the TYPE bit that says the model is textured, which
    // follows the name in every format that holds it.
    bool diffuseTexture = true;

    bool connectors = false;
    bool severalTextureSets = false;
    // The mask's name, and with it its TYPE bit, as for the diffuse texture.
    bool teamColourMask = false;
    bool normalMap = false;
    // The game data only PIE has a place for: TYPE bits, events, keyframes, texture animation.
    bool pieGameData = false;
    // The texture dialog can set one.
    bool specularMap = false;
    bool meshesWithoutTriangles = true;
    // The texture images themselves, not only their names (SaveOptions::readTextureImage).
    bool textureImages = false;
    // Numbers as the model holds them, to the last digit; without it, to the 6 significant
    // digits the text formats write.
    bool everyDigit = false;
    // Whether a mesh's or a texture's name reads back as it is; null when every name does.
    bool (*keepsMeshName)(const std::string& name) = nullptr;
    bool (*keepsTextureName)(const std::string& name) = nullptr;
    // With severalTextureSets: the most sets a mesh keeps besides its animation frames (which
    // follow from the animation numbers), or 0 for no limit.
    std::size_t textureSetLimit = 0;
    // What the format stores otherwise than the model has it (a mesh written in parts), one
    // loss each, its format name left to the caller; null when it stores everything it holds
    // as it is.
    std::vector<Loss> (*storedOtherwise)(const KXM& model) = nullptr;
};

// One model format: what it is called, which file names and types it answers to, how its files
// are told by their content, and the functions that read and write it, each its folder's
// (pie/pieformat.h, ...). The table of formats (modelformats.h) is the one place that lists
// them; the dispatch, the content check, the converter, the window's file filters and the
// installed MIME types all take them from there.
struct ModelFormat {
    ModelFileType type;
    // "PIE"
    const char* name;
    // The name of its folders, shared by the rows of one format: formats/<folder>/ its code,
    // tests/formats/<folder>/ its tests, tests/data/<folder>/ its fixtures (and in regressions/
    // the inputs fuzzing found faults with), fuzz/corpus/<folder>/ its seeds and
    // fuzz/<folder>.dict its fuzzing keywords.
    const char* folder;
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
    // A binary format: its files skip the text readers' encoding check, and the desktop is not
    // told that they are text.
    bool isBinary;
    // Whether head, the first kSniffBytes bytes of a file of fileSize bytes (all of it when it
    // is shorter), is the start of a file of the format; null for a format told by its suffix
    // alone. A text format is asked only about text in an encoding its reader takes.
    bool (*matchesContent)(const std::string& head, std::uint64_t fileSize);
    // When the starts of several formats match, the highest priority wins, and of equal ones
    // the earlier row, as in a MIME database's magic (0 to 100).
    int contentPriority;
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
    // What a save in this format does to an existing file of the same suffix, read from its
    // start, that is of another version: "is PIE 2; it will be written as PIE 3 (page size 256
    // 256 becomes 0 0)", after the file's name. Empty when the save keeps its version; null for
    // a format of one version.
    std::string (*versionChange)(std::istream& file);
    ModelFormatHolds holds;
    // What names the format for orva-convert's --to when its first suffix names another:
    // "pie2".
    const char* conversionName = nullptr;
};

