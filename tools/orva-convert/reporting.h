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

// How a run shows its warnings.
enum class WarningDetail {
    // Each in full as it comes: --verbose, and a run of one input.
    Every,
    // One line a kind, after the summary: a run of several inputs.
    Grouped,
    // None, failures only: --quiet.
    None,
};

// Sets how the warnings from here on are shown (at first each in full), and which input
// file the grouped ones are counted for: warnings about its output count for it.
void showWarnings(WarningDetail detail);
void countWarningsFor(const QString& inputFile);

// Prints "orva-convert: FILE: warning: text" on the standard error stream, or counts it
// under kind: the text's own wording without its numbers and names, which is text itself
// when kind is empty.
void reportWarning(const QString& fileName, const QString& text, const QString& kind = QString());

// Prints the grouped warnings, "orva-convert: warning: the connectors are not kept by OBJ: 120
// files (a.pie, b.pie, c.pie, …)", on the standard error stream, and forgets them.
void endWarnings();

// Whether stream (std::cout or std::cerr) goes to a terminal.
bool isTerminal(const std::ostream& stream);

// Shows "orva-convert: 12/321 FOLDER" as the one line of progress on the standard error
// stream, for a terminal, FOLDER the one fileName is in, shortened at its start to fit the
// terminal's width: each call replaces the line, and the next report or endProgress() clears it.
void reportProgress(std::size_t done, std::size_t total, const QString& fileName);
void endProgress();

// Prints "orva-convert: 318 converted, 12 skipped, 3 failed" on the standard output stream,
// unless the warnings are not shown (--quiet).
void reportSummary(std::size_t converted, std::size_t skipped, std::size_t failed);
