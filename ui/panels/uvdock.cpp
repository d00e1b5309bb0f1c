#include "panels/uvdock.h"

#include "qkxm.h"
#include "textureimage.h"
#include "uvlayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

// Shows the picture scaled to fit, finds the triangle under the mouse, and tells of clicks
// and of boxes drawn with the left button.
class UvView : public QWidget {
public:
    explicit UvView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("uvView"));
        setMouseTracking(true);
        setMinimumSize(160, 160);
    }

    std::function<QImage(int)> drawPicture;
    // The triangle of the shown meshes at a point of the page (u, v), as mesh and index.
    std::function<std::pair<int, int>(float, float)> findTriangle;

    std::function<void()> hoverChanged;
    // A click at a point of the page; a box of the page (u and v from 0 to 1); whether Shift
    // was held.
    std::function<void(float, float, bool)> clicked;
    std::function<void(const QRectF&, bool)> boxed;

    std::pair<int, int> hovered{-1, -1};

    static constexpr int kMargin = 8;

    // Where the page lies in the widget: as large as fits, its proportions kept.
    QRectF pageRect(const QSize& pageSize) const
    {
        if (pageSize.isEmpty())
            return {};
        // A margin around the page, so that a box can start beside it and take the triangles
        // that touch its edge.
        const QSizeF room(std::max(width() - 2 * kMargin, 1), std::max(height() - 2 * kMargin, 1));
        const QSizeF fitted = QSizeF(pageSize).scaled(room, Qt::KeepAspectRatio);
        return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        const QImage shown = drawPicture(hovered.second);
        if (shown.isNull()) {
            painter.drawText(rect(), Qt::AlignCenter, UvDock::tr("No diffuse page"));
            return;
        }
        painter.drawImage(pageRect(shown.size()), shown);
        if (m_isBoxing) {
            painter.setPen(QPen(palette().highlight(), 1.0, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(m_pressedAt, m_mouseAt).normalized());
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_isPressed = true;
        m_pressedAt = event->pos();
        m_mouseAt = event->pos();
        m_isBoxing = false;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_isPressed && (event->buttons() & Qt::LeftButton)) {
            m_mouseAt = event->pos();
            m_isBoxing = m_isBoxing || (m_mouseAt - m_pressedAt).manhattanLength() > kClickPixels;
            update();
        }
        const std::optional<QPointF> at = pagePoint(event->pos());
        const std::pair<int, int> found = at ? findTriangle(static_cast<float>(at->x()), static_cast<float>(at->y()))
                                             : std::pair<int, int>{-1, -1};
        if (found != hovered) {
            hovered = found;
            update();
            hoverChanged();
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !m_isPressed)
            return;
        m_isPressed = false;
        const bool isShift = event->modifiers() & Qt::ShiftModifier;
        if (m_isBoxing || (event->pos() - m_pressedAt).manhattanLength() > kClickPixels) {
            m_isBoxing = false;
            update();
            const std::optional<QPointF> from = pagePoint(m_pressedAt);
            const std::optional<QPointF> to = pagePoint(event->pos());
            if (from && to)
                boxed(QRectF(*from, *to).normalized(), isShift);
            return;
        }
        if (const std::optional<QPointF> at = pagePoint(event->pos()))
            clicked(static_cast<float>(at->x()), static_cast<float>(at->y()), isShift);
    }

    void leaveEvent(QEvent*) override
    {
        hovered = {-1, -1};
        update();
        hoverChanged();
    }

private:
    // A release this near the press is a click; farther, the end of a box.
    static constexpr int kClickPixels = 4;

    // The point of the page under a pixel of the widget, as fractions of the page; nothing
    // without a page. Points beside the page lie outside 0 to 1, so that a box may start there.
    std::optional<QPointF> pagePoint(const QPoint& pixel) const
    {
        const QRectF page = pageRect(drawPicture(-1).size());
        if (page.isEmpty())
            return std::nullopt;
        return QPointF((pixel.x() - page.left()) / page.width(), (pixel.y() - page.top()) / page.height());
    }

    bool m_isPressed = false;
    QPoint m_pressedAt;
    QPoint m_mouseAt;
    bool m_isBoxing = false;
};

UvDock::UvDock(const QKXM* model, QWidget* parent)
    : QDockWidget(tr("UV Layout"), parent), m_model(model), m_view(new UvView(this))
{
    setObjectName(QStringLiteral("uvDock"));
    setWidget(m_view);
    m_view->drawPicture = [this](int hoveredTriangle) { return picture(hoveredTriangle); };
    m_view->findTriangle = [this](float u, float v) {
        for (const int mesh : shownMeshes()) {
            const int found = uvTriangleAt(m_model->getMesh(mesh), m_model->drawnTextureSet(mesh), u, v);
            if (found >= 0)
                return std::make_pair(mesh, found);
        }
        return std::make_pair(-1, -1);
    };
    m_view->hoverChanged = [this] { emit triangleHovered(m_view->hovered.first, m_view->hovered.second); };
    m_view->clicked = [this](float u, float v, bool isShift) {
        const auto [mesh, triangle] = m_view->findTriangle(u, v);
        emit selectionPicked(clickedSelection(m_model->selection(), mesh, triangle, isShift));
    };
    m_view->boxed = [this](const QRectF& box, bool isShift) { emit selectionPicked(boxSelection(box, isShift)); };
}

TriangleSelection UvDock::boxSelection(const QRectF& box, bool isAdding) const
{
    // A box holds one mesh's triangles: the selected mesh's when it has some inside, else
    // the first shown mesh's that has.
    const TriangleSelection& current = m_model->selection();
    QList<int> meshes = shownMeshes();
    if (meshes.removeOne(current.mesh))
        meshes.prepend(current.mesh);
    for (const int mesh : meshes) {
        const std::vector<int> inside = uvTrianglesInside(m_model->getMesh(mesh), m_model->drawnTextureSet(mesh), box);
        if (!inside.empty())
            return boxedSelection(current, mesh, inside, isAdding);
    }
    return boxedSelection(current, current.mesh, {}, isAdding);
}

void UvDock::setAnimatedTriangles(int mesh, const std::vector<int>& triangles)
{
    m_animatedMesh = mesh;
    m_animatedTriangles = triangles;
    m_view->update();
}

void UvDock::setHoveredTriangle(int mesh, int triangle)
{
    m_view->hovered = {mesh, triangle};
    m_view->update();
}

QList<int> UvDock::shownMeshes() const
{
    const int selected = m_model->getActiveMesh();
    if (selected >= 0)
        return selected < m_model->meshCount() ? QList<int>{selected} : QList<int>{};
    QList<int> all;
    for (int i = 0; i < m_model->meshCount(); ++i)
        all << i;
    return all;
}

QImage UvDock::picture(int hoveredTriangle) const
{
    if (m_page.isNull())
        return {};
    QImage drawn = m_page.convertToFormat(QImage::Format_ARGB32);
    const TriangleSelection& selection = m_model->selection();
    for (const int mesh : shownMeshes()) {
        UvMarks marks;
        marks.hovered = mesh == m_view->hovered.first ? hoveredTriangle : -1;
        if (mesh == selection.mesh)
            marks.selected = selection.triangles;
        if (mesh == m_animatedMesh)
            marks.animated = m_animatedTriangles;
        drawUvLayout(drawn, m_model->getMesh(mesh), m_model->drawnTextureSet(mesh), marks);
    }
    return drawn;
}

QImage UvDock::layoutImage() const
{
    return picture(-1);
}

void UvDock::showModel()
{
    const QString file = m_model->drawing().textureFileName(TexDiffuse);
    if (file != m_pageFile || file.isEmpty()) {
        m_pageFile = file;
        m_page = file.isEmpty() ? QImage() : readTextureImage(file);
    }
    m_view->update();
}

void UvDock::pageChanged()
{
    m_pageFile.clear();
    showModel();
}
