/*
 * Checks the KXM model as a container of meshes, one or more materials and textures keyed by type,
 * and as the place where edits are handed on to the meshes. Most edit tests start from the same
 * three small triangles, apply one call and read the vertices, windings and stored bounds back
 * through getMesh. Scale and mirror take a mesh selector, and mirror also takes a code that picks
 * both the axis and the plane. Whole models are compared with describeDifference, where an empty
 * string means that nothing differs.
 */
#include "kxm.h"
#include "modelbuilders.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// First corners lie at x = 0, 10 and 20 and second corners one unit further, so an x value alone
// tells which mesh an edit reached.
KXM threeTriangles()
{
    KXM model;
    model.addMesh(makeTriangle("a", 0));
    model.addMesh(makeTriangle("b", 10));
    model.addMesh(makeTriangle("c", 20));
    return model;
}

} // namespace

TEST(Kxm, NewModelHasTheDefaultMaterialAndNoTextures)
{
    const KXM model;
    ASSERT_EQ(model.getMaterials().size(), 1u);
    const KXMMaterial& m = model.getMaterials()[0];
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.emission[i], 0.0f);
        EXPECT_EQ(m.ambient[i], 1.0f);
        EXPECT_EQ(m.diffuse[i], 1.0f);
        EXPECT_EQ(m.specular[i], 1.0f);
    }
    EXPECT_EQ(m.shininess, 10.0f);
    EXPECT_EQ(model.getTexture(TexDiffuse), "");
    EXPECT_TRUE(model.getTextures().empty());
}

TEST(Kxm, ClearKeepsTheMaterialAndAnEmptyTextureNameIsAnEntry)
{
    KXM model = threeTriangles();
    model.setTexture(TexDiffuse, "page-7.png");
    model.clear();
    EXPECT_EQ(model.meshCount(), 0);
    EXPECT_TRUE(model.getTextures().empty());
    EXPECT_EQ(model.getMaterials().size(), 1u);
    // An absent type also reads back as an empty name, so only the entry count can tell "set to
    // nothing" from "never set".
    model.setTexture(TexTCMask, "");
    EXPECT_EQ(model.getTextures().count(TexTCMask), 1u);
}

TEST(Kxm, TextureTypeNames)
{
    EXPECT_EQ(KXM::textureTypeName(TexDiffuse), "Diffuse");
    EXPECT_EQ(KXM::textureTypeName(TexTCMask), "TCMask");
    EXPECT_EQ(KXM::textureTypeName(TexNormalMap), "Normal map");
    EXPECT_EQ(KXM::textureTypeName(TexSpecularMap), "Specular map");
    EXPECT_EQ(KXM::textureTypeName(static_cast<kxm_texture_type_t>(4)), "Unknown!");
    EXPECT_EQ(KXM::textureTypeName(static_cast<kxm_texture_type_t>(-1)), "Unknown!");
}

TEST(Kxm, GetMeshOutOfRangeThrows)
{
    const KXM model = threeTriangles();
    // Index 3 equals the mesh count, the first position past the end.
    EXPECT_THROW(model.getMesh(3), std::out_of_range);
    EXPECT_THROW(model.getMesh(-1), std::out_of_range);
}

TEST(Kxm, MeshSelectorChoosesAllOneOrNone)
{
    struct Case {
        int selector;
        float expectedX[3]; // x of each mesh's second vertex after scale by 2
    };
    // A negative selector, here -7, scales every mesh; 1 scales only the middle one (11 becomes
    // 22). 3 and 5 lie past the last mesh and change nothing, where getMesh would throw.
    const Case cases[] = {{-7, {2, 22, 42}}, {1, {1, 22, 21}}, {5, {1, 11, 21}}, {3, {1, 11, 21}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        // Each case needs a new model, or the factors of earlier cases would multiply up.
        KXM model = threeTriangles();
        model.scale(2, 2, 2, c.selector);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(model.getMesh(i).getVertices()[1].x, c.expectedX[i]);
    }
}

TEST(Kxm, MirrorOfEveryMeshUsesOneCentreForAll)
{
    KXM model;
    model.addMesh(makeTriangle("left", 0));
    model.addMesh(makeTriangle("right", 10));
    // With centre 5.5 each x becomes 11 - x: the first mesh moves from 0..1 to 10..11, the second
    // from 10..11 to 0..1.
    model.mirror(0, -1);
    // The pair is mirrored as a whole about x = 5.5: the meshes swap sides, their distance kept.
    EXPECT_EQ(model.getMesh(0).getBoundsMin().x, 10.0f);
    EXPECT_EQ(model.getMesh(1).getBoundsMin().x, 0.0f);
    EXPECT_EQ(model.getMesh(0).getIndices()[0], (TriangleIndices{0, 2, 1}));
}

TEST(Kxm, MirrorOfOneMeshStaysWithinItsBounds)
{
    KXM model = threeTriangles();
    // Only mesh 1 turns, about its own centre 10.5, so x becomes 21 - x. The bounds come out as
    // before; the first corner going from 10 to 11 shows that the mirror took place.
    model.mirror(0, 1);
    EXPECT_EQ(model.getMesh(1).getBoundsMin().x, 10.0f);
    EXPECT_EQ(model.getMesh(1).getBoundsMax().x, 11.0f);
    EXPECT_EQ(model.getMesh(1).getVertices()[0].x, 11.0f);
    EXPECT_EQ(model.getMesh(0).getVertices()[0].x, 0.0f);
}

TEST(Kxm, MirrorThroughOriginNegatesReversesAndNegatesStoredBounds)
{
    KXM model = threeTriangles();
    model.getMesh(0).addConnector({3, 4, 5});
    // Code 3 negates x. The stored bounds are negated in place and not sorted again, so the
    // minimum (-10) ends up above the maximum (-11).
    model.mirror(3, -1);
    const Mesh& mesh = model.getMesh(1);
    EXPECT_EQ(mesh.getVertices()[1], (Vertex<float>{-11, 0, 0}));
    EXPECT_EQ(mesh.getIndices()[0], (TriangleIndices{0, 2, 1}));
    EXPECT_EQ(mesh.getBoundsMin().x, -10.0f);
    EXPECT_EQ(mesh.getBoundsMax().x, -11.0f);
    EXPECT_EQ(model.getMesh(0).getConnectors()[0], (KXMConnector{-3, 4, 5}));
}

TEST(Kxm, EachMirrorCodeMirrorsItsAxisThroughItsPlane)
{
    struct Case {
        int code;
        Vertex<float> expectedFirst;
    };
    // The mesh's first corner is (10, 20, 30) and its bounds centre (10.5, 20.5, 30.5).
    const Case cases[] = {{0, {11, 20, 30}}, {1, {10, 21, 30}}, {2, {10, 20, 31}},
                          {3, {-10, 20, 30}}, {4, {10, -20, 30}}, {5, {10, 20, -30}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        KXM model;
        model.addMesh(makeMesh("m", {{10, 20, 30}, {11, 20, 30}, {10, 21, 31}}, {{0, 1, 2}}));
        // Codes 0 to 2 mirror x, y or z about the bounds centre, for example 2 * 10.5 - 10 = 11;
        // codes 3 to 5 negate the same axes. One reflected axis turns a face inside out, so the
        // winding is reversed for each code.
        model.mirror(c.code, 0);
        EXPECT_EQ(model.getMesh(0).getVertices()[0], c.expectedFirst);
        EXPECT_EQ(model.getMesh(0).getIndices()[0], (TriangleIndices{0, 2, 1}));
    }
}

TEST(Kxm, MirrorWithAnUnknownCodeChangesNothing)
{
    KXM model = threeTriangles();
    const KXM before = model;
    // 6 and -1 are the neighbours of the valid codes 0 to 5. The whole model is compared, so a
    // winding reversed without a mirror would show too.
    model.mirror(6, 0);
    model.mirror(-1, 0);
    EXPECT_EQ(describeDifference(before, model), "");
}

TEST(Kxm, BoundsCentreIsTheMeanOfMeshCentres)
{
    // A model without meshes has no centres to average and answers with the origin.
    EXPECT_EQ(KXM().boundsCentre(), (Vertex<float>{0, 0, 0}));
    const KXM model = threeTriangles();
    EXPECT_EQ(model.boundsCentre(), (Vertex<float>{10.5f, 0.5f, 0}));
}

TEST(Kxm, RemoveMeshKeepsTheOrderAndIgnoresTheEndIndex)
{
    KXM model = threeTriangles();
    // An index equal to the count is ignored here, unlike in getMesh.
    model.removeMesh(3);
    EXPECT_EQ(model.meshCount(), 3);
    // Later meshes move down by one: "c" goes from index 2 to 1, so indices held from before a
    // removal no longer fit.
    model.removeMesh(1);
    ASSERT_EQ(model.meshCount(), 2);
    EXPECT_EQ(model.getMesh(0).getName(), "a");
    EXPECT_EQ(model.getMesh(1).getName(), "c");
}

TEST(Kxm, ValidityCoversTheDiffuseNameAndEveryMesh)
{
    KXM model = threeTriangles();
    EXPECT_TRUE(model.isValid());
    // setTexture stores a name with a space as it is, and isValid reports it afterwards;
    // Mesh::setName refuses such a name at once.
    model.setTexture(TexDiffuse, "page 7.png");
    EXPECT_FALSE(model.isValid());
    // With a valid name back in place, the next failure can come only from the added mesh, whose
    // triangle uses vertex 1 of a single vertex.
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeMesh("bad", {{0, 0, 0}}, {{0, 0, 1}}));
    EXPECT_FALSE(model.isValid());
}

TEST(Kxm, CopiesAreDeepAndSelfAssignmentKeepsTheModel)
{
    KXM model = threeTriangles();
    model.setTexture(TexDiffuse, "a.png");
    KXM copy = model;
    model.scale(3, 3, 3, -1);
    model.setTexture(TexDiffuse, "b.png");
    EXPECT_EQ(copy.getMesh(0).getVertices()[1].x, 1.0f);
    EXPECT_EQ(copy.getTexture(TexDiffuse), "a.png");
    const KXM before = copy;
    KXM& alias = copy;
    // Source and target are one object, so an assignment that emptied its target before copying
    // would lose the meshes.
    copy = alias;
    EXPECT_EQ(describeDifference(before, copy), "");
}
