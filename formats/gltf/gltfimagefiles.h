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
// texture whose file cannot be read, or that is no PNG or JPEG image, is one warning naming it,
// and only its name is written.
GltfImageFiles gltfImageFiles(const KXM& model, const TextureImageReader& read, std::vector<std::string>& warnings);

// The bytes of all of them.
std::uint64_t gltfImageBytes(const GltfImageFiles& images);
