#pragma once

#include "geometry.h"
#include "kxm.h"
#include "mesh.h"

#include <array>

// What a model shows at a time on the view's one animation clock, in milliseconds since the
// start: the keyframe of each level's ANIMOBJECT block and the frame of each texture
// animation. How the game's numbers are read is decided here and nowhere else:
// - ANIMOBJECT time is the milliseconds one keyframe shows; cycles the number of plays, 0
//   meaning forever. A level whose plays are over stays at its last keyframe.
// - A keyframe's translation is in thousandths of a model unit, its rotation in thousandths
//   of a degree, its scale a plain factor; a negative scale factor hides the level (the
//   flip-books show one pose at a time so).
// - Keyframe axes come as x, depth, height, as connector lines do, and the model's axes are
//   x, height, depth.
// - A texture animation's playback rate is frames per second (most files say 1, effects up
//   to 42); a mesh of several texture sets without a rate (glTF, KXM) shows ten a second.

// A level's placement at one time, in the model's units and axes.
struct LevelPose {
    bool isShown = true;
    Vertex<float> translation{0.0f, 0.0f, 0.0f};
    // Degrees about the model's x, y and z axes (see poseMatrix for the order).
    Vertex<float> rotation{0.0f, 0.0f, 0.0f};
    Vertex<float> scale{1.0f, 1.0f, 1.0f};
};

// One of a keyframe line's three triples, in the model's axes as read from the line (the
// numbers themselves unchanged: thousandths for translation and rotation), and written back.
enum class KeyframePart { Translation = 1, Rotation = 4, Scale = 7 };
Vertex<float> keyframeAxes(const AnimationKeyframe& keyframe, KeyframePart part);
void setKeyframeAxes(AnimationKeyframe& keyframe, KeyframePart part, const Vertex<float>& value);

// One number of a keyframe line as the view plays it: the part's axis (0 x, 1 the height y,
// 2 the depth z) in model units, degrees or as a factor. Setting one leaves the others as
// they are, to the digit.
float keyframeValue(const AnimationKeyframe& keyframe, KeyframePart part, int axis);
void setKeyframeValue(AnimationKeyframe& keyframe, KeyframePart part, int axis, float value);

// The pose as a column-major 4x4 matrix (as OpenGL takes it): scale, then the rotations about
// z, y and x, then the translation.
std::array<float, 16> poseMatrix(const LevelPose& pose);
// A point of the level, placed by the matrix.
Vertex<float> placed(const std::array<float, 16>& matrix, const Vertex<float>& point);

// The keyframe line as a pose.
LevelPose poseOfKeyframe(const AnimationKeyframe& keyframe);
// The keyframe line numbered frame that plays as the pose: its inverse. The scale is taken
// as it is, so a negative one still hides the level.
AnimationKeyframe keyframeOfPose(float frame, const LevelPose& pose);
// The milliseconds one keyframe of the block shows (at least 1).
int keyframePeriodMs(const AnimationObject& animation);
// The index of the keyframe shown at the time; 0 for a block without keyframes.
int keyframeAt(const AnimationObject& animation, long long elapsedMs);
// The level's pose at the time; a level without ANIMOBJECT block stands as modelled.
LevelPose levelPoseAt(const Mesh& level, long long elapsedMs);

// The milliseconds one texture frame of the mesh shows: from the rate of its first animated
// triangle that has one.
int textureFramePeriodMs(const Mesh& mesh);
// The texture-coordinate set shown at the time; 0 for a mesh of one set.
int textureFrameAt(const Mesh& mesh, long long elapsedMs);

// Whether the level (or mesh) changes over time: more than one keyframe or texture set.
bool isAnimated(const Mesh& mesh);
bool isAnimated(const KXM& model);
// One step of the clock: the shortest frame of any of the model's animations; 0 when
// nothing animates.
int animationStepMs(const KXM& model);
// The time by which every animation has shown all its frames once (counted plays: all of
// them); 0 when nothing animates.
long long animationLengthMs(const KXM& model);
