#pragma once

#include "edits/modelchange.h"
#include "gamedata.h"
#include "kxm.h"

#include <cstdint>
#include <string>

// Editing the model's share of the game data: the TYPE bits and the EVENT lines.

// The two TYPE bits a PIE save sets from the texture names, whatever the model holds: textured
// while there is a texture page, team colour while there is a team-colour mask.
constexpr std::uint32_t kTypeBitTextured = 0x200;
constexpr std::uint32_t kTypeBitTeamColour = 0x10000;
constexpr std::uint32_t kDerivedTypeBits = kTypeBitTextured | kTypeBitTeamColour;

// The derived bits as the model's texture names set them.
std::uint32_t derivedTypeBits(const KXM& model);
// The TYPE value a PIE save writes: the model's other bits and the derived ones.
std::uint32_t savedTypeBits(const KXM& model);

// Takes every bit but the derived ones from bits. A derived bit that bits sets otherwise than
// the texture names do is a warning naming the bit and what the save writes instead.
EditResult setTypeBits(KXM& model, std::uint32_t bits);

// A file name an EVENT line can hold: one word of printable characters.
std::string eventProblem(const GameEvent& event);
// Appends the line; a number the model has already is a warning (the game reads each once).
EditResult addEvent(KXM& model, const GameEvent& event);
// The line at row (from 0, in file order).
EditResult editEvent(KXM& model, int row, const GameEvent& event);
EditResult removeEvent(KXM& model, int row);
// Every line with the number; the numbers the model has when it has none of them.
EditResult removeEventsNumbered(KXM& model, int number);
