#pragma once

#include <QSurfaceFormat>
#include <qpa/qplatformopenglcontext.h>

#include <memory>

// The one user of EGL: an OpenGL context of Mesa's surfaceless platform, which needs neither
// a window server nor a device of its own (llvmpipe draws on the processor). It has no
// default framebuffer; whoever draws makes a framebuffer object.

class SurfacelessContext : public QPlatformOpenGLContext {
public:
    // Null with the reason when the system offers no such context.
    static std::unique_ptr<SurfacelessContext> create(const QSurfaceFormat& requested, QString& problem);
    ~SurfacelessContext() override;

    QSurfaceFormat format() const override { return m_format; }
    bool makeCurrent(QPlatformSurface* surface) override;
    void doneCurrent() override;
    void swapBuffers(QPlatformSurface*) override {}
    bool isValid() const override { return true; }
    QFunctionPointer getProcAddress(const char* procName) override;

private:
    SurfacelessContext(void* display, void* context) : m_display(display), m_context(context) {}
    void readFormat();

    void* m_display;
    void* m_context;
    QSurfaceFormat m_format;
};

// Whether the system can make such contexts at all; the reason when not.
bool hasSurfacelessOpenGL(QString& problem);
