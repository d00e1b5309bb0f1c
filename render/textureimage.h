#pragma once

#include <QImage>
#include <QString>

// The image of a texture file, on disk or inside an archive (texturesearch.h): a null image
// when it cannot be read.
QImage readTextureImage(const QString& path);
