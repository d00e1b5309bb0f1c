#pragma once

#include "kxm.h"

#include <string>
#include <vector>

// Gives model the game data of original, the file it was made from, for a copy that lost it on
// the way (a 3D editor's export without its custom properties): the TYPE bits with the
// team-colour mask they announce, the EVENT lines,
// and each level's ANIMOBJECT block by level order when both have the same number of levels.
// Returns a phrase for each part it could not match, as "the original has 3 levels and the
// model 2: no ANIMOBJECT block is taken".
std::vector<std::string> takeGameData(const KXM& original, KXM& model);
