// The unit the view shows, exported as glTF: every model where the view draws it.
#include "unitscene.h"

#include "gltf/gltfaccessors.h"
#include "gltf/gltfadapter.h"
#include "gltf/gltfscenegraph.h"
#include "gltf/gltfunitparts.h"
#include "shownmodel.h"
#include "tempdir.h"
#include "unitexport.h"
#include "unitscenes.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Per model of the file, by its part's file ("model" for the unit's own), the world box of the
// meshes below its root that are not another part's.
std::map<std::string, WorldBox> gltfWorldBoxes(const std::string& bytes)
{
    GltfDocument document;
    std::string problem;
    EXPECT_TRUE(parseGltfDocument(bytes, GltfExternalBuffer(), document, problem)) << problem;
    std::vector<GltfPlacedNode> placed;
    EXPECT_TRUE(placeGltfNodes(document, placed, problem)) << problem;
    std::vector<std::string> modelOf(placed.size(), "model");
    std::map<std::string, WorldBox> boxes;
    std::map<std::string, bool> isEmpty;
    GltfDecodeBudget budget(bytes.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const GltfNode& node = document.nodes[static_cast<std::size_t>(placed[i].node)];
        if (placed[i].parent >= 0)
            modelOf[i] = modelOf[static_cast<std::size_t>(placed[i].parent)];
        if (const std::optional<std::string> part = gltfUnitPartFile(node.extras))
            modelOf[i] = *part;
        if (node.mesh < 0)
            continue;
        isEmpty.emplace(modelOf[i], true);
        for (const GltfPrimitive& primitive : document.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
            std::vector<float> values;
            EXPECT_TRUE(readGltfFloats(document, primitive.attributes.at("POSITION"), 3, {}, budget, values, problem));
            for (std::size_t v = 0; v + 2 < values.size(); v += 3)
                growWorldBox(boxes[modelOf[i]],
                             transformedPoint(placed[i].world, {values[v], values[v + 1], values[v + 2]}),
                             isEmpty[modelOf[i]]);
        }
    }
    return boxes;
}

bool isSameBox(const WorldBox& a, const WorldBox& b)
{
    return a.min.x == b.min.x && a.min.y == b.min.y && a.min.z == b.min.z && a.max.x == b.max.x &&
           a.max.y == b.max.y && a.max.z == b.max.z;
}

} // namespace

// The body's turret ring and the turret each swing at the clock's time, the gun sits on the
// turret's swung mount and a scale preview is pending: each model of the export, in either
// form, has the world box the view draws it in; the part on a hidden level is left out, named.
TEST(UnitScene, EveryExportedModelLiesWhereTheViewDrawsIt)
{
    AssembledUnit assembled;
    assembled.host.setPreviewScale(PreviewScale::Axis::X, 1.5f);
    const std::vector<WorldBox> view = viewWorldBoxes(assembled);
    ASSERT_EQ(view.size(), 4u);
    // The fixture shows its poses: at the clock's start the turret stands elsewhere.
    {
        AssembledUnit still;
        still.host.drawing().setElapsedMs(0);
        still.attachments->followClock();
        ASSERT_FALSE(isSameBox(viewWorldBoxes(still)[1], viewWorldBoxes(assembled)[1]));
        ASSERT_FALSE(isSameBox(viewWorldBoxes(still)[2], viewWorldBoxes(assembled)[2]));
    }

    QStringList leftOut;
    const GltfUnit unit = shownUnit(assembled.host.drawing(), *assembled.attachments, leftOut);
    EXPECT_EQ(leftOut, QStringList{QStringLiteral("lamp.pie: level 3 is not shown now")});
    ASSERT_EQ(unit.parts.size(), 3u);
    EXPECT_EQ(unit.parts[1].carrier, 0);

    TempDir folder;
    for (const char* name : {"tank.glb", "tank.gltf"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = saveGltfUnitFile(QString::fromStdString(folder.file(name)), unit);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        const std::map<std::string, WorldBox> exported = gltfWorldBoxes(readFile(folder.file(name)));
        ASSERT_EQ(exported.size(), 4u);
        expectSameWorldBox(exported.at("model"), view[0]);
        expectSameWorldBox(exported.at("turret.pie"), view[1]);
        expectSameWorldBox(exported.at("gun.pie"), view[2]);
        expectSameWorldBox(exported.at("tracks.pie"), view[3]);
    }
}

// What the view shows of a model at one time: the level's pose in its points and connectors,
// the texture set of the time alone, hidden levels gone, and no animation left to play twice.
TEST(UnitScene, ShownModelIsTheFrameOfTheClock)
{
    KXM source;
    Mesh flag = makeMesh("flag", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}});
    flag.addTextureArray(Mesh::TextureArray(3, UV<float>{0.5f, 0.25f}));
    flag.gameData().triangleAnimations = {TextureAnimation{2, 10, 0.5f, 0.0f}};
    flag.addConnector({10, 0, 0});
    flag.gameData().animation = swingAnimation(0, 0, 0, 90);
    source.addMesh(flag);
    source.addMesh(makeTriangle("hidden"));
    source.setTexture(TexDiffuse, "page-flag.png");
    source.gameData().typeBits = 0x200;
    QKXM model;
    model = source;
    model.drawing().setLevelShown(1, false);
    // 10 frames a second: the second set at 150 ms, and the second keyframe.
    model.drawing().setElapsedMs(150);

    const KXM shown = shownModel(model.drawing());
    ASSERT_EQ(shown.meshCount(), 1);
    const Mesh& level = shown.getMesh(0);
    EXPECT_EQ(level.getName(), "flag");
    ASSERT_EQ(level.textureArrayCount(), 1u);
    EXPECT_EQ(level.getTextureArrays()[0][1].u, 0.5f);
    EXPECT_TRUE(level.gameData().isEmpty());
    // A quarter turn about the height axis takes x to -z.
    EXPECT_NEAR(level.getVertices()[1].x, 0.0f, 1e-4f);
    EXPECT_NEAR(level.getVertices()[1].z, -10.0f, 1e-4f);
    ASSERT_EQ(level.connectorCount(), 1u);
    EXPECT_NEAR(level.getConnectors()[0].z, -10.0f, 1e-4f);
    EXPECT_EQ(shown.getTexture(TexDiffuse), "page-flag.png");
    EXPECT_EQ(shown.gameData().typeBits, 0x200u);
}
