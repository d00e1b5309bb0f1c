// The placing options of orva-convert, applied one after another in the order given.

#include "modelbuilders.h"
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& name)
{
    return std::string(ORVA_TEST_DATA_DIR) + "/pie/" + name;
}

// The "bounds:" line --info prints after the options.
std::string boundsAfter(std::initializer_list<std::string> arguments)
{
    const CommandResult result = runConvert(arguments);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::size_t at = result.output.find("  bounds: ");
    // The 10 is the length of "  bounds: ". The result keeps the line's newline and anything after
    // it, so the callers also check that the bounds come last. Without such a line the whole
    // output is returned, and the failed comparison then shows it.
    return at == std::string::npos ? result.output : result.output.substr(at + 10);
}

} // namespace

TEST(OrvaConvertPlacement, OptionsApplyInTheOrderGiven)
{
    // The tank spans (-10, 0, -10) .. (10, 12.5, 10).
    const std::string tank = fixture("tank.pie");
    // The tank already stands at 0, so --floor changes nothing and the move lifts it to 10 ..
    // 22.5. In the next check the move comes first and --floor takes it back, leaving 0 .. 12.5.
    EXPECT_EQ(boundsAfter({"--info", "--floor", "--translate", "0,10,0", tank}), "(-10, 10, -10) .. (10, 22.5, 10)\n");
    EXPECT_EQ(boundsAfter({"--info", "--translate", "0,10,0", "--floor", tank}), "(-10, 0, -10) .. (10, 12.5, 10)\n");
    // A value goes with its own option, however the options are interleaved.
    EXPECT_EQ(boundsAfter({"--info", "--translate", "1,0,0", "--scale", "2", "--translate", "0,0,3", tank}),
              "(-18, 0, -17) .. (22, 25, 23)\n");
    // The scale makes the tank 20 by 25 by 10, and the quarter turn about z exchanges the first
    // two sizes, giving 25 by 20 by 10. Centred, that is 12.5, 10 and 5 to each side.
    EXPECT_EQ(boundsAfter({"--info", "--scale", "1,2,0.5", "--rotate", "z:90", "--center-y", tank}),
              "(-12.5, -10, -5) .. (12.5, 10, 5)\n");
    // The move gives -5 .. 15 in x, which the mirror turns into -15 .. 5. Mirroring first would
    // leave the symmetric tank as it was and end at -5 .. 15.
    EXPECT_EQ(boundsAfter({"--info", "--translate", "5,0,0", "--mirror", "x", tank}), "(-15, 0, -10) .. (5, 12.5, 10)\n");
}

TEST(OrvaConvertPlacement, FourQuarterTurnsGiveBackTheSameFile)
{
    TempDir dir;
    const std::string copy = dir.file("copy.pie");
    // The turned files are compared with a copy the converter wrote, not with the fixture, so that
    // both sides have the same number format and layout.
    ASSERT_EQ(runConvert({fixture("tank.pie"), copy}).exitCode, 0);
    for (const char* axis : {"x", "y", "z"}) {
        SCOPED_TRACE(axis);
        const std::string turn = std::string(axis) + ":90";
        // All four in one run, and one run per turn through the files between.
        const std::string once = dir.file(std::string("once-") + axis + ".pie");
        // An option may be repeated, and each time it counts as a further step. The bytes must
        // match in the end, so the turns may not leave rounding errors or a "-0" in the numbers.
        ASSERT_EQ(runConvert({"--rotate", turn, "--rotate", turn, "--rotate", turn, "--rotate", turn, copy, once})
                      .exitCode,
                  0);
        EXPECT_EQ(readFile(once), readFile(copy));
        std::string previous = copy;
        for (int i = 0; i < 4; ++i) {
            const std::string next = dir.file(std::string(axis) + std::to_string(i) + ".pie");
            ASSERT_EQ(runConvert({"--rotate", turn, previous, next}).exitCode, 0);
            // The first three files must differ from the copy and only the fourth may equal it. A
            // turn that did nothing would pass a check of the last file alone.
            EXPECT_EQ(readFile(next) == readFile(copy), i == 3);
            previous = next;
        }
    }
}

TEST(OrvaConvertPlacement, ZUpTurnsTheHeightIntoY)
{
    TempDir dir;
    KXM tower;
    // Two units wide and deep, ten high along z.
    tower.addMesh(makeMesh("tower", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {0, 0, 10}}, {{0, 1, 3}, {1, 2, 3}}));
    const std::string input = dir.write("tower.kxm", writeKxm(tower));
    // The height of 0 .. 10 along z becomes the y range, and the old y range of -1 .. 1 becomes
    // the depth. The base stays at 0.
    EXPECT_EQ(boundsAfter({"--info", "--z-up", input}), "(-1, 0, -1) .. (1, 10, 1)\n");
}

TEST(OrvaConvertPlacement, RefusesBadValuesAsUsageErrorsAndARotatingModelForATurn)
{
    const std::string tank = fixture("tank.pie");
    struct Case {
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    // The values cover a zero and a negative factor, a wrong count of numbers, a number that is
    // not finite, an angle between quarter turns, and an axis that is unknown or doubled. The
    // message repeats the value as typed, so "1,-1,1" comes back whole and not just its bad part.
    const Case cases[] = {
        {{"--scale", "0"}, "orva-convert: --scale takes factors above 0, not \"0\" (use --mirror)"},
        {{"--scale", "1,-1,1"}, "orva-convert: --scale takes factors above 0, not \"1,-1,1\" (use --mirror)"},
        {{"--scale", "1,2"}, "orva-convert: --scale takes a factor S or three factors X,Y,Z, not \"1,2\""},
        {{"--translate", "1,2"}, "orva-convert: --translate takes three numbers X,Y,Z, not \"1,2\""},
        {{"--translate", "1,inf,2"}, "orva-convert: --translate takes three numbers X,Y,Z, not \"1,inf,2\""},
        {{"--rotate", "x:45"}, "orva-convert: --rotate takes x, y or z and a multiple of 90 degrees, as x:90, not \"x:45\""},
        {{"--rotate", "w:90"}, "orva-convert: --rotate takes x, y or z and a multiple of 90 degrees, as x:90, not \"w:90\""},
        {{"--mirror", "xy"}, "orva-convert: --mirror takes x, y or z, not \"xy\""},
    };
    for (const Case& c : cases) {
        // Each argument is quoted by itself, so the shell hands it on unchanged. The tank is a
        // good model, so the exit code can only come from the option's value.
        std::string commandLine = shellQuote(ORVA_CONVERT_PATH) + " --info";
        for (const std::string& argument : c.arguments)
            commandLine += " " + shellQuote(argument);
        const CommandResult result = runCommand(commandLine + " " + shellQuote(tank));
        SCOPED_TRACE(commandLine);
        // A wrong command line exits with 2, unlike the refused model below, which exits with 1.
        EXPECT_EQ(result.exitCode, 2);
        // Only the first line is compared, which leaves the text after it free to change.
        EXPECT_EQ(result.output.substr(0, result.output.find('\n')), c.firstLine);
    }

    TempDir dir;
    const std::string rotating = fixture("animobject_levels.pie");
    // The command line is valid here and it is the model that cannot be turned, so this is a
    // failure of the file. Even a half turn is refused, as the keyframes hold rotations of their
    // own.
    const CommandResult refused = runConvert({"--rotate", "y:180", rotating, dir.file("out.pie")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "orva-convert: " + rotating +
                                  ": cannot turn the model: the ANIMOBJECT keyframes of mesh 1 [1] rotate, and a turn "
                                  "of the model would not turn their rotations\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.pie")));
    // A move needs no turn of the keyframes.
    EXPECT_EQ(runConvert({"--translate", "0,1,0", rotating, dir.file("moved.pie")}).exitCode, 0);
}
