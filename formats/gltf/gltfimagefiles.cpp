#include "gltf/gltfimagefiles.h"

#include "gltf/gltfsavecheck.h"
#include "io/inputlimits.h"
#include "names.h"

#include <algorithm>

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

std::uint64_t gltfImageRoom(std::uint64_t modelBytes, bool binary, std::uint64_t held)
{
    const std::uint64_t fileRoom = kMaxInputBytes - std::min(kMaxInputBytes, modelBytes + (binary ? held : held / 3 * 4));
    if (binary)
        return fileRoom;
    // A .gltf holds its buffer as base64 text, a third larger, and the writer holds the text
    // more than once: about six times the page in all, where the bound of the save allows three
    // times the model and its pages and 100 MiB.
    constexpr std::uint64_t kTextCopies = 6;
    constexpr std::uint64_t kBoundCopies = 3;
    const std::uint64_t memoryRoom = ((std::uint64_t{100} << 20) + kBoundCopies * modelBytes) / (kTextCopies - kBoundCopies);
    return std::min(fileRoom / 4 * 3, memoryRoom - std::min(memoryRoom, held));
}

GltfImageFiles gltfImageFiles(const KXM& model, std::uint64_t modelBytes, const TextureImageReader& read, bool binary,
                              std::vector<std::string>& warnings)
{
    GltfImageFiles images;
    std::uint64_t held = 0;
    for (const kxm_texture_type_t slot : {TexDiffuse, TexNormalMap}) {
        const std::string& name = model.getTexture(slot);
        if (name.empty() || images.count(name) > 0)
            continue;
        const std::string notEmbedded =
            "the " + KXM::textureTypeName(slot) + " texture " + printableName(name) + " is not embedded: ";
        GltfImageFile image;
        std::string problem;
        // A page too large is refused before it is read.
        const std::uint64_t room = gltfImageRoom(modelBytes, binary, held);
        if (!read(name, static_cast<std::size_t>(room), image.bytes, problem)) {
            warnings.push_back(notEmbedded + problem + (binary ? "" : " (a .gltf file holds less than a .glb file)"));
            continue;
        }
        image.mimeType = mimeTypeOf(image.bytes);
        if (image.mimeType.empty()) {
            warnings.push_back(notEmbedded + "glTF holds only PNG and JPEG images");
            continue;
        }
        held += image.bytes.size();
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
