// The placing edits as pure functions over the model: turns exact to the bit, connectors and
// keyframes carried along, centre and floor putting the bounds where they say.

#include "modelbuilders.h"
#include "placement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// A lopsided mesh with awkward numbers (none survives arithmetic by chance), a connector on
// vertex 2 and, when asked, an ANIMOBJECT block.
KXM awkwardModel(bool withKeyframes = false, bool rotating = false)
{
    Mesh body = makeMesh("body", {{0.1f, -2.5f, 7.3f}, {3.7f, 0.0f, -1.9f}, {-4.2f, 6.6f, 0.3f}, {1.1f, 1.3f, -0.0f}},
                         {{0, 1, 2}, {0, 2, 3}});
    body.addConnector({-4.2f, 6.6f, 0.3f});
    if (withKeyframes)
        body.gameData().animation = AnimationObject{
            100, 0,
            {{0, 1, 2, 3, 0, 0, 0, 1000, 1000, 1000}, {1, -5, 0.5f, 9, 0, rotating ? 90.0f : 0.0f, 0, 1000, 2000, 3000}}};
    KXM model;
    model.addMesh(body);
    model.addMesh(makeTriangle("turret", 10, 20, 30));
    return model;
}

// Every position and connector as bytes, so that -0 and 0 differ.
std::string bytesOf(const KXM& model)
{
    std::string bytes;
    const auto add = [&bytes](const void* data, std::size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        add(mesh.getVertices().data(), mesh.vertexCount() * sizeof(Vertex<float>));
        for (const KXMConnector& c : mesh.getConnectors()) {
            const float xyz[3] = {c.x, c.y, c.z};
            add(xyz, sizeof xyz);
        }
        if (mesh.gameData().animation)
            for (const AnimationKeyframe& keyframe : mesh.gameData().animation->keyframes)
                add(keyframe.data(), sizeof(float) * keyframe.size());
    }
    return bytes;
}

Vertex<float> boundsMiddle(const KXM& model)
{
    Vertex<float> min{};
    Vertex<float> max{};
    EXPECT_TRUE(modelBounds(model, min, max));
    return {(min.x + max.x) / 2, (min.y + max.y) / 2, (min.z + max.z) / 2};
}

Vertex<float> boundsLow(const KXM& model)
{
    Vertex<float> min{};
    Vertex<float> max{};
    EXPECT_TRUE(modelBounds(model, min, max));
    return min;
}

} // namespace

TEST(Placement, QuarterTurnsPermuteAndNegateExactly)
{
    struct Case {
        MeshAxis axis;
        int quarterTurns;
        Vertex<float> expected;
    };
    // (1, 2, 3) turned: +90 about x is (x, -z, y), about y (z, y, -x), about z (-y, x, z).
    const Case cases[] = {
        {MeshAxisX, 1, {1, -3, 2}},  {MeshAxisX, 2, {1, -2, -3}}, {MeshAxisX, 3, {1, 3, -2}},
        {MeshAxisX, -1, {1, 3, -2}}, {MeshAxisY, 1, {3, 2, -1}},  {MeshAxisY, 2, {-1, 2, -3}},
        {MeshAxisY, 3, {-3, 2, 1}},  {MeshAxisZ, 1, {-2, 1, 3}},  {MeshAxisZ, 2, {-1, -2, 3}},
        {MeshAxisZ, 3, {2, -1, 3}},  {MeshAxisZ, 4, {1, 2, 3}},   {MeshAxisY, -6, {-1, 2, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.axis) + " by " + std::to_string(c.quarterTurns));
        KXM model;
        Mesh point = makeMesh("point", {{1, 2, 3}, {0, 0, 0}, {0, 0, 1}}, {{0, 1, 2}});
        point.addConnector({1, 2, 3});
        model.addMesh(point);
        const KXM turnedModel = turned(model, c.axis, c.quarterTurns);
        const Mesh& mesh = turnedModel.getMesh(0);
        EXPECT_EQ(mesh.getVertices()[0], c.expected);
        EXPECT_EQ(mesh.getConnectors()[0], (KXMConnector{c.expected.x, c.expected.y, c.expected.z}));
        // A turn keeps the faces' sides: the windings stay.
        EXPECT_EQ(mesh.getIndices(), point.getIndices());
        Vertex<float> min{};
        Vertex<float> max{};
        ASSERT_TRUE(modelBounds(turnedModel, min, max));
        EXPECT_EQ(mesh.getBoundsMin(), min);
        EXPECT_EQ(mesh.getBoundsMax(), max);
    }
    // Z up to Y up: (x, y, z) to (x, z, -y).
    KXM upright;
    upright.addMesh(makeMesh("z-up", {{1, 2, 3}, {0, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}));
    EXPECT_EQ(zUpToYUp(upright).getMesh(0).getVertices()[0], (Vertex<float>{1, 3, -2}));
}

TEST(Placement, FourQuarterTurnsGiveBackTheSameBytes)
{
    const KXM model = awkwardModel(true);
    for (const MeshAxis axis : {MeshAxisX, MeshAxisY, MeshAxisZ}) {
        SCOPED_TRACE(axis);
        KXM turning = model;
        for (int i = 0; i < 4; ++i) {
            turning = turned(turning, axis, 1);
            EXPECT_EQ(bytesOf(turning) == bytesOf(model), i == 3);
        }
        EXPECT_EQ(describeDifference(model, turning), "");
        EXPECT_EQ(writeKxm(turning), writeKxm(model));
        EXPECT_EQ(bytesOf(turned(turned(model, axis, 3), axis, -3)), bytesOf(model));
    }
}

TEST(Placement, ConnectorsFollowEveryEdit)
{
    // The connector sits on vertex 2; whatever the edit does to the points, it does to the
    // connector, and a move leaves the keyframes as they are.
    struct Case {
        const char* name;
        std::function<KXM(const KXM&)> edit;
        bool isMove;
    };
    const Case cases[] = {
        {"translate", [](const KXM& m) { return translated(m, {1.5f, -2.25f, 1e-3f}); }, true},
        {"centre", [](const KXM& m) { return centred(m, false); }, true},
        {"centre with height", [](const KXM& m) { return centred(m, true); }, true},
        {"floor", [](const KXM& m) { return floored(m); }, true},
        {"turn", [](const KXM& m) { return turned(m, MeshAxisY, 1); }, false},
        {"z up", [](const KXM& m) { return zUpToYUp(m); }, false},
        {"scale", [](const KXM& m) { return scaled(m, {2, 0.5f, 3}); }, false},
        {"mirror", [](const KXM& m) { return mirrored(m, MeshAxisZ); }, false},
    };
    const KXM model = awkwardModel(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KXM placed = c.edit(model);
        const Mesh& body = placed.getMesh(0);
        const Vertex<float> vertex = body.getVertices().at(2);
        ASSERT_EQ(body.connectorCount(), 1u);
        EXPECT_EQ(body.getConnectors()[0], (KXMConnector{vertex.x, vertex.y, vertex.z}));
        EXPECT_NE(body.getVertices(), model.getMesh(0).getVertices());
        if (c.isMove) {
            EXPECT_EQ(body.gameData().animation, model.getMesh(0).gameData().animation);
        }
        // The model handed in is left as it was.
        EXPECT_EQ(describeDifference(awkwardModel(true), model), "");
    }
}

TEST(Placement, TurnsTurnKeyframeTranslationsAndRefuseRotatingKeyframes)
{
    const KXM model = awkwardModel(true);
    const KXM turnedModel = turned(model, MeshAxisX, 1);
    const auto& keyframes = turnedModel.getMesh(0).gameData().animation->keyframes;
    // (x, y, z) to (x, -z, y) in the model's axes, which the line holds as x, depth, height;
    // the scale factors go with their axes.
    EXPECT_EQ(keyframes.at(0), (AnimationKeyframe{0, 1, 3, -2, 0, 0, 0, 1000, 1000, 1000}));
    EXPECT_EQ(keyframes.at(1), (AnimationKeyframe{1, -5, 9, -0.5f, 0, 0, 0, 1000, 3000, 2000}));
    EXPECT_EQ(turnProblem(model), "");

    const KXM rotating = awkwardModel(true, true);
    EXPECT_EQ(turnProblem(rotating),
              "the ANIMOBJECT keyframes of mesh 1 [body] rotate, and a turn of the model would not turn their rotations");
    // Moves need no turn of a rotation.
    EXPECT_EQ(translated(rotating, {0, 1, 0}).getMesh(0).gameData().animation, rotating.getMesh(0).gameData().animation);
}

TEST(Placement, CentreAndFloorPutTheBoundsWhereTheySay)
{
    const KXM model = awkwardModel();
    const Vertex<float> before = boundsMiddle(model);

    const Vertex<float> centredMiddle = boundsMiddle(centred(model, false));
    EXPECT_EQ(centredMiddle.x, 0.0f);
    EXPECT_FLOAT_EQ(centredMiddle.y, before.y);
    EXPECT_EQ(centredMiddle.z, 0.0f);
    EXPECT_EQ(boundsMiddle(centred(model, true)), (Vertex<float>{0, 0, 0}));

    const KXM onTheFloor = floored(model);
    EXPECT_EQ(boundsLow(onTheFloor).y, 0.0f);
    EXPECT_EQ(boundsLow(onTheFloor).x, boundsLow(model).x);

    // A model without vertices has no bounds to place.
    KXM empty;
    Vertex<float> min{};
    Vertex<float> max{};
    EXPECT_FALSE(modelBounds(centred(empty, true), min, max));
    EXPECT_EQ(floored(empty).meshCount(), 0);
}

TEST(Placement, MirrorTurnsTheWindingsBackAndScaleKeepsThem)
{
    const KXM model = awkwardModel();
    const KXM mirroredModel = mirrored(model, MeshAxisX);
    const Mesh& body = mirroredModel.getMesh(0);
    EXPECT_EQ(body.getVertices()[0], (Vertex<float>{-0.1f, -2.5f, 7.3f}));
    EXPECT_EQ(body.getIndices(), (std::vector<TriangleIndices>{{0, 2, 1}, {0, 3, 2}}));
    EXPECT_LE(body.getBoundsMin().x, body.getBoundsMax().x);

    const KXM scaledModel = scaled(model, {2, 1, 0.5f});
    EXPECT_EQ(scaledModel.getMesh(0).getVertices()[0], (Vertex<float>{0.2f, -2.5f, 3.65f}));
    EXPECT_EQ(scaledModel.getMesh(0).getIndices(), model.getMesh(0).getIndices());
}
