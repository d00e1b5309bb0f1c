#pragma once

#include "kxm.h"
#include "modeldrawing.h"

// The model as the drawing shows it now, for an export of what the view shows: each level
// drawn now placed as it is drawn (its pose at the clock's time, then the scale preview), its
// connectors with it, and the texture-coordinate set shown now as its only one. Levels not
// drawn now (hidden in the level list or by their keyframe) are left out. With its pose in its
// points and its frame chosen, no level keeps its ANIMOBJECT block or texture animations;
// the model keeps its textures, TYPE bits and events.
KXM shownModel(const ModelDrawing& drawing);
