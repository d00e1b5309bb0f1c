#include "pie/pieroundings.h"

#include <cmath>

namespace {

// The side of the page, in pixels, that version 2 gives texture coordinates in.
constexpr std::size_t kPagePixels = 256;

bool isWhole(float value)
{
    return std::isfinite(value) && std::floor(value) == value;
}

bool isWholePosition(float x, float y, float z)
{
    return isWhole(x) && isWhole(y) && isWhole(z);
}

// A page fraction that is a whole pixel of the page, as version 2 holds it.
bool isOnPixelGrid(float fraction)
{
    const float pixels = fraction * static_cast<float>(kPagePixels);
    return isWhole(pixels) && pixels >= 0.0f && pixels <= 65535.0f;
}

} // namespace

std::vector<Loss> pie2Roundings(const KXM& model)
{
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
        for (const KXMConnector& c : mesh.getConnectors())
            connectors += isWholePosition(c.x, c.y, c.z) ? 0 : 1;
        if (mesh.textureArrayCount() > 0) {
            for (const UV<float>& uv : mesh.getTextureArrays().front())
                coordinates += isOnPixelGrid(uv.u) && isOnPixelGrid(uv.v) ? 0 : 1;
        }
        for (const auto& animation : mesh.gameData().triangleAnimations) {
            if (animation && !(isOnPixelGrid(animation->frameWidth) && isOnPixelGrid(animation->frameHeight)))
                ++frameSizes;
        }
    }
    std::vector<Loss> roundings;
    const std::pair<LossKind, std::size_t> counts[]
        = { { LossKind::PositionsRounded, positions }, { LossKind::ConnectorPositionsRounded, connectors },
              { LossKind::CoordinatesOnPixelGrid, coordinates }, { LossKind::FrameSizesRounded, frameSizes } };
    for (const auto& [kind, count] : counts) {
        if (count == 0)
            continue;
        Loss loss(kind, count);
        loss.limit = kPagePixels;
        roundings.push_back(loss);
    }
    return roundings;
}
