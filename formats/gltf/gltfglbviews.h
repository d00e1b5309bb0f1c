#pragma once

#include "gltf/gltfadapter.h"
#include "gltf/gltfinputcheck.h"

#include <istream>
#include <string>
#include <vector>

// A .glb read from a stream with the data of its binary chunk apart from the rest of the file,
// the bytes of each buffer view straight into a buffer of their own (planGlbViews in
// gltfadapter.h): the read holds no second copy of the chunk, and the model built from it
// lets go of each view once the meshes that read it are built.
struct GlbViewFile {
    // The file's bytes; when read apart, without the binary chunk's data (apart tells where).
    std::string bytes;
    GltfHeldApart apart;
    GlbViewPlan plan;
    // The bytes of each view, in the views' order.
    std::vector<std::vector<unsigned char>> views;
};

enum class GlbViewRead {
    // Read apart.
    Apart,
    // Not a .glb of the plain shape, or a stream that does not tell its size: file.bytes holds
    // what was read of it, the rest of the stream follows them.
    Whole,
    // The stream ended before the size it told.
    Cut,
};

GlbViewRead readGlbViews(std::istream& in, GlbViewFile& file);

// Why Cut is refused.
constexpr const char* kGlbCutWhileReadProblem = "the .glb file ended while it was read, before the size it had";
