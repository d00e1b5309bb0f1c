#pragma once

#include "kxm.h"
#include "formatrow.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The image files a glTF save holds in the file itself, so that an editor shows the textures
// without the files beside it.

// An image file's bytes as they are, and the type glTF names it by: "image/png" or
// "image/jpeg", the only images glTF holds.
struct GltfImageFile {
    std::string bytes;
    std::string mimeType;
};

// By the texture name the model gives them.
using GltfImageFiles = std::map<std::string, GltfImageFile>;

// The images of the textures glTF shows (diffuse and normal map), read through read. A
// texture whose file cannot be read, is too large for the room left (gltfImageRoom), or that is
// no PNG or JPEG image, is one warning naming it, and only its name is written.
// modelBytes are the model's own (gltfLeastFileBytes).
GltfImageFiles gltfImageFiles(const KXM& model, std::uint64_t modelBytes, const TextureImageReader& read, bool binary,
                              std::vector<std::string>& warnings);

// The most bytes of image files the file of the model may still hold, with held bytes held
// already: what fits the 1 GiB a file may have (in a .gltf as base64 text, a third larger),
// and for a .gltf what writing its text can take within three times the model and its pages
// and 100 MiB.
std::uint64_t gltfImageRoom(std::uint64_t modelBytes, bool binary, std::uint64_t held);

// The bytes of all of them.
std::uint64_t gltfImageBytes(const GltfImageFiles& images);
