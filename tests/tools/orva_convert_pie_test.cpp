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
    EXPECT_EQ(toKxm.output, "");
    const std::string kxm = readFile(dir.file("desert.kxm"));
    EXPECT_EQ(kxm.substr(0, 35), "KXM\t2\nTEXTURE page-7-desert.png\nMES");

    // KXM keeps neither the mask name nor the connectors, so the PIE written back has
    // neither; everything else is the file we started from.
    const CommandResult toPie = runConvert({dir.file("desert.kxm"), dir.file("back.pie")});
    ASSERT_EQ(toPie.exitCode, 0) << toPie.output;
    EXPECT_EQ(readFile(dir.file("back.pie")), "PIE 3\nTYPE 200\nTEXTURE 0 page-7-desert.png 0 0\nLEVELS 1\nLEVEL 1\n"
                                              "POINTS 3\n\t0 0 0\n\t10 0 0\n\t0 10 0\nPOLYGONS 1\n"
                                              "\t200 3 0 1 2 0 0 1 0 0 1\n");
}

TEST(OrvaConvertPie, ReportsSkippedAnimationAndRefusedFiles)
{
    TempDir dir;
    const CommandResult events = runConvert({"--to", "kxm", fixture("events_v3.pie"), "-o", dir.path().string()});
    EXPECT_EQ(events.exitCode, 0) << events.output;
    EXPECT_EQ(events.output, "orva-convert: " + fixture("events_v3.pie")
                                 + ": The file's events and animation are not kept (1 EVENT, 2 ANIMOBJECT)\n");

    const std::string bad = dir.write("bad.pie", "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 1\n"
                                                 "\t0 0 0\nPOLYGONS 1\n\t200 3 0 0 5 0 0 0 0 0 0\n");
    const CommandResult refused = runConvert({bad, dir.file("bad.kxm")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "orva-convert: " + bad
                                  + ": level 1 polygon 1 uses point index 5 of a level with 1 points\n");
}
