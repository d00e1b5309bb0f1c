#pragma once

#include "kxm.h"

#include <QString>

#include <functional>

// What the status bar tells of the extent of the levels isShown lets through (every level
// without it): width (x) x height (y) x depth (z) and the bounds; empty without vertices.
QString modelSizeText(const KXM& model, const std::function<bool(int)>& isShown = {});
