/*
 * Draws a mesh's texture-coordinate triangles over a picture and finds those at a point or inside
 * a box. Drawing and searching both take their triangles from cornersOf, which scales u and v by
 * the size it is given: the picture's for drawing, 1 by 1 for the searches, which therefore work
 * in page fractions. A triangle with an index outside the set comes back empty and is neither
 * drawn nor found.
 */
#include "uvlayout.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

// The triangle's corners in the set, or an empty polygon when an index lies outside it.
QPolygonF cornersOf(const Mesh::TextureArray& uvs, const TriangleIndices& triangle, qreal width, qreal height)
{
    QPolygonF corners;
    for (const std::uint16_t index : {triangle.a, triangle.b, triangle.c}) {
        if (index >= uvs.size())
            return {};
        // In a picture of 256 by 128 pixels, u = 0.5 and v = 0.25 give the point (128, 32).
        corners << QPointF(uvs[index].u * width, uvs[index].v * height);
    }
    return corners;
}

// The set number is not checked here; drawUvLayout passes only numbers below the mesh's count of
// sets.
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

void drawUvLayout(QImage& picture, const Mesh& mesh, int shownSet, const UvMarks& marks)
{
    const int sets = static_cast<int>(mesh.textureArrayCount());
    const qreal width = picture.width();
    const qreal height = picture.height();
    QPainter painter(&picture);
    // The lines are a map to paint by: sharp, one pixel wide, on the page's own pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int set = 0; set < sets; ++set)
        if (set != shownSet)
            drawSet(painter, mesh, set, kFrameColour, width, height);
    // Marks belong to the shown set, so without a valid one the work ends here; with shownSet = -1
    // the loop above has drawn all sets as frames.
    if (shownSet < 0 || shownSet >= sets)
        return;
    // The shown set lies over the other frames.
    drawSet(painter, mesh, shownSet, kShownSetColour, width, height);
    const Mesh::TextureArray& uvs = mesh.getTextureArrays()[static_cast<std::size_t>(shownSet)];
    const auto& triangles = mesh.getIndices();
    const auto fill = [&](const std::vector<int>& which, const QBrush& brush) {
        painter.setPen(QPen(kShownSetColour, 1.0));
        painter.setBrush(brush);
        for (const int triangle : which) {
            // With nothing under the mouse, hovered is -1 and reaches this loop like any other
            // index, so it has to be skipped here.
            if (triangle < 0 || static_cast<std::size_t>(triangle) >= triangles.size())
                continue;
            const QPolygonF corners = cornersOf(uvs, triangles[static_cast<std::size_t>(triangle)], width, height);
            if (!corners.isEmpty())
                painter.drawPolygon(corners);
        }
    };
    fill(marks.animated, QBrush(kAnimatedColour, Qt::BDiagPattern));
    fill(marks.selected, kSelectedColour);
    fill({marks.hovered}, kHighlightColour);
}

std::vector<int> uvTrianglesInside(const Mesh& mesh, int set, const QRectF& box)
{
    std::vector<int> inside;
    if (set < 0 || static_cast<std::size_t>(set) >= mesh.textureArrayCount())
        return inside;
    const Mesh::TextureArray& uvs = mesh.getTextureArrays()[static_cast<std::size_t>(set)];
    // A box dragged up or to the left has a negative size; normalizing swaps its edges, without
    // which no corner could pass the comparisons below.
    const QRectF within = box.normalized();
    const auto isInside = [&within](const QPointF& corner) {
        return corner.x() >= within.left() && corner.x() <= within.right() && corner.y() >= within.top()
               && corner.y() <= within.bottom();
    };
    const auto& triangles = mesh.getIndices();
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const QPolygonF corners = cornersOf(uvs, triangles[i], 1.0, 1.0);
        // The check for an empty polygon is needed because all_of is true for an empty range and
        // would report a triangle with a bad index as inside.
        if (!corners.isEmpty() && std::all_of(corners.begin(), corners.end(), isInside))
            inside.push_back(static_cast<int>(i));
    }
    return inside;
}

int uvTriangleAt(const Mesh& mesh, int set, float u, float v)
{
    if (set < 0 || static_cast<std::size_t>(set) >= mesh.textureArrayCount())
        return -1;
    const Mesh::TextureArray& uvs = mesh.getTextureArrays()[static_cast<std::size_t>(set)];
    const auto& triangles = mesh.getIndices();
    // Going down from the highest index makes the first hit the topmost triangle: when 4 and 9
    // both hold the point, 9 is returned. The index is signed so that the loop can end below 0,
    // and a mesh without triangles starts at -1 and skips it.
    for (int i = static_cast<int>(triangles.size()) - 1; i >= 0; --i) {
        const QPolygonF corners = cornersOf(uvs, triangles[static_cast<std::size_t>(i)], 1.0, 1.0);
        if (!corners.isEmpty() && corners.containsPoint(QPointF(u, v), Qt::OddEvenFill))
            return i;
    }
    return -1;
}
