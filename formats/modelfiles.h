#pragma once

#include "kxm.h"
#include "modelformats.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <string>

// Choosing a format by file name, loading into a plain model and saving one.
// The type comes from the last suffix (after the last full stop), compared without case, so
// tank.v2.obj is an OBJ file. A name without the suffix of a format is saved as PIE, the first
// format of the table; reading such a file goes by its content instead.
ModelFileType modelFileType(const QString& fileName);
// The format the name's last suffix names, if any.
std::optional<ModelFileType> modelFileTypeBySuffix(const QString& fileName);

// The format the file is read in: its suffix's, or for a name without one the format its
// content shows (contentsniff.h). False with the reason when the file cannot be read or
// shows no format.
bool modelFileTypeForReading(const QString& fileName, ModelFileType& type, std::string& problem);

// The file dialogs' filters, one per format of the table in its order: "PIE models (*.pie)".
QStringList modelFileFilters();
// Every format's patterns in one list: "*.pie *.kxm *.3ds *.obj".
QString modelFilePatterns();

// Reads the file into model (a fresh one) and runs the load checks on the result. False when
// the file does not exist (nothing reported), cannot be read, or fails the checks; the
// readers' messages and the checks' line go to the standard streams. Only a regular file of
// at most 1 GiB is read (inputfile.h); a reader running out of memory is a failed read with
// "not enough memory". On false the caller discards model.
bool loadModelFile(const QString& fileName, KXM& model);
// The same, with everything the readers and checks wrote to the standard streams returned in
// messages instead of reaching the streams.
bool loadModelFile(const QString& fileName, KXM& model, std::string& messages);

struct SaveResult {
    bool ok = false;
    // One line naming the problem when ok is false.
    QString error;
    // What the save could not do as it would have and did otherwise, one line each.
    QStringList warnings;
};

// Writes model in the format its name's last suffix chooses (PIE 3 for any other suffix).
// The model is checked completely first. A regular file is written to a temporary file beside
// it that replaces it only once complete: a failed save leaves an existing file as it was. A
// device or FIFO is written into as it is (specialoutput.h); a folder is refused. A failed
// write gives the system's reason ("No space left on device").
//
// An OBJ file of a model with a diffuse texture or normal map gets NAME.mtl beside it, saved
// the same way, and names it. A material file there that ORVA did not write (whose first line
// is not ORVA's), or that is one of the files in keepUntouched (the inputs of a conversion), is
// left as it is: the OBJ file then names no material file, and a warning says why.
SaveResult saveModelFile(const QString& fileName, const KXM& model, const QStringList& keepUntouched = QStringList());
