#pragma once

#include <cstddef>
#include <string>

// The one door to tinygltf in the benchmarks, the parse-only glTF reader the converter is
// measured against: the same header and the same settings as the project's reader (no image
// codec, no file system of its own), and nothing built from what it parses.
struct GltfParseCounts {
    std::size_t bufferBytes = 0;
    std::size_t accessors = 0;
    std::size_t meshes = 0;
    std::size_t primitives = 0;
};

// Reads the .gltf or .glb file at path whole and parses it into tinygltf's own model (a .gltf's
// external buffers are read from its folder); false with the library's message when it cannot.
bool parseGltfOnly(const std::string& path, GltfParseCounts& counts, std::string& error);
