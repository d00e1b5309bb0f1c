#pragma once

#include "mesh.h"

#include <QColor>
#include <QImage>

// A mesh's texture-coordinate triangles over its page, as modders paint the page by them: u
// runs along the page's width and v down its height, as the page is uploaded. The set drawn
// now is in kShownSetColour, the other frames of a texture animation in kFrameColour, and one
// triangle of the shown set can be filled in kHighlightColour.
inline const QColor kShownSetColour{255, 214, 0};
inline const QColor kFrameColour{0, 200, 255};
inline const QColor kHighlightColour{255, 40, 40, 140};

// Draws the mesh's triangles onto the picture (the page, or a copy of it), scaled to the
// picture's size. A set or triangle index that names none is left out.
void drawUvLayout(QImage& picture, const Mesh& mesh, int shownSet, int highlightedTriangle = -1);

// The triangle of the set that holds the point (u, v); -1 when none does. Where triangles
// overlap, the last one drawn (the highest index) wins, as it is the one on top.
int uvTriangleAt(const Mesh& mesh, int set, float u, float v);
