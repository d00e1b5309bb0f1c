// Moving chosen triangles of a level into a new level: the corners (positions and every frame)
// and texture animations go along, the rest stays with the connectors, no other level's number
// changes, and a refused move leaves the model.

#include "edits/textureanimationedits.h"
#include "edits/trianglemove.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const TextureAnimation kTwo{2, 1, 0.5f, 0.125f};
const AnimationObject kBob{100, 0, {{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}, {1, 0, 5000, 0, 0, 0, 0, 1, 1, 1}}};

// Level 1: two quads (triangles 0 and 1 the left, 2 and 3 the right), the right quad
// animated in two frames, a connector and a bobbing ANIMOBJECT block; level 2: a triangle.
KXM twoLevels()
{
    Mesh body = makeMesh("1", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                         {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}});
    body.addConnector({1, 2, 3});
    body.gameData().animation = kBob;
    KXM model;
    model.addMesh(body);
    model.addMesh(makeTriangle("2", 5, 5, 5));
    const EditResult animated = makeTextureAnimation(model, 0, {2, 3}, kTwo);
    EXPECT_TRUE(animated.isDone()) << animated.error;
    return model;
}

// The corners of the chosen triangles of the mesh, in order, with every set.
std::vector<std::vector<float>> cornersOfTriangles(const Mesh& mesh, const std::vector<int>& triangles)
{
    const std::vector<std::vector<float>> all = cornersOf(mesh);
    std::vector<std::vector<float>> chosen;
    for (const int t : triangles)
        for (int c = 0; c < 3; ++c)
            chosen.push_back(all[static_cast<std::size_t>(3 * t + c)]);
    return chosen;
}

struct MoveCase {
    std::string what;
    std::vector<int> triangles;
    std::vector<int> staying;
    std::vector<std::optional<TextureAnimation>> movedNumbers;
    std::vector<std::optional<TextureAnimation>> stayingNumbers;
    std::size_t movedVertices;
};

TEST(TriangleMove, TheTrianglesGoToANewLastLevelWithTheirFrames)
{
    const MoveCase cases[] = {
        {"one still and one animated, chosen out of order", {3, 0}, {1, 2}, {std::nullopt, kTwo}, {std::nullopt, kTwo}, 6},
        {"the animated quad", {2, 3}, {0, 1}, {kTwo, kTwo}, {}, 4},
        {"the still quad", {1, 0}, {2, 3}, {}, {kTwo, kTwo}, 4},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        KXM model = twoLevels();
        const Mesh before = model.getMesh(0);
        const std::string started = writeKxm(model);
        const EditResult result = moveTrianglesToNewLevel(model, 0, c.triangles);
        ASSERT_TRUE(result.isDone()) << result.error;
        EXPECT_EQ(result.change.name, "Move to New Level");
        ASSERT_EQ(model.meshCount(), 3);
        const Mesh& left = model.getMesh(0);
        const Mesh& moved = model.getMesh(2);
        EXPECT_EQ(model.getMesh(1).getName(), "2");
        EXPECT_EQ(moved.getName(), "3");

        std::vector<int> inOrder = c.triangles;
        std::sort(inOrder.begin(), inOrder.end());
        EXPECT_EQ(cornersOf(moved), cornersOfTriangles(before, inOrder));
        EXPECT_EQ(cornersOf(left), cornersOfTriangles(before, c.staying));
        EXPECT_EQ(moved.vertexCount(), c.movedVertices);
        EXPECT_EQ(moved.textureArrayCount(), before.textureArrayCount());
        EXPECT_EQ(moved.gameData().triangleAnimations, c.movedNumbers);
        EXPECT_EQ(left.gameData().triangleAnimations, c.stayingNumbers);
        // Both play the old level's keyframes; the connector stays with its level.
        EXPECT_EQ(moved.gameData().animation, kBob);
        EXPECT_EQ(left.gameData().animation, kBob);
        EXPECT_EQ(left.getConnectors().size(), 1u);
        EXPECT_TRUE(moved.getConnectors().empty());
        for (const Mesh* mesh : {&left, &moved}) {
            std::string problem;
            EXPECT_TRUE(Mesh(*mesh).prepareAfterLoad(problem)) << problem;
            EXPECT_TRUE(mesh->isValid());
        }
        // The bounds are those of what each level holds now.
        for (const Mesh* mesh : {&left, &moved}) {
            Mesh fresh = *mesh;
            fresh.updateBounds();
            EXPECT_EQ(mesh->getBoundsMin(), fresh.getBoundsMin());
            EXPECT_EQ(mesh->getBoundsMax(), fresh.getBoundsMax());
        }

        // Undone, the model is as it was, the texture animation numbers included.
        KXM undone = model;
        revertChange(undone, result.change);
        EXPECT_EQ(writeKxm(undone), started);
        EXPECT_EQ(undone.getMesh(0).gameData().triangleAnimations, before.gameData().triangleAnimations);
    }
}

struct RefusalCase {
    std::string what;
    int level;
    std::vector<int> triangles;
    std::string reason;
};

TEST(TriangleMove, RefusedMovesSayWhyAndLeaveTheModel)
{
    const RefusalCase cases[] = {
        {"no triangles", 0, {}, "no triangles are selected"},
        {"every triangle", 1, {0}, "every triangle of level 2 is selected, and the level would stay empty"},
        {"a triangle past the last", 0, {1, 4}, "level 1 has no triangle 4: it has 4"},
        {"a level past the last", 2, {0}, "the model has no level 3: it has levels 1 to 2"},
        {"a level before the first", -1, {0}, "the model has no level 0: it has levels 1 to 2"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        KXM model = twoLevels();
        const std::string before = writeKxm(model);
        const EditResult result = moveTrianglesToNewLevel(model, c.level, c.triangles);
        EXPECT_FALSE(result.isDone());
        EXPECT_EQ(result.error, c.reason);
        EXPECT_EQ(writeKxm(model), before);
    }
}

} // namespace
