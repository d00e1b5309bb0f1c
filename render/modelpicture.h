#pragma once

#include "displaymesh.h"
#include "offscreenview.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

// What is chosen for every picture of a model: the view's settings, the frame of the
// animation (from 1, as the window's transport counts), the team colour and the shading (the
// window's, from its settings).
struct PictureChoices {
    PictureSettings view;
    int frame = 1;
    QColor teamColour;
    Shading shading = Shading::Flat;
};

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
