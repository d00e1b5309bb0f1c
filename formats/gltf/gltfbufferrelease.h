#pragma once

#include "gltf/gltfdocument.h"
#include "gltf/gltfscenegraph.h"

#include <cstddef>
#include <vector>

// Lets go of a document's buffers while a model is built from it, node by placed node: each
// buffer once the last mesh whose accessors read it is built, and one that none reads at once.
// Only for a document whose geometry lies in accessors alone (no extension decodes a view), so
// that the accessors tell every use; a buffer let go of holds no bytes.
class GltfBufferRelease {
public:
    GltfBufferRelease(GltfDocument& document, const std::vector<GltfPlacedNode>& placed);

    // The mesh of placed[place] is built.
    void built(std::size_t place);

private:
    GltfDocument& m_document;
    // For each place, the buffers last read there.
    std::vector<std::vector<int>> m_lastReadAt;
};
