#pragma once

#include "mesh.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <vector>

// A mesh's texture-coordinate triangles over its page, as modders paint the page by them: u
// runs along the page's width and v down its height, as the page is uploaded. The set drawn
// now is in kShownSetColour, the other frames of a texture animation in kFrameColour; triangles
// of the shown set can be marked (UvMarks).
inline const QColor kShownSetColour{255, 214, 0};
inline const QColor kFrameColour{0, 200, 255};
inline const QColor kHighlightColour{255, 40, 40, 140};
inline const QColor kSelectedColour{30, 110, 255, 130};
inline const QColor kAnimatedColour{255, 0, 220};

// What the layout picks out of the mesh's triangles, each drawn over the one before: the
// triangles of one texture animation hatched in kAnimatedColour, the selected ones filled in
// kSelectedColour, the one under the mouse filled in kHighlightColour.
struct UvMarks {
    int hovered = -1;
    std::vector<int> selected;
    std::vector<int> animated;
};

// Draws the mesh's triangles onto the picture (the page, or a copy of it), scaled to the
// picture's size. A set or triangle index that names none is left out.
void drawUvLayout(QImage& picture, const Mesh& mesh, int shownSet, const UvMarks& marks = {});

// The triangle of the set that holds the point (u, v); -1 when none does. Where triangles
// overlap, the last one drawn (the highest index) wins, as it is the one on top.
int uvTriangleAt(const Mesh& mesh, int set, float u, float v);

// The triangles of the set whose three corners lie in the box (u and v as page fractions),
// in increasing order.
std::vector<int> uvTrianglesInside(const Mesh& mesh, int set, const QRectF& box);
