#include "thumbnailpainter.h"

#include "modelpicture.h"
#include "offscreenview.h"
#include "texturesearch.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

ThumbnailPainter::ThumbnailPainter(QOpenGLWidget* view, int size)
    : QObject(view)
    , m_widget(view)
    , m_size(size)
{
}

ThumbnailPainter::~ThumbnailPainter() = default;

QImage ThumbnailPainter::draw(const QString& path)
{
    QOpenGLContext* context = m_widget->context();
    if (!context || m_isRefused)
        return {};
    m_widget->makeCurrent();
    if (!m_view) {
        QString problem;
        m_view = OffscreenView::create(problem);
        // A context that cannot hold the view draws no thumbnail at all, and is not asked again.
        m_isRefused = !m_view;
        if (m_view)
            connect(context, &QOpenGLContext::aboutToBeDestroyed, this, &ThumbnailPainter::release, Qt::DirectConnection);
    }
    QImage image;
    if (m_view) {
        PictureChoices choices;
        choices.view.size = QSize(m_size, m_size);
        image = drawModelFile(*m_view, path, choices, searchFolderTextures(savedTextureSearchFolders())).image;
    }
    m_widget->doneCurrent();
    return image;
}

void ThumbnailPainter::release()
{
    // The context is current while it announces its end: the textures and programs go in it.
    m_view.reset();
}
