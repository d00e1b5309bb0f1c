/*
 * Checks a single mesh: the rule for names, the edits of its geometry and the checks run after
 * loading. Vertices, connectors, triangle indices and stored bounds are separate data that an edit
 * has to keep in step, and the tests read them back one by one. Stored bounds are not always the
 * tight box of the vertices: clear leaves them, scale multiplies them, while updateBounds and the
 * mirrors bring them up to date. prepareAfterLoad either completes the mesh or returns false and
 * puts the cause into the string passed to it.
 */
#include "mesh.h"
#include "modelbuilders.h"
#include "names.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NameRule, AcceptsTheSixtySixCharactersAndTheEmptyName)
{
    EXPECT_TRUE(isValidName(""));
    // The count is 52 letters, 10 digits and the four signs dot, underscore, backslash and hyphen;
    // the doubled backslash is one character.
    EXPECT_TRUE(isValidName("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._\\-"));
}

TEST(NameRule, RejectsSpacesSlashesAndHighBytes)
{
    // The byte \xe9 is negative where char is signed, so a check of character ranges must not
    // depend on the sign.
    for (const std::string name : {"a b", "a/b", "tank\xe9", "tab\t", "page:1"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isValidName(name));
    }
}

TEST(Mesh, SetNameKeepsThePreviousNameWhenTheNewOneIsInvalid)
{
    Mesh mesh;
    mesh.setName("body");
    // A refused name leaves the earlier one in place instead of emptying it.
    mesh.setName("bad name");
    EXPECT_EQ(mesh.getName(), "body");
}

TEST(Mesh, ClearKeepsTheBounds)
{
    Mesh mesh = makeTriangle("t", 1.0f, 2.0f, 3.0f);
    mesh.setTeamColours(true);
    mesh.addConnector({1, 2, 3});
    mesh.clear();
    EXPECT_EQ(mesh.getName(), "");
    EXPECT_EQ(mesh.vertexCount(), 0u);
    EXPECT_EQ(mesh.textureArrayCount(), 0u);
    EXPECT_EQ(mesh.faceCount(), 0u);
    EXPECT_EQ(mesh.connectorCount(), 0u);
    EXPECT_FALSE(mesh.teamColours());
    // The bounds still describe the triangle that is gone, until updateBounds is called.
    EXPECT_EQ(mesh.getBoundsMin(), (Vertex<float>{1, 2, 3}));
    EXPECT_EQ(mesh.getBoundsMax(), (Vertex<float>{2, 3, 3}));
}

TEST(Mesh, UpdateBoundsWithoutVerticesGivesTheOrigin)
{
    // Starting away from the origin makes bounds left over from the triangle visible.
    Mesh mesh = makeTriangle("t", 5.0f, 5.0f, 5.0f);
    mesh.clear();
    mesh.updateBounds();
    EXPECT_EQ(mesh.getBoundsMin(), (Vertex<float>{0, 0, 0}));
    EXPECT_EQ(mesh.getBoundsMax(), (Vertex<float>{0, 0, 0}));
    EXPECT_EQ(mesh.boundsCentre(), (Vertex<float>{0, 0, 0}));
}

TEST(Mesh, NegativeScaleLeavesStoredMinimumAboveMaximum)
{
    Mesh mesh = makeMesh("m", {{1, 0, 0}, {3, 1, 0}, {1, 0, 2}}, {{0, 1, 2}});
    mesh.addConnector({2, 1, 1});
    // The factor is applied to the stored bounds themselves: 1 and 3 become -1 and -3, so minimum
    // and maximum are no longer in order. The centre is half their sum, -2, and does not depend on
    // that order.
    mesh.scale(-1.0f, 1.0f, 1.0f);
    EXPECT_EQ(mesh.getBoundsMin().x, -1.0f);
    EXPECT_EQ(mesh.getBoundsMax().x, -3.0f);
    EXPECT_EQ(mesh.boundsCentre().x, -2.0f);
    EXPECT_EQ(mesh.getVertices()[1], (Vertex<float>{-3, 1, 0}));
    EXPECT_EQ(mesh.getConnectors()[0], (KXMConnector{-2, 1, 1}));
    // Scaling leaves the winding alone even for a negative factor; a caller that wants the faces
    // turned back calls reverseWindings.
    EXPECT_EQ(mesh.getIndices()[0], (TriangleIndices{0, 1, 2}));
}

TEST(Mesh, ReverseWindingsSwapsSecondAndThirdIndexAndTwiceRestores)
{
    Mesh mesh = makeMesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
    // The first index stays, so each triangle keeps its starting corner: (1, 3, 2) becomes (1, 2,
    // 3).
    mesh.reverseWindings();
    EXPECT_EQ(mesh.getIndices()[0], (TriangleIndices{0, 2, 1}));
    EXPECT_EQ(mesh.getIndices()[1], (TriangleIndices{1, 2, 3}));
    mesh.reverseWindings();
    EXPECT_EQ(mesh.getIndices()[0], (TriangleIndices{0, 1, 2}));
    EXPECT_EQ(mesh.getIndices()[1], (TriangleIndices{1, 3, 2}));
}

TEST(Mesh, MirrorAboutReflectsOneAxisReversesWindingsAndRefreshesBounds)
{
    struct Case {
        int axis;
        Vertex<float> expectedFirst;
    };
    // Axis 7 is not x or y, so it mirrors z.
    for (const Case& c : {Case{0, {3, 2, 3}}, Case{1, {1, 0, 3}}, Case{2, {1, 2, -1}}, Case{7, {1, 2, -1}}}) {
        SCOPED_TRACE(c.axis);
        Mesh mesh = makeMesh("m", {{1, 2, 3}, {2, 2, 3}, {1, 3, 3}}, {{0, 1, 2}});
        mesh.addConnector({1, 2, 3});
        // On the chosen axis a coordinate c becomes 2 * p - c: x gives 4 - 1 = 3, y gives 2 - 2 =
        // 0, z gives 2 - 3 = -1. The other two stay. The connector starts on the first vertex, so
        // both must land on the same point.
        mesh.mirrorAbout({2, 1, 1}, c.axis);
        EXPECT_EQ(mesh.getVertices()[0], c.expectedFirst);
        EXPECT_EQ(mesh.getConnectors()[0], (KXMConnector{c.expectedFirst.x, c.expectedFirst.y, c.expectedFirst.z}));
        EXPECT_EQ(mesh.getIndices()[0], (TriangleIndices{0, 2, 1}));
        // Recomputing the bounds on a copy shows whether the mirror had already refreshed them,
        // without hiding a stale value in the mesh itself.
        Mesh fresh = mesh;
        fresh.updateBounds();
        EXPECT_EQ(mesh.getBoundsMin(), fresh.getBoundsMin());
        EXPECT_EQ(mesh.getBoundsMax(), fresh.getBoundsMax());
    }
}

TEST(Mesh, MirrorAboutCentreStaysWithinItsOwnBounds)
{
    Mesh mesh = makeMesh("m", {{0, 0, 0}, {4, 0, 0}, {1, 2, 0}}, {{0, 1, 2}});
    // The centre is x = 2, so x becomes 4 - x: 0 goes to 4 and 1 to 3, while the extent 0..4 maps
    // onto itself.
    mesh.mirrorAboutCentre(0);
    EXPECT_EQ(mesh.getVertices()[0].x, 4.0f);
    EXPECT_EQ(mesh.getVertices()[2].x, 3.0f);
    EXPECT_EQ(mesh.getBoundsMin().x, 0.0f);
    EXPECT_EQ(mesh.getBoundsMax().x, 4.0f);
}

TEST(Mesh, ValidityNeedsAValidNameAndIndicesBelowTheVertexCount)
{
    // An empty mesh is valid: the empty name is allowed and there is no index to be out of range.
    EXPECT_TRUE(Mesh().isValid());
    EXPECT_TRUE(makeTriangle("t").isValid());
    // Index 3 with three vertices is the smallest index that fails.
    EXPECT_FALSE(makeMesh("t", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3}}).isValid());
}

TEST(Mesh, CopiesAreDeep)
{
    Mesh original = makeTriangle("t");
    original.addConnector({1, 1, 1});
    Mesh copy = original;
    // Scaling changes vertices and connectors alike, so a copy that shared either list would
    // change with the original.
    original.scale(2, 2, 2);
    EXPECT_EQ(copy.getVertices()[1], (Vertex<float>{1, 0, 0}));
    EXPECT_EQ(copy.getConnectors()[0], (KXMConnector{1, 1, 1}));
}

TEST(MeshAfterLoad, FillsAMissingTextureSetWithZeros)
{
    Mesh mesh;
    mesh.addVertex({0, 0, 0});
    mesh.addVertex({1, 0, 0});
    std::string reason;
    // The mesh came without texture coordinates and gets one set with a zero pair per vertex, so
    // the set is as long as the vertex list.
    ASSERT_TRUE(mesh.prepareAfterLoad(reason));
    ASSERT_EQ(mesh.textureArrayCount(), 1u);
    EXPECT_EQ(mesh.getTextureArrays()[0], (Mesh::TextureArray{{0, 0}, {0, 0}}));
}

TEST(MeshAfterLoad, RejectsPositionsOfNoNumberIndicesPastTheVerticesAndShortTextureSets)
{
    Mesh badIndex = makeMesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 3}});
    std::string reason;
    EXPECT_FALSE(badIndex.prepareAfterLoad(reason));
    EXPECT_EQ(reason, "triangle 0 uses vertex 3 of 3");

    // NaN and the two infinities are tried separately, since a check for NaN alone would let the
    // infinities through.
    for (const float notFinite : {std::nanf(""), INFINITY, -INFINITY}) {
        Mesh lost = makeMesh("m", {{0, 0, 0}, {1, notFinite, 0}, {0, 1, 0}}, {{0, 1, 2}});
        EXPECT_FALSE(lost.prepareAfterLoad(reason));
        EXPECT_EQ(reason, "has vertex 1 at a position that is not a finite number");
    }

    Mesh shortSet = makeTriangle("m");
    // One entry for three vertices: a set that is present but too short is refused, not filled up
    // as a missing one is.
    shortSet.addTextureArray({{0, 0}});
    EXPECT_FALSE(shortSet.prepareAfterLoad(reason));
    EXPECT_EQ(reason, "texture-coordinate set 1 has 1 entries for 3 vertices");
}

TEST(MeshAfterLoad, RejectsTextureAnimationThatIsNotParallelToTheTriangles)
{
    Mesh mesh = makeMesh("m", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}});
    std::string reason;
    // None at all, or one entry per triangle, animated or not.
    ASSERT_TRUE(mesh.prepareAfterLoad(reason)) << reason;
    // The list runs parallel to the triangles, and nullopt holds the place of a triangle that is
    // not animated.
    mesh.gameData().triangleAnimations = {TextureAnimation{4, 10, 0.25f, 0.5f}, std::nullopt};
    ASSERT_TRUE(mesh.prepareAfterLoad(reason)) << reason;

    mesh.gameData().triangleAnimations.pop_back();
    EXPECT_FALSE(mesh.prepareAfterLoad(reason));
    EXPECT_EQ(reason, "has texture animation for 1 triangles of 2");
    // From one entry the list grows to three, the new ones empty. Even entries without animation
    // count, so a list that is too long fails like one that is too short.
    mesh.gameData().triangleAnimations.resize(3);
    EXPECT_FALSE(mesh.prepareAfterLoad(reason));
    EXPECT_EQ(reason, "has texture animation for 3 triangles of 2");
}
