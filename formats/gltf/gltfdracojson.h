#pragma once

#include "gltf/gltfdocument.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <vector>

// KHR_draco_mesh_compression in a file's JSON text, read before the glTF library sees the text.
// The library refuses an index accessor without a buffer view, not knowing that a compressed
// stream holds the indices; so the `indices` of such a primitive is taken out of the text, and
// put back into the document (with the stream) once the library has read it. Part of the glTF
// adapter (gltfadapter.h): only it includes the JSON library.

struct GltfDracoPrimitive {
    std::size_t mesh = 0;
    std::size_t primitive = 0;
    int indices = -1;
    GltfDracoStream stream;
};

struct GltfDracoPrimitives {
    std::vector<GltfDracoPrimitive> primitives;
    // An `indices` was taken out of root: the library must read root's new text.
    bool isChanged = false;
};

GltfDracoPrimitives takeDracoPrimitives(nlohmann::json& root);
// Into a document the library read from the changed text (its meshes and primitives in the
// text's order).
void putBackDracoPrimitives(const GltfDracoPrimitives& taken, GltfDocument& document);
