/*
 * Builds, replaces and frees the linked shader programs kept in the programs map, one per shader
 * type. Loading and freeing both pass through hasShaderSupport first, which also leaves the view's
 * context current for their later calls.
 */
#include "glfunctions.h"
#include "qtglview.h"

#include <QDebug>
#include <QOpenGLShaderProgram>

bool QtGLView::hasShaderSupport()
{
    makeCurrent();
    return context() && QOpenGLShaderProgram::hasOpenGLShaderPrograms(context()) && currentGLFunctions();
}

bool QtGLView::loadShader(int type, const QString& vertexFileName, const QString& fragmentFileName)
{
    if (!hasShaderSupport())
        return false;
    QOpenGLShaderProgram* program = programs.value(type, nullptr);
    if (program) {
        // An existing program object is reused, so its old shaders must go first or they would be
        // linked together with the new pair.
        program->release();
        program->removeAllShaders();
    } else {
        program = new QOpenGLShaderProgram(this);
    }

    QString problem;
    if (!program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertexFileName))
        problem = QStringLiteral("Error loading vertex shader:\n%1");
    else if (!program->addShaderFromSourceFile(QOpenGLShader::Fragment, fragmentFileName))
        problem = QStringLiteral("Error loading fragment shader:\n%1");
    else if (!program->link())
        problem = QStringLiteral("Error linking shaders:\n%1");
    if (problem.isEmpty()) {
        programs.insert(type, program);
        return true;
    }

    qWarning() << (QStringLiteral("QtGLView::loadShader - ") + problem.arg(program->log()));
    // A failed reload also loses the earlier program, whose shaders are already gone; the type is
    // left without an entry.
    programs.remove(type);
    delete program;
    return false;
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
