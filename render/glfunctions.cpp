/*
 * Requests a suitable default context format and fetches the function table of whichever context
 * is current.
 */
#include "glfunctions.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QSurfaceFormat>

void setCompatibilityDefaultFormat()
{
    // Starting from the present default keeps the settings not named here.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
}

QOpenGLFunctions_2_1* currentGLFunctions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    auto* functions = context->versionFunctions<QOpenGLFunctions_2_1>();
    // The table's functions may be called only after this initialization succeeds.
    if (!functions || !functions->initializeOpenGLFunctions())
        return nullptr;
    return functions;
}
