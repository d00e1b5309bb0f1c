/*
 * Compares what a model holds with what a target format can store and lists the differences as
 * losses. One pass over the meshes fills a tally, and the helpers then set its counts and the
 * model's names against the format's holds. They all append to one list, so the order of the calls
 * in unkeptLosses is the order of the messages. The format's own hook for data stored otherwise
 * adds its losses last, and the format's name goes on every loss at the end.
 */
#include "unkeptdata.h"

#include "textureframes.h"

namespace {

struct Tally {
    std::size_t animatedTriangles = 0;
    // Sets beyond the first of meshes without texture animation, where they are not frames.
    std::size_t extraSets = 0;
    std::size_t texturedMeshes = 0;
    std::size_t connectors = 0;
    std::size_t animationBlocks = 0;
    std::size_t keyframes = 0;
    // Sets past the limit of the target, the animation frames aside.
    std::size_t setsPastLimit = 0;
    std::size_t meshesWithoutTriangles = 0;
};

// A setLimit of 0 means no limit, and setsPastLimit then stays 0.
Tally tallyOf(const KXM& model, std::size_t setLimit)
{
    Tally tally;
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        std::size_t animated = 0;
        for (const auto& animation : mesh.gameData().triangleAnimations)
            animated += animation ? 1 : 0;
        tally.animatedTriangles += animated;
        // One animated triangle is enough to leave the whole mesh out of extraSets. A mesh with
        // four sets and no animation adds 3. The test for more than one set also keeps the
        // unsigned subtraction from wrapping when there are no sets.
        if (animated == 0 && mesh.textureArrayCount() > 1)
            tally.extraSets += mesh.textureArrayCount() - 1;
        tally.texturedMeshes += mesh.textureArrayCount() > 0 ? 1 : 0;
        // Unsigned as well, so this relies on animationFrameSets giving no more than the mesh's
        // set count. With six sets, four of them frames, and a limit of 1, two sets are its own
        // and one is past the limit.
        const std::size_t ownSets = mesh.textureArrayCount() - animationFrameSets(mesh);
        if (setLimit > 0 && ownSets > setLimit)
            tally.setsPastLimit += ownSets - setLimit;
        tally.connectors += mesh.connectorCount();
        if (const auto& block = mesh.gameData().animation) {
            ++tally.animationBlocks;
            tally.keyframes += block->keyframes.size();
        }
        tally.meshesWithoutTriangles += mesh.faceCount() == 0 ? 1 : 0;
    }
    return tally;
}

// What the format drops of the texture coordinates: all of them, or the sets past what it holds.
void addTextureSetLosses(const Tally& tally, const ModelFormatHolds& holds, std::vector<Loss>& losses)
{
    // Once all coordinates are lost, the finer losses below would only count the same data again,
    // hence the early return.
    if (!holds.textureCoordinates) {
        if (tally.texturedMeshes > 0)
            losses.push_back(Loss(LossKind::TextureCoordinates, tally.texturedMeshes));
        return;
    }
    // Without a place for PIE game data the frames survive as ordinary sets if the format holds
    // several, and otherwise only the first does.
    if (tally.animatedTriangles > 0 && !holds.pieGameData) {
        const LossKind kind
            = holds.severalTextureSets ? LossKind::TextureAnimationAsSets : LossKind::TextureAnimationFirstFrame;
        losses.push_back(Loss(kind, tally.animatedTriangles));
    }
    if (tally.extraSets > 0 && !holds.severalTextureSets)
        losses.push_back(Loss(LossKind::TextureSetsAfterFirst, tally.extraSets));
    // A format with a single set has its surplus reported as TextureSetsAfterFirst above, so the
    // limit matters only where several sets are held.
    if (tally.setsPastLimit > 0 && holds.severalTextureSets) {
        Loss loss(LossKind::TextureSetsPastLimit, tally.setsPastLimit);
        loss.limit = holds.textureSetLimit;
        losses.push_back(loss);
    }
}

// A texture the format has no place for.
void addTextureLoss(const KXM& model, kxm_texture_type_t slot, bool isHeld, LossKind kind, std::vector<Loss>& losses)
{
    const std::string name = model.getTexture(slot);
    if (name.empty() || isHeld)
        return;
    Loss loss(kind);
    loss.name = name;
    losses.push_back(loss);
}

// Names the format writes otherwise than they are.
void addNameLosses(const KXM& model, const ModelFormatHolds& holds, std::vector<Loss>& losses)
{
    // The name checks are optional in a format's row; without one, no name is reported as changed.
    if (holds.keepsMeshName) {
        Loss changed(LossKind::MeshNamesChanged);
        for (int i = 0; i < model.meshCount(); ++i) {
            const std::string& name = model.getMesh(i).getName();
            // The count rises only for names that are not kept, because && skips the increment
            // otherwise. The first such name becomes the example: with three changed names, the
            // loss has count 3 and the name of the first.
            if (!holds.keepsMeshName(name) && changed.count++ == 0)
                changed.name = name;
        }
        if (changed.count > 0)
            losses.push_back(changed);
    }
    if (holds.keepsTextureName) {
        const std::pair<kxm_texture_type_t, LossKind> written[]
            = { { TexDiffuse, LossKind::DiffuseTextureNameChanged }, { TexNormalMap, LossKind::NormalMapNameChanged } };
        for (const auto& [slot, kind] : written) {
            const std::string name = model.getTexture(slot);
            const bool isWritten = slot == TexDiffuse ? holds.diffuseTexture : holds.normalMap;
            // A texture the format does not write at all is already reported by addTextureLoss, so
            // only written ones are checked here.
            if (!name.empty() && isWritten && !holds.keepsTextureName(name)) {
                Loss loss(kind);
                loss.name = name;
                losses.push_back(loss);
            }
        }
    }
}

// The game data only PIE has a place for.
void addGameDataLosses(const KXM& model, const Tally& tally, std::vector<Loss>& losses)
{
    // The textured and mask bits follow the texture names in every format.
    const std::uint32_t bits = model.gameData().typeBits & ~kTextureNamedTypeBits;
    if (bits != 0) {
        Loss loss(LossKind::TypeBits);
        loss.number = bits;
        losses.push_back(loss);
    }
    const std::size_t events = model.gameData().events.size();
    if (events > 0)
        losses.push_back(Loss(LossKind::Events, events));
    if (tally.animationBlocks > 0) {
        // The loss counts the blocks, while its number is the sum of the keyframes in all of them:
        // two blocks of 8 and 4 keyframes give 2 and 12.
        Loss loss(LossKind::AnimationBlocks, tally.animationBlocks);
        loss.number = tally.keyframes;
        losses.push_back(loss);
    }
}

} // namespace

std::vector<Loss> unkeptLosses(const KXM& model, ModelFileType target)
{
    const ModelFormat& format = modelFormat(target);
    const ModelFormatHolds& holds = format.holds;
    const Tally tally = tallyOf(model, holds.textureSetLimit);
    std::vector<Loss> losses;

    if (!holds.severalMeshes && model.meshCount() > 1)
        losses.push_back(Loss(LossKind::MeshesJoined, static_cast<std::size_t>(model.meshCount())));
    addTextureSetLosses(tally, holds, losses);
    if (tally.connectors > 0 && !holds.connectors)
        losses.push_back(Loss(LossKind::Connectors, tally.connectors));
    addTextureLoss(model, TexDiffuse, holds.diffuseTexture, LossKind::DiffuseTexture, losses);
    addTextureLoss(model, TexTCMask, holds.teamColourMask, LossKind::TeamColourMask, losses);
    addTextureLoss(model, TexNormalMap, holds.normalMap, LossKind::NormalMap, losses);
    addTextureLoss(model, TexSpecularMap, holds.specularMap, LossKind::SpecularMap, losses);
    if (!holds.meshesWithoutTriangles && tally.meshesWithoutTriangles > 0)
        losses.push_back(Loss(LossKind::MeshesWithoutTriangles, tally.meshesWithoutTriangles));
    addNameLosses(model, holds, losses);
    if (!holds.pieGameData)
        addGameDataLosses(model, tally, losses);
    if (holds.storedOtherwise) {
        for (Loss& change : holds.storedOtherwise(model))
            losses.push_back(std::move(change));
    }
    // This must stay after the last push, since neither the helpers nor the code above fill in the
    // format.
    for (Loss& loss : losses)
        loss.format = format.name;
    return losses;
}

std::vector<std::string> unkeptData(const KXM& model, ModelFileType target)
{
    std::vector<std::string> messages;
    for (const Loss& loss : unkeptLosses(model, target))
        messages.push_back(lossMessage(loss));
    return messages;
}
