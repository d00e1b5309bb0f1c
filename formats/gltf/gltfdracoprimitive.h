#pragma once

#include "gltf/gltfaccessors.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The values of a primitive compressed with KHR_draco_mesh_compression, decoded once and then
// handed out in place of its accessors' buffers. An attribute the stream does not hold is read
// from its accessor as usual.
struct GltfDracoValues {
    bool isDecoded = false;
    // By accessor index.
    std::map<int, std::vector<float>> floats;
    std::vector<std::uint32_t> indices;
};

// Decodes the primitive's stream when it has one (else leaves values undecoded), taking from the
// budget what the decoded values and the decoder's own tables cost before the stream is
// decoded. False with the reason when the stream, its view or its accessors do not agree.
bool decodeGltfDraco(const GltfDocument& document, const GltfPrimitive& primitive, GltfDecodeBudget& budget,
    GltfDracoValues& values, std::string& problem);

// readGltfFloats and readGltfIndices for a primitive, from its decoded values where they hold
// the accessor.
bool readPrimitiveFloats(const GltfDocument& document, const GltfDracoValues& draco, int accessor, int components,
    GltfFloatTypes alsoAllowed, GltfDecodeBudget& budget, std::vector<float>& values, std::string& problem);
bool readPrimitiveIndices(const GltfDocument& document, const GltfDracoValues& draco, int accessor,
    GltfDecodeBudget& budget, std::vector<std::uint32_t>& indices, std::string& problem);
