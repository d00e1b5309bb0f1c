// The orva program's arguments, read before any window or display exists.
#include "runcommand.h"

#include <gtest/gtest.h>

#include <string>

TEST(OrvaProgram, ArgumentsOtherThanOneFileAnswerWithoutAWindow)
{
    const struct {
        const char* arguments;
        int exitCode;
        const char* output;
    } cases[] = {
        {"--version", 0, "ORVA " ORVA_VERSION "\n"},
        {"--help", 0, "[options] [FILE]\n"},
        {"--help", 0, "  FILE           The model to open.\n"},
        // A usage error says what is wrong, then how to call the program.
        {"one.pie two.pie", 2, "orva: only one FILE can be opened\nUsage: "},
        {"--no-such-option", 2, "orva: Unknown option 'no-such-option'.\nUsage: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // No display: the arguments must not need one.
        const CommandResult result = runCommand("env -u DISPLAY " + shellQuote(ORVA_PATH) + " " + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
    }
}
