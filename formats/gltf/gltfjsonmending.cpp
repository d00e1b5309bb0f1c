/*
 * Rewrites a parsed glTF root in place, touching only its buffers and images. The bufferViews
 * decide which buffers are replaced: fallbackBuffers picks them by index, and mendFallbackBuffers
 * puts a tiny data URI into those picked. Lists that are missing or of another kind are passed
 * over without an error. No entry is added or removed, so indices elsewhere in the JSON keep their
 * meaning.
 */
#include "gltf/gltfjsonmending.h"

#include "gltf/gltfmeshopt.h"

#include <vector>

namespace {

using Json = nlohmann::json;

// The buffers (by index) that every view naming them holds compressed, and some view names.
std::vector<bool> fallbackBuffers(const Json& root, std::size_t bufferCount)
{
    // Two lists, because views come in any order: if view 0 uses buffer 1 compressed and view 1
    // uses it plain, both lists hold true at 1 and the last loop clears it. A buffer that no view
    // names stays false.
    std::vector<bool> isCompressedOnly(bufferCount, false);
    std::vector<bool> isPlainToo(bufferCount, false);
    const auto views = root.find("bufferViews");
    if (views == root.end() || !views->is_array())
        return isCompressedOnly;
    for (const Json& view : *views) {
        if (!view.is_object())
            continue;
        const auto buffer = view.find("buffer");
        // Compared at 64 bits before the cast, so the index always lies inside both lists.
        if (buffer == view.end() || !buffer->is_number_unsigned() || buffer->get<std::uint64_t>() >= bufferCount)
            continue;
        const auto at = static_cast<std::size_t>(buffer->get<std::uint64_t>());
        const auto extensions = view.find("extensions");
        const bool isCompressed = extensions != view.end() && extensions->is_object() &&
                                  extensions->contains(kGltfMeshoptExtension);
        (isCompressed ? isCompressedOnly : isPlainToo)[at] = true;
    }
    for (std::size_t b = 0; b < bufferCount; ++b)
        isCompressedOnly[b] = isCompressedOnly[b] && !isPlainToo[b];
    return isCompressedOnly;
}

// Each level's kind is tested before it is used, so get<bool> cannot throw; anything but a boolean
// true counts as unmarked.
bool isMarkedFallback(const Json& buffer)
{
    const auto extensions = buffer.find("extensions");
    if (extensions == buffer.end() || !extensions->is_object())
        return false;
    const auto extension = extensions->find(kGltfMeshoptExtension);
    if (extension == extensions->end() || !extension->is_object())
        return false;
    const auto fallback = extension->find("fallback");
    return fallback != extension->end() && fallback->is_boolean() && fallback->get<bool>();
}

bool mendFallbackBuffers(Json& root, bool isBinary)
{
    const auto buffers = root.find("buffers");
    if (buffers == root.end() || !buffers->is_array())
        return false;
    const std::vector<bool> isFallback = fallbackBuffers(root, buffers->size());
    bool isChanged = false;
    for (std::size_t b = isBinary ? 1 : 0; b < buffers->size(); ++b) {
        Json& buffer = (*buffers)[b];
        if (!isFallback[b] || !buffer.is_object())
            continue;
        // A fallback buffer with a file of its own (gltfpack -cf) is not read either: the
        // views decode from their compressed data, and the file is often not shipped.
        if (buffer.contains("uri") && !isMarkedFallback(buffer))
            continue;
        // The library refuses a buffer of no bytes.
        buffer["uri"] = "data:application/octet-stream;base64,AA==";
        // Must agree with the single byte that the base64 text decodes to.
        buffer["byteLength"] = 1;
        isChanged = true;
    }
    return isChanged;
}

bool mendLostImages(Json& root)
{
    const auto images = root.find("images");
    if (images == root.end() || !images->is_array())
        return false;
    bool isChanged = false;
    for (Json& image : *images) {
        if (image.is_object() && !image.contains("uri") && !image.contains("bufferView")) {
            image["uri"] = "";
            isChanged = true;
        }
    }
    return isChanged;
}

} // namespace

bool mendGltfJsonForLibrary(Json& root, bool isBinary)
{
    // Both run before the results are joined: calling them inside the || would skip the images
    // whenever a buffer was changed.
    const bool buffersMended = mendFallbackBuffers(root, isBinary);
    const bool imagesMended = mendLostImages(root);
    return buffersMended || imagesMended;
}
