#pragma once

#include "kxm.h"

#include <QString>

#include <cstddef>
#include <iosfwd>

// Every message goes to the standard error stream, the file name and the text escaped so that
// no control byte reaches the terminal (printableName), a long file name shortened.

// Loads fileName into model; on failure prints "orva-convert: FILE: reason" and returns false.
// The readers' warnings of a successful load are printed the same way, "orva-convert: FILE: text".
// With keepsLayout the model remembers the file's layout (KXM::fileLayout).
// A glTF without its game data (kNoGameDataWarning) is told of --game-data-from, unless
// takesGameData (the option is given).
bool loadForCommand(const QString& fileName, KXM& model, bool keepsLayout = false, bool takesGameData = false);

// Prints "orva-convert: FILE: reason" on the standard error stream.
void reportFailure(const QString& fileName, const QString& reason);

// Prints "orva-convert: FILE: warning: text" on the standard error stream.
void reportWarning(const QString& fileName, const QString& text);

// Whether stream (std::cout or std::cerr) goes to a terminal.
bool isTerminal(const std::ostream& stream);

// Shows "orva-convert: 12/321 FILE" as the one line of progress on the standard error stream,
// for a terminal: each call replaces the line, and the next report or endProgress() clears it.
void reportProgress(std::size_t done, std::size_t total, const QString& fileName);
void endProgress();

// Prints "orva-convert: 318 converted, 12 skipped, 3 failed" on the standard output stream.
void reportSummary(std::size_t converted, std::size_t skipped, std::size_t failed);
