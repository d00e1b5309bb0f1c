#pragma once

#include "kxm.h"

#include <vector>

// The triangles the user picked, all of one mesh: the texture-animation and level edits act on
// them. Triangles are numbered from 0 in their mesh, kept in increasing order without repeats;
// a selection without triangles names no mesh (mesh -1).
struct TriangleSelection {
    int mesh = -1;
    std::vector<int> triangles;

    bool isEmpty() const { return triangles.empty(); }
    bool contains(int meshIndex, int triangle) const;
    bool operator==(const TriangleSelection& other) const
    {
        return mesh == other.mesh && triangles == other.triangles;
    }
    bool operator!=(const TriangleSelection& other) const { return !(*this == other); }
};

// A click on a triangle (mesh and triangle -1: on nothing). A plain click selects only that
// triangle, or nothing; a toggling click (Shift) adds the triangle or takes it out, and a
// toggling click on nothing changes nothing. A triangle of another mesh starts a new selection
// in that mesh either way, as a selection holds one mesh.
TriangleSelection clickedSelection(const TriangleSelection& current, int mesh, int triangle, bool isToggling);

// A box drawn around triangles of one mesh: they become the selection, or, when adding (Shift)
// to a selection of the same mesh, join it.
TriangleSelection boxedSelection(const TriangleSelection& current, int mesh, const std::vector<int>& triangles,
                                 bool isAdding);

// What is left of the selection once the model changed: the triangles its mesh still has;
// nothing when the mesh is gone.
TriangleSelection keptSelection(const TriangleSelection& selection, const KXM& model);
