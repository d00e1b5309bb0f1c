/*
 * Changes the TYPE bits and EVENT lines held in the model's game data. Bad input is refused before
 * anything changes, while input that is merely doubtful is applied and gets a warning. Accepted
 * edits run through editGameData, which puts the present data into the change and then lets a
 * lambda alter the model's own. Two TYPE bits follow the texture names, so they are worked out
 * when needed and not taken from the caller.
 */
#include "edits/gamedataedits.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::string hexBit(std::uint32_t bit)
{
    // Room for 0x, the eight digits of a 32-bit value and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(bit));
    return text;
}

std::string eventRowProblem(const KXM& model, int row)
{
    const int count = static_cast<int>(model.gameData().events.size());
    if (row >= 0 && row < count)
        return {};
    return "the model has no EVENT line " + std::to_string(row + 1) + ": it has "
        + (count == 1 ? std::string("1 EVENT line") : std::to_string(count) + " EVENT lines");
}

// The model's game data changed to what change makes of it, as one edit.
template <typename Change> EditResult editGameData(KXM& model, std::string name, Change change)
{
    EditResult result;
    result.change.name = std::move(name);
    // Must be taken before change runs, which writes to the same game data.
    result.change.gameData = model.gameData();
    change(model.gameData());
    return result;
}

} // namespace

std::uint32_t derivedTypeBits(const KXM& model)
{
    // A texture page alone gives 0x200, a page and a mask together 0x10200.
    return (model.getTexture(TexDiffuse).empty() ? 0u : kTypeBitTextured)
        | (model.getTexture(TexTCMask).empty() ? 0u : kTypeBitTeamColour);
}

std::uint32_t savedTypeBits(const KXM& model)
{
    // The stored derived bits are masked out first, so an outdated one is not saved: stored
    // 0x10001 with a page and no mask gives 0x201.
    return (model.gameData().typeBits & ~kDerivedTypeBits) | derivedTypeBits(model);
}

EditResult setTypeBits(KXM& model, std::uint32_t bits)
{
    const std::uint32_t derived = derivedTypeBits(model);
    EditResult result = editGameData(model, "Change TYPE", [bits](ModelGameData& data) {
        // The derived bits already stored stay as they are, whatever bits asks: 0x201 over a
        // stored 0x10000 gives 0x10001.
        data.typeBits = (bits & ~kDerivedTypeBits) | (data.typeBits & kDerivedTypeBits);
    });
    const struct {
        std::uint32_t bit;
        const char* what;
        const char* source;
    } namedBits[] = { { kTypeBitTextured, "textured", "texture page" },
        { kTypeBitTeamColour, "team colour", "team-colour mask" } };
    for (const auto& named : namedBits) {
        // Only a disagreement warns: leaving out 0x200 on a model with a texture page does,
        // leaving it out on one without does not.
        if ((bits & named.bit) == (derived & named.bit))
            continue;
        const bool isSet = (derived & named.bit) != 0;
        result.warnings.push_back("TYPE bit " + hexBit(named.bit) + " (" + named.what
            + ") follows the texture names: the model " + (isSet ? "has a " : "has no ") + named.source
            + ", so a save writes it " + (isSet ? "set" : "clear"));
    }
    return result;
}

std::string eventProblem(const GameEvent& event)
{
    if (event.fileName.empty())
        return "an EVENT line needs a file name";
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
    // negative there and fail the comparison with a space.
    const bool isOneWord = std::all_of(event.fileName.begin(), event.fileName.end(),
        [](char c) { return static_cast<unsigned char>(c) > ' ' && c != '\x7f'; });
    if (!isOneWord)
        return "an EVENT line's file name is one word, without spaces or control characters";
    return {};
}

EditResult addEvent(KXM& model, const GameEvent& event)
{
    std::string problem = eventProblem(event);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    const std::vector<GameEvent>& events = model.gameData().events;
    // Asked before the append, since events refers to the model's own list and the new line would
    // match itself afterwards.
    const bool isNumberTaken = std::any_of(
        events.begin(), events.end(), [&event](const GameEvent& line) { return line.type == event.type; });
    EditResult result
        = editGameData(model, "Add EVENT Line", [&event](ModelGameData& data) { data.events.push_back(event); });
    if (isNumberTaken)
        result.warnings.push_back("the model has an EVENT line " + std::to_string(event.type) + " already");
    return result;
}

EditResult editEvent(KXM& model, int row, const GameEvent& event)
{
    std::string problem = eventRowProblem(model, row);
    if (problem.empty())
        problem = eventProblem(event);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    return editGameData(model, "Change EVENT Line",
        [row, &event](ModelGameData& data) { data.events[static_cast<std::size_t>(row)] = event; });
}

EditResult removeEvent(KXM& model, int row)
{
    std::string problem = eventRowProblem(model, row);
    if (!problem.empty())
        return refusedEdit(std::move(problem));
    // The row check above keeps the iterator on an existing line; erasing at end() is undefined.
    return editGameData(
        model, "Remove EVENT Line", [row](ModelGameData& data) { data.events.erase(data.events.begin() + row); });
}

EditResult removeEventsNumbered(KXM& model, int number)
{
    const std::vector<GameEvent>& events = model.gameData().events;
    const auto isNumbered = [number](const GameEvent& line) { return line.type == number; };
    // Without a match the edit is refused, so an accepted one removes at least one line. The
    // message lists the numbers in file order, repeats included, such as 1, 3, 3.
    if (std::none_of(events.begin(), events.end(), isNumbered)) {
        std::string has;
        for (const GameEvent& line : events)
            has += (has.empty() ? "" : ", ") + std::to_string(line.type);
        return refusedEdit("the model has no EVENT line " + std::to_string(number) + ": "
            + (has.empty() ? "it has none" : "it has " + has));
    }
    return editGameData(model, "Remove EVENT Line", [&isNumbered](ModelGameData& data) {
        // remove_if keeps the remaining lines in their order, and erase then cuts off the leftover
        // tail.
        data.events.erase(std::remove_if(data.events.begin(), data.events.end(), isNumbered), data.events.end());
    });
}
