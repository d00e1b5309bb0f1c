#pragma once

#include "edits/modelchange.h"
#include "kxm.h"

// Editing the list of levels (a PIE file's LEVEL blocks, the model's meshes). A level carries
// its connectors and ANIMOBJECT block wherever it goes. Levels count from 0.

// Appends a level without points or triangles, named by its number.
EditResult addLevel(KXM& model);
// Inserts a copy of the level behind it.
EditResult duplicateLevel(KXM& model, int level);
// The model's last level cannot go: a model has one at least.
EditResult deleteLevel(KXM& model, int level);
// How removing the level (which the model has) renumbers the levels and connectors.
Renumbering levelRemoval(const KXM& model, int level);
// Swaps the level with the one before it (offset -1) or after it (offset +1).
EditResult shiftLevel(KXM& model, int level, int offset);
// Appends the points, triangles and connectors of level `from` to level `into` and deletes
// `from`. The merged level keeps the ANIMOBJECT block of `into`; a different block of `from`
// is named in a warning. A level of fewer texture-coordinate sets (animation frames) than
// the other shows its first set in the frames it lacks.
EditResult mergeLevels(KXM& model, int into, int from);
