/*
 * Gives drawables their shared handling of textures and shader types. Texture requests are
 * forwarded to the attached manager, with an empty result when there is none, while a shader
 * switch goes through the drawable's own releaseShader and initShader.
 */
#include "iglrenderable.h"

#include "iglshadermanager.h"
#include "igltexturemanager.h"

void IGLTexturedRenderable::setTextureManager(IGLTextureManager* manager)
{
    textureManager = manager;
}

QString IGLTexturedRenderable::getTextureFileName(std::uint32_t textureId) const
{
    return textureManager ? textureManager->getTextureFileName(textureId) : QString();
}

IGLTextureManager* IGLTexturedRenderable::getTextureManager() const
{
    return textureManager;
}

bool IGLTexturedRenderable::hasTextureManager() const
{
    return textureManager != nullptr;
}

GLTexture IGLTexturedRenderable::createTexture(const QString& fileName)
{
    return textureManager ? textureManager->createTexture(fileName) : GLTexture();
}

void IGLTexturedRenderable::deleteTexture(std::uint32_t textureId)
{
    if (textureManager)
        textureManager->deleteTexture(textureId);
}

void IGLShaderRenderable::setShaderManager(IGLShaderManager* manager)
{
    shaderManager = manager;
}

bool IGLShaderRenderable::setActiveShader(int type)
{
    releaseShader(activeShader);
    // Evaluated left to right, so initShader runs only once a program is known to exist. The old
    // type has already been released, even when this fails.
    if (!shaderManager || !shaderManager->hasShader(type) || !initShader(type))
        return false;
    activeShader = type;
    return true;
}
