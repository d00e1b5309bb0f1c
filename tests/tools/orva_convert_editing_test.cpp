// The editing options of orva-convert: the game data of every model read, changed in the
// order given, among the placing options.

#include "modelbuilders.h"
#include "pietext.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The data folder comes from a compile-time macro holding a string literal, so the tests find
// their models whatever the working directory.
std::string fixture(const std::string& name)
{
    return std::string(ORVA_TEST_DATA_DIR) + "/pie/" + name;
}

using Lines = std::vector<std::string>;

} // namespace

// The tank's level 1 has connectors 0 at (0, 12.5, 0) and 1 at (-10, 0, 10), read from the
// PIE lines "0 0 12.5" and "-10 10 0".
TEST(OrvaConvertEditing, ConnectorEditsLandOnThePieLineAsXDepthHeight)
{
    // The fixture is read in place and the result goes to the temporary folder, so the shared
    // tank.pie is not changed by the edits.
    TempDir dir;
    const std::string out = dir.file("out.pie");
    // The options work on the list as the ones before them left it. The add makes (3, 4, 5)
    // connector 2 of level 1, the move sets connector 1 to (-7, 8, 9), and the remove takes out
    // connector 0, so the two that remain slide down to 0 and 1. Were the remove to come before
    // the move, 1:1 would name the added connector instead.
    const CommandResult result = runConvert({ "--connector-add", "1:3,4,5", "--connector-move", "1:1:-7,8,9",
        "--connector-remove", "1:0", "--connector-add", "2:0,3.25,0", fixture("tank.pie"), out });
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
    const std::string pie = readFile(out);
    // The option's second number is the height and its third the depth, while a PIE line has the
    // depth second: -7,8,9 is written as "-7 9 8" and 3,4,5 as "3 5 4".
    EXPECT_NE(levelText(pie, 1).find("CONNECTORS 2\n\t-7 9 8\n\t3 5 4\n"), std::string::npos) << pie;
    EXPECT_NE(levelText(pie, 2).find("CONNECTORS 1\n\t0 0 3.25\n"), std::string::npos) << pie;

    // --info prints them as the options take them: x, height, depth.
    const CommandResult info = runConvert({ "--info", out });
    EXPECT_NE(info.output.find("    connector 0: (-7, 8, 9)\n    connector 1: (3, 4, 5)\n"), std::string::npos)
        << info.output;
}

TEST(OrvaConvertEditing, EditsGoThroughGltfAndBackToPie)
{
    // Both containers are tried, as the game data must survive in the binary form and in the text
    // form alike.
    TempDir dir;
    for (const char* suffix : { "glb", "gltf" }) {
        SCOPED_TRACE(suffix);
        const std::string gltf = dir.file(std::string("tank.") + suffix);
        // An event value splits at its first colon, so 3:fx:boom.ogg is event 3 with the file name
        // fx:boom.ogg.
        const CommandResult edited = runConvert({ "--type", "10a00", "--event-add", "1:death.wav", "--event-add",
            "3:fx:boom.ogg", "--connector-move", "1:0:1,2,3", fixture("tank.pie"), gltf });
        ASSERT_EQ(edited.exitCode, 0) << edited.output;
        const std::string back = dir.file(std::string("back-") + suffix + ".pie");
        // The second edit is made on the model read from glTF. Removing an event that a model
        // lacks fails the file, so the zero exit code also shows that event 1 came through the
        // glTF.
        const CommandResult returned = runConvert({ "--event-remove", "1", gltf, back });
        ASSERT_EQ(returned.exitCode, 0) << returned.output;
        const std::string pie = readFile(back);
        // The whole list of matching lines is compared, so a doubled TYPE line or a leftover EVENT
        // 1 would fail here too.
        EXPECT_EQ(linesStartingWith(pie, "TYPE"), Lines { "TYPE 10a00" });
        EXPECT_EQ(linesStartingWith(pie, "EVENT"), Lines { "EVENT 3 fx:boom.ogg" });
        // Connector 0 was moved to 1,2,3 and so reads "1 3 2"; connector 1 was not edited and
        // keeps the fixture's line.
        EXPECT_NE(levelText(pie, 1).find("CONNECTORS 2\n\t1 3 2\n\t-10 10 0\n"), std::string::npos) << pie;
    }
}

TEST(OrvaConvertEditing, EditsAndPlacingApplyInTheOrderGiven)
{
    // Level 2 of the tank starts without connectors, so the one added is connector 0. Added at the
    // origin before the translation it is carried to (1, 2, 3); added after, it stays at (0, 0,
    // 0).
    const std::string tank = fixture("tank.pie");
    const CommandResult before = runConvert({ "--info", "--connector-add", "2:0,0,0", "--translate", "1,2,3", tank });
    EXPECT_NE(before.output.find("connector 0: (1, 2, 3)"), std::string::npos) << before.output;
    const CommandResult after = runConvert({ "--info", "--translate", "1,2,3", "--connector-add", "2:0,0,0", tank });
    EXPECT_NE(after.output.find("connector 0: (0, 0, 0)"), std::string::npos) << after.output;
}

TEST(OrvaConvertEditing, ADerivedTypeBitAskedOtherwiseIsAWarning)
{
    TempDir dir;
    const std::string out = dir.file("out.pie");
    // The value 0x4 leaves out two bits that the writer works out from the model itself: 0x4 with
    // 0x200 and 0x10000 set again gives the 10204 expected below. The request is not refused, so
    // the exit code stays 0 and each bit has its own warning.
    const CommandResult result = runConvert({ "--type", "0x4", fixture("tank.pie"), out });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("warning: --type 0x4: TYPE bit 0x200 (textured) follows the texture names: the model "
                                 "has a texture page, so a save writes it set"),
        std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("TYPE bit 0x10000 (team colour)"), std::string::npos) << result.output;
    EXPECT_EQ(linesStartingWith(readFile(out), "TYPE"), Lines { "TYPE 10204" });
}

TEST(OrvaConvertEditing, AValueThatDoesNotReadIsAUsageErrorBeforeAnyFile)
{
    TempDir dir;
    const std::string out = dir.file("out.pie");
    struct Case {
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    // The values sit at the edges of what is accepted: 1ffffffff needs 33 bits, -200 has a sign
    // that C's own parsers would take, nan is a number to those parsers too, levels count from 1
    // and connectors from 0.
    const Case cases[] = {
        { { "--type", "xyz" }, "orva-convert: --type takes a hexadecimal TYPE value, as 10200, not \"xyz\"" },
        { { "--type", "1ffffffff" },
            "orva-convert: --type takes a hexadecimal TYPE value, as 10200, not \"1ffffffff\"" },
        { { "--type", "-200" }, "orva-convert: --type takes a hexadecimal TYPE value, as 10200, not \"-200\"" },
        { { "--connector-add", "0:1,2,3" },
            "orva-convert: --connector-add takes a level from 1 and three numbers, as 1:0,12,-4, not \"0:1,2,3\"" },
        { { "--connector-add", "1:1,2" },
            "orva-convert: --connector-add takes a level from 1 and three numbers, as 1:0,12,-4, not \"1:1,2\"" },
        { { "--connector-add", "1:1,nan,2" },
            "orva-convert: --connector-add takes a level from 1 and three numbers, as 1:0,12,-4, not \"1:1,nan,2\"" },
        { { "--connector-move", "1:-1:1,2,3" },
            "orva-convert: --connector-move takes a level from 1, a connector from 0 and three numbers, as "
            "1:0:0,12,-4, "
            "not \"1:-1:1,2,3\"" },
        { { "--connector-remove", "1" },
            "orva-convert: --connector-remove takes a level from 1 and a connector from 0, as 1:2, not \"1\"" },
        { { "--event-add", "1" },
            "orva-convert: --event-add takes an event number and a file name, as 1:death.wav, not \"1\"" },
        { { "--event-add", "x:a.wav" },
            "orva-convert: --event-add takes an event number and a file name, as 1:death.wav, not \"x:a.wav\"" },
        { { "--event-add", "1:two words.wav" },
            "orva-convert: --event-add takes an event number and a file name, as 1:death.wav, not \"1:two "
            "words.wav\"" },
        { { "--event-remove", "one" }, "orva-convert: --event-remove takes an event number, not \"one\"" },
    };
    for (const Case& c : cases) {
        // The number of arguments differs from case to case, so the command line is put together
        // here; the quoting keeps "1:two words.wav" one argument.
        std::string commandLine = shellQuote(ORVA_CONVERT_PATH);
        for (const std::string& argument : c.arguments)
            commandLine += " " + shellQuote(argument);
        // The input does not exist: the usage is told before any file is read.
        const CommandResult result
            = runCommand(commandLine + " " + shellQuote(dir.file("missing.pie")) + " " + shellQuote(out));
        SCOPED_TRACE(commandLine);
        // Exit code 2 means wrong usage and 1 a file that failed, so 2 shows that the missing
        // input was never the reason.
        EXPECT_EQ(result.exitCode, 2);
        // Just the first line is compared; output without a line break would be compared whole.
        EXPECT_EQ(result.output.substr(0, result.output.find('\n')), c.firstLine);
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(OrvaConvertEditing, ALevelOrConnectorAFileLacksFailsThatFileAlone)
{
    TempDir dir;
    // The small model has one level with connector 0 alone, while the tank's level 1 has
    // connectors 0 and 1. The same --connector-move 1:1 therefore fits the tank and fails here.
    KXM small;
    Mesh hull = makeTriangle("hull");
    hull.addConnector({ 0, 1, 0 });
    small.addMesh(hull);
    const std::string one = dir.write("small.kxm", writeKxm(small));
    const std::string outDir = dir.file("out");
    const CommandResult moved
        = runConvert({ "--to", "pie", "--connector-move", "1:1:5,5,5", fixture("tank.pie"), one, "-o", outDir });
    // One failed input makes the exit code 1, yet the tank beside it is still written and the
    // failed model leaves no file.
    EXPECT_EQ(moved.exitCode, 1);
    EXPECT_NE(moved.output.find("small.kxm: --connector-move 1:1:5,5,5: level 1 has no connector 1: it has connector 0 "
                                "only"),
        std::string::npos)
        << moved.output;
    EXPECT_TRUE(std::filesystem::exists(outDir + "/tank.pie"));
    EXPECT_FALSE(std::filesystem::exists(outDir + "/small.pie"));

    // With --info the edits are applied as well, so a level that the model lacks is an error there
    // too, with no output file involved.
    const CommandResult level = runConvert({ "--info", "--connector-add", "3:0,0,0", fixture("tank.pie") });
    EXPECT_EQ(level.exitCode, 1);
    EXPECT_NE(
        level.output.find("--connector-add 3:0,0,0: the model has no level 3: it has levels 1 to 2"), std::string::npos)
        << level.output;
    const CommandResult event = runConvert({ "--info", "--event-remove", "4", one });
    EXPECT_EQ(event.exitCode, 1);
    EXPECT_NE(event.output.find("--event-remove 4: the model has no EVENT line 4: it has none"), std::string::npos)
        << event.output;
}
