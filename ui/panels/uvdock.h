#pragma once

#include <QDockWidget>
#include <QImage>

class QKXM;
class UvView;

// The selected mesh's texture-coordinate triangles over the diffuse page (every mesh's when
// all are selected): the set the view draws now in its own colour, the other frames of a
// texture animation in theirs, and the triangle under the mouse filled.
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

public slots:
    // Fills the triangle, as the one under the mouse in the 3D view.
    void setHoveredTriangle(int mesh, int triangle);
    // Reads the page and the meshes again: after every change of the model, the selection,
    // the textures or the clock.
    void showModel();
    // The page's file changed on disk.
    void pageChanged();

private:
    QImage picture(int hoveredTriangle) const;
    // The meshes drawn: the selected one, or every mesh.
    QList<int> shownMeshes() const;

    const QKXM* m_model;
    UvView* m_view;
    QImage m_page;
    QString m_pageFile;
};
