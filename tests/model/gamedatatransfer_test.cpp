// Taking the game data of the file a model was made from.

#include "gamedatatransfer.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The bits, events and mask come from the original; how the model's own numbers were read does
// not, or a model from a glTF file would count as read from PIE 2 and keep its decimal points
// in a PIE 2 save.
TEST(GameDataTransfer, TakesTheGameDataButKeepsTheModelsPieVersion)
{
    KXM original;
    original.addMesh(makeTriangle("body", 1, 2, 3));
    original.gameData().typeBits = 0x10200;
    original.gameData().pieVersion = 2;
    original.setTexture(TexTCMask, "page-7_tcmask.png");
    KXM model;
    model.addMesh(makeTriangle("body", 1, 2, 3));

    EXPECT_TRUE(takeGameData(original, model, true).empty());
    EXPECT_EQ(model.gameData().typeBits, 0x10200u);
    EXPECT_EQ(model.getTexture(TexTCMask), "page-7_tcmask.png");
    EXPECT_EQ(model.gameData().pieVersion, 0u);
}

namespace {

// A model as a PIE file holds it: TYPE 10a00, one EVENT line and a block on its one level.
KXM withGameData()
{
    KXM model;
    model.addMesh(makeTriangle("body"));
    model.gameData().typeBits = 0x10a00;
    model.gameData().events = {{1, "tank_fire.pie"}};
    AnimationObject block;
    block.time = 10;
    block.keyframes = {{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}};
    model.getMesh(0).gameData().animation = block;
    return model;
}

} // namespace

// Only what the original has is taken; what the model keeps instead is named.
TEST(GameDataTransfer, TakesOnlyWhatTheOriginalHas)
{
    struct Case {
        const char* label;
        bool holdsGameData;
        std::function<void(KXM&)> changeOriginal;
        std::uint32_t typeBits;
        std::size_t events;
        // The block's time: the original's 10, or the model's own 99.
        float blockTime;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a format without game data", false, [](KXM& m) { m.gameData() = {}; }, 0x10a00, 1, 99,
         {"the original's format holds no TYPE bits, EVENT lines or ANIMOBJECT blocks: the model keeps its own"}},
        {"an original without events or blocks", true,
         [](KXM& m) {
             m.gameData().typeBits = 0x200;
             m.gameData().events.clear();
             m.getMesh(0).gameData().animation.reset();
         },
         0x200, 1, 99,
         {"the original has no EVENT line: the model keeps its 1 EVENT line",
          "the original has no ANIMOBJECT block: the model keeps its 1 ANIMOBJECT block"}},
        {"an original with everything", true, [](KXM& m) { m.gameData().events.push_back({2, "tank_die.pie"}); },
         0x10a00, 2, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KXM original = withGameData();
        c.changeOriginal(original);
        KXM model = withGameData();
        model.getMesh(0).gameData().animation->time = 99;
        EXPECT_EQ(takeGameData(original, model, c.holdsGameData), c.said);
        EXPECT_EQ(model.gameData().typeBits, c.typeBits);
        EXPECT_EQ(model.gameData().events.size(), c.events);
        ASSERT_TRUE(model.getMesh(0).gameData().animation.has_value());
        EXPECT_EQ(model.getMesh(0).gameData().animation->time, c.blockTime);
    }
}

namespace {

// A level with a block of the given time and, when wanted, a connector at x = time.
Mesh level(const std::string& name, float time, bool hasConnector)
{
    Mesh mesh = makeTriangle(name);
    if (time > 0) {
        AnimationObject block;
        block.time = time;
        block.keyframes = {{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}};
        mesh.gameData().animation = block;
    }
    if (hasConnector)
        mesh.addConnector({time, 0, 0});
    return mesh;
}

} // namespace

// Levels match by the names ORVA gives them and editors keep, else by order; a part added in
// the editor matches none and is named; each matched level takes the block, and the connectors
// when it has none of its own.
TEST(GameDataTransfer, LevelsMatchByNameElseByOrder)
{
    KXM original;
    original.addMesh(level("1", 10, true));
    original.addMesh(level("2", 20, true));
    struct Case {
        const char* label;
        std::vector<std::string> names;
        // Per level of the model: the block's time taken (0: none), the connector's x (0: none).
        std::vector<float> times;
        std::vector<float> connectors;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a part added in the editor", {"1", "Cube", "2"}, {10, 0, 20}, {10, 0, 20},
         {"level 2 of the model (Cube) matches none of the original's 2 levels: it gets no ANIMOBJECT block and no "
          "connectors"}},
        {"levels reordered", {"2", "1"}, {20, 10}, {20, 10}, {}},
        {"an editor's copy of a level", {"1", "2", "2.001"}, {10, 20, 0}, {10, 20, 0},
         {"level 3 of the model (2.001) matches none of the original's 2 levels: it gets no ANIMOBJECT block and no "
          "connectors"}},
        {"a copy whose level no other name takes", {"1.001", "2"}, {10, 20}, {10, 20}, {}},
        {"no names of the original: by order", {"hull", "turret", "extra"}, {10, 20, 0}, {10, 20, 0},
         {"level 3 of the model (extra) matches none of the original's 2 levels: it gets no ANIMOBJECT block and no "
          "connectors"}},
        {"a level of the original left out", {"2"}, {20}, {20},
         {"level 1 of the original matches none of the model's levels: its ANIMOBJECT block is not taken"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KXM model;
        for (const std::string& name : c.names)
            model.addMesh(level(name, 0, false));
        EXPECT_EQ(takeGameData(original, model, true), c.said);
        for (int i = 0; i < model.meshCount(); ++i) {
            SCOPED_TRACE(i);
            const Mesh& mesh = model.getMesh(i);
            EXPECT_EQ(mesh.gameData().animation ? mesh.gameData().animation->time : 0.0f, c.times[i]);
            EXPECT_EQ(mesh.connectorCount() > 0 ? mesh.getConnectors()[0].x : 0.0f, c.connectors[i]);
        }
    }

    // Connectors of its own stay the level's.
    KXM model;
    model.addMesh(level("1", 0, false));
    model.getMesh(0).addConnector({5, 6, 7});
    takeGameData(original, model, true);
    EXPECT_EQ(model.getMesh(0).getConnectors(), (std::vector<KXMConnector>{{5, 6, 7}}));
}
