/*
 * Reads a .glb stream front to back, keeping the binary chunk's planned ranges in buffers of their
 * own and the rest of the file in file.bytes. Header, JSON and the binary chunk's header are
 * checked first, and whatever does not fit gives Whole, with the bytes consumed so far in
 * file.bytes. After that, a stream that ends inside the binary chunk gives Cut, and a complete
 * pass gives Apart.
 */
#include "gltf/gltfglbviews.h"

#include "gltf/glbcontainer.h"
#include "io/inputlimits.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

namespace {

// Appends count bytes of in to bytes; false, with what came, when fewer came.
bool readOn(std::istream& in, std::size_t count, std::string& bytes)
{
    const std::size_t had = bytes.size();
    bytes.resize(had + count);
    in.read(bytes.data() + had, static_cast<std::streamsize>(count));
    // Cut back to what arrived, so that the zeros from resize do not pass for file content.
    bytes.resize(had + static_cast<std::size_t>(in.gcount()));
    return bytes.size() == had + count;
}

bool skip(std::istream& in, std::size_t count)
{
    in.ignore(static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

bool readView(std::istream& in, std::size_t count, std::vector<unsigned char>& view)
{
    view.resize(count);
    in.read(reinterpret_cast<char*>(view.data()), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}

} // namespace

GlbViewRead readGlbViews(std::istream& in, GlbViewFile& file)
{
    file = GlbViewFile();
    const std::optional<std::uint64_t> size = bytesLeft(in);
    if (!size || *size > kMaxInputBytes)
        return GlbViewRead::Whole;
    std::string& bytes = file.bytes;
    // The numbers are read only once readOn has delivered both headers, as the tests run from left
    // to right.
    if (!readOn(in, kGlbHeaderBytes + kGlbChunkHeaderBytes, bytes) || bytes.compare(0, 4, "glTF") != 0 ||
        glbNumberAt(bytes, 4) != 2 || glbNumberAt(bytes, 8) != *size || glbNumberAt(bytes, 16) != kGlbJsonChunk)
        return GlbViewRead::Whole;
    const std::size_t jsonBegin = bytes.size();
    const std::size_t jsonBytes = glbNumberAt(bytes, kGlbHeaderBytes);
    // Each length is held against what the file has left before room is made for it. In a file of
    // 120 bytes the JSON begins at 20; with 40 bytes of JSON and the next chunk header of 8, the
    // binary data begins at 68 and may have at most 52 bytes.
    if (jsonBytes % 4 != 0 || jsonBytes + kGlbChunkHeaderBytes > *size - jsonBegin ||
        !readOn(in, jsonBytes + kGlbChunkHeaderBytes, bytes))
        return GlbViewRead::Whole;
    const std::size_t binaryAt = bytes.size();
    const std::size_t binaryBytes = glbNumberAt(bytes, binaryAt - kGlbChunkHeaderBytes);
    if (glbNumberAt(bytes, binaryAt - 4) != kGlbBinaryChunk || binaryBytes % 4 != 0 || binaryBytes > *size - binaryAt ||
        !gltfJsonTextProblem(bytes, jsonBegin, jsonBegin + jsonBytes, *size).empty() ||
        !planGlbViews(bytes.data() + jsonBegin, bytes.data() + jsonBegin + jsonBytes, binaryBytes, file.plan))
        return GlbViewRead::Whole;

    // The stream only moves forward, so ranges are read by rising offset, while views keeps the
    // plan's order. The unsigned subtractions need ranges that do not overlap and that end within
    // the binary chunk.
    const std::vector<GltfByteRange>& ranges = file.plan.ranges;
    std::vector<std::size_t> order(ranges.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&ranges](std::size_t a, std::size_t b) { return ranges[a].offset < ranges[b].offset; });
    file.views.resize(ranges.size());
    std::size_t at = 0;
    for (const std::size_t view : order) {
        if (!skip(in, ranges[view].offset - at) || !readView(in, ranges[view].length, file.views[view]))
            return GlbViewRead::Cut;
        at = ranges[view].offset + ranges[view].length;
    }
    if (!skip(in, binaryBytes - at))
        return GlbViewRead::Cut;
    // Tells where the binary chunk's content belongs in the file, since file.bytes leaves it out:
    // what follows binaryAt there lies binaryBytes further on in the file.
    file.apart = {binaryAt, binaryBytes};
    // The chunks after the binary one, which the input check looks at; a stream that grows
    // past the size it told stops just past the limit, and the check refuses it.
    char chunk[65536];
    while (in && bytes.size() + binaryBytes <= kMaxInputBytes) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    return GlbViewRead::Apart;
}
