#pragma once

#include <QString>

// Programs that draw without a window (orva-render) run on a Qt platform of their own: no
// window server, no windows, OpenGL through Mesa's surfaceless EGL (surfacelesscontext.h),
// fonts through fontconfig. Qt's own offscreen and minimalegl platforms give no OpenGL context
// there, and without one the drawing would silently lose its shaders.

// Makes the next QGuiApplication run on that platform; call before constructing it.
void selectHeadlessPlatform();

// After the application exists: whether an OpenGL context with the 2.1 entry points the
// drawing needs can be made; otherwise false with the reason in one line.
bool checkHeadlessOpenGL(QString& problem);
