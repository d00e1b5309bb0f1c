#pragma once

#include "displaymesh.h"
#include "offscreenview.h"

#include <QColor>
#include <QString>

class QCommandLineParser;

// What orva-render's options choose for every picture: the view's settings, the frame of the
// animation (from 1, as the window's transport counts), the team colour and the shading (the
// window's, from its settings).
struct PictureChoices {
    PictureSettings view;
    int frame = 1;
    QColor teamColour;
    Shading shading = Shading::Flat;
};

// Each reads one option's text; false with a one-line problem for text it cannot take.
bool parsePictureSize(const QString& text, QSize& size, QString& problem);
bool parseViewPoint(const QString& text, QtGLView::ViewPoint& viewPoint, QString& problem);
bool parseFrame(const QString& text, int& frame, QString& problem);
// "#RRGGBB"; for a background also "transparent".
bool parseColour(const QString& text, bool mayBeTransparent, QColor& colour, QString& problem);
