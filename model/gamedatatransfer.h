#pragma once

#include "kxm.h"

#include <string>
#include <vector>

// Gives model the game data of original, the file it was made from, for a copy that lost it on
// the way (a 3D editor's export without its custom properties): the TYPE bits with the
// team-colour mask they announce, the EVENT lines, and for each level of the model that matches
// one of the original's, that level's ANIMOBJECT block, and its connectors when the model's
// level has none. Levels match by name where the model's have the original's names (ORVA names
// each level by its number, and editors keep the names; an editor's copy, "2.001", matches only
// a level no other name matches), else by order for as many levels as the original has; a level
// that matches none (a part added in the editor) gets nothing and is named.
// Only what the original has is taken: nothing from a file whose format holds no game data
// (originalHoldsGameData false: OBJ, KXM, 3DS), and neither EVENT lines nor ANIMOBJECT blocks
// from an original without any, so that the model keeps its own. Returns a phrase for each part
// it could not match or left, as "level 3 of the model (Cube) matches none of the original's 2
// levels: it gets no ANIMOBJECT block".
std::vector<std::string> takeGameData(const KXM& original, KXM& model, bool originalHoldsGameData);

// For each mesh of the model, the mesh of the original it matches as takeGameData matches
// them, or -1.
std::vector<int> matchingLevels(const KXM& original, const KXM& model);
