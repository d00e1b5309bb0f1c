/*
 * Lays finished pictures out as a grid in one image with a label under each. The picture height
 * sets the label height, which in turn sets the cell height and the font size. Pictures are
 * painted at their own size without scaling, so they need to have the pictureSize that the grid is
 * computed from.
 */
#include "sheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kSmallestLabel = 12;

QFont labelFont(const QSize& pictureSize)
{
    QFont font;
    // A picture 256 high has a band of 21 and a font of 14 pixels; the smallest band, 12, gives 8.
    font.setPixelSize(std::max(kSmallestLabel - 4, sheetLabelHeight(pictureSize) * 2 / 3));
    return font;
}
} // namespace

int sheetLabelHeight(const QSize& pictureSize)
{
    return std::max(kSmallestLabel, pictureSize.height() / 12);
}

int sheetColumns(int count)
{
    // At least 1 even for no cells, because composeSheet divides by it. Five cells give 3 columns.
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
}

QImage composeSheet(const QVector<SheetCell>& cells, const QSize& pictureSize, const QColor& background)
{
    const int columns = sheetColumns(static_cast<int>(cells.size()));
    // Rounds up, so a part-filled last row counts: 5 cells in 3 columns need 2 rows.
    const int rows = std::max(1, (static_cast<int>(cells.size()) + columns - 1) / columns);
    const int labelHeight = sheetLabelHeight(pictureSize);
    const QSize cell(pictureSize.width(), pictureSize.height() + labelHeight);
    QImage sheet(columns * cell.width(), rows * cell.height(), QImage::Format_ARGB32);
    // Too large for one image (Qt holds at most 2 GiB).
    if (sheet.isNull())
        return sheet;
    sheet.fill(background);

    QPainter painter(&sheet);
    const QFont font = labelFont(pictureSize);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Light text on a dark background, dark on a light one; a transparent sheet is shown on
    // the file manager's light background more often than not.
    const bool isDark = background.alpha() > 0 && background.lightnessF() < 0.5;
    painter.setPen(isDark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    for (int i = 0; i < cells.size(); ++i) {
        const QPoint corner((i % columns) * cell.width(), (i / columns) * cell.height());
        if (!cells[i].picture.isNull())
            painter.drawImage(corner, cells[i].picture);
        const QRect band(corner.x(), corner.y() + pictureSize.height(), cell.width(), labelHeight);
        // Cutting the middle keeps the start and the suffix of a long name readable.
        painter.drawText(band, Qt::AlignCenter, metrics.elidedText(cells[i].label, Qt::ElideMiddle, band.width() - 4));
    }
    return sheet;
}
