/*
 * Replaces each compressed buffer view of a parsed glTF document with a plain one.
 * decodeGltfMeshoptViews walks the views in order: readCompressedView copies the extension's JSON
 * members into a CompressedView, strideProblem holds them against what the decoders take, and
 * decodeInto runs the decoder and then the filter. The order of the steps matters, since the
 * ranges are checked and the budget is charged before the output is allocated. The first failure
 * ends the walk with its reason in problem.
 */
#include "gltf/gltfmeshopt.h"

#include <meshoptimizer.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

enum class Mode { Attributes, Triangles, Indices };
enum class Filter { None, Octahedral, Quaternion, Exponential };

// What the extension of one view says.
struct CompressedView {
    std::size_t buffer = 0;
    std::size_t byteOffset = 0;
    std::size_t byteLength = 0;
    std::size_t byteStride = 0;
    std::size_t count = 0;
    Mode mode = Mode::Attributes;
    Filter filter = Filter::None;
};

// Above this the count is no count a double holds exactly, nor one any file may decode to.
constexpr double kLargestWhole = 9007199254740992.0;

// A member that is a whole number at least 0, into value; false with the reason when it is
// something else, or absent when required.
bool wholeMember(const GltfValue& extension, const std::string& where, const char* key, bool isRequired,
                 std::size_t& value, std::string& problem)
{
    // An absent optional member returns true and leaves value as it was, so the defaults in
    // CompressedView stand: a missing byteOffset stays 0.
    const GltfValue* member = extension.member(key);
    if (!member) {
        if (isRequired)
            problem = where + " has no " + key;
        return !isRequired;
    }
    // The floor test also refuses NaN, which passes both range tests because it compares false
    // with everything. The range tests come before the cast below, as converting a double outside
    // the range of size_t is undefined.
    if (member->kind != GltfValue::Kind::Number || member->number < 0 || member->number > kLargestWhole ||
        std::floor(member->number) != member->number) {
        problem = where + "." + key + " is not a whole number of at least 0";
        return false;
    }
    value = static_cast<std::size_t>(member->number);
    return true;
}

// The text of a member, when it is text.
std::optional<std::string> textMember(const GltfValue& extension, const char* key)
{
    const GltfValue* member = extension.member(key);
    if (!member || member->kind != GltfValue::Kind::String)
        return std::nullopt;
    return member->text;
}

// Fills view from the extension's members. The checks stop at the first bad member, so problem
// names that one and view may be left part filled. Only the form of each member is judged here;
// whether they fit together is left to strideProblem.
bool readCompressedView(const GltfValue& extension, const std::string& where, CompressedView& view, std::string& problem)
{
    if (!extension.isObject()) {
        problem = where + " is not an object";
        return false;
    }
    if (!wholeMember(extension, where, "buffer", true, view.buffer, problem) ||
        !wholeMember(extension, where, "byteOffset", false, view.byteOffset, problem) ||
        !wholeMember(extension, where, "byteLength", true, view.byteLength, problem) ||
        !wholeMember(extension, where, "byteStride", true, view.byteStride, problem) ||
        !wholeMember(extension, where, "count", true, view.count, problem))
        return false;

    // A mode that is absent or not text gives nullopt, which equals none of the names, so it ends
    // in the same refusal as an unknown name.
    const std::optional<std::string> mode = textMember(extension, "mode");
    if (mode == "ATTRIBUTES")
        view.mode = Mode::Attributes;
    else if (mode == "TRIANGLES")
        view.mode = Mode::Triangles;
    else if (mode == "INDICES")
        view.mode = Mode::Indices;
    else {
        problem = where + ".mode is not a mode of the extension (ATTRIBUTES, TRIANGLES or INDICES)";
        return false;
    }
    // An absent filter means NONE, but one that is present and not text gives nullopt and is
    // refused below rather than taken as NONE.
    const std::optional<std::string> filter = extension.member("filter") ? textMember(extension, "filter") : "NONE";
    if (filter == "NONE")
        view.filter = Filter::None;
    else if (filter == "OCTAHEDRAL")
        view.filter = Filter::Octahedral;
    else if (filter == "QUATERNION")
        view.filter = Filter::Quaternion;
    else if (filter == "EXPONENTIAL")
        view.filter = Filter::Exponential;
    else {
        problem = where + ".filter is not a filter of the extension (NONE, OCTAHEDRAL, QUATERNION or EXPONENTIAL)";
        return false;
    }
    return true;
}

// Why the decoders may not be given the view, or "": they assert rather than refuse a stride or
// count outside what their formats hold.
std::string strideProblem(const CompressedView& view, const std::string& where)
{
    const std::size_t stride = view.byteStride;
    // A stride of 12 passes, while 6 (no multiple of 4) and 260 (above 256) are refused. The upper
    // bound also keeps the size product in decodeGltfMeshoptViews from overflowing.
    if (view.mode == Mode::Attributes) {
        if (stride == 0 || stride > 256 || stride % 4 != 0)
            return where + ".byteStride is " + std::to_string(stride) +
                   ": vertex attributes take a multiple of 4 bytes up to 256";
    } else {
        if (stride != 2 && stride != 4)
            return where + ".byteStride is " + std::to_string(stride) + ": indices take 2 or 4 bytes";
        if (view.filter != Filter::None)
            return where + " filters indices: only vertex attributes are filtered";
        // A count of 0 passes, as 0 % 3 is 0; decodeInto then has nothing to do.
        if (view.mode == Mode::Triangles && view.count % 3 != 0)
            return where + ".count is " + std::to_string(view.count) + ": a triangle list holds a multiple of 3 indices";
    }
    // Only attributes get here with a filter, since the branch above refuses filtered indices.
    // EXPONENTIAL needs no test of its own: the multiple of 4 is already assured.
    if (view.filter == Filter::Octahedral && stride != 4 && stride != 8)
        return where + " is filtered OCTAHEDRAL with a byteStride of " + std::to_string(stride) + ", not 4 or 8";
    if (view.filter == Filter::Quaternion && stride != 8)
        return where + " is filtered QUATERNION with a byteStride of " + std::to_string(stride) + ", not 8";
    return {};
}

// Decodes byteLength bytes at source into decoded, which must already hold count * byteStride
// bytes. The view must have passed strideProblem. False means that the decoder refused the data,
// and decoded may then be part written.
bool decodeInto(const CompressedView& view, const unsigned char* source, std::vector<unsigned char>& decoded)
{
    // An empty view succeeds without its compressed bytes being looked at, and the decoders are
    // never handed the data pointer of an empty vector.
    if (view.count == 0)
        return true;
    switch (view.mode) {
    case Mode::Attributes:
        if (meshopt_decodeVertexBuffer(decoded.data(), view.count, view.byteStride, source, view.byteLength) != 0)
            return false;
        break;
    case Mode::Triangles:
        // Both index modes return straight away, as filters apply to attributes alone; only
        // attributes go on to the second switch.
        return meshopt_decodeIndexBuffer(decoded.data(), view.count, view.byteStride, source, view.byteLength) == 0;
    case Mode::Indices:
        return meshopt_decodeIndexSequence(decoded.data(), view.count, view.byteStride, source, view.byteLength) == 0;
    }
    // The filters rewrite the decoded elements in place and report no failure, so they must run
    // after the decoder has succeeded.
    switch (view.filter) {
    case Filter::None:
        break;
    case Filter::Octahedral:
        meshopt_decodeFilterOct(decoded.data(), view.count, view.byteStride);
        break;
    case Filter::Quaternion:
        meshopt_decodeFilterQuat(decoded.data(), view.count, view.byteStride);
        break;
    case Filter::Exponential:
        meshopt_decodeFilterExp(decoded.data(), view.count, view.byteStride);
        break;
    }
    return true;
}

} // namespace

bool decodeGltfMeshoptViews(GltfDocument& document, GltfDecodeBudget& budget, std::string& problem)
{
    // The buffers of the file: the decoded ones added below are no view's compressed data.
    const std::size_t fileBuffers = document.buffers.size();
    for (std::size_t v = 0; v < document.bufferViews.size(); ++v) {
        // This reference stays good through the loop body, because only document.buffers grows,
        // not bufferViews.
        GltfBufferView& target = document.bufferViews[v];
        const GltfValue* extension = target.extensions.member(kGltfMeshoptExtension);
        if (!extension)
            continue;
        const std::string where = "bufferViews[" + std::to_string(v) + "].extensions." + kGltfMeshoptExtension;
        CompressedView view;
        if (!readCompressedView(*extension, where, view, problem))
            return false;
        // On success this leaves problem empty, replacing whatever text it held.
        problem = strideProblem(view, where);
        if (!problem.empty())
            return false;
        if (view.buffer >= fileBuffers) {
            problem = where + " names buffer " + std::to_string(view.buffer) + ", which the file does not have";
            return false;
        }
        const std::vector<unsigned char>& source = *document.buffers[view.buffer];
        // The offset is tested first so that the subtraction cannot wrap below zero. In a buffer
        // of 100 bytes, offset 90 with length 20 is refused, as 20 is more than the 10 bytes left.
        if (view.byteOffset > source.size() || view.byteLength > source.size() - view.byteOffset) {
            problem = where + " reaches past the " + std::to_string(source.size()) + " bytes of buffer " +
                      std::to_string(view.buffer);
            return false;
        }
        // The stride is at most 256, so the product of a count below 2^53 does not overflow.
        const std::uint64_t decodedBytes = std::uint64_t{view.count} * view.byteStride;
        // A view may be shorter than its decoded data but not longer, or it would reach past the
        // new buffer. With count 10 and stride 12 the data is 120 bytes, so a byteLength of 124 is
        // refused.
        if (target.byteLength > decodedBytes) {
            problem = "bufferViews[" + std::to_string(v) + "] is " + std::to_string(target.byteLength) +
                      " bytes long, but its compressed data decodes to " + std::to_string(decodedBytes);
            return false;
        }
        if (!budget.takeBytes(decodedBytes)) {
            problem = where + " decodes to " + std::to_string(decodedBytes) +
                      " bytes, more than ORVA reads from a file of this size";
            return false;
        }
        auto decoded = std::make_shared<std::vector<unsigned char>>(static_cast<std::size_t>(decodedBytes));
        if (!decodeInto(view, source.data() + view.byteOffset, *decoded)) {
            problem = where + ": the compressed data does not decode";
            return false;
        }
        // The push comes first, so the new buffer's number is the size less one: in a file of 2
        // buffers the first decoded view gets buffer 2, the next one 3. The offset becomes 0
        // because the old one counted from the start of the fallback buffer.
        document.buffers.push_back(std::move(decoded));
        target.buffer = static_cast<int>(document.buffers.size()) - 1;
        target.byteOffset = 0;
    }
    return true;
}
