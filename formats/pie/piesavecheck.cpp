#include "pie/piesavecheck.h"

#include "names.h"
#include "pie/piecheck.h"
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

// The reader unrolls every frame into a set of the whole mesh, and refuses more than
// kMaxPieFrames; the animation must also stay with its triangles.
std::string textureAnimationProblem(const KXM& model)
{
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        const auto& animations = mesh.gameData().triangleAnimations;
        if (!animations.empty() && animations.size() != mesh.faceCount()) {
            return meshLabel(i, mesh) + " has texture animation for " + std::to_string(animations.size())
                   + " triangles of " + std::to_string(mesh.faceCount());
        }
        for (const auto& animation : animations) {
            if (animation && animation->frames > kMaxPieFrames) {
                return meshLabel(i, mesh) + " has a triangle of " + std::to_string(animation->frames)
                       + " animation frames, more than " + std::to_string(kMaxPieFrames);
            }
        }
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
    problem = textureAnimationProblem(model);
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

std::string pie2SaveProblem(const KXM& model, Pie2Model& converted)
{
    Pie3Model version3;
    std::string problem = pieSaveProblem(model, version3);
    if (problem.empty())
        converted = Pie2Model(version3, model.gameData().pieVersion == 2);
    return problem;
}
