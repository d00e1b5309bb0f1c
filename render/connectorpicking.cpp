/*
 * Turns clicks on the view into connector positions and marks the selected connector over each
 * finished frame. The event filter pairs a left press with its release through m_pressedAt, asks
 * pointAt for a position and emits it with picked; nothing here changes the model or the
 * selection. The owner reports the selection back through setSelected, and drawSelected looks it
 * up anew in each frame.
 */
#include "connectorpicking.h"

#include "measuretool.h"
#include "qkxm.h"
#include "qtglview.h"

#include <QMouseEvent>

namespace {

const GLfloat kSelectedColour[] = { 1.0f, 0.2f, 0.9f };
constexpr GLfloat kSelectedPointSize = 11.0f;
// A click that moved less than this picks; a longer drag turns the camera.
constexpr int kClickPixels = 3;

} // namespace

ConnectorPicking::ConnectorPicking(QtGLView* viewer, const QKXM* model, const MeasureTool* snapping, QObject* parent)
    : QObject(parent)
    , m_viewer(viewer)
    , m_model(model)
    , m_snapping(snapping)
{
    m_viewer->installEventFilter(this);
    connect(m_viewer, &QGLViewer::drawFinished, this, &ConnectorPicking::drawSelected);
}

void ConnectorPicking::setSelected(int level, int connector)
{
    m_level = level;
    m_connector = connector;
    m_viewer->update();
}

void ConnectorPicking::setPicking(bool picking)
{
    // A repeated call with the same state stops here, so pickingChanged tells of real changes only
    // and listeners that call back cannot loop.
    if (picking == m_isPicking)
        return;
    m_isPicking = picking;
    m_viewer->setCursor(picking ? Qt::CrossCursor : Qt::ArrowCursor);
    emit pickingChanged(picking);
}

std::optional<Vertex<float>> ConnectorPicking::pointAt(const QPoint& pixel) const
{
    // Snapping comes first, so a vertex or connector near the cursor wins over the face under it.
    if (const std::optional<ShownPoint> snapped = m_snapping->pointAt(pixel))
        return snapped->position;
    qglviewer::Vec origin;
    qglviewer::Vec direction;
    m_viewer->camera()->convertClickToLine(pixel, origin, direction);
    const std::optional<ModelDrawing::FacePoint> face = m_model->drawing().facePointAt(
        { static_cast<float>(origin.x), static_cast<float>(origin.y), static_cast<float>(origin.z) },
        { static_cast<float>(direction.x), static_cast<float>(direction.y), static_cast<float>(direction.z) });
    if (!face)
        return std::nullopt;
    return face->position;
}

bool ConnectorPicking::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewer || !m_isPicking)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        // Remembered for the release, which compares against it: a move of (2, 1) has Manhattan
        // length 3 and still picks, (2, 2) has 4 and counts as a drag.
        m_pressedAt = mouse->pos();
    } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton
        && (mouse->pos() - m_pressedAt).manhattanLength() <= kClickPixels) {
        if (const std::optional<Vertex<float>> point = pointAt(mouse->pos()))
            emit picked(*point);
    }
    // The event is never consumed, so the camera and the other filters on the viewer see the same
    // clicks.
    return false;
}

void ConnectorPicking::drawSelected()
{
    const std::optional<Vertex<float>> at = m_model->drawing().drawnConnector(m_level, m_connector);
    if (!at)
        return;
    // The connector comes in model units while the scene is drawn in view units, hence the
    // division by kModelUnitsPerViewUnit.
    const float scale = 1.0f / ModelDrawing::kModelUnitsPerViewUnit;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    // Without the depth test the mark shows through faces in front of it; the attribute push and
    // pop keep this state out of the next frame.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPointSize(kSelectedPointSize);
    glColor3fv(kSelectedColour);
    glBegin(GL_POINTS);
    glVertex3f(at->x * scale, at->y * scale, at->z * scale);
    glEnd();
    glPopAttrib();
}
