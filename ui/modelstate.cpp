#include "modelstate.h"

#include <QSignalBlocker>

MeshList meshesOf(const QKXM& model)
{
    return meshesOf(model.model());
}

MeshList meshesOf(const KXM& model)
{
    MeshList meshes;
    meshes.reserve(static_cast<std::size_t>(model.meshCount()));
    for (int i = 0; i < model.meshCount(); ++i)
        meshes.push_back(model.getMesh(i));
    return meshes;
}

bool hasSameGeometry(const MeshList& a, const MeshList& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].getVertices() != b[i].getVertices() || a[i].getIndices() != b[i].getIndices())
            return false;
    }
    return true;
}

void restoreMeshes(QKXM& model, const MeshList& meshes)
{
    {
        // One announcement at the end instead of one per mesh: each makes the transform dock
        // rebuild its list.
        const QSignalBlocker blocker(model);
        while (model.meshCount() > 0)
            model.removeMesh(model.meshCount() - 1);
        for (const Mesh& mesh : meshes)
            model.addMesh(mesh);
    }
    // Removing at the mesh count removes nothing and announces the list.
    model.removeMesh(model.meshCount());
}

void applyTextureSlots(QKXM& model, const TextureSlots& slotTextures)
{
    model.clearTextures();
    model.unloadTextures();
    for (auto it = slotTextures.cbegin(); it != slotTextures.cend(); ++it) {
        if (!it->path.isEmpty())
            model.loadTexture(it.key(), it->path);
        model.setTexture(it.key(), it->name);
    }
}
