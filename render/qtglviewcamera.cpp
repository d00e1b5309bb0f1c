#include "qtglview.h"

#include <cmath>

namespace {

constexpr qreal kEmptySceneRadius = 3.0;
// The grid shows 3 x 3 cells, so a cell of a third of the radius spans about the scene.
constexpr qreal kGridCellsPerRadius = 3.0;
// The sphere around the scene touches the view's border; this much more keeps a margin.
constexpr qreal kFramingMargin = 1.25;

struct Direction {
    qglviewer::Vec view;
    qglviewer::Vec up;
};

Direction directionOf(QtGLView::ViewPoint viewPoint)
{
    switch (viewPoint) {
    case QtGLView::ViewPoint::Front:
        return {{0.0, 0.0, 1.0}, {0.0, 1.0, 0.0}};
    case QtGLView::ViewPoint::Side:
        return {{-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    case QtGLView::ViewPoint::Top:
        return {{0.0, -1.0, 0.0}, {0.0, 0.0, 1.0}};
    case QtGLView::ViewPoint::Start:
        break;
    }
    return {{-0.5, -2.12, 2.12}, {0.0, 1.0, 0.0}};
}

} // namespace

qglviewer::Vec QtGLView::startViewDirection()
{
    return directionOf(ViewPoint::Start).view;
}

void QtGLView::setSceneBox(const qglviewer::Vec& min, const qglviewer::Vec& max)
{
    m_gridCellSize = placeScene(*camera(), min, max);
}

float QtGLView::placeScene(qglviewer::Camera& camera, const qglviewer::Vec& min, const qglviewer::Vec& max)
{
    camera.setSceneBoundingBox(min, max);
    // A point (or a flat box seen edge on) still needs a scene of some size to be framed.
    const qreal radius = camera.sceneRadius() > 0.0 ? camera.sceneRadius() : kEmptySceneRadius;
    if (!(camera.sceneRadius() > 0.0))
        camera.setSceneRadius(radius);
    return static_cast<float>(std::exp2(std::round(std::log2(radius / kGridCellsPerRadius))));
}

void QtGLView::resetScene()
{
    setSceneCenter(qglviewer::Vec(0.0, 0.0, 0.0));
    setSceneRadius(kEmptySceneRadius);
    m_gridCellSize = 1.0f;
}

void QtGLView::showSceneFrom(ViewPoint viewPoint)
{
    aimCamera(*camera(), viewPoint);
}

void QtGLView::aimCamera(qglviewer::Camera& camera, ViewPoint viewPoint)
{
    const Direction direction = directionOf(viewPoint);
    // The camera looks down its own -z axis with its y axis up (the part of up across the
    // view direction).
    const qglviewer::Vec z = -direction.view.unit();
    const qglviewer::Vec y = (direction.up - z * (direction.up * z)).unit();
    qglviewer::Quaternion orientation;
    orientation.setFromRotatedBasis(y ^ z, y, z);
    camera.setOrientation(orientation);
    camera.fitSphere(camera.sceneCenter(), kFramingMargin * camera.sceneRadius());
}
