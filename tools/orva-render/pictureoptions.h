#pragma once

#include "modelpicture.h"
#include "offscreenview.h"

#include <QColor>
#include <QString>

class QCommandLineParser;

// Each reads one option's text; false with a one-line problem for text it cannot take.
bool parsePictureSize(const QString& text, QSize& size, QString& problem);
bool parseViewPoint(const QString& text, QtGLView::ViewPoint& viewPoint, QString& problem);
bool parseFrame(const QString& text, int& frame, QString& problem);
// "#RRGGBB"; for a background also "transparent".
bool parseColour(const QString& text, bool mayBeTransparent, QColor& colour, QString& problem);
