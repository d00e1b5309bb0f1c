#pragma once

#include "io/filekind.h"
#include "kxm.h"
#include "loadreport.h"
#include "modelformats.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Choosing a format by file name, loading into a plain model and saving one: the dispatch
// over the table of formats, which knows no format by itself. The type comes from the last
// suffix (after the last full stop), compared without case, so tank.v2.obj is an OBJ file. A
// name without the suffix of a format is saved in kDefaultSaveFormat; reading such a file goes
// by its content instead.
ModelFileType modelFileType(const QString& fileName);
// The format the name's last suffix names, if any.
std::optional<ModelFileType> modelFileTypeBySuffix(const QString& fileName);

// The format the file is read in: its suffix's, or for a name without one the format its
// content shows (contentsniff.h). False with the reason when the file cannot be read or
// shows no format.
bool modelFileTypeForReading(const QString& fileName, ModelFileType& type, std::string& problem);

// Whether the file's format holds the game data only PIE has a place for (TYPE bits, EVENT
// lines, ANIMOBJECT blocks), by the format it is read in; false when that cannot be told.
bool holdsGameData(const QString& fileName);

// The file dialogs' filters, one per format of the table in its order: "PIE models (*.pie)".
QStringList modelFileFilters();
// The format whose filter in that list nameFilter is; null for any other text.
const ModelFormat* modelFormatForFilter(const QString& nameFilter);
// Every format's patterns in one list: "*.pie *.kxm *.3ds *.obj".
QString modelFilePatterns();

// Reads the file into model (a fresh one) and runs the load checks on the result. False when
// the file does not exist (no error in the report), cannot be read, or fails the checks; the
// readers' and the checks' messages go to report. Only a regular file of at most 1 GiB is
// read (io/inputfile.h), and the files it names are opened alike; a reader running out of
// memory is a failed read with "not enough memory". On false the caller discards model.
// With keepsLayout the model remembers the file's layout, for a format that has one to keep
// (KXM::fileLayout, SaveOptions::keepLayout).
bool loadModelFile(const QString& fileName, KXM& model, LoadReport& report, bool keepsLayout = false);
// The same, with the messages on the standard streams, each after the name of the part of
// ORVA that raised it: "KXM::read - Missing KXM header".
bool loadModelFile(const QString& fileName, KXM& model);

class SaveGroup;

struct SaveResult {
    bool ok = false;
    // One line naming the problem when ok is false.
    QString error;
    // What the save could not do as it would have and did otherwise, one line each.
    QStringList warnings;
};

// Writes model in the format type. The model is checked completely first. A regular file is
// written to a temporary file beside it that replaces it only once complete: a failed save
// leaves an existing file as it was. A device or FIFO is written into as it is
// (io/specialoutput.h); a folder is refused. A failed write gives the system's reason ("No
// space left on device").
//
// The format's side files (OBJ's NAME.mtl for a textured model) are written beside a regular
// file the same way, and committed just before it, both under one lock on the folder, so that
// concurrent saves of the same file leave a model file and side files of the same save. A
// file there that ORVA did not write (whose first line is not ORVA's), that is a link or
// read-only, or that is one of the files in keepUntouched (the inputs of a conversion, each
// looked up once by the caller however many saves it makes), is left as it is, and a warning
// says what the model file lacks without it. A device or FIFO gets the model alone.
// options go to the format's writer, whose warnings about them come back with the result's.
// With group, a regular file and its side files are written to temporary files that group
// makes durable and puts in place later, together with those of other saves (SaveGroup): the
// save is complete only once the group is committed.
SaveResult saveModelFile(const QString& fileName, ModelFileType type, const KXM& model,
                         const std::vector<FileKind>& keepUntouched = std::vector<FileKind>(),
                         const SaveOptions& options = SaveOptions(), SaveGroup* group = nullptr);
// The same safe save of a file that writer makes alone, without side files: a glTF of several
// models. prepareWriter checks what is to be written and gives the writer, or none with the
// reason in its report.
SaveResult saveWrittenFile(const QString& fileName, const std::function<ModelWriter(SaveReport& report)>& prepareWriter);
// The format a save to the file is written in, by the name's last suffix. False with the reason
// for a regular file (or a new one) whose name has no model suffix: "no model format has the
// suffix .png; name the output .pie, .kxm, .3ds, .obj, .gltf or .glb". Only a device or FIFO may
// lack one, and gets kDefaultSaveFormat.
bool modelFileTypeForSaving(const QString& fileName, ModelFileType& type, QString& problem);
// The same in the format modelFileTypeForSaving chooses, or its refusal.
SaveResult saveModelFile(const QString& fileName, const KXM& model,
                         const std::vector<FileKind>& keepUntouched = std::vector<FileKind>());

// What to say before a save in type over fileName that replaces a file of another version of
// the format (ModelFormat::versionChange): "tank.pie is PIE 2; it will be written as PIE 3
// (page size 256 256 becomes 0 0)". Empty for any other save, and when the file is gone or
// unreadable. The file is opened as a model file is (io/inputfile.h), so a FIFO in its place
// cannot block.
QString versionChange(const QString& fileName, ModelFileType type);

// The format a save dialog's answer asks for: the chosen filter's when the name has one of
// its suffixes ("PIE 2 models" for tank.pie), else the one the name's suffix chooses.
ModelFileType chosenSaveType(const QString& fileName, const QString& nameFilter);

// Whether saving to the existing file can write it in the form it has, in one of the formats
// of its suffix (PIE 3 or PIE 2 for a .pie file): false for a PIE file of another version, and
// for a file that is gone or unreadable.
bool isWrittenAsRead(const QString& fileName);
