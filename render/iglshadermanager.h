#pragma once

#include "shadertype.h"

#include <QHash>
#include <QString>

class QOpenGLShaderProgram;

// Keeps one linked program per shader type. A missing entry and a null entry both mean "no
// program"; the implementer owns the programs, this interface never deletes them.
class IGLShaderManager {
public:
    virtual ~IGLShaderManager() = default;

    // Compiles and links the pair and stores it under the type; true on success.
    virtual bool loadShader(int type, const QString& vertexFileName, const QString& fragmentFileName) = 0;
    virtual void freeShader(int type) = 0;
    virtual bool hasShader(int type) const;
    // Never adds an entry to programs.
    virtual QOpenGLShaderProgram* getShader(int type) const;

protected:
    QHash<int, QOpenGLShaderProgram*> programs;
};
