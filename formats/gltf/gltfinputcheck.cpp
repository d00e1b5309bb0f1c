#include "gltf/gltfinputcheck.h"

#include <cstdint>

namespace {

// Binary glTF: a 12-byte header (magic, version, length), then chunks of an 8-byte header
// (length, type) and their data; the first chunk is the JSON text, the second, if any, the
// binary buffer. All numbers little endian. (Khronos glTF 2.0 reference, the GLB file format.)
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinaryChunk = 0x004E4942;

std::uint32_t littleEndianAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Counts the values by the commas and opening brackets between them, which is never fewer.
std::string jsonShapeProblem(const std::string& bytes, std::size_t begin, std::size_t end)
{
    int depth = 0;
    std::size_t values = 1;
    bool inString = false;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++values;
            if (++depth > kMaxGltfJsonDepth)
                return "the JSON text nests deeper than " + std::to_string(kMaxGltfJsonDepth) + " levels";
        } else if (c == ',') {
            if (++values > kMaxGltfJsonValues)
                return "the JSON text holds more than " + std::to_string(kMaxGltfJsonValues) + " values";
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return {};
}

std::string binaryProblem(const std::string& bytes)
{
    if (bytes.size() < kHeaderBytes + kChunkHeaderBytes)
        return "the .glb file is cut short in its header";
    if (littleEndianAt(bytes, 4) != 2)
        return "the .glb file is of version " + std::to_string(littleEndianAt(bytes, 4)) + ", not 2";
    const std::uint32_t length = littleEndianAt(bytes, 8);
    if (length != bytes.size()) {
        return "the .glb file is " + std::to_string(bytes.size()) + " bytes long, but its header says " +
               std::to_string(length);
    }
    std::size_t at = kHeaderBytes;
    std::size_t jsonBegin = 0;
    std::size_t jsonEnd = 0;
    for (int chunk = 0; at < bytes.size(); ++chunk) {
        if (bytes.size() - at < kChunkHeaderBytes)
            return "chunk " + std::to_string(chunk) + " of the .glb file is cut short in its header";
        const std::size_t chunkLength = littleEndianAt(bytes, at);
        const std::uint32_t type = littleEndianAt(bytes, at + 4);
        const std::size_t data = at + kChunkHeaderBytes;
        if (chunkLength > bytes.size() - data)
            return "chunk " + std::to_string(chunk) + " of the .glb file reaches past the end of the file";
        if (chunk == 0) {
            if (type != kJsonChunk)
                return "the first chunk of the .glb file is not its JSON text";
            jsonBegin = data;
            jsonEnd = data + chunkLength;
        } else if (chunk == 1 && type == kBinaryChunk && chunkLength % 4 != 0) {
            return "the binary chunk of the .glb file does not end on a 4-byte boundary";
        }
        at = data + chunkLength;
        if (at % 4 != 0)
            return "chunk " + std::to_string(chunk) + " of the .glb file does not end on a 4-byte boundary";
    }
    return jsonShapeProblem(bytes, jsonBegin, jsonEnd);
}

} // namespace

std::string gltfInputProblem(const std::string& bytes)
{
    if (bytes.size() > kMaxGltfBytes)
        return "the file is larger than " + std::to_string(kMaxGltfBytes >> 20) + " MiB";
    if (bytes.compare(0, 4, "glTF") == 0)
        return binaryProblem(bytes);
    return jsonShapeProblem(bytes, 0, bytes.size());
}
