#include "gamedatatransfer.h"

std::vector<std::string> takeGameData(const KXM& original, KXM& model)
{
    // The PIE version stays the model's own: it tells how the model's own numbers were read,
    // and a PIE 2 save keeps decimal points only of numbers that came from a PIE 2 file.
    const unsigned pieVersion = model.gameData().pieVersion;
    model.gameData() = original.gameData();
    model.gameData().pieVersion = pieVersion;
    // PIE spells a team-colour mask as a TYPE bit, so the mask goes with the bits.
    const auto& textures = original.getTextures();
    if (textures.count(TexTCMask))
        model.setTexture(TexTCMask, textures.at(TexTCMask));
    std::vector<std::string> unmatched;
    bool hasBlocks = false;
    for (int i = 0; i < original.meshCount(); ++i)
        hasBlocks = hasBlocks || original.getMesh(i).gameData().animation.has_value();
    if (!hasBlocks)
        return unmatched;
    if (original.meshCount() != model.meshCount()) {
        unmatched.push_back("the original has " + std::to_string(original.meshCount()) + " levels and the model " +
                            std::to_string(model.meshCount()) + ": no ANIMOBJECT block is taken");
        return unmatched;
    }
    for (int i = 0; i < model.meshCount(); ++i)
        model.getMesh(i).gameData().animation = original.getMesh(i).gameData().animation;
    return unmatched;
}
