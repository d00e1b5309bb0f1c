/*
 * Tells in sentences what a save would lose or change. unkeptData sets the model's content against
 * what the target format's table entry says it holds, and pie2Roundings counts the values that PIE
 * 2 would round. For the first, tallyOf gathers most per-mesh counts in one pass, without judging
 * them; unkeptData then reports a count only when it is above zero and the format has no place for
 * it. Both only read the model, and an empty list means there is nothing to report.
 */
#include "unkeptdata.h"

#include "gltf/gltfprimitives.h"
#include "names.h"
#include "pie/piemodel.h"

#include <cmath>
#include <cstdio>

namespace {

// "the 1 connector" or "the 12 connectors".
std::string counted(std::size_t count, const char* one, const char* many)
{
    // The leading "the " is exactly four characters, which unkeptData cuts off where the count
    // stands inside brackets.
    return "the " + std::to_string(count) + ' ' + (count == 1 ? one : many);
}

const char* isOrAre(std::size_t count)
{
    return count == 1 ? " is" : " are";
}

std::string hex(std::uint32_t value)
{
    // Room enough: "0x", at most eight digits for 32 bits, and the terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

struct Tally {
    std::size_t animatedTriangles = 0;
    // Sets beyond the first of meshes without texture animation, where they are not frames.
    std::size_t extraSets = 0;
    std::size_t connectors = 0;
    std::size_t animationBlocks = 0;
    std::size_t keyframes = 0;
    // Sets past the limit of the target, the animation frames aside.
    std::size_t setsPastLimit = 0;
};

// Sums over the meshes of the model. A setLimit of 0 means the format sets no limit, and
// setsPastLimit then stays 0.
Tally tallyOf(const KXM& model, std::size_t setLimit)
{
    Tally tally;
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        // Kept per mesh, since one animated triangle makes the mesh's further sets count as
        // frames. Of two meshes with 8 sets each, the one without animation adds 7 to extraSets
        // and the animated one adds none.
        std::size_t animated = 0;
        for (const auto& animation : mesh.gameData().triangleAnimations)
            animated += animation ? 1 : 0;
        tally.animatedTriangles += animated;
        if (animated == 0 && mesh.textureArrayCount() > 1)
            tally.extraSets += mesh.textureArrayCount() - 1;
        // With 10 sets, 8 of them frames, and a limit of 1, ownSets is 2 and one set is past the
        // limit. The counts are unsigned, so the frame sets must not outnumber the mesh's sets.
        const std::size_t ownSets = mesh.textureArrayCount() - animationFrameSets(mesh);
        if (setLimit > 0 && ownSets > setLimit)
            tally.setsPastLimit += ownSets - setLimit;
        tally.connectors += mesh.connectorCount();
        if (const auto& block = mesh.gameData().animation) {
            ++tally.animationBlocks;
            tally.keyframes += block->keyframes.size();
        }
    }
    return tally;
}

bool isWhole(float value)
{
    // An infinity equals its own floor, so it has to be ruled out separately.
    return std::isfinite(value) && std::floor(value) == value;
}

bool isWholePosition(float x, float y, float z)
{
    return isWhole(x) && isWhole(y) && isWhole(z);
}

// A page fraction that is a whole pixel of the 256 x 256 page, as version 2 holds it.
bool isOnPixelGrid(float fraction)
{
    // 0.5 gives 128 and is on the grid; 0.3 gives about 76.8 and is not. Fractions above 1 can
    // pass too, as 2.0 gives 512, but negative ones cannot.
    const float pixels = fraction * 256.0f;
    return isWhole(pixels) && pixels >= 0.0f && pixels <= 65535.0f;
}

} // namespace

std::vector<std::string> unkeptData(const KXM& model, ModelFileType target)
{
    const ModelFormat& format = modelFormat(target);
    const ModelFormatHolds& holds = format.holds;
    // Starts with a space, so it can follow "is" or the result of isOrAre directly.
    const std::string notKept = std::string(" not kept by ") + format.name;
    const Tally tally = tallyOf(model, holds.textureSetLimit);
    std::vector<std::string> unkept;

    // Three outcomes: a format with PIE game data keeps the animation and nothing is said, one
    // with several texture sets keeps the frames but not their timing, and any other keeps just
    // the first frame.
    if (tally.animatedTriangles > 0 && !holds.pieGameData) {
        const std::string animation =
            "the texture animation of " + std::to_string(tally.animatedTriangles)
            + (tally.animatedTriangles == 1 ? " triangle" : " triangles");
        unkept.push_back(holds.severalTextureSets
                             ? animation + " is kept by " + format.name
                                   + " as texture-coordinate sets, without its frame counts and playback rates"
                             : animation + " is" + notKept + ": only the first frame is");
    }
    // Applies only to formats with a single set. Those with several are judged by their limit in
    // the next test, so a set is not reported twice.
    if (tally.extraSets > 0 && !holds.severalTextureSets)
        unkept.push_back(counted(tally.extraSets, "texture-coordinate set", "texture-coordinate sets")
                         + " after each mesh's first" + isOrAre(tally.extraSets) + notKept);
    if (tally.setsPastLimit > 0 && holds.severalTextureSets)
        unkept.push_back(counted(tally.setsPastLimit, "texture-coordinate set", "texture-coordinate sets") + " past each mesh's " +
                         std::to_string(holds.textureSetLimit) + " (animation frames aside)" + isOrAre(tally.setsPastLimit) +
                         notKept);
    if (tally.connectors > 0 && !holds.connectors)
        unkept.push_back(counted(tally.connectors, "connector", "connectors") + isOrAre(tally.connectors) + notKept);
    const std::string mask = model.getTexture(TexTCMask);
    if (!mask.empty() && !holds.teamColourMask)
        unkept.push_back("the team-colour mask " + printableName(mask) + " is" + notKept);
    const std::string normalMap = model.getTexture(TexNormalMap);
    if (!normalMap.empty() && !holds.normalMap)
        unkept.push_back("the normal map " + printableName(normalMap) + " is" + notKept);
    const std::string specularMap = model.getTexture(TexSpecularMap);
    if (!specularMap.empty() && !holds.specularMap)
        unkept.push_back("the specular map " + printableName(specularMap) + " is" + notKept);
    if (!holds.meshesWithoutTriangles) {
        std::size_t empty = 0;
        for (int i = 0; i < model.meshCount(); ++i)
            empty += model.getMesh(i).faceCount() == 0 ? 1 : 0;
        if (empty > 0)
            unkept.push_back(counted(empty, "mesh without triangles", "meshes without triangles") + isOrAre(empty) + notKept);
    }
    // The format may leave this test out, and then no mesh name is reported.
    if (holds.keepsMeshName) {
        std::size_t changed = 0;
        std::string first;
        for (int i = 0; i < model.meshCount(); ++i) {
            const std::string& name = model.getMesh(i).getName();
            // The counter goes up only for a name that is not kept, thanks to the short circuit,
            // and its old value of 0 marks the first such name for the message.
            if (!holds.keepsMeshName(name) && changed++ == 0)
                first = name;
        }
        if (changed > 0) {
            unkept.push_back(counted(changed, "mesh name", "mesh names") + " (the first " + printableName(first) + ")"
                             + isOrAre(changed) + " not kept as " + (changed == 1 ? "it is" : "they are") + " by "
                             + format.name);
        }
    }
    if (holds.keepsTextureName) {
        const std::pair<kxm_texture_type_t, const char*> written[] = {{TexDiffuse, "texture"}, {TexNormalMap, "normal map"}};
        for (const auto& [slot, label] : written) {
            const std::string name = model.getTexture(slot);
            // Where the format has no normal map, the whole map was already reported as lost
            // above, so its name is not judged again. An empty name means the slot is unused.
            if (!name.empty() && (slot == TexDiffuse || holds.normalMap) && !holds.keepsTextureName(name))
                unkept.push_back(std::string("the ") + label + " name " + printableName(name) + " is not kept as it is by "
                                 + format.name);
        }
    }
    if (!holds.pieGameData) {
        // The textured and mask bits follow the texture names in every format.
        const std::uint32_t bits = model.gameData().typeBits & ~(PieFlagTextured | PieFlagTCMask);
        // Only the bits left after masking count: a model whose sole TYPE bits are the textured
        // and mask ones gets no line.
        if (bits != 0)
            unkept.push_back("the TYPE bits " + hex(bits) + " are" + notKept);
        const std::size_t events = model.gameData().events.size();
        if (events > 0)
            unkept.push_back(counted(events, "EVENT line", "EVENT lines") + isOrAre(events) + notKept);
        if (tally.animationBlocks > 0) {
            // Cutting "the " from the second count gives, for 2 blocks and 12 keyframes, "the 2
            // ANIMOBJECT blocks (with 12 keyframes) are", followed by notKept.
            unkept.push_back(counted(tally.animationBlocks, "ANIMOBJECT block", "ANIMOBJECT blocks") + " (with "
                             + counted(tally.keyframes, "keyframe", "keyframes").substr(4) + ")"
                             + isOrAre(tally.animationBlocks) + notKept);
        }
    }
    if (holds.storedOtherwise) {
        // The format words these lines itself, so they are added unchanged; for 3DS they name the
        // meshes written in parts.
        for (std::string& change : holds.storedOtherwise(model))
            unkept.push_back(std::move(change));
    }
    return unkept;
}

// Each item counts once however many of its values are off: a vertex at (0.5, 0.5, 1) adds 1 to
// positions, not 2.
std::vector<std::string> pie2Roundings(const KXM& model)
{
    std::vector<std::string> unkept;
    // The points of a model read from version 2 are written as read (pie/piemodel.h).
    const bool roundsPoints = model.gameData().pieVersion != 2;
    std::size_t positions = 0;
    std::size_t connectors = 0;
    std::size_t coordinates = 0;
    std::size_t frameSizes = 0;
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        if (roundsPoints) {
            for (const Vertex<float>& v : mesh.getVertices())
                positions += isWholePosition(v.x, v.y, v.z) ? 0 : 1;
        }
        // Connectors are counted whatever version the model was read from; the exception for
        // version 2 covers the points alone.
        for (const KXMConnector& c : mesh.getConnectors())
            connectors += isWholePosition(c.x, c.y, c.z) ? 0 : 1;
        if (mesh.textureArrayCount() > 0) {
            // Looks at the first set only; further sets do not enter the count.
            for (const UV<float>& uv : mesh.getTextureArrays().front())
                coordinates += isOnPixelGrid(uv.u) && isOnPixelGrid(uv.v) ? 0 : 1;
        }
        for (const auto& animation : mesh.gameData().triangleAnimations) {
            // One line per animated triangle is enough, so a width and a height both off the grid
            // still add 1.
            if (animation && !(isOnPixelGrid(animation->frameWidth) && isOnPixelGrid(animation->frameHeight)))
                ++frameSizes;
        }
    }
    // Adds nothing for a count of 0, so a model that needs no rounding ends with an empty list.
    auto offWholeNumbers = [&unkept](std::size_t count, const char* one, const char* many) {
        if (count > 0)
            unkept.push_back(std::to_string(count) + ' ' + (count == 1 ? one : many)
                             + " off whole numbers: PIE 2 rounds them");
    };
    offWholeNumbers(positions, "vertex has a position", "vertices have positions");
    offWholeNumbers(connectors, "connector has a position", "connectors have positions");
    if (coordinates > 0)
        unkept.push_back(counted(coordinates, "texture coordinate", "texture coordinates") + isOrAre(coordinates)
                         + " off the pixel grid of the 256 x 256 page: PIE 2 moves them to the nearest pixel");
    if (frameSizes > 0)
        unkept.push_back("the frame sizes of " + std::to_string(frameSizes)
                         + (frameSizes == 1 ? " animated triangle are" : " animated triangles are")
                         + " off the pixel grid: PIE 2 rounds them to whole pixels");
    return unkept;
}
