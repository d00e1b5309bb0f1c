#include "readerreason.h"

#include <QRegularExpression>
#include <QStringList>

QString readerReason(const std::string& messages)
{
    // "Class::operation - " starts a message wherever it stands: the native and OBJ readers
    // end theirs without a line break.
    static const QRegularExpression qualifiedPrefix(QStringLiteral("[A-Za-z_]\\w*::\\w+ - "));
    // A bare "operation - " counts only at the start of a line, where the load checks put it.
    static const QRegularExpression barePrefix(QStringLiteral("^[A-Za-z_]\\w* - "));

    QString text = QString::fromLocal8Bit(messages.c_str());
    text.replace(qualifiedPrefix, QStringLiteral("\n"));
    QStringList parts;
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line.remove(barePrefix);
        line = line.simplified();
        if (!line.isEmpty())
            parts << line;
    }
    return parts.join(QLatin1Char(' '));
}
