/*
 * Places a model by copying it, editing the copy's meshes and returning it, so the argument stays
 * untouched. Moves and turns go through Mesh::placePositions(), which carries the connectors along
 * and renews the bounds; centring and flooring first measure the vertices and then become a move.
 * Turns also adjust the animation keyframes, which is why turnProblem() must be empty before
 * turned() is called. Scaling and mirroring use the model's own methods.
 */
#include "placement.h"

#include "animationframes.h"

#include <algorithm>
#include <cassert>

namespace {

// One turn of +90 degrees about axis.
Vertex<float> quarterTurn(const Vertex<float>& p, MeshAxis axis)
{
    switch (axis) {
    case MeshAxisX:
        return {p.x, -p.z, p.y};
    case MeshAxisY:
        return {p.z, p.y, -p.x};
    case MeshAxisZ:
        break;
    }
    return {-p.y, p.x, p.z};
}

// Repeating the quarter turn only swaps and negates coordinates, so no rounding creeps in as it
// would with sines and cosines.
Vertex<float> turnedPoint(Vertex<float> p, MeshAxis axis, int turns)
{
    for (int i = 0; i < turns; ++i)
        p = quarterTurn(p, axis);
    return p;
}

// A keyframe's scale factors go with the axes they stretch, signs and all.
Vertex<float> turnedFactors(const Vertex<float>& s, MeshAxis axis, int turns)
{
    // After a half turn each axis lies along its own line again, so the factors stay put. An odd
    // count swaps the two axes across the turn: (1, 2, 3) about x becomes (1, 3, 2).
    if (turns % 2 == 0)
        return s;
    switch (axis) {
    case MeshAxisX:
        return {s.x, s.z, s.y};
    case MeshAxisY:
        return {s.z, s.y, s.x};
    case MeshAxisZ:
        break;
    }
    return {s.y, s.x, s.z};
}

bool rotates(const AnimationKeyframe& keyframe)
{
    const Vertex<float> rotation = keyframeAxes(keyframe, KeyframePart::Rotation);
    return rotation.x != 0.0f || rotation.y != 0.0f || rotation.z != 0.0f;
}

template <typename Edit>
KXM withEveryMesh(const KXM& model, Edit edit)
{
    KXM placed = model;
    for (int i = 0; i < placed.meshCount(); ++i)
        edit(placed.getMesh(i));
    return placed;
}

} // namespace

// Without vertices, min and max keep the values the caller gave them, so the result must be
// checked before they are used.
bool modelBounds(const KXM& model, Vertex<float>& min, Vertex<float>& max)
{
    bool found = false;
    for (int i = 0; i < model.meshCount(); ++i) {
        for (const Vertex<float>& v : model.getMesh(i).getVertices())
            growBox(v, min, max, found);
    }
    return found;
}

KXM translated(const KXM& model, const Vertex<float>& offset)
{
    return withEveryMesh(model, [&offset](Mesh& mesh) {
        mesh.placePositions([&offset](const Vertex<float>& p) {
            return Vertex<float>{p.x + offset.x, p.y + offset.y, p.z + offset.z};
        });
    });
}

std::string turnProblem(const KXM& model)
{
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        const auto& animation = mesh.gameData().animation;
        if (animation && std::any_of(animation->keyframes.begin(), animation->keyframes.end(), rotates))
            return "the ANIMOBJECT keyframes of mesh " + std::to_string(i + 1) + " [" + mesh.getName() +
                   "] rotate, and a turn of the model would not turn their rotations";
    }
    return {};
}

KXM turned(const KXM& model, MeshAxis axis, int quarterTurns)
{
    assert(turnProblem(model).empty());
    // The % operator keeps the sign of its left side, so 4 is added before the second one: -1
    // becomes 3 and 5 becomes 1.
    const int turns = ((quarterTurns % 4) + 4) % 4;
    return withEveryMesh(model, [axis, turns](Mesh& mesh) {
        mesh.placePositions([axis, turns](const Vertex<float>& p) { return turnedPoint(p, axis, turns); });
        if (auto& animation = mesh.gameData().animation) {
            for (AnimationKeyframe& keyframe : animation->keyframes) {
                setKeyframeAxes(keyframe, KeyframePart::Translation,
                                turnedPoint(keyframeAxes(keyframe, KeyframePart::Translation), axis, turns));
                setKeyframeAxes(keyframe, KeyframePart::Scale,
                                turnedFactors(keyframeAxes(keyframe, KeyframePart::Scale), axis, turns));
            }
        }
    });
}

KXM zUpToYUp(const KXM& model)
{
    // This runs as three forward turns: (x, y, z), (x, -z, y), (x, -y, -z), (x, z, -y).
    return turned(model, MeshAxisX, -1);
}

KXM centred(const KXM& model, bool alsoHeight)
{
    Vertex<float> min{};
    Vertex<float> max{};
    if (!modelBounds(model, min, max))
        return model;
    const auto middle = [](float low, float high) { return (low + high) * 0.5f; };
    // Bounds from 2 to 6 in x have their middle at 4, so the offset is -4 and they end up from -2
    // to 2.
    return translated(model, {-middle(min.x, max.x), alsoHeight ? -middle(min.y, max.y) : 0.0f, -middle(min.z, max.z)});
}

KXM floored(const KXM& model)
{
    Vertex<float> min{};
    Vertex<float> max{};
    if (!modelBounds(model, min, max))
        return model;
    return translated(model, {0.0f, -min.y, 0.0f});
}

KXM scaled(const KXM& model, const Vertex<float>& factors)
{
    // With positive factors the stored minimum stays below the maximum and the faces keep their
    // orientation, so neither needs repair afterwards.
    assert(factors.x > 0.0f && factors.y > 0.0f && factors.z > 0.0f);
    KXM placed = model;
    placed.scale(factors.x, factors.y, factors.z, -1);
    return placed;
}

KXM mirrored(const KXM& model, MeshAxis axis)
{
    KXM placed = model;
    // The origin codes follow the same axis order from 3 on, so MeshAxisY, 1, gives 4,
    // MirrorYThroughOrigin; the -1 selects every mesh.
    placed.mirror(MirrorXThroughOrigin + axis, -1);
    // The mirror's negative scale leaves the stored bounds upside down on that axis.
    for (int i = 0; i < placed.meshCount(); ++i)
        placed.getMesh(i).updateBounds();
    return placed;
}
