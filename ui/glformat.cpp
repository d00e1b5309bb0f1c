/*
 * Changes the version and profile of the default surface format and keeps its other settings.
 */
#include "glformat.h"

#include <QSurfaceFormat>

void useCompatibilityGLFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QSurfaceFormat::setDefaultFormat(format);
}
