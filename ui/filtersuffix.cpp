/*
 * Captures the word characters after the first "(*.", so "Images (*.png *.jpg)" gives "png".
 */
#include "filtersuffix.h"

#include <QRegularExpression>

QString filterSuffix(const QString& nameFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)"));
    return pattern.match(nameFilter).captured(1);
}
