// Every edit of the model as a table over one small body: what it changes, read back as the
// PIE file the game reads, and that undo puts back exactly the model before and redo exactly
// the model after.
#include "edits/connectoredits.h"
#include "edits/gamedataedits.h"
#include "edits/keyframeedits.h"
#include "edits/leveledits.h"
#include "modelbuilders.h"
#include "pietext.h"
#include "modelbytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Two levels: a body with connectors 0 and 1 (the second at the origin) and a turret level
// with an ANIMOBJECT block of two keyframes; TYPE 0x10200 with a texture page and a team-colour
// mask, two EVENT lines.
KXM makeBody()
{
    KXM model;
    Mesh body = makeMesh("1", { { 0, 0, 0 }, { 40, 0, 0 }, { 0, 20, 0 }, { 0, 0, 30 } }, { { 0, 1, 2 }, { 0, 2, 3 } });
    // Given in the model's axis order x, height, depth, so this one appears in the PIE text as 10
    // 5 20.
    body.addConnector({ 10, 20, 5 });
    body.addConnector({ 0, 0, 0 });
    model.addMesh(body);
    Mesh turret = makeTriangle("2", 0, 20, 0);
    AnimationObject block;
    block.time = 250;
    block.keyframes.push_back({ 0, 0, 0, 0, 0, 0, 0, 1, 1, 1 });
    block.keyframes.push_back({ 1, 0, 0, 0, 0, 0, 0, 1, 1, 1 });
    turret.gameData().animation = block;
    model.addMesh(turret);
    model.setTexture(TexDiffuse, "page-7.png");
    model.setTexture(TexTCMask, "tcmask-7.png");
    // The two bits that match the two texture names, so the body starts with none that an edit or
    // a save would have to correct.
    model.gameData().typeBits = 0x10200;
    model.gameData().events = { { 1, "death.wav" }, { 2, "fire.wav" } };
    return model;
}

std::string pieText(const KXM& model)
{
    std::string bytes;
    std::string problem;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void. After a failure whatever bytes there are is returned, with the problem in the test's
    // output.
    EXPECT_TRUE(serializeModel(ModelFileType::Pie, model, bytes, problem)) << problem;
    return bytes;
}

// One row of the table. The edit makes the change under test on the body, and undoName is what the
// change must be called in both directions. Leaving warnings out means that none may be given;
// leaving prepare out starts from the result of makeBody as it is.
struct EditCase {
    const char* name;
    std::function<EditResult(KXM&)> edit;
    const char* undoName;
    // Checks the model after the edit, as PIE text and as the model.
    std::function<void(const KXM&, const std::string&)> check;
    std::vector<std::string> warnings = {};
    // Run on the body first, as the model the edit starts from.
    std::function<void(KXM&)> prepare = {};
};

// Found by GoogleTest through the argument's namespace, so it has to stay in the same one as
// EditCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const EditCase& edit, std::ostream* out)
{
    *out << edit.name;
}

// Adds nothing of its own: the row comes from GetParam() and each test builds its own body, so no
// state passes from one row to the next.
class ModelEdits : public testing::TestWithParam<EditCase> { };

TEST_P(ModelEdits, ChangeIsMadeAndUndoAndRedoPutBackEachSide)
{
    const EditCase& edit = GetParam();
    KXM model = makeBody();
    // Run before the texts are taken, so that undo is measured against the prepared model and not
    // against the bare body. An empty std::function throws when called, hence the condition.
    if (edit.prepare)
        edit.prepare(model);
    // Two texts, because neither format holds the whole model: PIE has the TYPE bits, EVENT lines
    // and ANIMOBJECT blocks that KXM drops, while KXM keeps texture-coordinate sets after the
    // first that PIE drops. A change seen in one of them is enough below, but both must return on
    // undo.
    const std::string before = pieText(model);
    const std::string kxmBefore = writeKxm(model);

    const EditResult result = edit.edit(model);
    ASSERT_TRUE(result.isDone()) << result.error;
    EXPECT_EQ(result.change.name, edit.undoName);
    EXPECT_EQ(result.warnings, edit.warnings);
    const std::string after = pieText(model);
    const std::string kxmAfter = writeKxm(model);
    EXPECT_NE(after + kxmAfter, before + kxmBefore) << "the edit changed nothing";
    edit.check(model, after);

    // revertChange puts back the other side and returns the change that leads back again. Starting
    // after the edit, the three calls give before, after and before; the last one shows that an
    // undo made from a redo works as well as the first.
    const ModelChange redo = revertChange(model, result.change);
    EXPECT_EQ(pieText(model), before);
    EXPECT_EQ(writeKxm(model), kxmBefore);
    EXPECT_EQ(redo.name, edit.undoName);
    const ModelChange undo = revertChange(model, redo);
    EXPECT_EQ(pieText(model), after);
    EXPECT_EQ(writeKxm(model), kxmAfter);
    revertChange(model, undo);
    EXPECT_EQ(pieText(model), before);
}

using Lines = std::vector<std::string>;

// Edits count levels, connectors and rows from 0, while levelText and the PIE text count levels
// from 1, so level 0 in a call is read back as level 1. Each row's name becomes part of its test's
// name: it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ModelEdits,
    testing::Values(
        // Connector lines hold x, depth, height.
        EditCase { "AddConnector",
            [](KXM& m) {
                return addConnector(m, 0, { 1.5f, 8, -2 });
            },
            "Add Connector",
            [](const KXM&, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(levelText(pie, 1), "CONNECTORS"), Lines { "CONNECTORS 3" });
                EXPECT_NE(levelText(pie, 1).find("\t1.5 -2 8\n"), std::string::npos) << pie;
            } },
        EditCase { "AddConnectorToLevelWithout",
            [](KXM& m) {
                return addConnector(m, 1, { 0, 30, 0 });
            },
            "Add Connector",
            [](const KXM&, const std::string& pie) {
                // The level had no connectors before, so the CONNECTORS line itself must appear,
                // with the count 1.
                EXPECT_NE(levelText(pie, 2).find("CONNECTORS 1\n\t0 0 30\n"), std::string::npos) << pie;
            } },
        EditCase { "MoveConnectorAtOrigin",
            [](KXM& m) {
                return moveConnector(m, 0, 1, { -12, 6, 3 });
            },
            "Move Connector",
            [](const KXM& m, const std::string& pie) {
                EXPECT_NE(levelText(pie, 1).find("CONNECTORS 2\n\t10 5 20\n\t-12 3 6\n"), std::string::npos) << pie;
                EXPECT_EQ(m.getMesh(0).getConnectors()[1], (KXMConnector { -12, 6, 3 }));
            } },
        EditCase { "RemoveFirstConnector", [](KXM& m) { return removeConnector(m, 0, 0); }, "Remove Connector",
            [](const KXM&, const std::string& pie) {
                EXPECT_NE(levelText(pie, 1).find("CONNECTORS 1\n\t0 0 0\n"), std::string::npos) << pie;
            } },
        EditCase { "RemoveOnlyConnectors", [](KXM& m) { return removeConnector(m, 0, 0); }, "Remove Connector",
            [](const KXM&, const std::string& pie) {
                // With the last connector gone the CONNECTORS line goes too, instead of staying
                // with a count of 0. The body's second connector is removed beforehand, leaving
                // one for the edit.
                EXPECT_EQ(linesStartingWith(pie, "CONNECTORS"), Lines {}) << pie;
            },
            {}, [](KXM& m) { removeConnector(m, 0, 1); } },
        EditCase { "ConnectorDown", [](KXM& m) { return shiftConnector(m, 0, 0, 1); }, "Move Connector Down",
            [](const KXM&, const std::string& pie) {
                EXPECT_NE(levelText(pie, 1).find("CONNECTORS 2\n\t0 0 0\n\t10 5 20\n"), std::string::npos) << pie;
            } },
        EditCase { "ConnectorUp", [](KXM& m) { return shiftConnector(m, 0, 1, -1); }, "Move Connector Up",
            [](const KXM&, const std::string& pie) {
                // The same result as moving the first one down: 1 shifted by -1 and 0 shifted by 1
                // are one exchange, told apart only by the name for undo.
                EXPECT_NE(levelText(pie, 1).find("CONNECTORS 2\n\t0 0 0\n\t10 5 20\n"), std::string::npos) << pie;
            } },
        // The textured and mask bits follow the texture names whatever is asked.
        EditCase { "TypeSetsOtherBits", [](KXM& m) { return setTypeBits(m, 0x10a02); }, "Change TYPE",
            [](const KXM& m, const std::string& pie) {
                // 0x10a02 already contains 0x10200, as both textures are there, so the value is
                // taken unchanged and without a warning.
                EXPECT_EQ(linesStartingWith(pie, "TYPE"), Lines { "TYPE 10a02" });
                EXPECT_EQ(m.gameData().typeBits, 0x10a02u);
            } },
        EditCase { "TypeClearingDerivedBitsWarns", [](KXM& m) { return setTypeBits(m, 0x2); }, "Change TYPE",
            [](const KXM& m, const std::string& pie) {
                // 0x2 is asked for and 0x10202 results: 0x10000 and 0x200 are put back for the
                // mask and the page. The model holds the corrected value at once, not just the
                // saved text.
                EXPECT_EQ(linesStartingWith(pie, "TYPE"), Lines { "TYPE 10202" });
                EXPECT_EQ(m.gameData().typeBits, 0x10202u);
            },
            { "TYPE bit 0x200 (textured) follows the texture names: the model has a texture page, so a save writes it "
              "set",
                "TYPE bit 0x10000 (team colour) follows the texture names: the model has a team-colour mask, so a save "
                "writes it set" } },
        EditCase { "TypeSettingMaskWithoutOneWarns", [](KXM& m) { return setTypeBits(m, 0x10201); }, "Change TYPE",
            [](const KXM&, const std::string& pie) { EXPECT_EQ(linesStartingWith(pie, "TYPE"), Lines { "TYPE 201" }); },
            { "TYPE bit 0x10000 (team colour) follows the texture names: the model has no team-colour mask, so a save "
              "writes it clear" },
            [](KXM& m) {
                // The textures are cleared and the page alone is set again, leaving no mask. Of
                // 0x10201, 0x10000 is then dropped and 0x201 remains.
                m.clearTextures();
                m.setTexture(TexDiffuse, "page-7.png");
            } },
        EditCase { "AddEvent",
            [](KXM& m) {
                return addEvent(m, { 3, "build.wav" });
            },
            "Add EVENT Line",
            [](const KXM&, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(pie, "EVENT"),
                    (Lines { "EVENT 1 death.wav", "EVENT 2 fire.wav", "EVENT 3 build.wav" }));
            } },
        EditCase { "AddEventNumberTaken",
            [](KXM& m) {
                // A number used twice is allowed: the line is added as the third and the repeat
                // only brings a warning.
                return addEvent(m, { 2, "fire2.wav" });
            },
            "Add EVENT Line",
            [](const KXM&, const std::string& pie) { EXPECT_EQ(linesStartingWith(pie, "EVENT").size(), 3u); },
            { "the model has an EVENT line 2 already" } },
        EditCase { "ChangeEvent",
            [](KXM& m) {
                // The 1 is the row, not the EVENT number: the second row is changed, from number 2
                // to 4.
                return editEvent(m, 1, { 4, "hit.ogg" });
            },
            "Change EVENT Line",
            [](const KXM&, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(pie, "EVENT"), (Lines { "EVENT 1 death.wav", "EVENT 4 hit.ogg" }));
            } },
        EditCase { "RemoveEvent", [](KXM& m) { return removeEvent(m, 0); }, "Remove EVENT Line",
            [](const KXM&, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(pie, "EVENT"), Lines { "EVENT 2 fire.wav" });
            } },
        EditCase { "RemoveEventsNumbered", [](KXM& m) { return removeEventsNumbered(m, 2); }, "Remove EVENT Line",
            [](const KXM&, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(pie, "EVENT"), Lines { "EVENT 1 death.wav" });
            },
            {},
            [](KXM& m) {
                // A second line with number 2, so that the edit has to take out both lines in one
                // change.
                addEvent(m, { 2, "again.wav" });
            } },
        EditCase { "AddAnimationObject", [](KXM& m) { return addAnimationObject(m, 0); }, "Add ANIMOBJECT",
            [](const KXM&, const std::string& pie) {
                // A new block starts at 100 ms with 0 cycles, which plays without end, and one
                // keyframe that neither moves nor turns and has scale 1, so the level looks as
                // before.
                EXPECT_NE(levelText(pie, 1).find("ANIMOBJECT 100 0 1\n\t0 0 0 0 0 0 0 1 1 1\n"), std::string::npos)
                    << pie;
            } },
        EditCase { "RemoveAnimationObject", [](KXM& m) { return removeAnimationObject(m, 1); }, "Remove ANIMOBJECT",
            [](const KXM&, const std::string& pie) { EXPECT_EQ(linesStartingWith(pie, "ANIMOBJECT"), Lines {}); } },
        EditCase { "Timing", [](KXM& m) { return setAnimationTiming(m, 1, 60, 2); }, "Change ANIMOBJECT Timing",
            [](const KXM&, const std::string& pie) {
                // Time 60 and cycles 2 are new; the last 2 is the count of keyframes, which the
                // timing leaves alone.
                EXPECT_EQ(linesStartingWith(pie, "ANIMOBJECT"), Lines { "ANIMOBJECT 60 2 2" });
            } },
        // Added and removed keyframes are numbered 0, 1, 2, ... again.
        EditCase { "InsertKeyframeFirst",
            [](KXM& m) {
                // The index 9 given here does not survive: the keyframe is written as 0, its
                // place, and the two behind it become 1 and 2.
                return insertKeyframe(m, 1, 0, { 9, 1000, 2000, 3000, 0, 90000, 0, 1, 1, 1 });
            },
            "Add Keyframe",
            [](const KXM&, const std::string& pie) {
                EXPECT_NE(levelText(pie, 2).find("ANIMOBJECT 250 0 3\n\t0 1000 2000 3000 0 90000 0 1 1 1\n\t1 0 0 0 "
                                                 "0 0 0 1 1 1\n\t2 0 0 0"),
                    std::string::npos)
                    << pie;
            } },
        EditCase { "DuplicateKeyframe", [](KXM& m) { return duplicateKeyframe(m, 1, 0); }, "Duplicate Keyframe",
            [](const KXM&, const std::string& pie) {
                EXPECT_NE(levelText(pie, 2).find("ANIMOBJECT 250 0 3\n"), std::string::npos) << pie;
                EXPECT_NE(levelText(pie, 2).find("\t2 0 0 0 0 0 0 1 1 1\n"), std::string::npos) << pie;
            } },
        EditCase { "RemoveKeyframe", [](KXM& m) { return removeKeyframe(m, 1, 0); }, "Remove Keyframe",
            [](const KXM&, const std::string& pie) {
                EXPECT_NE(levelText(pie, 2).find("ANIMOBJECT 250 0 1\n\t0 0 0 0 0 0 0 1 1 1\n"), std::string::npos)
                    << pie;
            } },
        EditCase { "ChangeKeyframe",
            [](KXM& m) {
                // Given in the order of the line and in thousandths, so it is written as it
                // stands: 5000 is a height of 5, and scale -1 hides the level.
                return changeKeyframe(m, 1, 1, { 1, 0, 0, 5000, 0, 0, 0, -1, -1, -1 });
            },
            "Change Keyframe",
            [](const KXM&, const std::string& pie) {
                EXPECT_NE(levelText(pie, 2).find("\t1 0 0 5000 0 0 0 -1 -1 -1\n"), std::string::npos) << pie;
            } },
        // Keyframe N shows level N alone: the transport's frame N + 1.
        EditCase { "FlipBook", [](KXM& m) { return makeFlipBook(m, 200, 0); }, "Make Flip-Book",
            [](const KXM&, const std::string& pie) {
                // Two levels make two keyframes in each block. The body gains a block, and the
                // turret's block of 250 ms is replaced by one of 200.
                EXPECT_NE(
                    levelText(pie, 1).find("ANIMOBJECT 200 0 2\n\t0 0 0 0 0 0 0 1 1 1\n\t1 0 0 0 0 0 0 -1 -1 -1\n"),
                    std::string::npos)
                    << pie;
                EXPECT_NE(
                    levelText(pie, 2).find("ANIMOBJECT 200 0 2\n\t0 0 0 0 0 0 0 -1 -1 -1\n\t1 0 0 0 0 0 0 1 1 1\n"),
                    std::string::npos)
                    << pie;
            } },
        EditCase { "AddLevel", [](KXM& m) { return addLevel(m); }, "Add Level",
            [](const KXM& m, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(pie, "LEVELS"), Lines { "LEVELS 3" });
                EXPECT_EQ(m.getMesh(2).vertexCount(), 0u);
            } },
        // A level takes its connectors and block along.
        EditCase { "DuplicateLevel", [](KXM& m) { return duplicateLevel(m, 0); }, "Duplicate Level",
            [](const KXM&, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(pie, "CONNECTORS"), (Lines { "CONNECTORS 2", "CONNECTORS 2" }));
                // The copy comes directly after its source. The first 8 characters, LEVEL, a
                // space, the number and the line end, are skipped because the number is where the
                // two differ.
                EXPECT_EQ(levelText(pie, 2).substr(8), levelText(pie, 1).substr(8));
            } },
        EditCase { "DeleteLevel", [](KXM& m) { return deleteLevel(m, 0); }, "Delete Level",
            [](const KXM&, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(pie, "LEVELS"), Lines { "LEVELS 1" });
                EXPECT_EQ(linesStartingWith(pie, "ANIMOBJECT"), Lines { "ANIMOBJECT 250 0 2" });
            } },
        EditCase { "LevelDown", [](KXM& m) { return shiftLevel(m, 0, 1); }, "Move Level Down",
            [](const KXM&, const std::string& pie) {
                EXPECT_NE(levelText(pie, 1).find("ANIMOBJECT"), std::string::npos) << pie;
                EXPECT_NE(levelText(pie, 2).find("CONNECTORS 2"), std::string::npos) << pie;
            } },
        EditCase { "MergeLevels", [](KXM& m) { return mergeLevels(m, 0, 1); }, "Merge Levels",
            [](const KXM& m, const std::string& pie) {
                EXPECT_EQ(linesStartingWith(pie, "LEVELS"), Lines { "LEVELS 1" });
                // The sums are 4 + 3 points and 2 + 1 faces; the turret's face 0, 1, 2 is raised
                // by the body's 4 points.
                EXPECT_EQ(m.getMesh(0).vertexCount(), 7u);
                ASSERT_EQ(m.getMesh(0).faceCount(), 3u);
                // The turret's triangle addresses its own points behind the body's.
                EXPECT_EQ(m.getMesh(0).getIndices()[2], (TriangleIndices { 4, 5, 6 }));
                EXPECT_EQ(m.getMesh(0).getVertices()[4], (Vertex<float> { 0, 20, 0 }));
                EXPECT_EQ(m.getMesh(0).connectorCount(), 2u);
            },
            { "the ANIMOBJECT block of level 2 is dropped: the merged level keeps that of level 1" } },
        EditCase { "MergeIntoLater", [](KXM& m) { return mergeLevels(m, 1, 0); }, "Merge Levels",
            [](const KXM& m, const std::string&) {
                // The level named first receives the other even when it is the later one: the
                // turret's points come first, and the body's face 0, 1, 2 becomes 3, 4, 5 behind
                // them. No warning is expected, as the body has no block to drop.
                ASSERT_EQ(m.meshCount(), 1);
                EXPECT_TRUE(m.getMesh(0).gameData().animation.has_value());
                EXPECT_EQ(m.getMesh(0).getVertices()[0], (Vertex<float> { 0, 20, 0 }));
                EXPECT_EQ(m.getMesh(0).getIndices()[1], (TriangleIndices { 3, 4, 5 }));
            } }),
    [](const testing::TestParamInfo<EditCase>& row) { return std::string(row.param.name); });

// A row for an edit that must be turned down. The error is compared as a whole, so the ranges and
// counts in it are tested too.
struct RefusalCase {
    const char* name;
    std::function<EditResult(KXM&)> edit;
    const char* error;
    std::function<void(KXM&)> prepare = {};
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class RefusedEdits : public testing::TestWithParam<RefusalCase> { };

TEST_P(RefusedEdits, SayWhatTheModelHasAndChangeNothing)
{
    KXM model = makeBody();
    if (GetParam().prepare)
        GetParam().prepare(model);
    // Both texts again, taken after prepare, so that an edit that changes part of the model before
    // refusing is caught in whichever format shows it.
    const std::string before = pieText(model) + writeKxm(model);
    const EditResult result = GetParam().edit(model);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_TRUE(result.change.isEmpty());
    EXPECT_EQ(pieText(model) + writeKxm(model), before);
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Table, RefusedEdits,
    testing::Values(RefusalCase { "NoLevel",
                        [](KXM& m) {
                            return addConnector(m, 2, { 0, 0, 0 });
                        },
                        "the model has no level 3: it has levels 1 to 2" },
        RefusalCase { "NegativeLevel",
            [](KXM& m) {
                // Index -1 comes out as level 0 and must be refused like one that is too high;
                // used as it is, it would reach before the first level.
                return moveConnector(m, -1, 0, { 0, 0, 0 });
            },
            "the model has no level 0: it has levels 1 to 2" },
        RefusalCase { "NoConnector",
            [](KXM& m) {
                return moveConnector(m, 0, 2, { 0, 0, 0 });
            },
            "level 1 has no connector 2: it has connectors 0 to 1" },
        RefusalCase { "LevelWithoutConnectors", [](KXM& m) { return removeConnector(m, 1, 0); },
            "level 2 has no connector 0: it has no connectors" },
        RefusalCase { "NotFinite",
            [](KXM& m) {
                return addConnector(m, 0, { kInfinity, 0, 0 });
            },
            "a connector's position must be finite numbers" },
        RefusalCase { "FirstConnectorUp", [](KXM& m) { return shiftConnector(m, 0, 0, -1); },
            "the first connector cannot move up" },
        RefusalCase { "LastConnectorDown", [](KXM& m) { return shiftConnector(m, 0, 1, 1); },
            "the last connector cannot move down" },
        RefusalCase { "EventWithoutFile",
            [](KXM& m) {
                return addEvent(m, { 1, "" });
            },
            "an EVENT line needs a file name" },
        RefusalCase { "EventFileOfTwoWords",
            [](KXM& m) {
                // The fields of an EVENT line are parted by spaces, so a name with one inside
                // would not be read back as one word.
                return addEvent(m, { 1, "two words.wav" });
            },
            "an EVENT line's file name is one word, without spaces or control characters" },
        RefusalCase { "NoEventRow", [](KXM& m) { return removeEvent(m, 2); },
            "the model has no EVENT line 3: it has 2 EVENT lines" },
        RefusalCase { "NoEventNumbered", [](KXM& m) { return removeEventsNumbered(m, 7); },
            "the model has no EVENT line 7: it has 1, 2" },
        RefusalCase {
            "NoBlock", [](KXM& m) { return setAnimationTiming(m, 0, 10, 0); }, "level 1 has no ANIMOBJECT block" },
        RefusalCase {
            "BlockTwice", [](KXM& m) { return addAnimationObject(m, 1); }, "level 2 has an ANIMOBJECT block already" },
        RefusalCase { "NegativeTime", [](KXM& m) { return setAnimationTiming(m, 1, -5, 0); },
            "an ANIMOBJECT time is a number of milliseconds, 0 or more" },
        RefusalCase { "NoKeyframe", [](KXM& m) { return removeKeyframe(m, 1, 2); },
            "level 2 has no keyframe 3: it has 2 keyframes" },
        RefusalCase { "KeyframeNotFinite",
            [](KXM& m) {
                return changeKeyframe(m, 1, 0, { 0, kInfinity, 0, 0, 0, 0, 0, 1, 1, 1 });
            },
            "a keyframe holds finite numbers only" },
        RefusalCase { "OnlyLevel", [](KXM& m) { return deleteLevel(m, 0); }, "the model's only level cannot be deleted",
            [](KXM& m) { deleteLevel(m, 1); } },
        RefusalCase { "LastLevelDown", [](KXM& m) { return shiftLevel(m, 1, 1); }, "the last level cannot move down" },
        RefusalCase {
            "MergeWithItself", [](KXM& m) { return mergeLevels(m, 1, 1); }, "a level cannot be merged with itself" }),
    [](const testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

} // namespace
