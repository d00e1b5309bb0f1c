#pragma once

#include "runcommand.h"

#include <initializer_list>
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
