/*
 * Tells a click from a camera turn by how far the mouse moved between press and release, seen
 * through an event filter on the viewer. A click becomes a line from the camera into the scene,
 * the drawing names the triangle on that line, and the model's selection is replaced by the one
 * clickedSelection makes of it.
 */
#include "triangleclicks.h"

#include "qkxm.h"
#include "qtglview.h"

#include <QMouseEvent>

#include <QGLViewer/camera.h>

namespace {

// A release this near the press is a click; farther, the camera was turned.
constexpr int kClickPixels = 3;

} // namespace

TriangleClicks::TriangleClicks(QtGLView* viewer, QKXM* model, QObject* parent)
    : QObject(parent), m_viewer(viewer), m_model(model)
{
    viewer->installEventFilter(this);
}

bool TriangleClicks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewer || !m_isEnabled)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Pressing another button clears the flag, so a left release after that picks nothing.
        m_isPressed = mouse->button() == Qt::LeftButton;
        m_pressedAt = mouse->pos();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The distance is the sum of both directions: 2 pixels right and 1 down make 3, still a
        // click, while 2 and 2 make 4, a turn.
        if (m_isPressed && mouse->button() == Qt::LeftButton
            && (mouse->pos() - m_pressedAt).manhattanLength() <= kClickPixels)
            pick(mouse->pos(), mouse->modifiers() & Qt::ShiftModifier);
        m_isPressed = false;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // The second press of a double click turns the view to an axis; it picks nothing.
        m_isPressed = false;
    }
    // The event is only watched: false passes it on, so the viewer can turn the camera with the
    // same press.
    return false;
}

void TriangleClicks::pick(const QPoint& pixel, bool isToggling)
{
    qglviewer::Vec origin;
    qglviewer::Vec direction;
    m_viewer->camera()->convertClickToLine(pixel, origin, direction);
    const ModelDrawing::MeshTriangle under = m_model->drawing().triangleAt(
        {static_cast<float>(origin.x), static_cast<float>(origin.y), static_cast<float>(origin.z)},
        {static_cast<float>(direction.x), static_cast<float>(direction.y), static_cast<float>(direction.z)});
    m_model->setSelection(clickedSelection(m_model->selection(), under.mesh, under.triangle, isToggling));
    m_viewer->update();
}
