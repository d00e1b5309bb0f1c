#pragma once

#include "gltexture.h"

#include <QString>

#include <cstdint>

// Owner of OpenGL textures made from image files. Textures are shared by file name: each
// createTexture counts one more holder, each deleteTexture releases one hold.
class IGLTextureManager {
public:
    virtual ~IGLTextureManager() = default;

    // An empty file name gives a zero texture.
    virtual GLTexture createTexture(const QString& fileName) = 0;
    virtual void deleteTexture(std::uint32_t textureId) = 0;
    virtual void deleteTexture(const QString& fileName) = 0;
    // Deletes every texture, whatever its holders.
    virtual void deleteAllTextures() = 0;
    // The file name the texture was created under; empty when no texture has this id.
    virtual QString getTextureFileName(std::uint32_t textureId) const = 0;
};
