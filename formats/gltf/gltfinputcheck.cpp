#include "gltf/gltfinputcheck.h"

#include "gltf/glbcontainer.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace {

// The bytes of a file whose binary chunk's data may be held elsewhere (gltfglbviews.h): only
// the header, the chunks' headers and the JSON text are read here, never that data.
struct FileBytes {
    const std::string& bytes;
    GltfHeldApart apart;

    std::size_t size() const { return bytes.size() + apart.length; }

    std::uint32_t littleEndianAt(std::size_t at) const
    {
        return glbNumberAt(bytes, apart.length > 0 && at >= apart.at ? at - apart.length : at);
    }
};

// Walks the JSON text once, without building it: the depth of nesting, and the values,
// members and objects the library would build. Values are counted by the commas and opening
// brackets between them, which is never fewer.
std::string jsonShapeProblem(const std::string& bytes, std::size_t begin, std::size_t end, std::uint64_t fileBytes)
{
    GltfJsonTally tally;
    int depth = 0;
    bool inString = false;
    std::size_t stringBegin = 0;
    // The last string closed (a member's key when a colon follows), and the last one in the
    // root object: the kind of the root's list being walked.
    std::string lastString;
    std::string rootKey;
    std::string kind;
    bool isInRootList = false;
    // Extras and extensions are held as values three times over; their value starts at the
    // depth of their member.
    int extrasDepth = -1;
    tally.values = 1;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = bytes[i];
        const bool inExtras = extrasDepth >= 0;
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (inExtras)
                    ++tally.extrasStrings;
                lastString.assign(bytes, stringBegin, std::min<std::size_t>(i - stringBegin, 32));
                if (depth == 1)
                    rootKey = lastString;
            }
        } else if (c == '"') {
            inString = true;
            stringBegin = i + 1;
        } else if (c == '[' || c == '{') {
            ++(inExtras ? tally.extrasValues : tally.values);
            if (++depth > kMaxGltfJsonDepth)
                return "the JSON text nests deeper than " + std::to_string(kMaxGltfJsonDepth) + " levels";
            if (depth == 2) {
                isInRootList = c == '[';
                kind = rootKey;
            } else if (c == '{' && !inExtras) {
                ++(depth == 3 && isInRootList ? tally.objects[kind] : tally.nestedObjects);
            }
        } else if (c == ',') {
            if (depth == extrasDepth)
                extrasDepth = -1;
            ++(extrasDepth >= 0 ? tally.extrasValues : tally.values);
        } else if (c == ':') {
            ++(inExtras ? tally.extrasMembers : tally.members);
            if (depth == 1 && lastString == "extensionsRequired") {
                const std::size_t value = bytes.find_first_not_of(" \t\r\n", i + 1);
                if (value >= end || bytes[value] != '[')
                    return kGltfRequiredNotNames;
            }
            if (!inExtras && (lastString == "extras" || lastString == "extensions"))
                extrasDepth = depth;
        } else if (c == ']' || c == '}') {
            if (--depth < extrasDepth)
                extrasDepth = -1;
        }
    }
    return gltfTallyProblem(tally, fileBytes);
}

std::string binaryProblem(const FileBytes& bytes)
{
    if (bytes.size() < kGlbHeaderBytes + kGlbChunkHeaderBytes)
        return "the .glb file is cut short in its header";
    if (bytes.littleEndianAt(4) != 2)
        return "the .glb file is of version " + std::to_string(bytes.littleEndianAt(4)) + ", not 2";
    const std::uint32_t length = bytes.littleEndianAt(8);
    if (length != bytes.size()) {
        return "the .glb file is " + std::to_string(bytes.size()) + " bytes long, but its header says " +
               std::to_string(length);
    }
    std::size_t at = kGlbHeaderBytes;
    std::size_t jsonBegin = 0;
    std::size_t jsonEnd = 0;
    for (int chunk = 0; at < bytes.size(); ++chunk) {
        if (bytes.size() - at < kGlbChunkHeaderBytes)
            return "chunk " + std::to_string(chunk) + " of the .glb file is cut short in its header";
        const std::size_t chunkLength = bytes.littleEndianAt(at);
        const std::uint32_t type = bytes.littleEndianAt(at + 4);
        const std::size_t data = at + kGlbChunkHeaderBytes;
        if (chunkLength > bytes.size() - data)
            return "chunk " + std::to_string(chunk) + " of the .glb file reaches past the end of the file";
        if (chunk == 0) {
            if (type != kGlbJsonChunk)
                return "the first chunk of the .glb file is not its JSON text";
            jsonBegin = data;
            jsonEnd = data + chunkLength;
        } else if (chunk == 1 && type == kGlbBinaryChunk && chunkLength % 4 != 0) {
            return "the binary chunk of the .glb file does not end on a 4-byte boundary";
        }
        at = data + chunkLength;
        if (at % 4 != 0)
            return "chunk " + std::to_string(chunk) + " of the .glb file does not end on a 4-byte boundary";
    }
    return jsonShapeProblem(bytes.bytes, jsonBegin, jsonEnd, bytes.size());
}

// The bytes of the library's record of one object in a list of the root (its sizeof), for
// kinds the library builds; others cost only their JSON values.
std::uint64_t recordBytes(const std::string& kind)
{
    static const std::map<std::string, std::uint64_t> kBytes = {
        {"materials", 2144}, {"cameras", 920}, {"nodes", 456},    {"images", 424},    {"accessors", 416},
        {"buffers", 352},    {"meshes", 344},  {"bufferViews", 344}, {"animations", 344}, {"skins", 328},
        {"scenes", 320},     {"samplers", 312}, {"textures", 304},
    };
    const auto found = kBytes.find(kind);
    return found == kBytes.end() ? 0 : found->second;
}

// The library's list of count records peaks while it grows past a power of two: the old
// capacity and the doubled one are both held.
std::uint64_t listPeakBytes(std::uint64_t count, std::uint64_t record)
{
    std::uint64_t capacity = 1;
    while (capacity < count)
        capacity *= 2;
    return count == 0 ? 0 : (capacity + capacity / 2) * record;
}

} // namespace

std::uint64_t gltfParseBudget(std::uint64_t fileBytes)
{
    // The read's bound less the file's bytes and the program's own start.
    return 9 * fileBytes + (std::uint64_t{88} << 20);
}

std::uint64_t gltfParseBytes(const GltfJsonTally& tally)
{
    // A value as the JSON parser holds it, and a member with its key and its place in a map;
    // those of extras again as the library's values and ORVA's. An object deeper down (a
    // primitive, an animation channel) is one of the library's records; one in a list of the
    // root is a record with what it holds on the heap and ORVA's own record of it.
    constexpr std::uint64_t kBytesPerValue = 48;
    constexpr std::uint64_t kBytesPerMember = 96;
    // Measured on lists of numbers and on members holding short strings, in extras of the
    // asset and of a node, with a tenth more for the allocator.
    constexpr std::uint64_t kBytesPerExtrasValue = 352;
    constexpr std::uint64_t kBytesPerExtrasMember = 176;
    constexpr std::uint64_t kBytesPerExtrasString = 64;
    constexpr std::uint64_t kBytesPerNestedObject = 192;
    constexpr std::uint64_t kHeapBytesPerRecord = 160;
    std::uint64_t bytes = tally.values * kBytesPerValue + tally.members * kBytesPerMember +
                          tally.extrasValues * kBytesPerExtrasValue + tally.extrasMembers * kBytesPerExtrasMember +
                          tally.extrasStrings * kBytesPerExtrasString +
                          tally.nestedObjects * kBytesPerNestedObject;
    for (const auto& [kind, count] : tally.objects) {
        const std::uint64_t record = recordBytes(kind);
        if (record > 0)
            bytes += listPeakBytes(count, record) + count * kHeapBytesPerRecord;
    }
    return bytes;
}

std::string gltfTallyProblem(const GltfJsonTally& tally, std::uint64_t fileBytes)
{
    if (tally.values + tally.extrasValues > kMaxGltfJsonValues)
        return "the JSON text holds more than " + std::to_string(kMaxGltfJsonValues) + " values";
    const std::uint64_t needed = gltfParseBytes(tally);
    const std::uint64_t budget = gltfParseBudget(fileBytes);
    if (needed > budget) {
        return "the JSON text would take " + std::to_string(needed >> 20) + " MiB to read, more than the " +
               std::to_string(budget >> 20) + " MiB a file of its size may take";
    }
    return {};
}

std::string gltfInputProblem(const std::string& bytes, GltfHeldApart apart)
{
    const FileBytes file{bytes, apart};
    if (file.size() > kMaxInputBytes)
        return kInputTooLargeProblem;
    if (bytes.compare(0, 4, "glTF") == 0)
        return binaryProblem(file);
    return jsonShapeProblem(bytes, 0, bytes.size(), bytes.size());
}

std::string gltfJsonTextProblem(const std::string& bytes, std::size_t begin, std::size_t end, std::uint64_t fileBytes)
{
    return jsonShapeProblem(bytes, begin, end, fileBytes);
}
