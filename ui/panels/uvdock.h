#pragma once

#include "triangleselection.h"

#include <QDockWidget>
#include <QImage>
#include <QRectF>

#include <vector>

class QKXM;
class UvView;

// The selected mesh's texture-coordinate triangles over the diffuse page (every mesh's when
// all are selected): the set the view draws now in its own colour, the other frames of a
// texture animation in theirs, the selected triangles and the one under the mouse filled. A
// click picks a triangle (Shift: adds or takes it out), a box drawn with the left button
// picks what lies wholly inside it (Shift: adds it).
class UvDock : public QDockWidget {
    Q_OBJECT

public:
    UvDock(const QKXM* model, QWidget* parent);

    // The picture at the page's size, without the mouse's triangle; a null image without a
    // diffuse page.
    QImage layoutImage() const;

signals:
    // The mouse moved onto another triangle of the layout (-1, -1: none).
    void triangleHovered(int mesh, int triangle);
    // A click or a box asks for this selection.
    void selectionPicked(const TriangleSelection& selection);

public slots:
    // Fills the triangle, as the one under the mouse in the 3D view.
    void setHoveredTriangle(int mesh, int triangle);
    // Hatches the triangles of the texture animation chosen in its panel (mesh -1: none).
    void setAnimatedTriangles(int mesh, const std::vector<int>& triangles);
    // Reads the page and the meshes again: after every change of the model, the selection,
    // the textures or the clock.
    void showModel();
    // The page's file changed on disk.
    void pageChanged();

private:
    QImage picture(int hoveredTriangle) const;
    // The meshes drawn: the selected one, or every mesh.
    QList<int> shownMeshes() const;
    TriangleSelection boxSelection(const QRectF& box, bool isAdding) const;

    const QKXM* m_model;
    UvView* m_view;
    QImage m_page;
    QString m_pageFile;
    int m_animatedMesh = -1;
    std::vector<int> m_animatedTriangles;
};
