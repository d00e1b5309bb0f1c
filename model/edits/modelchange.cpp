/*
 * Makes refusals, exchanges saved parts of a model with its present ones, and words the message
 * for a level out of range. revertChange saves each part just before overwriting it, so what it
 * returns holds the same kinds of parts and can be passed back to go the other way.
 */
#include "edits/modelchange.h"

EditResult refusedEdit(std::string error)
{
    EditResult result;
    result.error = std::move(error);
    return result;
}

ModelChange revertChange(KXM& model, const ModelChange& change)
{
    ModelChange replaced;
    replaced.name = change.name;
    replaced.renumbering = change.renumbering.inverse();
    if (change.gameData) {
        replaced.gameData = model.gameData();
        model.gameData() = *change.gameData;
    }
    if (change.meshList) {
        std::vector<Mesh> current;
        current.reserve(static_cast<std::size_t>(model.meshCount()));
        for (int i = 0; i < model.meshCount(); ++i)
            current.push_back(model.getMesh(i));
        replaced.meshList = std::move(current);
        model.setMeshes(*change.meshList);
    }
    // The present mesh is copied out first, as the assignment that follows overwrites it.
    for (const auto& [index, mesh] : change.meshes) {
        replaced.meshes.emplace_back(index, model.getMesh(index));
        model.getMesh(index) = mesh;
    }
    return replaced;
}

std::string levelProblem(const KXM& model, int level)
{
    if (level >= 0 && level < model.meshCount())
        return {};
    const std::string wanted = "the model has no level " + std::to_string(level + 1);
    if (model.meshCount() == 0)
        return wanted + ": it has no levels";
    if (model.meshCount() == 1)
        return wanted + ": it has level 1 only";
    return wanted + ": it has levels 1 to " + std::to_string(model.meshCount());
}
