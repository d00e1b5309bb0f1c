#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

struct CommandResult {
    int exitCode;
    std::string output;
};

// Runs a shell command line, its standard output and error merged into output.
inline CommandResult runCommand(const std::string& commandLine)
{
    const std::string command = commandLine + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (const size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Quotes one argument for the shell.
inline std::string shellQuote(const std::string& argument)
{
    std::string quoted = "'";
    for (const char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
