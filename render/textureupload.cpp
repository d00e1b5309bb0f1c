/*
 * Uploads images as OpenGL textures, with one function for level 0 of new and existing ones.
 */
#include "textureupload.h"

#include <QImage>

void uploadTextureLevel0(const QImage& image)
{
    // Four bytes per pixel make each row's length a multiple of 4, as the unpack alignment below
    // expects.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.constBits());
}

GLuint uploadNewTexture(const QImage& image)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // OpenGL's default minifying filter needs mipmaps; with only level 0 uploaded, the texture
    // would be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    uploadTextureLevel0(image);
    return id;
}
