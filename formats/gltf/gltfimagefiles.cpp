/*
 * Reads the image files that a glTF save embeds and keys them by texture name. Each texture slot
 * ends in an entry, a warning or, when it has no name or one already held, nothing.
 */
#include "gltf/gltfimagefiles.h"

#include "io/inputlimits.h"
#include "names.h"

namespace {

// What the file starts with tells its type; its name may say otherwise.
std::string mimeTypeOf(const std::string& bytes)
{
    // A file shorter than the signature compares unequal, so an empty one falls through to the
    // empty type, which gltfImageFiles turns into a warning.
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return "image/png";
    if (bytes.compare(0, 3, "\xFF\xD8\xFF") == 0)
        return "image/jpeg";
    return std::string();
}

} // namespace

GltfImageFiles gltfImageFiles(const KXM& model, const TextureImageReader& read, std::vector<std::string>& warnings)
{
    GltfImageFiles images;
    for (const kxm_texture_type_t slot : {TexDiffuse, TexNormalMap}) {
        const std::string& name = model.getTexture(slot);
        // Once a file is held, a second slot of the same name needs no other read.
        if (name.empty() || images.count(name) > 0)
            continue;
        const std::string notEmbedded =
            "the " + KXM::textureTypeName(slot) + " texture " + printableName(name) + " is not embedded: ";
        GltfImageFile image;
        std::string problem;
        if (!read(name, kMaxInputBytes, image.bytes, problem)) {
            warnings.push_back(notEmbedded + problem);
            continue;
        }
        image.mimeType = mimeTypeOf(image.bytes);
        if (image.mimeType.empty()) {
            warnings.push_back(notEmbedded + "glTF holds only PNG and JPEG images");
            continue;
        }
        images.emplace(name, std::move(image));
    }
    return images;
}

std::uint64_t gltfImageBytes(const GltfImageFiles& images)
{
    std::uint64_t bytes = 0;
    for (const auto& [name, image] : images)
        bytes += image.bytes.size();
    return bytes;
}
