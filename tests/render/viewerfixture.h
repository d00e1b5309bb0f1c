#pragma once

#include "glfunctions.h"
#include "qtglview.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

// A viewer of fixed size, shown and with its OpenGL context initialised; nullptr when the
// window never appears.
template <class View = QtGLView>
std::unique_ptr<View> makeShownViewer(int width, int height)
{
    auto viewer = std::make_unique<View>();
    QSignalSpy initialized(viewer.get(), &QtGLView::viewerInitialized);
    viewer->setFixedSize(width, height);
    viewer->show();
    if (!QTest::qWaitForWindowExposed(viewer.get()) || !viewer->isValid() || initialized.count() != 1)
        return nullptr;
    // The library sets its own background while it initialises, and sets the clear colour
    // in whichever context is current.
    viewer->makeCurrent();
    viewer->setBackgroundColor(Qt::black);
    return viewer;
}

// Turns the grid and axes off, so that only the render list shows, and looks from one point at
// another with y up.
inline void lookOnlyAtDrawables(QtGLView& viewer, const qglviewer::Vec& from, const qglviewer::Vec& at)
{
    viewer.setGridIsDrawn(false);
    viewer.setAxisIsDrawn(false);
    qglviewer::Camera* camera = viewer.camera();
    camera->setPosition(from);
    camera->setUpVector(qglviewer::Vec(0.0, 1.0, 0.0));
    camera->lookAt(at);
}

// Channel-wise distance of a pixel to an expected colour in 0..1, in 8-bit steps.
inline int colourDistance(const QImage& image, int x, int y, float r, float g, float b)
{
    const QColor actual = image.pixelColor(x, y);
    const auto step = [](int channel, float expected) {
        return std::abs(channel - static_cast<int>(std::lround(std::clamp(expected, 0.0f, 1.0f) * 255.0f)));
    };
    return std::max({step(actual.red(), r), step(actual.green(), g), step(actual.blue(), b)});
}

// Whether some pixel within radius of the point passes the test; thin lines land on a pixel
// next to their projected position.
inline bool anyPixelNear(const QImage& image, QPoint centre, int radius, const std::function<bool(QColor)>& test)
{
    for (int y = centre.y() - radius; y <= centre.y() + radius; ++y)
        for (int x = centre.x() - radius; x <= centre.x() + radius; ++x)
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y)))
                return true;
    return false;
}

// Where a world-space point appears in the viewer's framebuffer.
inline QPoint pixelOf(const QtGLView& viewer, double x, double y, double z)
{
    const qglviewer::Vec window = viewer.camera()->projectedCoordinatesOf(qglviewer::Vec(x, y, z));
    return QPoint(static_cast<int>(window.x), static_cast<int>(window.y));
}

// Writes an image of one colour (alpha kept, not premultiplied) as a PNG into the folder.
inline QString writeSolidPng(const QTemporaryDir& dir, const QString& name, const QColor& colour,
                             const QSize& size = QSize(1, 1))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path, "PNG") ? path : QString();
}

// Collects the Qt warnings issued while it lives (Qt's handler sees them as the user would).
class WarningCapture {
public:
    WarningCapture() : m_previous(qInstallMessageHandler(&WarningCapture::collect)) { s_active = this; }
    ~WarningCapture()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    QStringList containing(const QString& text) const { return m_warnings.filter(text); }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg && s_active)
            s_active->m_warnings.append(message);
    }

    static inline WarningCapture* s_active = nullptr;
    QtMessageHandler m_previous;
    QStringList m_warnings;
};
