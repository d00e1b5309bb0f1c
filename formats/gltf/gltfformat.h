#pragma once

#include "gltf/gltfprimitives.h"
#include "formatrow.h"

// glTF as two rows of the table of formats, the .gltf text and the .glb container; either
// reader reads both. glTF keeps what it has no place for of its own in extras.

constexpr ModelFormatHolds gltfHolds = {
    .connectors = true,
    .severalTextureSets = true,
    .teamColourMask = true,
    .normalMap = true,
    .pieGameData = true,
    .specularMap = true,
    .textureImages = true,
    .everyDigit = true,
    .textureSetLimit = kMaxGltfTextureSets,
};

// External buffers are read from the input's folder; without one they are refused.
bool readGltfModel(const ReadInput& input, KXM& model, LoadReport& report);
ModelWriter prepareGltfWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                              SaveReport& report);
// A .glb container's magic, and the root object of JSON text.
bool isGlbContent(const std::string& head, std::uint64_t fileSize);
bool isGltfContent(const std::string& head, std::uint64_t fileSize);
ModelWriter prepareGlbWriter(const KXM& model, const std::vector<SideFile>& written, const SaveOptions& options,
                             SaveReport& report);
