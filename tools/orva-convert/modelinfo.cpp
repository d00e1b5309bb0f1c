#include "modelinfo.h"

#include "modelfiles.h"
#include "placement.h"
#include "placementoptions.h"

#include <iostream>

namespace {

void printBounds(const KXM& model)
{
    Vertex<float> low{};
    Vertex<float> high{};
    if (!modelBounds(model, low, high)) {
        std::cout << "  bounds: none\n";
        return;
    }
    std::cout << "  bounds: (" << low.x << ", " << low.y << ", " << low.z << ") .. (" << high.x << ", "
              << high.y << ", " << high.z << ")\n";
}

void printModel(const QString& fileName, const KXM& model)
{
    ModelFileType type = modelFileType(fileName);
    std::string ignored;
    modelFileTypeForReading(fileName, type, ignored);
    std::cout << fileName.toLocal8Bit().constData() << ": " << modelFileTypeName(type) << '\n';
    std::cout << "  meshes: " << model.meshCount() << '\n';
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        std::cout << "  mesh " << i + 1 << " [" << mesh.getName() << "]: " << mesh.vertexCount()
                  << " vertices, " << mesh.faceCount() << " triangles, " << mesh.textureArrayCount()
                  << " texture sets, " << mesh.connectorCount() << " connectors\n";
        const auto& connectors = mesh.getConnectors();
        for (std::size_t c = 0; c < connectors.size(); ++c)
            std::cout << "    connector " << c << ": (" << connectors[c].x << ", " << connectors[c].y << ", "
                      << connectors[c].z << ")\n";
    }
    for (const auto& [slot, textureName] : model.getTextures())
        std::cout << "  texture " << KXM::textureTypeName(slot) << ": " << textureName << '\n';
    printBounds(model);
}

} // namespace

bool printModelInfo(const QStringList& files, const PlacementOptions& placement)
{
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
