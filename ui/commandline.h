#pragma once

#include <QString>
#include <QStringList>

// What the program's arguments ask for: orva [--help] [--version] [FILE].
struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Fail };
    Action action = Action::Run;
    // The model to open at start; empty for none.
    QString fileName;
    // For ShowHelp and ShowVersion the text for the standard output stream; for Fail the
    // error and a usage line for the standard error stream. Each ends with a line break.
    QString text;
};

// The arguments as QCoreApplication::arguments() gives them (the program first). Needs the
// application object for the program's name and version.
CommandLine parseCommandLine(const QStringList& arguments);
