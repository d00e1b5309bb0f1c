/*
 * Checks a unit's models one by one, keeping each layout, and returns a callable that writes them
 * as one scene. The unit's own model takes slot 0 and part i slot i + 1, each part with its mount
 * node. The first problem ends the work with an empty writer and a reason naming the model. Models
 * are held by pointer, so the unit must outlive the writer.
 */
#include "gltf/gltfunitwriter.h"

#include "gltf/gltfsavecheck.h"
#include "gltf/gltfwriter.h"

#include <memory>

ModelWriter prepareGltfUnitWriter(const GltfUnit& unit, bool binary, SaveReport& report)
{
    std::vector<GltfSceneModel> models(unit.parts.size() + 1);
    models[0].model = &unit.model;
    report.error = gltfModelSaveProblem(unit.model, models[0].layout);
    if (!report.error.empty()) {
        report.error = "the unit's model: " + report.error;
        return ModelWriter();
    }
    for (std::size_t i = 0; i < unit.parts.size(); ++i) {
        const GltfUnitPart& part = unit.parts[i];
        GltfSceneModel& placed = models[i + 1];
        placed.model = &part.model;
        report.error = gltfModelSaveProblem(part.model, placed.layout);
        if (!report.error.empty()) {
            report.error = "part " + std::to_string(i + 1) + ", " + part.mount.file + ": " + report.error;
            return ModelWriter();
        }
        // Carriers are models of the scene: the unit's model is its first.
        placed.carrier = part.carrier + 1;
        GltfNode mount;
        mount.name = gltfMountNodeName(part.mount);
        mount.extras = gltfMountExtras(part.mount);
        // A zero offset sets no translation, which glTF reads as the parent's origin.
        if (part.offset.x != 0.0f || part.offset.y != 0.0f || part.offset.z != 0.0f)
            mount.translation = {part.offset.x, part.offset.y, part.offset.z};
        placed.mount = std::move(mount);
    }
    // The layouts are worked out once; the writer writes once.
    auto prepared = std::make_shared<std::vector<GltfSceneModel>>(std::move(models));
    // Copies of the writer share this list, and the first call moves it out.
    return [prepared, binary](std::ostream& out, SaveReport& writeReport) {
        return writeGltfScene(std::move(*prepared), binary, out, writeReport.error);
    };
}
