/*
 * Computes a new triangle selection from the current one after a click, a box or a change of the
 * model. The inputs are left untouched and the caller stores the result. Results built from
 * several triangles pass through normalised, which keeps the order and uniqueness that the binary
 * searches here depend on.
 */
#include "triangleselection.h"

#include <algorithm>

namespace {

TriangleSelection normalised(int mesh, std::vector<int> triangles)
{
    std::sort(triangles.begin(), triangles.end());
    triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());
    // The mesh number is dropped with the last triangle, so empty selections compare equal
    // whatever mesh they came from.
    if (triangles.empty())
        return {};
    return {mesh, std::move(triangles)};
}

} // namespace

bool TriangleSelection::contains(int meshIndex, int triangle) const
{
    return meshIndex == mesh && std::binary_search(triangles.begin(), triangles.end(), triangle);
}

TriangleSelection clickedSelection(const TriangleSelection& current, int mesh, int triangle, bool isToggling)
{
    const bool isOnTriangle = mesh >= 0 && triangle >= 0;
    // An empty selection has mesh -1, so a toggling click on a triangle then also starts a new
    // selection here.
    if (!isToggling || (isOnTriangle && mesh != current.mesh))
        return isOnTriangle ? TriangleSelection{mesh, {triangle}} : TriangleSelection{};
    if (!isOnTriangle)
        return current;
    std::vector<int> triangles = current.triangles;
    // lower_bound finds either the triangle itself or the place where it belongs: with {2, 5, 9},
    // toggling 5 gives {2, 9} and toggling 6 gives {2, 5, 6, 9}.
    const auto at = std::lower_bound(triangles.begin(), triangles.end(), triangle);
    if (at != triangles.end() && *at == triangle)
        triangles.erase(at);
    else
        triangles.insert(at, triangle);
    return normalised(mesh, std::move(triangles));
}

TriangleSelection boxedSelection(const TriangleSelection& current, int mesh, const std::vector<int>& triangles,
                                 bool isAdding)
{
    // Joined triangles may repeat and stand out of order until normalised sorts them. When adding,
    // a box with triangles of another mesh replaces the selection, while an empty one leaves it as
    // it was.
    std::vector<int> chosen = triangles;
    if (isAdding && mesh == current.mesh)
        chosen.insert(chosen.end(), current.triangles.begin(), current.triangles.end());
    else if (isAdding && chosen.empty())
        return current;
    return normalised(mesh, std::move(chosen));
}

TriangleSelection keptSelection(const TriangleSelection& selection, const KXM& model)
{
    // Tested before getMesh, so that a mesh number of -1 or past the end is never looked up.
    if (selection.mesh < 0 || selection.mesh >= model.meshCount())
        return {};
    const auto count = static_cast<int>(model.getMesh(selection.mesh).faceCount());
    std::vector<int> kept;
    for (const int triangle : selection.triangles)
        if (triangle >= 0 && triangle < count)
            kept.push_back(triangle);
    return normalised(selection.mesh, std::move(kept));
}
