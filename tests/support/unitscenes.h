#pragma once

// A unit assembled in the view, and the world bounds the view draws each of its models at: what
// an export of the unit is checked against. Needs orva_render.

#include "attachments.h"
#include "modelbuilders.h"
#include "qkxm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

struct WorldBox {
    Vertex<float> min{0.0f, 0.0f, 0.0f};
    Vertex<float> max{0.0f, 0.0f, 0.0f};
};

// A box of a level standing on the origin, w wide, h high and d deep, at (dx, dy, dz).
inline Mesh unitBox(const std::string& name, float w, float h, float d, float dx = 0, float dy = 0, float dz = 0)
{
    const float x0 = dx - w / 2, x1 = dx + w / 2, y0 = dy, y1 = dy + h, z0 = dz - d / 2, z1 = dz + d / 2;
    return makeMesh(name,
                    {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
                    {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4}, {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3},
                     {1, 2, 6}, {1, 6, 5}});
}

// An ANIMOBJECT block of two keyframes of 100 ms each: standing as modelled, then moved by
// (x, height, depth) and turned by degrees about the height axis. Keyframe lines are x, depth,
// height in thousandths.
inline AnimationObject swingAnimation(float x, float height, float depth, float degrees)
{
    AnimationObject block;
    block.time = 100;
    block.keyframes.push_back({0, 0, 0, 0, 0, 0, 0, 1, 1, 1});
    block.keyframes.push_back({1, x * 1000, depth * 1000, height * 1000, 0, 0, degrees * 1000, 1, 1, 1});
    return block;
}

// The body (a hull and an animated turret ring with a connector, and a deck connector on the
// hull), a turret on the ring's connector whose own gun mount swings too, a gun on that mount,
// tracks at the body's origin, and a lamp on a level that is hidden in the view, so not placed.
// The clock stands at 150 ms, where every animated level shows its second keyframe.
struct AssembledUnit {
    QKXM host;
    std::unique_ptr<Attachments> attachments;
    int turret = -1;
    int gun = -1;
    int tracks = -1;
    int lamp = -1;

    AssembledUnit()
    {
        Mesh hull = unitBox("hull", 60, 20, 100);
        hull.addConnector({0, 20, 30});
        host.addMesh(hull);
        Mesh ring = unitBox("ring", 30, 4, 30, 0, 20, 0);
        ring.addConnector({5, 24, -3});
        ring.gameData().animation = swingAnimation(4, 1, -2, 30);
        host.addMesh(ring);
        Mesh mast = unitBox("mast", 2, 30, 2, 20, 20, -40);
        mast.addConnector({20, 50, -40});
        host.addMesh(mast);
        host.setTexture(TexDiffuse, "page-body.png");
        attachments = std::make_unique<Attachments>(host.drawing());

        KXM turretModel;
        Mesh turretLevel = unitBox("turret", 24, 10, 24);
        turretLevel.addConnector({0, 6, 14});
        turretLevel.gameData().animation = swingAnimation(0, 3, 2, -45);
        turretModel.addMesh(turretLevel);
        turretModel.setTexture(TexDiffuse, "page-turret.png");
        KXM gunModel;
        gunModel.addMesh(unitBox("barrel", 3, 3, 40, 0, 0, 20));
        gunModel.setTexture(TexDiffuse, "page-gun.png");
        KXM tracksModel;
        tracksModel.addMesh(unitBox("left", 12, 14, 110, -36, -4, 0));
        tracksModel.addMesh(unitBox("right", 12, 14, 110, 36, -4, 0));
        KXM lampModel;
        lampModel.addMesh(unitBox("lamp", 4, 4, 4));

        turret = attachments->add(turretModel, QStringLiteral("/mods/turret.pie"), {1, 0}, {});
        gun = attachments->add(gunModel, QStringLiteral("/mods/gun.pie"), {0, 0, false, turret}, {});
        tracks = attachments->add(tracksModel, QStringLiteral("/mods/tracks.pie"), {0, 0, true}, {});
        lamp = attachments->add(lampModel, QStringLiteral("/mods/lamp.pie"), {2, 0}, {});
        host.drawing().setLevelShown(2, false);
        host.drawing().setElapsedMs(150);
        attachments->followClock();
    }
};

inline void growWorldBox(WorldBox& box, const Vertex<float>& p, bool& isEmpty)
{
    if (isEmpty) {
        box = {p, p};
        isEmpty = false;
        return;
    }
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}

// Where the view draws the drawing's vertices, in model units, moved by offset.
inline WorldBox drawnWorldBox(const ModelDrawing& drawing, const Vertex<float>& offset)
{
    WorldBox box;
    bool isEmpty = true;
    for (const ShownPoint& point : drawing.shownPoints(false)) {
        const Vertex<float>& p = point.drawn;
        const float k = ModelDrawing::kModelUnitsPerViewUnit;
        growWorldBox(box, {p.x * k + offset.x, p.y * k + offset.y, p.z * k + offset.z}, isEmpty);
    }
    return box;
}

// The view's world box of the unit's model, then of each placed part in attachment order.
inline std::vector<WorldBox> viewWorldBoxes(const QKXM& host, const Attachments& attachments)
{
    std::vector<WorldBox> boxes{drawnWorldBox(host.drawing(), {0, 0, 0})};
    for (int i = 0; i < attachments.count(); ++i) {
        if (const std::optional<Vertex<float>> at = attachments.placement(i))
            boxes.push_back(drawnWorldBox(attachments.drawing(i), *at));
    }
    return boxes;
}

inline std::vector<WorldBox> viewWorldBoxes(const AssembledUnit& unit)
{
    return viewWorldBoxes(unit.host, *unit.attachments);
}

// Within tolerance in every coordinate: the file's floats went through matrices on their way.
inline void expectSameWorldBox(const WorldBox& actual, const WorldBox& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
    EXPECT_NEAR(actual.min.z, expected.min.z, tolerance);
    EXPECT_NEAR(actual.max.x, expected.max.x, tolerance);
    EXPECT_NEAR(actual.max.y, expected.max.y, tolerance);
    EXPECT_NEAR(actual.max.z, expected.max.z, tolerance);
}
