#pragma once

#include <QString>

class QObject;
class QOpenGLShaderProgram;

// Compiles and links a vertex and fragment shader pair (files or resource paths such as
// ":/data/shaders/pie3.vert") in the current context. A failure is reported as a Qt warning
// with the program's log, "QtGLView::loadShader - Error linking shaders: ...", and gives null.
QOpenGLShaderProgram* linkShaderPair(const QString& vertexFileName, const QString& fragmentFileName, QObject* parent);
