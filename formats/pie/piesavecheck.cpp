#include "pie/piesavecheck.h"

#include "names.h"
#include "pie/piemodel.h"
#include "savecheck.h"

namespace {

// The reader refuses a texture name that is not a valid name. (An empty diffuse name is
// written as a placeholder name.)
std::string textureNameProblem(const KXM& model)
{
    for (const kxm_texture_type_t slot : {TexDiffuse, TexTCMask, TexNormalMap}) {
        const std::string name = model.getTexture(slot);
        if (!isValidName(name))
            return "the " + KXM::textureTypeName(slot) + " texture name \"" + printableName(name) + "\" is not a valid name";
    }
    return {};
}

} // namespace

std::string pieSaveProblem(const KXM& model, Pie3Model& converted)
{
    std::string problem = geometrySaveProblem(model);
    if (!problem.empty())
        return problem;
    problem = textureNameProblem(model);
    if (!problem.empty())
        return problem;
    // Without a level (or a NORMALMAP line) the reader's look-ahead after TEXTURE runs out.
    if (model.meshCount() == 0)
        return "the model has no meshes, and a PIE file without levels cannot be read back";
    // The geometry is known to be sound now, so the conversion reads only inside the meshes.
    converted = model.toPie3Model();
    for (int i = 0; i < model.meshCount(); ++i) {
        const std::size_t points = converted.levels[static_cast<std::size_t>(i)].points.size();
        if (points > kMaxPieLevelPoints) {
            return meshLabel(i, model.getMesh(i)) + " needs " + std::to_string(points) + " points, more than the "
                   + std::to_string(kMaxPieLevelPoints) + " a PIE level can index";
        }
    }
    return {};
}
