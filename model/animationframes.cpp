/*
 * Turns keyframe blocks and texture frames into poses and frame numbers for a time in
 * milliseconds, and poses back into keyframes. A keyframe is a flat row of floats with
 * translations and rotations in thousandths; keyframeAxes and setKeyframeAxes alone swap its depth
 * and height, so the rest works on x, y, z with y as the height. Frame numbers, loop lengths and
 * the clock step all rest on the two period functions, which return at least 1, so dividing by
 * them cannot divide by zero.
 */
#include "animationframes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kKeyframeUnitsPerModelUnit = 1000.0f;
constexpr float kKeyframeUnitsPerDegree = 1000.0f;
constexpr int kMsPerSecond = 1000;
constexpr int kDefaultTextureFramesPerSecond = 10;

Vertex<float> scaledDown(const Vertex<float>& v, float divisor)
{
    return {v.x / divisor, v.y / divisor, v.z / divisor};
}

Vertex<float> scaledUp(const Vertex<float>& v, float factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}

// The number of plays; 0 for forever. Bounded, so that the times stay far from overflow.
long long playsOf(const AnimationObject& animation)
{
    // The negated comparison also catches NaN, which then plays forever like anything below 1.
    // Fractions are cut off: 2.7 cycles are 2 plays.
    if (!(animation.cycles >= 1.0f))
        return 0;
    return static_cast<long long>(std::min(animation.cycles, 1.0e6f));
}

long long loopMs(const AnimationObject& animation)
{
    // Widened before multiplying, so the product is formed in 64 bits. Three keyframes of 100 ms
    // played twice last 600 ms; an endless animation counts as one play.
    const long long once = static_cast<long long>(keyframePeriodMs(animation)) *
                           static_cast<long long>(animation.keyframes.size());
    return once * std::max(1LL, playsOf(animation));
}

long long textureLoopMs(const Mesh& mesh)
{
    return static_cast<long long>(textureFramePeriodMs(mesh)) * static_cast<long long>(mesh.textureArrayCount());
}

using Matrix = std::array<float, 16>;

// Matrices are stored by columns, with the element at column * 4 + row. The product applies b to a
// point first, then a.
Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix result{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                result[static_cast<std::size_t>(column * 4 + row)] +=
                    a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(column * 4 + k)];
    return result;
}

// About the axis (0 x, 1 y, 2 z), counter-clockwise looking down the axis, as glRotate turns.
Matrix rotation(int axis, float degrees)
{
    const double radians = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    // The two axes that turn into each other, taken cyclically. For axis 2 they are 0 and 1, so 90
    // degrees takes x to y.
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    Matrix m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[static_cast<std::size_t>(a * 4 + a)] = c;
    m[static_cast<std::size_t>(b * 4 + b)] = c;
    m[static_cast<std::size_t>(a * 4 + b)] = s;
    m[static_cast<std::size_t>(b * 4 + a)] = -s;
    return m;
}

} // namespace

Vertex<float> keyframeAxes(const AnimationKeyframe& keyframe, KeyframePart part)
{
    // The line holds each triple as x, depth, height.
    const auto first = static_cast<std::size_t>(part);
    return {keyframe[first], keyframe[first + 2], keyframe[first + 1]};
}

void setKeyframeAxes(AnimationKeyframe& keyframe, KeyframePart part, const Vertex<float>& value)
{
    const auto first = static_cast<std::size_t>(part);
    keyframe[first] = value.x;
    keyframe[first + 1] = value.z;
    keyframe[first + 2] = value.y;
}

namespace {

// The file's numbers that make one unit, degree or factor of the part as the view plays it.
float fileUnitsOf(KeyframePart part)
{
    switch (part) {
    case KeyframePart::Translation:
        return kKeyframeUnitsPerModelUnit;
    case KeyframePart::Rotation:
        return kKeyframeUnitsPerDegree;
    case KeyframePart::Scale:
        break;
    }
    return 1.0f;
}

float& component(Vertex<float>& v, int axis)
{
    // Returns a reference so that setKeyframeValue can assign through it. Any axis other than 0 or
    // 1 means z.
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

float keyframeValue(const AnimationKeyframe& keyframe, KeyframePart part, int axis)
{
    Vertex<float> axes = keyframeAxes(keyframe, part);
    return component(axes, axis) / fileUnitsOf(part);
}

void setKeyframeValue(AnimationKeyframe& keyframe, KeyframePart part, int axis, float value)
{
    // The whole triple is read first so that the other two axes go back unchanged.
    Vertex<float> axes = keyframeAxes(keyframe, part);
    component(axes, axis) = value * fileUnitsOf(part);
    setKeyframeAxes(keyframe, part, axes);
}

std::array<float, 16> poseMatrix(const LevelPose& pose)
{
    const Matrix scale{pose.scale.x, 0, 0, 0, 0, pose.scale.y, 0, 0, 0, 0, pose.scale.z, 0, 0, 0, 0, 1};
    const Matrix translation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                             pose.translation.x, pose.translation.y, pose.translation.z, 1};
    // Read from the right: a point is turned about z first, then y, then x.
    const Matrix turned =
        product(rotation(0, pose.rotation.x), product(rotation(1, pose.rotation.y), rotation(2, pose.rotation.z)));
    // Scaling comes first and translation last, so the offset is neither scaled nor turned.
    return product(translation, product(turned, scale));
}

Vertex<float> placed(const std::array<float, 16>& m, const Vertex<float>& p)
{
    // The point's fourth coordinate is taken as 1, which adds the translation in elements 12 to
    // 14. The bottom row is ignored, as poseMatrix leaves it at 0, 0, 0, 1.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

LevelPose poseOfKeyframe(const AnimationKeyframe& keyframe)
{
    LevelPose pose;
    pose.translation = scaledDown(keyframeAxes(keyframe, KeyframePart::Translation), kKeyframeUnitsPerModelUnit);
    pose.rotation = scaledDown(keyframeAxes(keyframe, KeyframePart::Rotation), kKeyframeUnitsPerDegree);
    pose.scale = keyframeAxes(keyframe, KeyframePart::Scale);
    // A negative factor on any axis hides the level, while a factor of zero still counts as shown.
    pose.isShown = pose.scale.x >= 0.0f && pose.scale.y >= 0.0f && pose.scale.z >= 0.0f;
    return pose;
}

// The inverse of poseOfKeyframe, except that isShown is not stored: only the sign of the scale
// carries it into the keyframe.
AnimationKeyframe keyframeOfPose(float frame, const LevelPose& pose)
{
    AnimationKeyframe keyframe{};
    keyframe[0] = frame;
    setKeyframeAxes(keyframe, KeyframePart::Translation, scaledUp(pose.translation, kKeyframeUnitsPerModelUnit));
    setKeyframeAxes(keyframe, KeyframePart::Rotation, scaledUp(pose.rotation, kKeyframeUnitsPerDegree));
    setKeyframeAxes(keyframe, KeyframePart::Scale, pose.scale);
    return keyframe;
}

int keyframePeriodMs(const AnimationObject& animation)
{
    // Real files say 13 to 250; a damaged one must not stop the clock or overflow it.
    if (!(animation.time >= 1.0f))
        return 1;
    // The cap comes before the rounding, so the result always fits an int. A time of 40.6 gives 41
    // ms.
    return static_cast<int>(std::lround(std::min(animation.time, 600000.0f)));
}

int keyframeAt(const AnimationObject& animation, long long elapsedMs)
{
    const auto count = static_cast<long long>(animation.keyframes.size());
    // Leaving here on an empty list also keeps the remainder below from dividing by zero.
    if (count == 0 || elapsedMs <= 0)
        return 0;
    const long long frame = elapsedMs / keyframePeriodMs(animation);
    const long long plays = playsOf(animation);
    // After its last play an animation rests on its last keyframe. With four keyframes of 100 ms
    // and two plays, 500 ms gives frame 5 and keyframe 1, and from 800 ms on the answer stays 3.
    if (plays > 0 && frame >= count * plays)
        return static_cast<int>(count - 1);
    return static_cast<int>(frame % count);
}

LevelPose levelPoseAt(const Mesh& level, long long elapsedMs)
{
    const std::optional<AnimationObject>& animation = level.gameData().animation;
    if (!animation || animation->keyframes.empty())
        return {};
    return poseOfKeyframe(animation->keyframes[static_cast<std::size_t>(keyframeAt(*animation, elapsedMs))]);
}

int textureFramePeriodMs(const Mesh& mesh)
{
    for (const std::optional<TextureAnimation>& animation : mesh.gameData().triangleAnimations) {
        // The first triangle with a rate above zero sets the period for the whole mesh. Capping
        // the rate at 1000 keeps the cast within int and the quotient at 1 or more; a rate of 30
        // gives 33 ms.
        if (animation && animation->playbackRate > 0)
            return std::max(1, kMsPerSecond / static_cast<int>(std::min<std::uint32_t>(animation->playbackRate, kMsPerSecond)));
    }
    return kMsPerSecond / kDefaultTextureFramesPerSecond;
}

int textureFrameAt(const Mesh& mesh, long long elapsedMs)
{
    const auto sets = static_cast<long long>(mesh.textureArrayCount());
    if (sets < 2 || elapsedMs <= 0)
        return 0;
    return static_cast<int>((elapsedMs / textureFramePeriodMs(mesh)) % sets);
}

bool isAnimated(const Mesh& mesh)
{
    const std::optional<AnimationObject>& animation = mesh.gameData().animation;
    // A single keyframe is a fixed pose, so it takes two to count as animated.
    return mesh.textureArrayCount() > 1 || (animation && animation->keyframes.size() > 1);
}

bool isAnimated(const KXM& model)
{
    for (int i = 0; i < model.meshCount(); ++i)
        if (isAnimated(model.getMesh(i)))
            return true;
    return false;
}

int animationStepMs(const KXM& model)
{
    int step = 0;
    // Zero stands for no period found yet, and is also the result for a model where nothing moves.
    const auto shorter = [&step](int periodMs) { step = step == 0 ? periodMs : std::min(step, periodMs); };
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        if (mesh.textureArrayCount() > 1)
            shorter(textureFramePeriodMs(mesh));
        const std::optional<AnimationObject>& animation = mesh.gameData().animation;
        if (animation && animation->keyframes.size() > 1)
            shorter(keyframePeriodMs(*animation));
    }
    // This is the shortest period, not a common divisor: periods of 100 and 250 ms give 100.
    return step;
}

long long animationLengthMs(const KXM& model)
{
    long long length = 0;
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        if (mesh.textureArrayCount() > 1)
            length = std::max(length, textureLoopMs(mesh));
        const std::optional<AnimationObject>& animation = mesh.gameData().animation;
        if (animation && animation->keyframes.size() > 1)
            length = std::max(length, loopMs(*animation));
    }
    // The longest single loop, not the time until all loops line up again: loops of 400 and 600 ms
    // give 600.
    return length;
}
