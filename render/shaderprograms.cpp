/*
 * Keeps at most one linked program per shader type in the programs map and replaces or removes it
 * only with the view's context current.
 */
#include "glfunctions.h"
#include "qtglview.h"
#include "shaderlink.h"

#include <QOpenGLShaderProgram>

bool QtGLView::hasShaderSupport()
{
    // Callers need this for more than the answer: loadShader and freeShader do their OpenGL work
    // right after it and do not make the context current themselves.
    makeCurrent();
    return context() && QOpenGLShaderProgram::hasOpenGLShaderPrograms(context()) && currentGLFunctions();
}

bool QtGLView::loadShader(int type, const QString& vertexFileName, const QString& fragmentFileName)
{
    if (!hasShaderSupport())
        return false;
    // A failed load leaves the type without a program, not with the old one.
    if (QOpenGLShaderProgram* old = programs.take(type)) {
        old->release();
        delete old;
    }
    QOpenGLShaderProgram* program = linkShaderPair(vertexFileName, fragmentFileName, this);
    if (!program)
        return false;
    programs.insert(type, program);
    return true;
}

void QtGLView::freeShader(int type)
{
    QOpenGLShaderProgram* program = programs.value(type, nullptr);
    if (!program || !hasShaderSupport())
        return;
    program->release();
    program->removeAllShaders();
    programs.remove(type);
    delete program;
}
