/*
 * Turns the text of single command-line options into values for the drawing: a picture size, a
 * view point, a frame number and a colour. The parsers share one contract: on success they set the
 * output argument and return true; otherwise they leave it as it was, put a message quoting the
 * text into problem and return false. They share no changing state, so they can be called in any
 * order.
 */
#include "pictureoptions.h"

#include <QRegularExpression>

namespace {
// Larger pictures than this are no thumbnail or sheet cell, and their framebuffers would
// take gigabytes.
constexpr int kLargestSide = 8192;
} // namespace

bool parsePictureSize(const QString& text, QSize& size, QString& problem)
{
    // At most five digits keep toInt from overflowing; the range check below does the rest. "640"
    // gives 640x640, while "99999" matches here and is refused there.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{1,5})(?:x(\\d{1,5}))?$")).match(text);
    if (match.hasMatch()) {
        const int width = match.captured(1).toInt();
        const int height = match.captured(2).isEmpty() ? width : match.captured(2).toInt();
        if (width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide) {
            size = QSize(width, height);
            return true;
        }
    }
    problem = QStringLiteral("--size takes N or WxH, from 1 to %1 pixels: \"%2\"").arg(kLargestSide).arg(text);
    return false;
}

bool parseViewPoint(const QString& text, QtGLView::ViewPoint& viewPoint, QString& problem)
{
    static const QList<QPair<QString, QtGLView::ViewPoint>> names = {
        {QStringLiteral("angle"), QtGLView::ViewPoint::Start},
        {QStringLiteral("front"), QtGLView::ViewPoint::Front},
        {QStringLiteral("side"), QtGLView::ViewPoint::Side},
        {QStringLiteral("top"), QtGLView::ViewPoint::Top},
    };
    for (const auto& [name, point] : names) {
        if (text == name) {
            viewPoint = point;
            return true;
        }
    }
    problem = QStringLiteral("--view takes front, side, top or angle: \"%1\"").arg(text);
    return false;
}

bool parseFrame(const QString& text, int& frame, QString& problem)
{
    bool isNumber = false;
    const int value = text.toInt(&isNumber);
    // toInt clears isNumber for text that is no number or overflows an int, so value counts only
    // together with it.
    if (isNumber && value >= 1) {
        frame = value;
        return true;
    }
    problem = QStringLiteral("--frame takes a frame number from 1: \"%1\"").arg(text);
    return false;
}

bool parseColour(const QString& text, bool mayBeTransparent, QColor& colour, QString& problem)
{
    if (mayBeTransparent && text == QLatin1String("transparent")) {
        colour = QColor(0, 0, 0, 0);
        return true;
    }
    // QColor alone would also take names such as "red" and short forms such as "#fff".
    if (QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$")).match(text).hasMatch()) {
        colour = QColor(text);
        return true;
    }
    problem = mayBeTransparent ? QStringLiteral("--background takes #RRGGBB or transparent: \"%1\"").arg(text)
                               : QStringLiteral("--team-colour takes #RRGGBB: \"%1\"").arg(text);
    return false;
}
