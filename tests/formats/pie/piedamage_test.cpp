/*
 * Checks what the PIE loader makes of damaged or overlong input. loadPieBytes wraps loadPieModel
 * around an in-memory string, and the sweeps take it as their loader together with the valid text
 * of each fixture. The fixtures are first loaded unharmed, because a sweep from a text that does
 * not load would say little about the damage. The last test builds its own texts, where data after
 * the declared levels must give a warning and not a failure.
 */
#include "damagesweep.h"
#include "pie/pieload.h"
#include "piefixtures.h"

#include <sstream>

namespace {

// The report is dropped, so a caller sees only the result and the model.
bool loadPieBytes(const std::string& bytes, KXM& model)
{
    std::istringstream in(bytes);
    LoadReport report;
    return loadPieModel(in, model, report);
}

// Between them every directive: both versions, NORMALMAP, EVENT, CONNECTORS, ANIMOBJECT and
// texture-animated polygons.
const char* const kFixtures[] = {"events_v2.pie", "events_v3.pie", "animated_v2.pie", "animated_v3.pie"};

} // namespace

TEST(PieDamage, FixturesLoad)
{
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        KXM model;
        StreamCapture output(std::cout);
        EXPECT_TRUE(loadPieBytes(pieFixture(name), model));
        // A true result alone is not enough, since a file that declares LEVELS 0 can load without
        // meshes.
        EXPECT_GT(model.meshCount(), 0);
    }
}

TEST(PieDamage, EveryTruncationFailsCleanlyOrLoadsAValidModel)
{
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        sweepTruncations(loadPieBytes, pieFixture(name));
    }
}

TEST(PieDamage, EverySingleByteChangeOfKeywordsAndCountsFailsCleanlyOrLoadsAValidModel)
{
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const std::string valid = pieFixture(name);
        // The length 10 keeps the closing NUL among the characters; without it the string would
        // end after the newline, at nine.
        sweepByteChanges(loadPieBytes, valid, keywordAndNumberPositions(valid), std::string("09-+.fx \n\0", 10));
    }
}

// The LEVELS line says how many levels the model has; whatever follows them is not read, and
// one warning names where it starts.
TEST(PieDamage, WhatFollowsTheDeclaredLevelsIsNamedOnce)
{
    const std::string oneLevel = "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n"
                                 "\t0 0 0\n\t1 0 0\n\t0 1 0\nPOLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\n";
    const std::string level2 = "LEVEL 2\nPOINTS 3\n\t0 0 0\n\t1 0 0\n\t0 1 0\nPOLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string output;
    };
    // In "\x01garbage" the escape ends before 'g', which is no hex digit; the warning spells that
    // byte out as the four visible characters \x01.
    const Case cases[] = {
        {"nothing", oneLevel + "\n\n", ""},
        {"a second level", oneLevel + level2,
         "the file goes on after the 1 level its LEVELS line declares, from 'LEVEL' on, and that "
         "is not read"},
        {"many levels", oneLevel + level2 + level2 + level2,
         "the file goes on after the 1 level its LEVELS line declares, from 'LEVEL' on, and that "
         "is not read"},
        {"garbage", oneLevel + "\x01garbage",
         "the file goes on after the 1 level its LEVELS line declares, from '\\x01garbage' on, and "
         "that is not read"},
        {"version 2", "PIE 2\nTYPE 200\nTEXTURE 0 page-7.png 256 256\nLEVELS 0\nLEVEL 1\n",
         "the file goes on after the 0 levels its LEVELS line declares, from 'LEVEL' on, and that "
         "is not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXM model;
        std::istringstream in(c.bytes);
        LoadReport report;
        EXPECT_TRUE(loadPieModel(in, model, report));
        EXPECT_EQ(report.oneLine(), c.output);
        // The version 2 text declares LEVELS 0 and so loads with no mesh. The name is wrapped in
        // std::string because == on two char pointers would compare addresses.
        EXPECT_EQ(model.meshCount(), std::string(c.name) == "version 2" ? 0 : 1);
    }
}
