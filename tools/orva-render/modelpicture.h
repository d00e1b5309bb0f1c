#pragma once

#include "pictureoptions.h"

#include <QImage>
#include <QString>
#include <QStringList>

class OffscreenView;

// A model file drawn as the window draws it: loaded and checked as File > Open loads it, its
// textures found as the window finds them (the texture search folders, then beside the file),
// at the chosen frame. A null image on failure, with the reason; the warnings (a texture that
// is not found, the readers' warnings) come with a picture as well.
struct ModelPicture {
    QImage image;
    QString failure;
    QStringList warnings;
};
ModelPicture drawModelFile(OffscreenView& view, const QString& fileName, const PictureChoices& choices,
                           const QStringList& searchFolderTextures);
