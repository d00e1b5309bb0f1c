#include "measuretool.h"

#include "measuretext.h"
#include "qtglview.h"

#include <QEvent>
#include <QMouseEvent>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

using qglviewer::Vec;

// How far from the cursor a point is still under it.
constexpr double kPickPixels = 8.0;
// A click that moved less than this picks; a longer drag turns the camera.
constexpr int kClickPixels = 3;
// How far behind the face drawn at its pixel a point still counts as on it, as a part of the
// scene radius: a vertex lies on its own faces, up to the depth buffer's precision.
constexpr double kDepthTolerance = 0.01;
const GLfloat kHoverColour[] = {0.3f, 0.9f, 1.0f};
const GLfloat kEndColour[] = {1.0f, 0.3f, 0.3f};
constexpr GLfloat kPointSize = 7.0f;
constexpr int kLabelOffset = 8;

Vec drawnVec(const ShownPoint& point)
{
    return Vec(point.drawn.x, point.drawn.y, point.drawn.z);
}

// The library draws text with a QPainter, whose end leaves the OpenGL state its own (no depth
// test, no blending); the view sets its state only once, so the next frame would inherit it.
void drawLabel(QtGLView& viewer, int x, int y, const QString& text)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    viewer.drawText(x, y, text);
    glPopClientAttrib();
    glPopAttrib();
}

float distance(const Vertex<float>& a, const Vertex<float>& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The depth buffer of the last frame in a square around a pixel. Pixels are the widget's; the
// framebuffer has devicePixelRatio times as many along each side.
class DepthBlock {
public:
    DepthBlock(QtGLView& viewer, const QPoint& centre, int radius) : m_ratio(viewer.devicePixelRatioF())
    {
        const QRect around(centre.x() - radius, centre.y() - radius, 2 * radius + 1, 2 * radius + 1);
        const QRect frame(0, 0, static_cast<int>(viewer.width() * m_ratio), static_cast<int>(viewer.height() * m_ratio));
        m_rect = QRect(device(around.topLeft()), device(around.bottomRight())).intersected(frame);
        if (m_rect.isEmpty())
            return;
        m_depths.resize(static_cast<std::size_t>(m_rect.width() * m_rect.height()));
        // The frame is the widget's framebuffer, bound while its context is current; its rows
        // count from the bottom.
        viewer.makeCurrent();
        glReadPixels(m_rect.left(), frame.height() - 1 - m_rect.bottom(), m_rect.width(), m_rect.height(),
                     GL_DEPTH_COMPONENT, GL_FLOAT, m_depths.data());
        viewer.doneCurrent();
    }

    // 1 (nothing drawn) outside the block and the view.
    float depth(int x, int y) const
    {
        const QPoint at = device({x, y});
        if (!m_rect.contains(at))
            return 1.0f;
        const int row = m_rect.bottom() - at.y();
        return m_depths[static_cast<std::size_t>(row * m_rect.width() + (at.x() - m_rect.left()))];
    }

private:
    QPoint device(const QPoint& widget) const
    {
        return {static_cast<int>(widget.x() * m_ratio), static_cast<int>(widget.y() * m_ratio)};
    }

    qreal m_ratio;
    QRect m_rect;
    std::vector<float> m_depths;
};

} // namespace

MeasureTool::MeasureTool(QtGLView* viewer, const QKXM* model, QObject* parent)
    : QObject(parent), m_viewer(viewer), m_model(model)
{
    m_viewer->setMouseTracking(true);
    m_viewer->installEventFilter(this);
    connect(m_viewer, &QGLViewer::drawFinished, this, &MeasureTool::drawOverlay);
    connect(m_model, &QKXM::meshCountChanged, this, &MeasureTool::forgetPoints);
}

void MeasureTool::setMeasuring(bool measuring)
{
    m_isMeasuring = measuring;
    m_ends.clear();
    m_viewer->update();
}

void MeasureTool::forgetPoints()
{
    m_ends.clear();
    m_hovered.reset();
    m_viewer->update();
}

std::optional<ShownPoint> MeasureTool::pointAt(const QPoint& pixel) const
{
    const qglviewer::Camera& camera = *m_viewer->camera();
    struct Candidate {
        ShownPoint point;
        Vec window;
        double pixels;
    };
    std::vector<Candidate> near;
    for (const ShownPoint& point : m_model->shownPoints(m_viewer->markersDrawn())) {
        const Vec window = camera.projectedCoordinatesOf(drawnVec(point));
        const double pixels = std::hypot(window.x - pixel.x(), window.y - pixel.y());
        if (pixels <= kPickPixels && window.z >= 0.0 && window.z <= 1.0)
            near.push_back({point, window, pixels});
    }
    if (near.empty())
        return {};
    std::stable_sort(near.begin(), near.end(), [](const Candidate& a, const Candidate& b) { return a.pixels < b.pixels; });

    const DepthBlock depths(*m_viewer, pixel, static_cast<int>(kPickPixels) + 2);
    const Vec eye = camera.position();
    const Vec towards = camera.viewDirection();
    const double tolerance = kDepthTolerance * camera.sceneRadius();
    for (const Candidate& candidate : near) {
        if (candidate.point.isConnector)
            return candidate.point;
        // The farthest face drawn around the point's pixel: a vertex on an edge may show on one
        // side of it only.
        const int x = static_cast<int>(std::lround(candidate.window.x));
        const int y = static_cast<int>(std::lround(candidate.window.y));
        float farthest = 0.0f;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                farthest = std::max(farthest, depths.depth(x + dx, y + dy));
        if (farthest >= 1.0f)
            return candidate.point;
        const Vec face = camera.unprojectedCoordinatesOf(Vec(candidate.window.x, candidate.window.y, farthest));
        if ((drawnVec(candidate.point) - eye) * towards <= (face - eye) * towards + tolerance)
            return candidate.point;
    }
    return {};
}

QString MeasureTool::describe(const ShownPoint& point) const
{
    QString what = point.isConnector ? tr("connector %1").arg(point.index) : tr("vertex %1").arg(point.index);
    if (m_model->meshCount() > 1)
        what = tr("%1 of mesh %2").arg(what).arg(point.mesh + 1);
    return tr("%1: %2").arg(what, pointText(point.position));
}

bool MeasureTool::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_viewer)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // While a button is down the camera turns: nothing stays under the cursor.
        if (mouse->buttons() == Qt::NoButton)
            hover(mouse->pos());
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            m_pressedAt = mouse->pos();
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_isMeasuring && mouse->button() == Qt::LeftButton
            && (mouse->pos() - m_pressedAt).manhattanLength() <= kClickPixels)
            pick(mouse->pos());
        break;
    }
    case QEvent::Leave:
        if (m_hovered) {
            m_hovered.reset();
            m_viewer->update();
        }
        break;
    default:
        break;
    }
    return false;
}

void MeasureTool::hover(const QPoint& pixel)
{
    const std::optional<ShownPoint> found = pointAt(pixel);
    const auto same = [](const std::optional<ShownPoint>& a, const std::optional<ShownPoint>& b) {
        if (!a || !b)
            return !a && !b;
        return a->mesh == b->mesh && a->index == b->index && a->isConnector == b->isConnector;
    };
    if (same(found, m_hovered))
        return;
    m_hovered = found;
    m_viewer->update();
}

void MeasureTool::pick(const QPoint& pixel)
{
    const std::optional<ShownPoint> found = pointAt(pixel);
    if (!found)
        return;
    if (m_ends.size() == 2)
        m_ends.clear();
    m_ends.push_back(*found);
    if (m_ends.size() == 1) {
        emit message(tr("Measuring from %1; click the other end").arg(describe(*found)));
    } else {
        emit message(tr("Distance: %1 from %2 to %3")
                         .arg(lengthText(distance(m_ends[0].position, m_ends[1].position)),
                              pointText(m_ends[0].position), pointText(m_ends[1].position)));
    }
    m_viewer->update();
}

void MeasureTool::drawOverlay()
{
    if (!m_hovered && m_ends.empty())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPointSize(kPointSize);
    glLineWidth(2.0f);
    glColor3fv(kEndColour);
    if (m_ends.size() == 2) {
        glBegin(GL_LINES);
        for (const ShownPoint& end : m_ends)
            glVertex3fv(&end.drawn.x);
        glEnd();
    }
    glBegin(GL_POINTS);
    for (const ShownPoint& end : m_ends)
        glVertex3fv(&end.drawn.x);
    if (m_hovered) {
        glColor3fv(kHoverColour);
        glVertex3fv(&m_hovered->drawn.x);
    }
    glEnd();
    glPopAttrib();

    const qglviewer::Camera& camera = *m_viewer->camera();
    if (m_ends.size() == 2) {
        const Vec middle = camera.projectedCoordinatesOf((drawnVec(m_ends[0]) + drawnVec(m_ends[1])) / 2.0);
        drawLabel(*m_viewer, static_cast<int>(middle.x) + kLabelOffset, static_cast<int>(middle.y) - kLabelOffset,
                  lengthText(distance(m_ends[0].position, m_ends[1].position)));
    }
    if (m_hovered) {
        const Vec at = camera.projectedCoordinatesOf(drawnVec(*m_hovered));
        drawLabel(*m_viewer, static_cast<int>(at.x) + kLabelOffset, static_cast<int>(at.y) + 2 * kLabelOffset,
                  describe(*m_hovered));
    }
}
