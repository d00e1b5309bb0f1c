#include "gamedatatransfer.h"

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

} // namespace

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
    if (blockCount(original) == 0) {
        const int kept = blockCount(model);
        if (kept > 0)
            unmatched.push_back("the original has no ANIMOBJECT block: the model keeps its " +
                                counted(static_cast<std::size_t>(kept), "ANIMOBJECT block", "ANIMOBJECT blocks"));
        return unmatched;
    }
    if (original.meshCount() != model.meshCount()) {
        unmatched.push_back("the original has " + std::to_string(original.meshCount()) + " levels and the model " +
                            std::to_string(model.meshCount()) + ": no ANIMOBJECT block is taken");
        return unmatched;
    }
    for (int i = 0; i < model.meshCount(); ++i)
        model.getMesh(i).gameData().animation = original.getMesh(i).gameData().animation;
    return unmatched;
}
