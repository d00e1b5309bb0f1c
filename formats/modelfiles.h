#pragma once

#include "kxm.h"
#include "modelformats.h"

#include <QString>
#include <QStringList>

#include <string>

// Choosing a format by file name, loading into a plain model and saving one.
// The type comes from the complete suffix (everything after the first full stop), compared
// without case: "kxm", "3ds", "obj"; anything else, also no suffix, is PIE.
ModelFileType modelFileType(const QString& fileName);

// The file dialogs' filters, one per format of the table in its order: "PIE models (*.pie)".
QStringList modelFileFilters();
// Every format's patterns in one list: "*.pie *.kxm *.3ds *.obj".
QString modelFilePatterns();

// Reads the file into model (a fresh one) and runs the load checks on the result. False when
// the file does not exist (nothing reported), cannot be read, or fails the checks; the
// readers' messages and the checks' line go to the standard streams. On false the caller
// discards model.
bool loadModelFile(const QString& fileName, KXM& model);
// The same, with everything the readers and checks wrote to the standard streams returned in
// messages instead of reaching the streams.
bool loadModelFile(const QString& fileName, KXM& model, std::string& messages);

struct SaveResult {
    bool ok = false;
    // One line naming the problem when ok is false.
    QString error;
};

// Writes model in the format its name's complete suffix chooses (PIE 3 for any other suffix).
// The model is checked completely first, then written to a temporary file beside the target
// that replaces it only once complete: a failed save leaves an existing file as it was.
SaveResult saveModelFile(const QString& fileName, const KXM& model);
