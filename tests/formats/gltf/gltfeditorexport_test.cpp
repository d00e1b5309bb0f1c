#include "gltfdocumenttesting.h"

#include "gltf/gltfimport.h"
#include "gltf/gltfconnectornames.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>

namespace {

// A hull of three triangles, the middle one texture-animated, with connectors on both levels
// and the game data only the extras hold.
KXM animatedHull()
{
    KXM model;
    Mesh hull = makeMesh("1", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}, {8, 0, 0}},
                         {{0, 1, 2}, {1, 3, 2}, {1, 4, 3}});
    hull.gameData().triangleAnimations = {std::nullopt, TextureAnimation{16, 1, 0.125f, 0.25f}, std::nullopt};
    hull.gameData().animation = AnimationObject{100, 0, {{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}}};
    hull.addConnector({1, 0, 0});
    hull.addConnector({2, 0, 0});
    model.addMesh(hull);
    Mesh turret = makeTriangle("2", 0, 6, 0);
    turret.addConnector({3, 0, 0});
    model.addMesh(turret);
    model.setTexture(TexDiffuse, "page-7.png");
    model.gameData().typeBits = 0x10200;
    model.gameData().events = {{1, "fire.pie"}};
    return model;
}

// What Blender's export with its defaults does: no extras anywhere, and no image when the page
// was not found beside the file.
void dropExtrasAndImages(GltfDocument& document)
{
    for (GltfNode& node : document.nodes)
        node.extras = GltfValue();
    for (GltfMesh& mesh : document.meshes) {
        mesh.extras = GltfValue();
        for (GltfPrimitive& primitive : mesh.primitives)
            primitive.extras = GltfValue();
    }
    for (GltfMaterial& material : document.materials) {
        material.extras = GltfValue();
        material.baseColorTexture = -1;
    }
    document.textures.clear();
    document.images.clear();
}

std::vector<std::optional<TextureAnimation>> animationsOf(const Mesh& mesh)
{
    return mesh.gameData().triangleAnimations;
}

} // namespace

TEST(GltfEditorExport, OrvasOwnImportRestoresTheTriangleOrderAnEditorGroupsByMaterial)
{
    const KXM model = animatedHull();
    const GltfRead own = readGltfBytes(gltfBytes(model, ModelFileType::Glb));
    ASSERT_TRUE(own.ok) << own.errors;
    EXPECT_EQ(animationsOf(own.model.getMesh(0)), animationsOf(model.getMesh(0)));

    GltfDocument edited = gltfDocumentOf(model);
    dropExtrasAndImages(edited);
    const GltfRead grouped = readGltfBytes(gltfDocumentBytes(edited, true));
    ASSERT_TRUE(grouped.ok) << grouped.errors;
    // The static triangles' primitive first, as its first triangle comes first.
    EXPECT_EQ(animationsOf(grouped.model.getMesh(0)),
              (std::vector<std::optional<TextureAnimation>>{std::nullopt, std::nullopt, TextureAnimation{16, 1, 0.125f, 0.25f}}));
}

TEST(GltfEditorExport, WithoutExtrasTextureAndAnimationComeBackByNameAndTheLossIsNamed)
{
    GltfDocument edited = gltfDocumentOf(animatedHull());
    dropExtrasAndImages(edited);
    // The editor's copies of names.
    for (GltfMaterial& material : edited.materials)
        material.name += ".001";
    const GltfRead read = readGltfBytes(gltfDocumentBytes(edited, true));
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.model.getTexture(TexDiffuse), "page-7.png");
    EXPECT_EQ(animationsOf(read.model.getMesh(0)).at(2), (TextureAnimation{16, 1, 0.125f, 0.25f}));
    // The 16 frames are rebuilt from the numbers: the last is seven frame widths right and
    // one frame height down.
    const Mesh& hull = read.model.getMesh(0);
    ASSERT_EQ(hull.textureArrayCount(), 16u);
    const std::uint16_t corner = hull.getIndices()[2].a;
    EXPECT_EQ(hull.getTextureArrays()[15][corner].u, hull.getTextureArrays()[0][corner].u + 7 * 0.125f);
    EXPECT_EQ(hull.getTextureArrays()[15][corner].v, hull.getTextureArrays()[0][corner].v + 0.25f);
    EXPECT_EQ(read.model.gameData().typeBits, 0u);
    EXPECT_EQ(read.output, kNoGameDataWarning);
}

// Without texture animation or connectors, the model's root still shows where the file came
// from; a file made elsewhere gets no such warning.
TEST(GltfEditorExport, ThePlainestModelStillSaysItsGameDataWasLeftBehind)
{
    KXM plain;
    plain.addMesh(makeTriangle("1"));
    plain.setTexture(TexDiffuse, "page-1.png");
    plain.gameData().events = {{1, "fire.pie"}};
    GltfDocument edited = gltfDocumentOf(plain);
    dropExtrasAndImages(edited);
    for (GltfNode& node : edited.nodes) {
        if (node.name == kGltfModelRootName)
            node.name += ".001";
    }
    const GltfRead read = readGltfBytes(gltfDocumentBytes(edited, true));
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.output, kNoGameDataWarning);

    for (GltfNode& node : edited.nodes)
        node.name = node.mesh < 0 ? "Empty" : node.name;
    const GltfRead elsewhere = readGltfBytes(gltfDocumentBytes(edited, true));
    ASSERT_TRUE(elsewhere.ok) << elsewhere.errors;
    EXPECT_EQ(elsewhere.output, "");
}

TEST(GltfEditorExport, AMaterialNameIsThePageOnlyWhenItIsAFileName)
{
    const struct {
        const char* material;
        const char* texture;
    } cases[] = {
        {"page-7.png.001", "page-7.png"},
        {"", ""},
        // An editor's own names, which no PIE file may hold as a page.
        {"Red Paint", ""},
        {"Material.001", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.material);
        GltfDocument edited = gltfDocumentOf(animatedHull());
        dropExtrasAndImages(edited);
        edited.materials.at(0).name = c.material;
        const GltfRead read = readGltfBytes(gltfDocumentBytes(edited, true));
        ASSERT_TRUE(read.ok) << read.errors;
        EXPECT_EQ(read.model.getTexture(TexDiffuse), c.texture);
        const bool saysSo = read.output.find("no material names a texture: the model has no Diffuse texture name") !=
                            std::string::npos;
        EXPECT_EQ(saysSo, std::string(c.texture).empty()) << read.output;
        std::string pie;
        std::string problem;
        EXPECT_TRUE(serializeModel(ModelFileType::Pie, read.model, pie, problem)) << problem;
    }
}

TEST(GltfEditorExport, ConnectorsAreOrderedByLevelAndNumberThroughCopyNumbers)
{
    GltfDocument edited = gltfDocumentOf(animatedHull());
    // Names as an editor's copies have them: the last number replaced by a copy number in the
    // order the copies were made, which here is not the order of the nodes.
    std::vector<int> connectors;
    for (std::size_t n = 0; n < edited.nodes.size(); ++n) {
        if (edited.nodes[n].name.rfind("connector", 0) == 0)
            connectors.push_back(static_cast<int>(n));
    }
    ASSERT_EQ(connectors.size(), 3u);
    edited.nodes[connectors[0]].name = "connector.1.002";
    edited.nodes[connectors[1]].name = "connector.1.001";
    edited.nodes[connectors[2]].name = "connector.2.0";
    const GltfRead read = readGltfBytes(gltfDocumentBytes(edited, true));
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.model.getMesh(0).getConnectors(), (std::vector<KXMConnector>{{2, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(read.model.getMesh(1).getConnectors(), (std::vector<KXMConnector>{{3, 0, 0}}));
}

TEST(GltfEditorExport, FlagsReadAsOneAndZeroAndWholeNumbersAsFloats)
{
    KXM model = animatedHull();
    Mesh empty;
    empty.setName("3");
    model.addMesh(empty);
    model.getMesh(0).setTeamColours(true);
    GltfDocument edited = gltfDocumentOf(model);
    for (GltfNode& node : edited.nodes) {
        if (node.extras.member("emptyMesh"))
            node.extras.set("emptyMesh", GltfValue::ofNumber(1));
        if (node.extras.member("pieTypeBits"))
            node.extras.set("pieTypeBits", GltfValue::ofNumber(66048.0));
    }
    edited.meshes.at(0).extras.set("teamColours", GltfValue::ofNumber(1));
    const GltfRead read = readGltfBytes(gltfDocumentBytes(edited, true));
    ASSERT_TRUE(read.ok) << read.errors;
    ASSERT_EQ(read.model.meshCount(), 3);
    EXPECT_EQ(read.model.getMesh(2).faceCount(), 0u);
    EXPECT_TRUE(read.model.getMesh(0).teamColours());
    EXPECT_EQ(read.model.gameData().typeBits, 0x10200u);

    edited.nodes.back().extras.set("emptyMesh", GltfValue::ofNumber(2));
    const GltfRead refused = readGltfBytes(gltfDocumentBytes(edited, true));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errors, "node " + std::to_string(edited.nodes.size() - 1) +
                                  ": the extras \"emptyMesh\" are not true or false");
}
