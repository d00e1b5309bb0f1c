#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

// One picture of many models: a grid of cells, as near to square as the count allows (columns
// first), each cell the model's picture with its file name written under it.
struct SheetCell {
    QString label;
    QImage picture;
};

// The height of the band under each picture that holds its label, for pictures of that size.
int sheetLabelHeight(const QSize& pictureSize);
// The number of columns of a sheet of count cells.
int sheetColumns(int count);
// The sheet, on the background colour (which may be transparent); cells without a picture keep
// their label over an empty cell. A null image when the sheet is too large for one image.
QImage composeSheet(const QVector<SheetCell>& cells, const QSize& pictureSize, const QColor& background);
