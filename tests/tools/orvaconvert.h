#pragma once

#include "runcommand.h"

#include <initializer_list>
#include <string>

// Runs the built orva-convert with the arguments, each quoted for the shell.
inline CommandResult runConvert(std::initializer_list<std::string> arguments)
{
    std::string commandLine = shellQuote(ORVA_CONVERT_PATH);
    for (const std::string& argument : arguments)
        commandLine += " " + shellQuote(argument);
    return runCommand(commandLine);
}
