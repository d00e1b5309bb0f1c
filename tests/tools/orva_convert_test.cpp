#include "tempdir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace {

struct CommandResult {
    int exitCode;
    std::string output;
};

// Runs orva-convert with the arguments (already quoted for the shell), stdout and stderr merged.
CommandResult runConvert(const std::string& arguments)
{
    const std::string command = std::string("'") + ORVA_CONVERT_PATH + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 4096> buffer{};
    while (const size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace

TEST(OrvaConvert, PrintsVersionAndHelp)
{
    const CommandResult version = runConvert("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("orva-convert "), std::string::npos);
    const CommandResult help = runConvert("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--info"), std::string::npos);
}
