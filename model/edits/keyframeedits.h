#pragma once

#include "edits/modelchange.h"
#include "gamedata.h"
#include "kxm.h"

// Editing a level's ANIMOBJECT block: its time and cycles (see animationframes.h for how
// they play) and its keyframes. Keyframe lines are edited as the file holds them; the
// conversion to model units, degrees and the model's axes is animationframes.h's
// keyframeOfPose and poseOfKeyframe. Rows count from 0.
//
// A keyframe line starts with its frame number. Where a block numbers its keyframes 0, 1, 2,
// ..., as the game's files do, adding and removing keyframes numbers them so again.

// The block a level gets: a keyframe every 100 ms, played forever, one keyframe that leaves
// the level as modelled.
AnimationObject newAnimationObject();

EditResult addAnimationObject(KXM& model, int level);
EditResult removeAnimationObject(KXM& model, int level);
// time at least 0 (milliseconds per keyframe), cycles at least 0 (0: forever).
EditResult setAnimationTiming(KXM& model, int level, float time, float cycles);
// Inserts the keyframe at row (0 .. count).
EditResult insertKeyframe(KXM& model, int level, int row, const AnimationKeyframe& keyframe);
// Inserts a copy of the keyframe at row behind it.
EditResult duplicateKeyframe(KXM& model, int level, int row);
EditResult removeKeyframe(KXM& model, int level, int row);
EditResult changeKeyframe(KXM& model, int level, int row, const AnimationKeyframe& keyframe);

// The flip-book of the real infantry files: every level gets a block of one keyframe per
// level, in which keyframe N shows level N alone (scale 1, the others -1), so that the
// transport's frame N + 1 shows level N + 1. The levels keep no pose of their own; time and
// cycles are those given.
EditResult makeFlipBook(KXM& model, float time, float cycles);
