#pragma once

#include <qopengl.h>

class QImage;

// How an image becomes a texture, the same for every view: the first image row is texture row
// 0, as the models' texture coordinates expect; no premultiplication; linear filtering.

// A new texture object with the image, left bound to GL_TEXTURE_2D.
GLuint uploadNewTexture(const QImage& image);
// Replaces level 0 of the bound 2D texture.
void uploadTextureLevel0(const QImage& image);
