/*
 * Runs orva-convert on PIE files and checks the files it writes, its warnings, its error messages
 * and what --info prints. The inputs are fixtures from the test data folder and a few short texts
 * written on the spot, and the outputs go to a temporary folder. Losses give warnings that name
 * the output and leave the exit code at 0, while a file that cannot be converted gives one line
 * naming the input and exit code 1. Several tests use the output of one run as the input or the
 * target of the next, so the order of the runs matters.
 */
#include "orvaconvert.h"
#include "tempdir.h"

#include <gtest/gtest.h>

namespace {

std::string fixture(const std::string& name)
{
    return std::string(ORVA_TEST_DATA_DIR) + "/pie/" + name;
}

} // namespace

TEST(OrvaConvertPie, ConvertsToAndFromPie)
{
    TempDir dir;
    const CommandResult toKxm = runConvert({fixture("desert.pie"), dir.file("desert.kxm")});
    ASSERT_EQ(toKxm.exitCode, 0) << toKxm.output;
    EXPECT_EQ(toKxm.output, "orva-convert: " + dir.file("desert.kxm")
                                + ": warning: the team-colour mask page-7_tcmask.png is not kept by KXM\n");
    const std::string kxm = readFile(dir.file("desert.kxm"));
    // The 35 characters are the version line (6), the texture line (26) and the first three
    // letters of the line after them. That shows the mask name left no line between the texture
    // and the meshes.
    EXPECT_EQ(kxm.substr(0, 35), "KXM\t2\nTEXTURE page-7-desert.png\nMES");

    // KXM keeps no mask name, so the PIE written back has no mask bit; everything else,
    // the connector too, is the file we started from.
    const CommandResult toPie = runConvert({dir.file("desert.kxm"), dir.file("back.pie")});
    ASSERT_EQ(toPie.exitCode, 0) << toPie.output;
    // The whole file is compared, so spacing, tabs and the order of the sections are fixed here
    // too. In the polygon line, 200 is the type, 3 the number of corners, 0 1 2 their points, and
    // the rest are the u v pairs (0, 0), (1, 0) and (0, 1).
    EXPECT_EQ(readFile(dir.file("back.pie")), "PIE 3\nTYPE 200\nTEXTURE 0 page-7-desert.png 0 0\nLEVELS 1\nLEVEL 1\n"
                                              "POINTS 3\n\t0 0 0\n\t10 0 0\n\t0 10 0\nPOLYGONS 1\n"
                                              "\t200 3 0 1 2 0 0 1 0 0 1\nCONNECTORS 1\n\t0 0 5\n");
}

TEST(OrvaConvertPie, WarnsOfWhatTheOutputCannotHoldAndReportsRefusedFiles)
{
    TempDir dir;
    // With --to and a folder the output takes its name from the input, so events_v3.pie becomes
    // events_v3.kxm there.
    const CommandResult events = runConvert({"--to", "kxm", fixture("events_v3.pie"), "-o", dir.path().string()});
    EXPECT_EQ(events.exitCode, 0) << events.output;
    const std::string output = "orva-convert: " + dir.file("events_v3.kxm") + ": warning: ";
    // The file's one connector is not in the list, because KXM keeps connectors. The line for one
    // event is in the singular and the line for two blocks in the plural.
    EXPECT_EQ(events.output, output + "the normal map page-1_nm.png is not kept by KXM\n" + output
                                 + "the 1 EVENT line is not kept by KXM\n" + output
                                 + "the 2 ANIMOBJECT blocks (with 2 keyframes) are not kept by KXM\n");
    // Back to PIE: nothing to warn of.
    const CommandResult back = runConvert({fixture("events_v3.pie"), dir.file("back.pie")});
    EXPECT_EQ(back.exitCode, 0);
    EXPECT_EQ(back.output, "");

    // The level has a single point, index 0, and the polygon asks for 0, 0 and 5. Each line can be
    // read by itself, so the message gives the level and the polygon, both counted from 1, instead
    // of a line.
    const std::string bad = dir.write("bad.pie", "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 1\n"
                                                 "\t0 0 0\nPOLYGONS 1\n\t200 3 0 0 5 0 0 0 0 0 0\n");
    const CommandResult refused = runConvert({bad, dir.file("bad.kxm")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "orva-convert: " + bad
                                  + ": level 1 polygon 1 uses point index 5 of a level with 1 points\n");

    // A file that does not read says where, in place of "the file could not be read".
    const std::string broken = dir.write("broken.pie", "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\n"
                                                       "POINTS 2\n\t0 0 0\n\t1 x 0\nPOLYGONS 0\n");
    const CommandResult unreadable = runConvert({broken, dir.file("broken.kxm")});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.output, "orva-convert: " + broken + ": line 8: expected three numbers for point 2, found 'x'\n");
}

TEST(OrvaConvertPie, InfoPrintsEachLevelsAnimationAndItsTextureAnimations)
{
    // Both files are given to one run, so the output holds the two reports together and the checks
    // below search in it.
    const CommandResult result = runConvert({"--info", fixture("animated_v3.pie"), fixture("animobject_levels.pie")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // After the mesh's connectors.
    EXPECT_NE(result.output.find("    connector 1: (0.5, 1000, -1)\n"
                                 "    animation: 2 frames, time 100 ms, cycles 0 (forever)\n"
                                 "    texture animation: 4 frames, rate 10, frame size 0.25 x 0.5, 1 triangle\n"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("    animation: 4 frames, time 60 ms, cycles 0 (forever)\n"), std::string::npos)
        << result.output;
    // A cycle count of 1 is printed as it is, while 0 above is explained as "forever". This mesh
    // has no connectors, so its animation comes directly under the mesh line.
    EXPECT_NE(result.output.find("  mesh 2 [2]: 3 vertices, 1 triangles, 1 texture sets, 0 connectors\n"
                                 "    animation: 1 frames, time 100 ms, cycles 1\n"),
              std::string::npos)
        << result.output;
}

// PIE 2 has to be asked for by name with --to pie2, since both versions use the suffix .pie and an
// output named .pie is written as PIE 3.
TEST(OrvaConvertPie, ToPie2WritesVersion2AndReplacingAPie2FileWithPie3Warns)
{
    TempDir dir;
    const CommandResult toPie2 = runConvert({"--to", "pie2", fixture("desert.pie"), "-o", dir.path().string()});
    ASSERT_EQ(toPie2.exitCode, 0) << toPie2.output;
    EXPECT_EQ(toPie2.output, "");
    const std::string version2 = readFile(dir.file("desert.pie"));
    // The 53 characters are the first three lines. TYPE 10200 keeps the mask bit that the way
    // through KXM loses, and the page size is 256 256 where PIE 3 has 0 0.
    EXPECT_EQ(version2.substr(0, 53), "PIE 2\nTYPE 10200\nTEXTURE 0 page-7-desert.png 256 256\n") << version2;

    // Saved again as .pie, the file becomes PIE 3, and the converter says so first.
    const CommandResult toPie3 = runConvert({fixture("weapon_v2.pie"), dir.file("desert.pie")});
    ASSERT_EQ(toPie3.exitCode, 0) << toPie3.output;
    EXPECT_EQ(toPie3.output, "orva-convert: " + dir.file("desert.pie")
                                 + ": warning: desert.pie is PIE 2; it will be written as PIE 3 (page size 256 256 "
                                   "becomes 0 0)\n");
    EXPECT_EQ(readFile(dir.file("desert.pie")).substr(0, 6), "PIE 3\n");
    // PIE 3 over PIE 3 says nothing.
    EXPECT_EQ(runConvert({fixture("weapon_v2.pie"), dir.file("desert.pie")}).output, "");
}
