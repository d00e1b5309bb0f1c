/*
 * Decodes a primitive's Draco stream once and serves its values by accessor index. decodeGltfDraco
 * collects the counts the accessors declare, charges the budget for them, finds the stream's bytes
 * and only then decodes. readPrimitiveFloats and readPrimitiveIndices run after it on the same
 * document, and turn to the accessors' own buffers for what was not decoded. Problem texts are
 * phrases that continue a sentence about the primitive.
 */
#include "gltf/gltfdracoprimitive.h"

#include "gltf/gltfdracodecoder.h"

#include <utility>

namespace {

const GltfAccessor* accessorOf(const GltfDocument& document, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < document.accessors.size() ? &document.accessors[index]
                                                                                     : nullptr;
}

} // namespace

bool decodeGltfDraco(const GltfDocument& document, const GltfPrimitive& primitive, GltfDecodeBudget& budget,
    GltfDracoValues& values, std::string& problem)
{
    const GltfDracoStream& stream = primitive.draco;
    // An uncompressed primitive is a success with isDecoded left as it was, which sends the later
    // reads to the accessors.
    if (!stream.isCompressed)
        return true;
    // The stream holds triangles; what strips or fans would make of them is not defined.
    if (primitive.mode != kGltfTriangles) {
        problem = "is Draco-compressed with mode " + std::to_string(primitive.mode) + ", not as triangles (mode 4)";
        return false;
    }
    // accessors and requests grow together, so that entry i of the decoded attributes belongs to
    // accessors[i].
    std::vector<int> accessors;
    std::vector<DracoAttributeRequest> requests;
    DracoMeshClaims claims;
    std::size_t components = 0;
    for (const auto& [name, id] : stream.attributes) {
        const auto attribute = primitive.attributes.find(name);
        const GltfAccessor* accessor
            = attribute == primitive.attributes.end() ? nullptr : accessorOf(document, attribute->second);
        if (!accessor) {
            problem = "has a Draco attribute " + name + " without its accessor";
            return false;
        }
        if (accessor->components == 0) {
            problem = "has accessor " + std::to_string(attribute->second) + " of a type ORVA does not read";
            return false;
        }
        // The first attribute sets the number of points, and the others must match it.
        if (accessors.empty())
            claims.points = accessor->count;
        if (accessor->count != claims.points) {
            problem = "has Draco attributes of different counts";
            return false;
        }
        accessors.push_back(attribute->second);
        requests.push_back({id, accessor->components});
        components += static_cast<std::size_t>(accessor->components);
    }
    if (requests.empty()) {
        problem = "has a Draco stream without attributes";
        return false;
    }
    if (primitive.indices >= 0) {
        const GltfAccessor* indices = accessorOf(document, primitive.indices);
        if (!indices) {
            problem = "names index accessor " + std::to_string(primitive.indices) + ", which the file does not have";
            return false;
        }
        claims.corners = indices->count;
    } else {
        // Without an index accessor each point counts as one corner.
        claims.corners = claims.points;
    }
    // The decoded values, then what the library may hold while it decodes them.
    if (claims.points > budget.left() / components || !budget.take(claims.points * components)
        || claims.corners > budget.left() || !budget.take(claims.corners)) {
        problem = "has more elements than ORVA reads from one file";
        return false;
    }
    // Computed in 64 bits. The same example gives 40 * 3000 + 40 * 1000 * 6 = 360,000 bytes, and
    // the decoder is allowed these plus the fixed 16 MiB.
    const std::uint64_t decodingBytes = std::uint64_t{kDracoDecodingBytesPerCorner} * claims.corners
        + std::uint64_t{kDracoDecodingBytesPerComponent} * claims.points * components;
    if (!budget.takeBytes(decodingBytes)) {
        problem = "has more elements than ORVA reads from one file";
        return false;
    }
    const unsigned char* bytes = nullptr;
    if (!gltfBufferViewBytes(document, stream.bufferView, bytes, problem)) {
        problem = "has a Draco stream that " + problem;
        return false;
    }
    DracoMeshValues decoded;
    // bufferViews is indexed only after gltfBufferViewBytes has accepted the view's index.
    if (!decodeDracoMesh(bytes, document.bufferViews[stream.bufferView].byteLength, claims, requests,
            kDracoDecodingFixedBytes + static_cast<std::size_t>(decodingBytes), decoded, problem)) {
        problem = "has a Draco stream that " + problem;
        return false;
    }
    // If two attribute names share an accessor, the later one's values replace the earlier one's.
    for (std::size_t i = 0; i < accessors.size(); ++i)
        values.floats[accessors[i]] = std::move(decoded.attributes[i]);
    values.indices = std::move(decoded.indices);
    values.isDecoded = true;
    return true;
}

bool readPrimitiveFloats(const GltfDocument& document, const GltfDracoValues& draco, int accessor, int components,
    GltfFloatTypes alsoAllowed, GltfDecodeBudget& budget, std::vector<float>& values, std::string& problem)
{
    const auto decoded = draco.floats.find(accessor);
    if (decoded == draco.floats.end())
        return readGltfFloats(document, accessor, components, alsoAllowed, budget, values, problem);
    // The index needs no range check: it is a key of floats, and decodeGltfDraco stores only keys
    // that accessorOf found in the document.
    if (document.accessors[accessor].components != components) {
        problem = "accessor " + std::to_string(accessor) + " does not hold vectors of " + std::to_string(components)
            + " components";
        return false;
    }
    // Copied, not moved, so that the same accessor can be read again. The budget was charged when
    // the stream was decoded.
    values = decoded->second;
    return true;
}

// Once a stream is decoded the accessor argument plays no part: the indices are the stream's.
bool readPrimitiveIndices(const GltfDocument& document, const GltfDracoValues& draco, int accessor,
    GltfDecodeBudget& budget, std::vector<std::uint32_t>& indices, std::string& problem)
{
    if (!draco.isDecoded)
        return readGltfIndices(document, accessor, budget, indices, problem);
    indices = draco.indices;
    return true;
}
