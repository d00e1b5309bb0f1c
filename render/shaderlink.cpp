/*
 * Builds a program in three steps, each tried only when the one before succeeded, so the reported
 * log belongs to the first step that failed.
 */
#include "shaderlink.h"

#include <QDebug>
#include <QOpenGLShaderProgram>

QOpenGLShaderProgram* linkShaderPair(const QString& vertexFileName, const QString& fragmentFileName, QObject* parent)
{
    auto* program = new QOpenGLShaderProgram(parent);
    QString problem;
    if (!program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertexFileName))
        problem = QStringLiteral("Error loading vertex shader:\n%1");
    else if (!program->addShaderFromSourceFile(QOpenGLShader::Fragment, fragmentFileName))
        problem = QStringLiteral("Error loading fragment shader:\n%1");
    else if (!program->link())
        problem = QStringLiteral("Error linking shaders:\n%1");
    if (problem.isEmpty())
        return program;
    // The log belongs to the program, so it has to be read before the delete.
    qWarning() << (QStringLiteral("QtGLView::loadShader - ") + problem.arg(program->log()));
    delete program;
    return nullptr;
}
