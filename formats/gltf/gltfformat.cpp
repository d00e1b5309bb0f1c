#include "gltf/gltfformat.h"

#include "gltf/gltfreader.h"
#include "gltf/gltfsavecheck.h"
#include "gltf/gltfwriter.h"

namespace {

ModelWriter gltfWriter(const KXM& model, bool binary, SaveReport& report)
{
    report.error = gltfSaveProblem(model);
    if (!report.error.empty())
        return ModelWriter();
    return [&model, binary](std::ostream& out, SaveReport& writeReport) {
        return writeGltf(model, binary, out, writeReport.error);
    };
}

} // namespace

bool readGltfModel(const ReadInput& input, KXM& model, LoadReport& report)
{
    if (input.folder.empty())
        return readGltf(input.stream, model, report);
    return readGltfFile(input.stream, input.folder, model, report);
}

ModelWriter prepareGltfWriter(const KXM& model, const std::vector<SideFile>&, SaveReport& report)
{
    return gltfWriter(model, false, report);
}

ModelWriter prepareGlbWriter(const KXM& model, const std::vector<SideFile>&, SaveReport& report)
{
    return gltfWriter(model, true, report);
}
