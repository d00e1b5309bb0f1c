/*
 * Checks how keyframe blocks and texture animations turn into what is shown at a given time, using
 * models built in memory. A keyframe line is ten numbers: its index, three of movement, three of
 * turning and three of scale. The tests follow it to a LevelPose and to the matrix that places a
 * point, and back to a line when it is edited. Time is passed in as milliseconds, so no test waits
 * on a clock.
 */
#include "animationframes.h"

#include "modelbuilders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Movement and turn are taken in the order of the line, x, depth, height, and in thousandths, so
// these Vertex values do not follow the model's axis order.
AnimationKeyframe keyframe(float index, Vertex<float> move, Vertex<float> turn, float scale)
{
    return {index, move.x, move.y, move.z, turn.x, turn.y, turn.z, scale, scale, scale};
}

// A level of a four-pose flip-book: shown in its own pose, hidden by scale -1 in the others.
Mesh flipBookLevel(int pose, float timeMs, float cycles)
{
    Mesh level = makeTriangle("pose " + std::to_string(pose));
    AnimationObject animation{timeMs, cycles, {}};
    for (int frame = 0; frame < 4; ++frame)
        animation.keyframes.push_back(keyframe(static_cast<float>(frame), {}, {}, frame == pose ? 1.0f : -1.0f));
    level.gameData().animation = animation;
    return level;
}

// The poses each level shows at the times, as the index of the one shown level (-1: none).
std::vector<int> shownPoses(const KXM& model, std::initializer_list<long long> times)
{
    std::vector<int> shown;
    for (const long long t : times) {
        // Stays -1 until a shown level is found. A second one at the same time fails the check
        // inside the loop, so callers also test that the level is alone.
        int visible = -1;
        for (int i = 0; i < model.meshCount(); ++i) {
            if (!levelPoseAt(model.getMesh(i), t).isShown)
                continue;
            EXPECT_EQ(visible, -1) << "two levels shown at " << t << " ms";
            visible = i;
        }
        shown.push_back(visible);
    }
    return shown;
}

} // namespace

TEST(AnimationFrames, AFlipBookShowsOneLevelAtATimeAndLoopsForever)
{
    KXM model;
    for (int pose = 0; pose < 4; ++pose)
        model.addMesh(flipBookLevel(pose, 125.0f, 0.0f));
    // The keyframe is time / 125, started over after 4: 300 gives 2, 500 gives 4 and so 0 again,
    // and 125250 gives 1002, which is 2 past 250 full loops.
    EXPECT_THAT(shownPoses(model, {0, 124, 125, 300, 375, 499, 500, 1000 * 125 + 250}),
                ElementsAre(0, 0, 1, 2, 3, 3, 0, 2));
    EXPECT_EQ(animationStepMs(model), 125);
    EXPECT_EQ(animationLengthMs(model), 500);
    EXPECT_TRUE(isAnimated(model));
}

TEST(AnimationFrames, CountedPlaysEndOnTheLastKeyframe)
{
    KXM model;
    for (int pose = 0; pose < 4; ++pose)
        model.addMesh(flipBookLevel(pose, 50.0f, 2.0f));
    // Two plays of four keyframes at 50 ms last 2 * 4 * 50 = 400 ms. Within them time wraps, 200
    // being keyframe 0 again; from 400 on the last keyframe stays instead of the first.
    EXPECT_THAT(shownPoses(model, {0, 150, 200, 399, 400, 100000}), ElementsAre(0, 3, 0, 3, 3, 3));
    EXPECT_EQ(animationLengthMs(model), 400);
}

TEST(AnimationFrames, KeyframesAreThousandthsInConnectorAxisOrder)
{
    // x, depth, height in the file; the pose is in the model's x, height, depth.
    const LevelPose pose = poseOfKeyframe(keyframe(1, {-514.0f, -5878.0f, -1084.0f}, {-16390.0f, 580.0f, -3905.0f}, 1.0f));
    EXPECT_TRUE(pose.isShown);
    // Each number is divided by 1000, and the second and third change places: depth -5878 becomes
    // z -5.878 and height -1084 becomes y -1.084. Turns follow the same swap.
    EXPECT_FLOAT_EQ(pose.translation.x, -0.514f);
    EXPECT_FLOAT_EQ(pose.translation.y, -1.084f);
    EXPECT_FLOAT_EQ(pose.translation.z, -5.878f);
    EXPECT_FLOAT_EQ(pose.rotation.x, -16.39f);
    EXPECT_FLOAT_EQ(pose.rotation.y, -3.905f);
    EXPECT_FLOAT_EQ(pose.rotation.z, 0.58f);
    EXPECT_EQ(pose.scale, (Vertex<float>{1.0f, 1.0f, 1.0f}));

    // Any negative factor hides the level; zero still draws it (flattened).
    const struct {
        AnimationKeyframe line;
        bool isShown;
    } scales[] = {
        {{0, 0, 0, 0, 0, 0, 0, -1, -1, -1}, false},
        {{0, 0, 0, 0, 0, 0, 0, 1, -1, 1}, false},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {{0, 0, 0, 0, 0, 0, 0, 2, 1, 1}, true},
    };
    for (const auto& c : scales)
        EXPECT_EQ(poseOfKeyframe(c.line).isShown, c.isShown);
}

TEST(AnimationFrames, AKeyframeIsWrittenBackAsTheViewPlaysIt)
{
    const AnimationKeyframe line = keyframe(3, {-514.0f, -5878.0f, -1084.0f}, {-16390.0f, 580.0f, -3905.0f}, -1.0f);
    EXPECT_EQ(keyframeOfPose(3, poseOfKeyframe(line)), line);

    // Each number as the panel edits it: the part's axis in model units, degrees or a factor,
    // landing on its place in the line and leaving every other number as it was.
    const struct {
        KeyframePart part;
        int axis;
        float value;
        // The place in the ten numbers: 0 is the index, 1 to 3 move, 4 to 6 turn, 7 to 9 scale.
        // Axis 1 is height and so the third of its group: 2.5 goes to place 3 as 2500, and a scale
        // of 2 to place 9 without the factor 1000.
        std::size_t field;
        float written;
    } numbers[] = {
        {KeyframePart::Translation, 0, 1.5f, 1, 1500.0f},
        {KeyframePart::Translation, 1, 2.5f, 3, 2500.0f},
        {KeyframePart::Translation, 2, -4.0f, 2, -4000.0f},
        {KeyframePart::Rotation, 1, 90.0f, 6, 90000.0f},
        {KeyframePart::Rotation, 2, -45.0f, 5, -45000.0f},
        {KeyframePart::Scale, 1, 2.0f, 9, 2.0f},
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.field);
        AnimationKeyframe edited = line;
        setKeyframeValue(edited, n.part, n.axis, n.value);
        AnimationKeyframe expected = line;
        expected[n.field] = n.written;
        EXPECT_EQ(edited, expected);
        EXPECT_FLOAT_EQ(keyframeValue(edited, n.part, n.axis), n.value);
    }
}

TEST(AnimationFrames, AMovingLevelTakesEachKeyframeInTurnAndStandsStillWithoutABlock)
{
    Mesh leg = makeTriangle("leg");
    // Keyframes change every 40 ms without blending: at 39 the first still holds, at 40 the turn
    // jumps to 10 degrees and the height to 2, and 120 is the start again.
    leg.gameData().animation = AnimationObject{
        40.0f, 0.0f, {keyframe(0, {}, {}, 1), keyframe(1, {0, 0, 2000}, {10000, 0, 0}, 1), keyframe(2, {}, {-10000, 0, 0}, 1)}};
    std::vector<float> swing;
    std::vector<float> lift;
    for (const long long t : {0LL, 39LL, 40LL, 80LL, 120LL})
        swing.push_back(levelPoseAt(leg, t).rotation.x), lift.push_back(levelPoseAt(leg, t).translation.y);
    EXPECT_THAT(swing, ElementsAre(0.0f, 0.0f, 10.0f, -10.0f, 0.0f));
    EXPECT_THAT(lift, ElementsAre(0.0f, 0.0f, 2.0f, 0.0f, 0.0f));

    const Mesh still = makeTriangle("still");
    const LevelPose stands = levelPoseAt(still, 1000);
    EXPECT_TRUE(stands.isShown);
    EXPECT_EQ(stands.translation, (Vertex<float>{0, 0, 0}));
    EXPECT_FALSE(isAnimated(still));

    // A damaged time neither stops the clock nor divides by zero.
    for (const float time : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), 1e30f}) {
        leg.gameData().animation->time = time;
        // NaN, or a value like 1e30 beyond the range of the integer type, has no defined result
        // when converted to an integer, so the index must be kept within the block's 0 to 2 for
        // these times as well.
        EXPECT_GE(keyframeAt(*leg.gameData().animation, 123456789), 0);
        EXPECT_LT(keyframeAt(*leg.gameData().animation, 123456789), 3);
    }
}

TEST(AnimationFrames, TextureRateIsFramesPerSecond)
{
    Mesh body = makeTriangle("body");
    for (int frame = 1; frame < 8; ++frame)
        body.addTextureArray(body.getTextureArrays().front());
    const int plain = textureFramePeriodMs(body);

    // The period is 1000 / rate, cut to whole milliseconds: 42 gives 23. Triangles without an
    // animation or with rate 0 do not decide it, a mesh without animations falls back to 100, and
    // 5000 frames a second is held at 1 rather than 0.
    const struct {
        std::vector<std::optional<TextureAnimation>> animations;
        int periodMs;
    } rates[] = {
        {{}, 100},
        {{std::nullopt, TextureAnimation{8, 1, 0.125f, 0.25f}}, 1000},
        {{TextureAnimation{2, 0, 0.5f, 1.0f}, TextureAnimation{2, 42, 0.5f, 1.0f}}, 23},
        {{TextureAnimation{2, 5000, 0.5f, 1.0f}}, 1},
    };
    EXPECT_EQ(plain, 100);
    for (const auto& c : rates) {
        Mesh mesh = body;
        mesh.gameData().triangleAnimations = c.animations;
        EXPECT_EQ(textureFramePeriodMs(mesh), c.periodMs);
    }

    // At the usual rate 1 the eight frames take a second each, then start again.
    body.gameData().triangleAnimations = {TextureAnimation{8, 1, 0.125f, 0.25f}};
    std::vector<int> frames;
    for (const long long t : {0LL, 999LL, 1000LL, 2500LL, 7999LL, 8000LL})
        frames.push_back(textureFrameAt(body, t));
    EXPECT_THAT(frames, ElementsAre(0, 0, 1, 2, 7, 0));

    KXM model;
    model.addMesh(body);
    EXPECT_EQ(animationStepMs(model), 1000);
    EXPECT_EQ(animationLengthMs(model), 8000);
    model.addMesh(flipBookLevel(0, 250.0f, 0.0f));
    // The flip-book steps every 250 ms, finer than the texture's 1000, so the model's step drops.
    // Its own loop of 4 * 250 = 1000 ms is the shorter one, and the length stays at 8 frames of
    // 1000.
    EXPECT_EQ(animationStepMs(model), 250);
    EXPECT_EQ(animationLengthMs(model), 8000);
    EXPECT_EQ(animationStepMs(KXM()), 0);
}

TEST(AnimationFrames, APoseScalesTurnsAndThenMovesAPoint)
{
    const auto near = [](Vertex<float> a, Vertex<float> b) {
        return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f;
    };
    // The last row tells the order apart: x 1 is scaled to 2, turned to y 2, then moved to (10, 2,
    // -5). In the row before it, turning about y first would have sent the point to (0, 0, -1).
    const struct {
        LevelPose pose;
        Vertex<float> point;
        Vertex<float> placedAt;
    } cases[] = {
        {LevelPose{}, {1, 2, 3}, {1, 2, 3}},
        // Counter-clockwise looking down each axis, as OpenGL turns.
        {LevelPose{true, {}, {0, 0, 90}, {1, 1, 1}}, {1, 0, 0}, {0, 1, 0}},
        {LevelPose{true, {}, {90, 0, 0}, {1, 1, 1}}, {0, 1, 0}, {0, 0, 1}},
        {LevelPose{true, {}, {0, 90, 0}, {1, 1, 1}}, {0, 0, 1}, {1, 0, 0}},
        // z first, then y: x goes to y under z and stays there under y.
        {LevelPose{true, {}, {0, 90, 90}, {1, 1, 1}}, {1, 0, 0}, {0, 1, 0}},
        // Scaled before it is turned and moved.
        {LevelPose{true, {10, 0, -5}, {0, 0, 90}, {2, 1, 1}}, {1, 0, 0}, {10, 2, -5}},
    };
    for (const auto& c : cases) {
        const Vertex<float> at = placed(poseMatrix(c.pose), c.point);
        EXPECT_TRUE(near(at, c.placedAt)) << at.x << ' ' << at.y << ' ' << at.z;
    }
}
