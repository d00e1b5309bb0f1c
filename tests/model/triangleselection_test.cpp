// Clicks and boxes on triangles: one mesh at a time, Shift toggles or adds, and what a changed
// model no longer has drops out.

#include "modelbuilders.h"
#include "triangleselection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One click: mesh and triangle say what was hit, both -1 when the click met nothing.
struct ClickCase {
    std::string what;
    TriangleSelection before;
    int mesh;
    int triangle;
    bool isToggling;
    TriangleSelection after;
};

TEST(TriangleSelection, ClicksSelectToggleAndStayInOneMesh)
{
    // Triangle numbers are listed in ascending order, and the expected results rely on it:
    // toggling 3 into {1, 4} has to give {1, 3, 4}, not {1, 4, 3}.
    const TriangleSelection twoOfFirst{0, {1, 4}};
    const ClickCase cases[] = {
        {"plain click selects only the triangle", twoOfFirst, 0, 2, false, {0, {2}}},
        {"plain click on a selected one keeps only it", twoOfFirst, 0, 4, false, {0, {4}}},
        {"plain click on nothing clears", twoOfFirst, -1, -1, false, {}},
        {"shift adds in order", twoOfFirst, 0, 3, true, {0, {1, 3, 4}}},
        {"shift takes a selected one out", twoOfFirst, 0, 1, true, {0, {4}}},
        {"shift on the last one leaves nothing, and no mesh", TriangleSelection{0, {4}}, 0, 4, true, {}},
        {"shift on nothing changes nothing", twoOfFirst, -1, -1, true, twoOfFirst},
        {"shift on another mesh starts there", twoOfFirst, 1, 0, true, {1, {0}}},
        {"plain click on another mesh starts there", twoOfFirst, 2, 5, false, {2, {5}}},
        {"shift on an empty selection starts one", {}, 0, 7, true, {0, {7}}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TriangleSelection after = clickedSelection(c.before, c.mesh, c.triangle, c.isToggling);
        // The mesh is compared as well, so a selection that loses its last triangle must also go
        // back to the mesh number of a default one.
        EXPECT_EQ(after.mesh, c.after.mesh);
        EXPECT_EQ(after.triangles, c.after.triangles);
    }
}

struct BoxCase {
    std::string what;
    TriangleSelection before;
    int mesh;
    // May come in any order and repeat triangles already selected; the result is sorted and holds
    // each once, so {6, 1} joined to {2, 6} gives {1, 2, 6}.
    std::vector<int> boxed;
    bool isAdding;
    TriangleSelection after;
};

TEST(TriangleSelection, BoxesReplaceOrJoin)
{
    const TriangleSelection current{0, {2, 6}};
    const BoxCase cases[] = {
        {"a box replaces", current, 0, {5, 3}, false, {0, {3, 5}}},
        {"shift joins, without repeats", current, 0, {6, 1}, true, {0, {1, 2, 6}}},
        {"an empty box clears", current, 0, {}, false, {}},
        {"an empty box with shift keeps", current, 0, {}, true, current},
        {"shift on another mesh's triangles starts there", current, 1, {0}, true, {1, {0}}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TriangleSelection after = boxedSelection(c.before, c.mesh, c.boxed, c.isAdding);
        EXPECT_EQ(after.mesh, c.after.mesh);
        EXPECT_EQ(after.triangles, c.after.triangles);
    }
}

TEST(TriangleSelection, ChangedModelKeepsOnlyWhatItStillHas)
{
    KXM model;
    // Two triangles, so 0 and 1 are the valid numbers in mesh 0; mesh 1 has only triangle 0.
    model.addMesh(makeMesh("two", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}));
    model.addMesh(makeTriangle("one"));

    EXPECT_EQ(keptSelection({0, {0, 1}}, model), (TriangleSelection{0, {0, 1}}));
    EXPECT_EQ(keptSelection({0, {1, 2, 3}}, model), (TriangleSelection{0, {1}}));
    // Triangle 1 is past the end of mesh 1, and with nothing left the mesh is dropped too.
    EXPECT_EQ(keptSelection({1, {1}}, model), TriangleSelection{});
    // The model has meshes 0 and 1, so a selection in mesh 2 is lost whole.
    EXPECT_EQ(keptSelection({2, {0}}, model), TriangleSelection{});

    EXPECT_TRUE(TriangleSelection({0, {0, 1}}).contains(0, 1));
    // The same triangle number in another mesh does not count.
    EXPECT_FALSE(TriangleSelection({0, {0, 1}}).contains(1, 1));
    // The list holds single triangles, not a range: 1 lies between 0 and 3 but is not selected.
    EXPECT_FALSE(TriangleSelection({0, {0, 3}}).contains(0, 1));
}

} // namespace
