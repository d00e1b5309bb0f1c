#pragma once

#include "kxm.h"

#include <string>
#include <vector>

// Gives model the game data of original, the file it was made from, for a copy that lost it on
// the way (a 3D editor's export without its custom properties): the TYPE bits with the
// team-colour mask they announce, the EVENT lines,
// and each level's ANIMOBJECT block by level order when both have the same number of levels.
// Only what the original has is taken: nothing from a file whose format holds no game data
// (originalHoldsGameData false: OBJ, KXM, 3DS), and neither EVENT lines nor ANIMOBJECT blocks
// from an original without any, so that the model keeps its own. Returns a phrase for each part
// it could not match or left, as "the original has 3 levels and the model 2: no ANIMOBJECT
// block is taken".
std::vector<std::string> takeGameData(const KXM& original, KXM& model, bool originalHoldsGameData);
