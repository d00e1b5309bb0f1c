/*
 * Loads each named file with the placement applied and writes a text summary of the result, so the
 * counts, connectors and bounds shown are those after the placement steps. printModelInfo drives
 * the loop and hands each loaded model to printModel, which writes the format, the meshes and the
 * textures and ends with the bounds. Results go to standard output, while load and placement
 * failures have already been reported by loadPlacedForCommand.
 */
#include "modelinfo.h"

#include "filenames.h"
#include "modelfiles.h"
#include "names.h"
#include "placement.h"
#include "placementoptions.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

namespace {

void printBounds(const KXM& model)
{
    Vertex<float> low{};
    Vertex<float> high{};
    // The corners are used only when modelBounds succeeds; otherwise the line still appears, with
    // "none", so each summary ends the same way.
    if (!modelBounds(model, low, high)) {
        std::cout << "  bounds: none\n";
        return;
    }
    std::cout << "  bounds: (" << low.x << ", " << low.y << ", " << low.z << ") .. (" << high.x << ", "
              << high.y << ", " << high.z << ")\n";
}

// The level's ANIMOBJECT block and each distinct texture animation of its polygons, with the
// number of polygons that share it.
void printAnimations(const Mesh& mesh)
{
    if (const std::optional<AnimationObject>& animation = mesh.gameData().animation) {
        // A cycle count below 1 is marked as endless: 0 prints "cycles 0 (forever)", 3 prints
        // "cycles 3".
        std::cout << "    animation: " << animation->keyframes.size() << " frames, time " << animation->time
                  << " ms, cycles " << animation->cycles << (animation->cycles >= 1.0f ? "\n" : " (forever)\n");
    }
    // A list searched in order needs only equality of the animations and keeps them in the order
    // the polygons first use them.
    std::vector<std::pair<TextureAnimation, int>> kinds;
    for (const std::optional<TextureAnimation>& animation : mesh.gameData().triangleAnimations) {
        if (!animation)
            continue;
        const auto same = std::find_if(kinds.begin(), kinds.end(),
                                       [&animation](const auto& kind) { return kind.first == *animation; });
        if (same == kinds.end())
            kinds.emplace_back(*animation, 1);
        else
            ++same->second;
    }
    for (const auto& [animation, triangles] : kinds)
        std::cout << "    texture animation: " << animation.frames << " frames, rate " << animation.playbackRate
                  << ", frame size " << animation.frameWidth << " x " << animation.frameHeight << ", " << triangles
                  << (triangles == 1 ? " triangle\n" : " triangles\n");
}

void printModel(const QString& fileName, const KXM& model)
{
    ModelFileType type = modelFileType(fileName);
    std::string ignored;
    // The type guessed from the name is passed in and may be changed here. The message is dropped
    // because the file has already been loaded by this point.
    modelFileTypeForReading(fileName, type, ignored);
    std::cout << shownFileName(fileName).toLocal8Bit().constData() << ": " << modelFileTypeName(type) << '\n';
    std::cout << "  meshes: " << model.meshCount() << '\n';
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        // Meshes are numbered from 1, but the connectors below from 0.
        std::cout << "  mesh " << i + 1 << " [" << printableName(mesh.getName()) << "]: " << mesh.vertexCount()
                  << " vertices, " << mesh.faceCount() << " triangles, " << mesh.textureArrayCount()
                  << " texture sets, " << mesh.connectorCount() << " connectors\n";
        const auto& connectors = mesh.getConnectors();
        for (std::size_t c = 0; c < connectors.size(); ++c)
            std::cout << "    connector " << c << ": (" << connectors[c].x << ", " << connectors[c].y << ", "
                      << connectors[c].z << ")\n";
        printAnimations(mesh);
    }
    for (const auto& [slot, textureName] : model.getTextures())
        std::cout << "  texture " << KXM::textureTypeName(slot) << ": " << printableName(textureName) << '\n';
    printBounds(model);
}

} // namespace

bool printModelInfo(const QStringList& files, const PlacementOptions& placement)
{
    // One bad file turns the result false but does not stop the files after it from being printed.
    bool allRead = true;
    for (const QString& fileName : files) {
        KXM model;
        if (loadPlacedForCommand(fileName, placement, model))
            printModel(fileName, model);
        else
            allRead = false;
    }
    return allRead;
}
