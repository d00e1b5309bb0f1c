/*
 * Draws a mesh's texture-coordinate triangles onto an image and finds the triangle under a point.
 * Both tasks get their polygons from cornersOf, which gives an empty one when an index lies
 * outside the set, so such a triangle is neither drawn nor hit. Drawing scales the coordinates to
 * the picture's pixels, while the hit test keeps a scale of 1 and compares in u and v directly.
 */
#include "uvlayout.h"

#include <QPainter>
#include <QPolygonF>

namespace {

// The triangle's corners in the set, or an empty polygon when an index lies outside it.
QPolygonF cornersOf(const Mesh::TextureArray& uvs, const TriangleIndices& triangle, qreal width, qreal height)
{
    QPolygonF corners;
    for (const std::uint16_t index : {triangle.a, triangle.b, triangle.c}) {
        if (index >= uvs.size())
            return {};
        // On a 256 by 128 picture, u 0.5 and v 0.25 give the point (128, 32).
        corners << QPointF(uvs[index].u * width, uvs[index].v * height);
    }
    return corners;
}

void drawSet(QPainter& painter, const Mesh& mesh, int set, const QColor& colour, qreal width, qreal height)
{
    painter.setPen(QPen(colour, 1.0));
    painter.setBrush(Qt::NoBrush);
    const Mesh::TextureArray& uvs = mesh.getTextureArrays()[static_cast<std::size_t>(set)];
    for (const TriangleIndices& triangle : mesh.getIndices()) {
        const QPolygonF corners = cornersOf(uvs, triangle, width, height);
        if (!corners.isEmpty())
            painter.drawPolygon(corners);
    }
}

} // namespace

void drawUvLayout(QImage& picture, const Mesh& mesh, int shownSet, int highlightedTriangle)
{
    const int sets = static_cast<int>(mesh.textureArrayCount());
    const qreal width = picture.width();
    const qreal height = picture.height();
    QPainter painter(&picture);
    // The lines are a map to paint by: sharp, one pixel wide, on the page's own pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // With a shownSet outside the range, such as -1, this loop draws every set in the frame colour
    // and the function then ends.
    for (int set = 0; set < sets; ++set)
        if (set != shownSet)
            drawSet(painter, mesh, set, kFrameColour, width, height);
    if (shownSet < 0 || shownSet >= sets)
        return;
    // The shown set lies over the other frames.
    drawSet(painter, mesh, shownSet, kShownSetColour, width, height);
    const auto& triangles = mesh.getIndices();
    if (highlightedTriangle < 0 || static_cast<std::size_t>(highlightedTriangle) >= triangles.size())
        return;
    const QPolygonF corners = cornersOf(mesh.getTextureArrays()[static_cast<std::size_t>(shownSet)],
                                        triangles[static_cast<std::size_t>(highlightedTriangle)], width, height);
    painter.setPen(QPen(kShownSetColour, 1.0));
    painter.setBrush(kHighlightColour);
    // If an index of this triangle lies outside the set, the polygon is empty and nothing is
    // filled.
    painter.drawPolygon(corners);
}

int uvTriangleAt(const Mesh& mesh, int set, float u, float v)
{
    if (set < 0 || static_cast<std::size_t>(set) >= mesh.textureArrayCount())
        return -1;
    const Mesh::TextureArray& uvs = mesh.getTextureArrays()[static_cast<std::size_t>(set)];
    const auto& triangles = mesh.getIndices();
    // Searched from the end: if triangles 2 and 5 both hold the point, 5 is returned. Coordinates
    // are not wrapped, so u 1.25 hits only a triangle that itself reaches past 1.
    for (int i = static_cast<int>(triangles.size()) - 1; i >= 0; --i) {
        const QPolygonF corners = cornersOf(uvs, triangles[static_cast<std::size_t>(i)], 1.0, 1.0);
        if (!corners.isEmpty() && corners.containsPoint(QPointF(u, v), Qt::OddEvenFill))
            return i;
    }
    return -1;
}
