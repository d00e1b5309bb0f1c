#pragma once

#include "runcommand.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

// The command line of the built orva-convert with the arguments, each quoted for the shell.
inline std::string convertCommand(std::initializer_list<std::string> arguments)
{
    std::string commandLine = shellQuote(ORVA_CONVERT_PATH);
    for (const std::string& argument : arguments)
        commandLine += " " + shellQuote(argument);
    return commandLine;
}

// Runs the built orva-convert with the arguments.
inline CommandResult runConvert(std::initializer_list<std::string> arguments)
{
    return runCommand(convertCommand(arguments));
}

// The same with ORVA's settings (the window's texture search folders) read from the folder
// configHome instead of the user's.
inline CommandResult runConvertWithSettings(const std::string& configHome, std::initializer_list<std::string> arguments)
{
    return runCommand("XDG_CONFIG_HOME=" + shellQuote(configHome) + " " + convertCommand(arguments));
}

struct SplitCommandResult {
    int exitCode;
    std::string output;
    std::string errors;
};

// Runs the built orva-convert with the arguments, its standard output and error apart; the
// error stream goes through the file errorsFile.
inline SplitCommandResult runConvertApart(const std::string& errorsFile, std::initializer_list<std::string> arguments)
{
    const CommandResult result = runCommand("(" + convertCommand(arguments) + " 2>" + shellQuote(errorsFile) + ")");
    std::ifstream in(errorsFile, std::ios::binary);
    return {result.exitCode, result.output, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}
