#pragma once

#include "edits/modelchange.h"
#include "kxm.h"

#include <string>
#include <vector>

// Moves the triangles (numbered in their mesh, any order) of one level into a new level after
// the last, so that no other level's number changes: they take their vertices along with every
// texture frame and their texture animations; vertices that no triangle left behind uses any
// longer go. The new level plays the old one's ANIMOBJECT block, so what the game shows stays
// where it was; connectors stay with the old level. An edit of edits/modelchange.h, refused when
// a triangle or the level does not exist, when no triangle or every one of the level is chosen
// (a level without triangles would stay behind), or when the model has the most levels it may
// have.
EditResult moveTrianglesToNewLevel(KXM& model, int level, const std::vector<int>& triangles);
