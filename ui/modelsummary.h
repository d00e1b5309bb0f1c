#pragma once

#include "kxm.h"

#include <QString>

#include <functional>

// The counts the status bar keeps showing: the meshes, vertices and triangles of the levels
// isShown lets through (every level without it), followed by those of mesh activeMesh when it
// names one (a negative or too large selector names none).
QString modelSummary(const KXM& model, int activeMesh, const std::function<bool(int)>& isShown = {});
