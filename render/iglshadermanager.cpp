/*
 * Looks up programs by shader type, treating an absent entry as null.
 */
#include "iglshadermanager.h"

bool IGLShaderManager::hasShader(int type) const
{
    return programs.value(type, nullptr) != nullptr;
}

QOpenGLShaderProgram* IGLShaderManager::getShader(int type) const
{
    return programs.value(type, nullptr);
}
