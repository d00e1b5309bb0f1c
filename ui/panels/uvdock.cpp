#include "panels/uvdock.h"

#include "qkxm.h"
#include "uvlayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

// Shows the picture scaled to fit, and finds the triangle under the mouse.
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

    std::pair<int, int> hovered{-1, -1};

    // Where the page lies in the widget: as large as fits, its proportions kept.
    QRectF pageRect(const QSize& pageSize) const
    {
        if (pageSize.isEmpty())
            return {};
        const QSizeF fitted = QSizeF(pageSize).scaled(size(), Qt::KeepAspectRatio);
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
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QImage shown = drawPicture(-1);
        const QRectF page = pageRect(shown.size());
        std::pair<int, int> found{-1, -1};
        if (!page.isEmpty())
            found = findTriangle(static_cast<float>((event->pos().x() - page.left()) / page.width()),
                                 static_cast<float>((event->pos().y() - page.top()) / page.height()));
        if (found != hovered) {
            hovered = found;
            update();
            hoverChanged();
        }
    }

    void leaveEvent(QEvent*) override
    {
        hovered = {-1, -1};
        update();
        hoverChanged();
    }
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
    for (const int mesh : shownMeshes())
        drawUvLayout(drawn, m_model->getMesh(mesh), m_model->drawnTextureSet(mesh),
                     mesh == m_view->hovered.first ? hoveredTriangle : -1);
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
        m_page = file.isEmpty() ? QImage() : QImage(file);
    }
    m_view->update();
}

void UvDock::pageChanged()
{
    m_pageFile.clear();
    showModel();
}
