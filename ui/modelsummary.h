#pragma once

#include "kxm.h"

#include <QString>

// The counts the status bar keeps showing: the model's meshes, vertices and triangles, followed
// by those of mesh activeMesh when it names one (a negative or too large selector names none).
QString modelSummary(const KXM& model, int activeMesh);
