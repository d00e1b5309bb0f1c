#include "modelinfo.h"

#include "modelfiles.h"
#include "reporting.h"

#include <algorithm>
#include <iostream>

namespace {

void printBounds(const KXM& model)
{
    if (model.meshCount() == 0) {
        std::cout << "  bounds: none\n";
        return;
    }
    Vertex<float> low = model.getMesh(0).getBoundsMin();
    Vertex<float> high = model.getMesh(0).getBoundsMax();
    for (int i = 1; i < model.meshCount(); ++i) {
        const Vertex<float> meshLow = model.getMesh(i).getBoundsMin();
        const Vertex<float> meshHigh = model.getMesh(i).getBoundsMax();
        low = {std::min(low.x, meshLow.x), std::min(low.y, meshLow.y), std::min(low.z, meshLow.z)};
        high = {std::max(high.x, meshHigh.x), std::max(high.y, meshHigh.y), std::max(high.z, meshHigh.z)};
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

bool printModelInfo(const QStringList& files)
{
    bool allRead = true;
    for (const QString& fileName : files) {
        KXM model;
        if (loadForCommand(fileName, model))
            printModel(fileName, model);
        else
            allRead = false;
    }
    return allRead;
}
