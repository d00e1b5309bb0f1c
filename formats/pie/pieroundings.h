#pragma once

#include "kxm.h"
#include "losses.h"

#include <vector>

// What PIE 2 holds only in whole numbers (positions, pixels of the 256 x 256 page, frame sizes)
// and would round: PIE 2's way of storing a model otherwise (ModelFormatHolds::storedOtherwise).
std::vector<Loss> pie2Roundings(const KXM& model);
