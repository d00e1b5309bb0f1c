/*
 * Supplies a Qt platform plugin, linked into the program itself, that lets it draw with OpenGL
 * without a window server. selectHeadlessPlatform puts the platform's name into the environment,
 * QGuiApplication reads it while being constructed, and Qt then asks the plugin for an
 * integration, which hands out the screen, event dispatcher, fonts and surfaceless contexts.
 * checkHeadlessOpenGL goes the same way through Qt's own classes, so it needs the application to
 * exist already.
 */
#include "headlessplatform.h"

#include "surfacelesscontext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QtFontDatabaseSupport/private/qgenericunixfontdatabase_p.h>
#include <QtEventDispatcherSupport/private/qgenericunixeventdispatcher_p.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qplatformintegrationplugin.h>
#include <qpa/qplatformoffscreensurface.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

// Both the value written to QT_QPA_PLATFORM and the key the plugin answers to; the two must stay
// equal.
const char kPlatformName[] = "orva-headless";

// Qt wants a screen for every surface; this one is never shown.
class HeadlessScreen : public QPlatformScreen {
public:
    QRect geometry() const override { return QRect(0, 0, 1920, 1080); }
    int depth() const override { return 32; }
    QImage::Format format() const override { return QImage::Format_RGB32; }
};

// An offscreen surface is only something to be current on: the drawing goes into
// framebuffer objects.
class HeadlessOffscreenSurface : public QPlatformOffscreenSurface {
public:
    explicit HeadlessOffscreenSurface(QOffscreenSurface* surface) : QPlatformOffscreenSurface(surface) {}
    // There is no real buffer whose format could be read, so the surface echoes what was asked
    // for.
    QSurfaceFormat format() const override { return offscreenSurface()->requestedFormat(); }
    bool isValid() const override { return true; }
};

class HeadlessIntegration : public QPlatformIntegration {
public:
    HeadlessIntegration() : m_fonts(std::make_unique<QGenericUnixFontDatabase>()) {}
    ~HeadlessIntegration() override
    {
        // Qt deletes the platform screen in this call, so m_screen is a plain pointer and must not
        // be deleted here as well. It is still null when initialize never ran.
        if (m_screen)
            QWindowSystemInterface::handleScreenRemoved(m_screen);
    }

    void initialize() override
    {
        m_screen = new HeadlessScreen;
        QWindowSystemInterface::handleScreenAdded(m_screen);
    }

    bool hasCapability(Capability capability) const override
    {
        return capability == OpenGL || capability == ThreadedOpenGL || QPlatformIntegration::hasCapability(capability);
    }

    QPlatformWindow* createPlatformWindow(QWindow* window) const override { return new QPlatformWindow(window); }
    QPlatformBackingStore* createPlatformBackingStore(QWindow*) const override { return nullptr; }
    QAbstractEventDispatcher* createEventDispatcher() const override { return createUnixEventDispatcher(); }
    // Only lent to Qt; the integration keeps ownership through m_fonts.
    QPlatformFontDatabase* fontDatabase() const override { return m_fonts.get(); }

    QPlatformOpenGLContext* createPlatformOpenGLContext(QOpenGLContext* context) const override
    {
        QString problem;
        std::unique_ptr<SurfacelessContext> made = SurfacelessContext::create(context->format(), problem);
        if (!made)
            qWarning("%s", qPrintable(problem));
        // The QOpenGLContext takes ownership. A null result makes its create() return false, which
        // checkHeadlessOpenGL relies on.
        return made.release();
    }

    QPlatformOffscreenSurface* createPlatformOffscreenSurface(QOffscreenSurface* surface) const override
    {
        return new HeadlessOffscreenSurface(surface);
    }

private:
    std::unique_ptr<QPlatformFontDatabase> m_fonts;
    HeadlessScreen* m_screen = nullptr;
};

} // namespace

class HeadlessPlatformPlugin : public QPlatformIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformIntegrationFactoryInterface_iid FILE "headlessplatform.json")

public:
    QPlatformIntegration* create(const QString& key, const QStringList&) override
    {
        // Null for another key tells Qt that this plugin does not provide that platform.
        return key.compare(QLatin1String(kPlatformName), Qt::CaseInsensitive) == 0 ? new HeadlessIntegration : nullptr;
    }
};

// Registers the plugin statically, so Qt finds it in the program and needs no plugin directory.
Q_IMPORT_PLUGIN(HeadlessPlatformPlugin)

void selectHeadlessPlatform()
{
    qputenv("QT_QPA_PLATFORM", kPlatformName);
}

bool checkHeadlessOpenGL(QString& problem)
{
    // Asked first because it gives the precise EGL reason; a failure further down through Qt
    // yields only a general one.
    if (!hasSurfacelessOpenGL(problem))
        return false;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        problem = QStringLiteral("no OpenGL context can be made");
        return false;
    }
    // Must be asked while the context is current. A context whose version or profile does not
    // cover 2.1, such as a 3.2 core one, gives null here.
    const bool hasFunctions = context.versionFunctions<QOpenGLFunctions_2_1>() != nullptr;
    context.doneCurrent();
    if (!hasFunctions)
        problem = QStringLiteral("the OpenGL context lacks OpenGL 2.1");
    return hasFunctions;
}

#include "headlessplatform.moc"
