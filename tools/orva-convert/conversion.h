#pragma once

#include "modelformats.h"
#include "reporting.h"

#include <QString>
#include <QStringList>

#include <optional>

// The files of the texture search folders (searchFolderTextures) whose images a conversion puts
// into its output, or none for a conversion that names the textures only.
using EmbeddedTextures = std::optional<QStringList>;

class PlacementOptions;

// The converter's jobs. Each returns true when every file succeeded and reports each failure
// as one line "orva-convert: FILE: reason" on the standard error stream. The batches show
// their warnings as detail asks; without it, those of several inputs are grouped by kind after
// the summary, and those of one input shown in full.

// Reads input, places it and writes it to output, each file in the format of its own suffix;
// an output that is the input file itself is refused. What the output format cannot hold of the model, and
// what the save could not do (a material file not ORVA's to replace, or the input itself), is
// reported as warnings: "orva-convert: OUT: warning: the 12 connectors are not kept by OBJ"; so
// is a PIE 2 file that the output replaces with PIE 3. The format is type's, or without one the
// output suffix's.
// gameDataFrom, when not empty, names the file the input was made from: its TYPE bits, EVENT
// lines and ANIMOBJECT blocks replace the input's (takeGameData), what cannot be matched
// reported as a warning.
// With embedded, the texture images found among them or beside the input go into an output
// that holds images (glTF); one that cannot gets the warning "--embed-textures: OBJ cannot
// embed textures", and so does each image that is not found or cannot be held.
// With keepsLayout, an input saved in the format (and PIE version) it was read in keeps the
// input's layout: for PIE its white space, numbers' text and order of points and polygons
// wherever the model has not changed, for KXM and OBJ their line ends and numbers' spelling.
bool convertFile(const QString& input, const QString& output, const PlacementOptions& placement,
                 const QString& gameDataFrom = QString(), std::optional<ModelFileType> type = std::nullopt,
                 const EmbeddedTextures& embedded = std::nullopt, bool keepsLayout = false);

// Converts every input to format, writing the input's name with its
// last suffix replaced (tank.body.pie becomes tank.body.obj) beside the input or into
// outputDir when it is not empty. An output that is an input file, or the output of an earlier
// input of the same run, is refused, and so is a material file that is one of the inputs; files
// are compared as files, not as names.
bool convertFiles(const QStringList& inputs, const ModelFormat& format, const QString& outputDir,
                  const PlacementOptions& placement, const EmbeddedTextures& embedded = std::nullopt,
                  bool keepsLayout = false, std::optional<WarningDetail> detail = std::nullopt);

// Converts every model file under each folder (by its suffix, in every subfolder) to format,
// mirroring the tree under outputDir: FOLDER/sub/tank.pie becomes outputDir/FOLDER/sub/tank.obj,
// FOLDER being the given folder's own name. Files of other kinds are skipped and counted; the
// run ends with one line on the standard output stream,
// "orva-convert: 318 converted, 12 skipped, 3 failed", and with showsProgress a line on the
// standard error stream tells how far the run is and which folder it is in. A folder that cannot be read is a
// failure; outputDir is not walked when it lies inside a folder; a second folder of the same
// name is refused; an output below outputDir reached through a link is a failure of its file;
// and a folder made for outputs that all failed is taken away again.
bool convertTrees(const QStringList& folders, const ModelFormat& format, const QString& outputDir,
                  const PlacementOptions& placement, bool showsProgress,
                  const EmbeddedTextures& embedded = std::nullopt, bool keepsLayout = false,
                  std::optional<WarningDetail> detail = std::nullopt);
