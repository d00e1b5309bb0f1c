/*
 * Makes OpenGL contexts on Mesa's surfaceless EGL platform and presents them to Qt as platform
 * contexts. The availability check and create both go through one process-wide display, opened on
 * first use, so they agree on whether it works and why not. A new context is made current briefly
 * to read its real version and profile, because Qt chooses its function tables from the reported
 * format, and then the earlier context is put back.
 */
#include "surfacelesscontext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

namespace {

// The display is shared by every context of the process and lives as long as it does.
EGLDisplay surfacelessDisplay(QString& problem)
{
    // These statics keep the first outcome: later calls return the same display or the same reason
    // without asking EGL again.
    static EGLDisplay display = EGL_NO_DISPLAY;
    static QString failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // Queried without a display, this lists the client extensions; EGL returns null when it
        // does not support such a query.
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!extensions || !QByteArray(extensions).contains("EGL_MESA_platform_surfaceless")) {
            failure = QStringLiteral("EGL offers no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)");
        } else {
            display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            EGLint major = 0;
            EGLint minor = 0;
            if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
                display = EGL_NO_DISPLAY;
                failure = QStringLiteral("the surfaceless EGL display cannot be initialised");
            } else if (!eglBindAPI(EGL_OPENGL_API)) {
                display = EGL_NO_DISPLAY;
                failure = QStringLiteral("EGL offers no desktop OpenGL");
            }
        }
    }
    // Written on success too, so any earlier text in problem is replaced.
    problem = failure;
    return display;
}

} // namespace

bool hasSurfacelessOpenGL(QString& problem)
{
    // Proves only that the display works; making a context on it can still fail in create.
    return surfacelessDisplay(problem) != EGL_NO_DISPLAY;
}

std::unique_ptr<SurfacelessContext> SurfacelessContext::create(const QSurfaceFormat& requested, QString& problem)
{
    const EGLDisplay display = surfacelessDisplay(problem);
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    // The bound API is state of the calling thread, and surfacelessDisplay binds it only on its
    // first run. On another thread EGL would otherwise default to OpenGL ES.
    eglBindAPI(EGL_OPENGL_API);
    // No version asked for: a compatibility context of the highest version the driver has,
    // which keeps the fixed pipeline the drawing code also uses.
    const bool wantsCore = requested.profile() == QSurfaceFormat::CoreProfile;
    // Name and value pairs closed by EGL_NONE: a 3.3 core request passes major 3, minor 3 and the
    // core bit. Requests for other profiles ignore their version.
    const EGLint coreAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, requested.majorVersion(), EGL_CONTEXT_MINOR_VERSION,
                                     requested.minorVersion(), EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint compatibilityAttributes[] = {EGL_NONE};
    // No config is needed because the context never meets an EGL surface.
    const EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                                wantsCore ? coreAttributes : compatibilityAttributes);
    if (context == EGL_NO_CONTEXT) {
        // Read before any other EGL call, which would reset the code; EGL_BAD_MATCH, for example,
        // prints as 0x3009.
        problem = QStringLiteral("EGL cannot make an OpenGL context (error 0x%1)").arg(eglGetError(), 0, 16);
        return nullptr;
    }
    // From here the object owns the EGL context, and its destructor destroys it.
    std::unique_ptr<SurfacelessContext> made(new SurfacelessContext(display, context));
    made->readFormat();
    return made;
}

SurfacelessContext::~SurfacelessContext()
{
    // EGL puts off destroying a context that is still current, so it is released first.
    if (eglGetCurrentContext() == m_context)
        doneCurrent();
    eglDestroyContext(m_display, m_context);
}

void SurfacelessContext::readFormat()
{
    // Kept so that creating a context does not disturb the one the caller is drawing with; with
    // none current, the last call here just unbinds the new one.
    const EGLContext previous = eglGetCurrentContext();
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
    // "4.5 (Compatibility Profile) Mesa 22.3.6": Qt picks its function tables by this version.
    const QString version = QString::fromLatin1(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)")).match(version);
    m_format.setRenderableType(QSurfaceFormat::OpenGL);
    if (number.hasMatch())
        m_format.setVersion(number.captured(1).toInt(), number.captured(2).toInt());
    GLint profileMask = 0;
    // Profiles exist from OpenGL 3.2 on. For older versions the mask stays 0 and the context is
    // reported as compatibility.
    if (m_format.version() >= qMakePair(3, 2))
        glGetIntegerv(0x9126 /* GL_CONTEXT_PROFILE_MASK */, &profileMask);
    m_format.setProfile((profileMask & 0x1) != 0 ? QSurfaceFormat::CoreProfile : QSurfaceFormat::CompatibilityProfile);
    // Fixed sizes, not queried ones: the context has no default framebuffer to measure.
    m_format.setDepthBufferSize(24);
    m_format.setRedBufferSize(8);
    m_format.setGreenBufferSize(8);
    m_format.setBlueBufferSize(8);
    m_format.setAlphaBufferSize(8);
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
}

bool SurfacelessContext::makeCurrent(QPlatformSurface*)
{
    // The surface from Qt is ignored, since the context is made current without any; drawing needs
    // a framebuffer object bound.
    return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
}

void SurfacelessContext::doneCurrent()
{
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

QFunctionPointer SurfacelessContext::getProcAddress(const char* procName)
{
    // Mesa answers for every entry point, those of OpenGL 1.1 included.
    return reinterpret_cast<QFunctionPointer>(eglGetProcAddress(procName));
}
