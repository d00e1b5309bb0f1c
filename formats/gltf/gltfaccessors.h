#pragma once

#include "gltf/gltfdocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reading the elements of glTF accessors out of their buffers, every offset, stride, count and
// sparse index checked against the bytes it reaches first.

// How many components all the accessors of one file may decode together: what the model
// built from a file of inputBytes (with its external buffers) may take, at the most bytes one
// decoded component costs until it is in the model. It bounds what an accessor without a
// buffer view (all zeros), a sparse one, or a mesh shown by many nodes may make ORVA allocate;
// a file of a few bytes still decodes several of the largest meshes ORVA can keep.
class GltfDecodeBudget {
public:
    explicit GltfDecodeBudget(std::uint64_t inputBytes);

    // False, taking nothing, when fewer than count components are left.
    bool take(std::size_t count);
    // The same for bytes that ORVA holds while the model is built (decompressed buffers), each
    // costing what a component does in kBytesPerComponent.
    bool takeBytes(std::uint64_t bytes);
    std::size_t left() const { return m_left; }

private:
    // A component stays in the model as at most 4 bytes. While its mesh is built it is held a
    // few times over (decoded, placed, copied into the mesh), but a mesh's vertices are few
    // (at most 65536), and an index, the one kind a mesh has many of, is taken again as a
    // triangle's corner: its 4 bytes decoded, 4 as a corner and 2 in the mesh twice over make
    // at most 8 bytes a component taken.
    static constexpr std::uint64_t kBytesPerComponent = 8;

    std::size_t m_left;
};

// The first byte of the buffer view (its byteLength bytes follow); false with the reason when the
// view or its buffer is missing, or the view reaches past the end of its buffer.
bool gltfBufferViewBytes(const GltfDocument& document, int view, const unsigned char*& first, std::string& problem);

// The accessor's elements as floats, components each: float components as they are, normalised
// integers mapped to [0, 1] or [-1, 1] the way glTF defines it. allowFloat, allowNormalized name
// the component types the attribute may use. False with the reason (naming the accessor) when
// the accessor is missing, of another type, reaches past its buffer, or breaks the budget.
struct GltfFloatTypes {
    bool normalizedUnsigned = false;
    bool normalizedSigned = false;
    // 8-bit and 16-bit integers taken as they are (quantized values that the node or texture
    // transform scales).
    bool integers = false;
};
// What glTF allows for positions and texture coordinates with quantized meshes.
constexpr GltfFloatTypes kGltfQuantizedTypes{true, true, true};
bool readGltfFloats(const GltfDocument& document, int accessor, int components, GltfFloatTypes alsoAllowed,
                    GltfDecodeBudget& budget, std::vector<float>& values, std::string& problem);

// The accessor's elements as indices: unsigned byte, short or int scalars.
bool readGltfIndices(const GltfDocument& document, int accessor, GltfDecodeBudget& budget,
                     std::vector<std::uint32_t>& indices, std::string& problem);
