/*
 * Walks the placed nodes in order, following each mesh's accessors through their views to buffers,
 * to find the last place that reads each buffer. The constructor empties unread buffers at once;
 * built() then empties the rest, place by place. Places must therefore be built in the order of
 * placed, and the document must outlive this object.
 */
#include "gltf/gltfbufferrelease.h"

#include <memory>

namespace {

void letGo(GltfDocument& document, int buffer)
{
    // An empty vector, not null, keeps the other buffer indices valid; the old bytes are freed
    // only once no copy of the document shares them.
    document.buffers[buffer] = std::make_shared<const std::vector<unsigned char>>();
}

} // namespace

GltfBufferRelease::GltfBufferRelease(GltfDocument& document, const std::vector<GltfPlacedNode>& placed)
    : m_document(document), m_lastReadAt(placed.size())
{
    std::vector<long> lastRead(document.buffers.size(), -1);
    const auto readsView = [&](int view, std::size_t place) {
        if (view < 0 || static_cast<std::size_t>(view) >= document.bufferViews.size())
            return;
        const int buffer = document.bufferViews[view].buffer;
        // Places ascend, so a later read overwrites an earlier one: a buffer read at places 0 and
        // 3 ends at 3.
        if (buffer >= 0 && static_cast<std::size_t>(buffer) < lastRead.size())
            lastRead[buffer] = static_cast<long>(place);
    };
    const auto readsAccessor = [&](int index, std::size_t place) {
        if (index < 0 || static_cast<std::size_t>(index) >= document.accessors.size())
            return;
        const GltfAccessor& accessor = document.accessors[index];
        readsView(accessor.bufferView, place);
        if (accessor.isSparse) {
            readsView(accessor.sparse.indicesView, place);
            readsView(accessor.sparse.valuesView, place);
        }
    };
    for (std::size_t place = 0; place < placed.size(); ++place) {
        const int node = placed[place].node;
        if (node < 0 || static_cast<std::size_t>(node) >= document.nodes.size())
            continue;
        const int mesh = document.nodes[node].mesh;
        if (mesh < 0 || static_cast<std::size_t>(mesh) >= document.meshes.size())
            continue;
        for (const GltfPrimitive& primitive : document.meshes[mesh].primitives) {
            readsAccessor(primitive.indices, place);
            for (const auto& [name, accessor] : primitive.attributes)
                readsAccessor(accessor, place);
        }
    }
    for (std::size_t buffer = 0; buffer < lastRead.size(); ++buffer) {
        // Still -1: no placed mesh reads it.
        if (lastRead[buffer] < 0)
            letGo(document, static_cast<int>(buffer));
        else
            m_lastReadAt[lastRead[buffer]].push_back(static_cast<int>(buffer));
    }
}

void GltfBufferRelease::built(std::size_t place)
{
    for (const int buffer : m_lastReadAt[place])
        letGo(m_document, buffer);
    // A repeated call for this place then does nothing.
    m_lastReadAt[place].clear();
}
