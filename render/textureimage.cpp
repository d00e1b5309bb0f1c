/*
 * Reads a texture from an archive, up to kMaxInputBytes, or straight from the disk.
 */
#include "textureimage.h"

#include "io/inputlimits.h"
#include "texturesearch.h"

QImage readTextureImage(const QString& path)
{
    if (isArchivedFile(path))
        return QImage::fromData(archivedFileBytes(path, kMaxInputBytes));
    return QImage(path);
}
