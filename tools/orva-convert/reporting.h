#pragma once

#include "kxm.h"

#include <QString>

// Loads fileName into model; on failure prints "orva-convert: FILE: reason" and returns false.
// The readers' warnings of a successful load are passed on to the standard output stream.
bool loadForCommand(const QString& fileName, KXM& model);

// Prints "orva-convert: FILE: reason" on the standard error stream.
void reportFailure(const QString& fileName, const QString& reason);

// Prints "orva-convert: FILE: warning: text" on the standard error stream.
void reportWarning(const QString& fileName, const QString& text);
