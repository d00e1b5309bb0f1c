// Editing texture animations: the numbers land on the chosen triangles, every frame is
// unrolled as the PIE reader unrolls it (so a save and a read give the same corners back), a
// vertex shared with a triangle that animates otherwise is split, only the chosen mesh changes
// and the change puts it back, and a refused edit leaves the model untouched.

#include "edits/textureanimationedits.h"
#include "modelbuilders.h"
#include "modelbytes.h"
#include "pie/pielevelmesh.h"
#include "pie/piemodel.h"

#include <gtest/gtest.h>

#include <sstream>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Numbers = std::optional<TextureAnimation>;
using Edit = std::function<EditResult(KXM&)>;

const TextureAnimation kFour{4, 2, 0.25f, 0.25f};
const TextureAnimation kTwo{2, 1, 0.5f, 0.125f};

// Two quads side by side, sharing the edge of vertices 1 and 4: triangles 0 and 1 the left
// quad, 2 and 3 the right one, all mapped inside the page's upper left eighth.
Mesh twoQuads()
{
    Mesh mesh = makeMesh("body", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                         {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}});
    Mesh mapped;
    mapped.setName(mesh.getName());
    for (const Vertex<float>& v : mesh.getVertices())
        mapped.addVertex(v);
    for (const TriangleIndices& t : mesh.getIndices())
        mapped.addTriangle(t);
    mapped.addTextureArray({{0.0f, 0.0f}, {0.05f, 0.0f}, {0.1f, 0.0f}, {0.0f, 0.1f}, {0.05f, 0.1f}, {0.1f, 0.1f}});
    mapped.addConnector({1, 2, 3});
    mapped.updateBounds();
    return mapped;
}

// The two quads as mesh 1 of a model, behind a triangle that no edit may touch.
KXM modelOf(const Mesh& mesh)
{
    KXM model;
    model.addMesh(makeTriangle("bystander"));
    model.addMesh(mesh);
    return model;
}

KXM quadsModel()
{
    return modelOf(twoQuads());
}

KXM withFourOnLeft()
{
    KXM model = quadsModel();
    const EditResult made = makeTextureAnimation(model, 1, {0, 1}, kFour);
    EXPECT_TRUE(made.isDone()) << made.error;
    return model;
}

// The corner's coordinate in a set.
UV<float> cornerUv(const Mesh& mesh, int triangle, int corner, int set)
{
    const TriangleIndices& t = mesh.getIndices()[static_cast<std::size_t>(triangle)];
    const std::uint16_t vertex = corner == 0 ? t.a : corner == 1 ? t.b : t.c;
    return mesh.getTextureArrays()[static_cast<std::size_t>(set)][vertex];
}

struct EditCase {
    std::string what;
    std::function<KXM()> start;
    Edit edit;
    std::string name;
    std::vector<Numbers> numbers;  // per triangle after the edit; empty: none animated
    std::size_t sets;
};

TEST(TextureAnimations, EditsGiveTheTrianglesTheirNumbersAndUnrollTheFrames)
{
    const EditCase cases[] = {
        {"make from two triangles", quadsModel, [](KXM& m) { return makeTextureAnimation(m, 1, {0, 1}, kFour); },
         "New Texture Animation", {kFour, kFour, std::nullopt, std::nullopt}, 4},
        {"make a second one beside", withFourOnLeft, [](KXM& m) { return makeTextureAnimation(m, 1, {3}, kTwo); },
         "New Texture Animation", {kFour, kFour, std::nullopt, kTwo}, 4},
        {"make with the numbers of one joins it", withFourOnLeft,
         [](KXM& m) { return makeTextureAnimation(m, 1, {2}, kFour); }, "New Texture Animation",
         {kFour, kFour, kFour, std::nullopt}, 4},
        {"add to an animation", withFourOnLeft, [](KXM& m) { return addToTextureAnimation(m, 1, 0, {3, 2}); },
         "Add to Texture Animation", {kFour, kFour, kFour, kFour}, 4},
        {"take one out", withFourOnLeft, [](KXM& m) { return takeOutOfTextureAnimation(m, 1, {1, 2}); },
         "Take out of Texture Animation", {kFour, std::nullopt, std::nullopt, std::nullopt}, 4},
        {"take every one out leaves one set", withFourOnLeft,
         [](KXM& m) { return takeOutOfTextureAnimation(m, 1, {0, 1}); }, "Take out of Texture Animation", {}, 1},
        {"remove an animation", withFourOnLeft, [](KXM& m) { return removeTextureAnimation(m, 1, 0); },
         "Remove Texture Animation", {}, 1},
        {"change the numbers", withFourOnLeft, [](KXM& m) { return changeTextureAnimation(m, 1, 0, kTwo); },
         "Change Texture Animation", {kTwo, kTwo, std::nullopt, std::nullopt}, 2},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        KXM model = c.start();
        const KXM started = model;
        const Mesh before = model.getMesh(1);
        const EditResult result = c.edit(model);
        ASSERT_TRUE(result.isDone()) << result.error;
        EXPECT_EQ(result.change.name, c.name);
        EXPECT_TRUE(result.warnings.empty());
        EXPECT_EQ(cornersOf(model.getMesh(0)), cornersOf(started.getMesh(0)));
        const Mesh mesh = model.getMesh(1);
        EXPECT_EQ(mesh.gameData().triangleAnimations, c.numbers);
        ASSERT_EQ(mesh.textureArrayCount(), c.sets);
        std::string loadProblem;
        EXPECT_TRUE(Mesh(mesh).prepareAfterLoad(loadProblem)) << loadProblem;

        // Every corner keeps its position and frame-0 coordinate; an animated corner shows
        // frame s mod its frames in set s, frames lying side by side; a still one repeats.
        ASSERT_EQ(mesh.faceCount(), before.faceCount());
        for (int t = 0; t < static_cast<int>(mesh.faceCount()); ++t) {
            const Numbers& numbers = c.numbers.empty() ? Numbers{} : c.numbers[static_cast<std::size_t>(t)];
            for (int corner = 0; corner < 3; ++corner) {
                const UV<float> start = cornerUv(before, t, corner, 0);
                for (int set = 0; set < static_cast<int>(c.sets); ++set) {
                    const UV<float> at = cornerUv(mesh, t, corner, set);
                    const float du = numbers ? static_cast<float>(set % numbers->frames) * numbers->frameWidth : 0.0f;
                    EXPECT_FLOAT_EQ(at.u, start.u + du) << "triangle " << t << " corner " << corner << " set " << set;
                    EXPECT_FLOAT_EQ(at.v, start.v) << "triangle " << t << " corner " << corner << " set " << set;
                }
            }
        }
        EXPECT_EQ(mesh.getConnectors().size(), 1u);
        EXPECT_EQ(mesh.getName(), "body");

        // A PIE level keeps the numbers and the first set only; read back, it unrolls the same.
        const Mesh reread = pieLevelMesh(mesh.toPie3Level(), 1);
        EXPECT_EQ(cornersOf(reread), cornersOf(mesh));
        EXPECT_EQ(reread.gameData().triangleAnimations, c.numbers);

        // glTF keeps them too: a material per animation, the numbers in its name.
        std::string glb;
        std::string problem;
        ASSERT_TRUE(serializeModel(ModelFileType::Glb, model, glb, problem)) << problem;
        std::istringstream glbIn(glb);
        KXM fromGlb;
        LoadReport report;
        ASSERT_TRUE(readModel(ModelFileType::Glb, glbIn, fromGlb, report)) << report.error.text;
        ASSERT_EQ(fromGlb.meshCount(), 2);
        EXPECT_EQ(fromGlb.getMesh(1).gameData().triangleAnimations, c.numbers);
        EXPECT_EQ(fromGlb.getMesh(1).textureArrayCount(), c.sets);

        // The change is the one undo step: it puts the model back, and what it replaced
        // puts the edit forward again.
        const ModelChange redo = revertChange(model, result.change);
        EXPECT_EQ(writeKxm(model), writeKxm(started));
        EXPECT_EQ(model.getMesh(1).gameData().triangleAnimations, started.getMesh(1).gameData().triangleAnimations);
        revertChange(model, redo);
        EXPECT_EQ(cornersOf(model.getMesh(1)), cornersOf(mesh));
    }
}

TEST(TextureAnimations, AVertexSharedWithATriangleThatAnimatesOtherwiseIsSplit)
{
    const Mesh mesh = withFourOnLeft().getMesh(1);
    // Vertices 0 and 4 are shared by triangles 0 and 1 (animated) and, for 4, by triangles
    // 2 and 3 (still): the still ones get a copy of vertex 4 and of vertex 1.
    EXPECT_EQ(mesh.vertexCount(), 8u);
    const auto& t = mesh.getIndices();
    EXPECT_NE(t[0].b, t[2].a);
    EXPECT_NE(t[0].c, t[3].c);
    EXPECT_EQ(t[2].a, t[3].a);
    EXPECT_EQ(mesh.getVertices()[t[0].b], mesh.getVertices()[t[2].a]);
}

TEST(TextureAnimations, AnimationsAreListedByTheirFirstTriangle)
{
    KXM model = quadsModel();
    ASSERT_TRUE(makeTextureAnimation(model, 1, {3, 1}, kTwo).isDone());
    ASSERT_TRUE(makeTextureAnimation(model, 1, {2}, kFour).isDone());
    const std::vector<MeshTextureAnimation> animations = textureAnimationsOf(model.getMesh(1));
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0].numbers, kTwo);
    EXPECT_EQ(animations[0].triangles, (std::vector<int>{1, 3}));
    EXPECT_EQ(animations[1].numbers, kFour);
    EXPECT_EQ(animations[1].triangles, (std::vector<int>{2}));
    EXPECT_TRUE(textureAnimationsOf(twoQuads()).empty());
}

struct RefusalCase {
    std::string what;
    std::function<KXM()> start;
    Edit edit;
    std::string reason;
};

TEST(TextureAnimations, RefusedEditsSayWhyAndLeaveTheMesh)
{
    const auto withUnnumberedFrames = [] {
        Mesh mesh = twoQuads();
        mesh.addTextureArray(mesh.getTextureArrays().front());
        return modelOf(mesh);
    };
    const std::string frameTooLarge =
        "a frame is at most the page's size: its width and height are fractions of the page from 0 to 1";
    const RefusalCase cases[] = {
        {"no triangles", quadsModel, [](KXM& m) { return makeTextureAnimation(m, 1, {}, kFour); },
         "no triangles are selected"},
        {"a triangle past the last", quadsModel, [](KXM& m) { return makeTextureAnimation(m, 1, {1, 4}, kFour); },
         "the mesh has no triangle 4: it has 4"},
        {"a mesh past the last", quadsModel, [](KXM& m) { return takeOutOfTextureAnimation(m, 2, {0}); },
         "the model has no level 3: it has levels 1 to 2"},
        {"no frames", quadsModel, [](KXM& m) { return makeTextureAnimation(m, 1, {0}, {0, 1, 0.25f, 0.25f}); },
         "a texture animation has 1 to 256 frames, not 0"},
        {"more frames than a PIE file holds", quadsModel,
         [](KXM& m) { return makeTextureAnimation(m, 1, {0}, {257, 1, 0.25f, 0.25f}); },
         "a texture animation has 1 to 256 frames, not 257"},
        {"a frame wider than the page", withFourOnLeft,
         [](KXM& m) { return changeTextureAnimation(m, 1, 0, {4, 1, 1.5f, 0.25f}); }, frameTooLarge},
        {"a frame height that is no number", quadsModel,
         [](KXM& m) { return makeTextureAnimation(m, 1, {0}, {4, 1, 0.25f, std::nanf("")}); }, frameTooLarge},
        {"an animation the mesh lacks", withFourOnLeft, [](KXM& m) { return addToTextureAnimation(m, 1, 1, {2}); },
         "the mesh has no texture animation 2: it has 1"},
        {"removing from a mesh without any", quadsModel, [](KXM& m) { return removeTextureAnimation(m, 1, 0); },
         "the mesh has no texture animation 1: it has 0"},
        {"frames without numbers", withUnnumberedFrames, [](KXM& m) { return makeTextureAnimation(m, 1, {0}, kFour); },
         "the mesh's texture frames carry no animation numbers, and would be lost"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        KXM model = c.start();
        const KXM before = model;
        const EditResult result = c.edit(model);
        EXPECT_FALSE(result.isDone());
        EXPECT_EQ(result.error, c.reason);
        EXPECT_TRUE(result.change.isEmpty());
        EXPECT_EQ(cornersOf(model.getMesh(1)), cornersOf(before.getMesh(1)));
        EXPECT_EQ(model.getMesh(1).gameData().triangleAnimations, before.getMesh(1).gameData().triangleAnimations);
    }
}

} // namespace
