#include "gamedatatransfer.h"

#include "names.h"

#include <algorithm>

namespace {

int blockCount(const KXM& model)
{
    int blocks = 0;
    for (int i = 0; i < model.meshCount(); ++i)
        blocks += model.getMesh(i).gameData().animation ? 1 : 0;
    return blocks;
}

std::string counted(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The original's mesh named name, not yet taken, or -1.
int untakenNamed(const KXM& original, const std::string& name, const std::vector<bool>& isTaken)
{
    for (int i = 0; i < original.meshCount(); ++i) {
        if (!isTaken[i] && !name.empty() && original.getMesh(i).getName() == name)
            return i;
    }
    return -1;
}

} // namespace

std::vector<int> matchingLevels(const KXM& original, const KXM& model)
{
    std::vector<int> matches(static_cast<std::size_t>(model.meshCount()), -1);
    std::vector<bool> isTaken(static_cast<std::size_t>(original.meshCount()), false);
    bool isByName = false;
    // Exact names first, so that a copy does not take the level of the part it copies.
    for (const bool isCopy : {false, true}) {
        for (int i = 0; i < model.meshCount(); ++i) {
            const std::string name = model.getMesh(i).getName();
            if (matches[i] >= 0 || (isCopy && withoutCopySuffix(name) == name))
                continue;
            const int found = untakenNamed(original, isCopy ? withoutCopySuffix(name) : name, isTaken);
            if (found >= 0) {
                matches[i] = found;
                isTaken[found] = true;
                isByName = true;
            }
        }
    }
    if (!isByName) {
        for (int i = 0; i < std::min(model.meshCount(), original.meshCount()); ++i)
            matches[i] = i;
    }
    return matches;
}

std::vector<std::string> takeGameData(const KXM& original, KXM& model, bool originalHoldsGameData)
{
    std::vector<std::string> unmatched;
    // A file of a format without game data says nothing of the model's: its defaults would
    // only wipe out what the model has.
    if (!originalHoldsGameData) {
        unmatched.push_back("the original's format holds no TYPE bits, EVENT lines or ANIMOBJECT blocks: "
                            "the model keeps its own");
        return unmatched;
    }
    // The PIE version stays the model's own: it tells how the model's own numbers were read,
    // and a PIE 2 save keeps decimal points only of numbers that came from a PIE 2 file.
    ModelGameData taken = original.gameData();
    taken.pieVersion = model.gameData().pieVersion;
    if (original.gameData().events.empty() && !model.gameData().events.empty()) {
        taken.events = model.gameData().events;
        unmatched.push_back("the original has no EVENT line: the model keeps its " +
                            counted(model.gameData().events.size(), "EVENT line", "EVENT lines"));
    }
    model.gameData() = taken;
    // PIE spells a team-colour mask as a TYPE bit, so the mask goes with the bits.
    const auto& textures = original.getTextures();
    if (textures.count(TexTCMask))
        model.setTexture(TexTCMask, textures.at(TexTCMask));

    const std::vector<int> matches = matchingLevels(original, model);
    const bool hasBlocks = blockCount(original) > 0;
    if (!hasBlocks) {
        const int kept = blockCount(model);
        if (kept > 0)
            unmatched.push_back("the original has no ANIMOBJECT block: the model keeps its " +
                                counted(static_cast<std::size_t>(kept), "ANIMOBJECT block", "ANIMOBJECT blocks"));
    }
    for (int i = 0; i < model.meshCount(); ++i) {
        Mesh& level = model.getMesh(i);
        if (matches[i] < 0) {
            unmatched.push_back("level " + std::to_string(i + 1) + " of the model (" + level.getName() +
                                ") matches none of the original's " + counted(static_cast<std::size_t>(original.meshCount()), "level", "levels") +
                                ": it gets no ANIMOBJECT block and no connectors");
            continue;
        }
        const Mesh& source = original.getMesh(matches[i]);
        if (hasBlocks)
            level.gameData().animation = source.gameData().animation;
        if (level.connectorCount() == 0) {
            for (const KXMConnector& connector : source.getConnectors())
                level.addConnector(connector);
        }
    }
    std::vector<bool> isMatched(static_cast<std::size_t>(original.meshCount()), false);
    for (const int match : matches) {
        if (match >= 0)
            isMatched[match] = true;
    }
    for (int i = 0; i < original.meshCount(); ++i) {
        if (!isMatched[i] && original.getMesh(i).gameData().animation)
            unmatched.push_back("level " + std::to_string(i + 1) + " of the original matches none of the model's "
                                "levels: its ANIMOBJECT block is not taken");
    }
    return unmatched;
}
