#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class OffscreenView;
class QOpenGLWidget;

// Draws thumbnails of model files in the window's own OpenGL context, with the view's drawing
// code (modelpicture.h), for the model browser. The offscreen view lives in that context and
// goes with it.
class ThumbnailPainter : public QObject {
    Q_OBJECT

public:
    ThumbnailPainter(QOpenGLWidget* view, int size);
    ~ThumbnailPainter() override;

    // A null image for a file that cannot be read, or while the view has no context yet.
    QImage draw(const QString& path);

private:
    void release();

    QOpenGLWidget* m_widget;
    int m_size;
    std::unique_ptr<OffscreenView> m_view;
    bool m_isRefused = false;
};
