#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

TEST(OrvaConvert, PrintsVersionAndHelp)
{
    const CommandResult version = runConvert({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("orva-convert "), std::string::npos);
    const CommandResult help = runConvert({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--info"), std::string::npos);
}
