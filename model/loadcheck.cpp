/*
 * Walks the meshes in order and stops at the first one that Mesh::prepareAfterLoad() refuses.
 */
#include "loadcheck.h"

#include "names.h"

bool checkLoadedModel(KXM& model, std::string& error)
{
    for (int i = 0; i < model.meshCount(); ++i) {
        Mesh& mesh = model.getMesh(i);
        std::string reason;
        if (!mesh.prepareAfterLoad(reason)) {
            // Put together before clear(), which destroys the mesh that the reference points to.
            error = "mesh " + std::to_string(i + 1) + " [" + printableName(mesh.getName()) + "] " + reason;
            model.clear();
            return false;
        }
    }
    return true;
}
