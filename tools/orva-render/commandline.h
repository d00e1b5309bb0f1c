#pragma once

#include "pictureoptions.h"
#include "renderjobs.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <optional>

// What orva-render's command line asks for: the pictures to make and how, or the exit status
// at once (after --help, --version or a usage error, whose message it printed).
struct RenderCommand {
    std::optional<int> exitStatus;
    PictureChoices choices;
    QVector<RenderJob> jobs;
    // With --sheet: the one picture all jobs go into.
    std::optional<QString> sheetFile;
    bool isRecursive = false;
    std::size_t skipped = 0;
    // A folder of -r that could not be walked (already reported).
    bool listFailed = false;
};

// Reads the arguments (the program's name first). Needs a QCoreApplication, not a display.
RenderCommand readCommandLine(const QStringList& arguments);
