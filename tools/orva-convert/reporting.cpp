#include "reporting.h"

#include "modelfiles.h"

#include <QFileInfo>

#include <iostream>

namespace {

// A load's messages are one line.
QString asOneLine(const LoadReport& report)
{
    return QString::fromLocal8Bit(report.oneLine().c_str()).simplified();
}

} // namespace

void reportFailure(const QString& fileName, const QString& reason)
{
    std::cerr << "orva-convert: " << fileName.toLocal8Bit().constData() << ": "
              << reason.toLocal8Bit().constData() << '\n';
}

void reportWarning(const QString& fileName, const QString& text)
{
    std::cerr << "orva-convert: " << fileName.toLocal8Bit().constData() << ": warning: "
              << text.toLocal8Bit().constData() << '\n';
}

bool loadForCommand(const QString& fileName, KXM& model)
{
    LoadReport report;
    if (!loadModelFile(fileName, model, report)) {
        // The load says why, except for a file that is not there.
        const QString reason = asOneLine(report);
        if (!reason.isEmpty())
            reportFailure(fileName, reason);
        else if (!QFileInfo::exists(fileName))
            reportFailure(fileName, QStringLiteral("no such file"));
        else
            reportFailure(fileName, QStringLiteral("the file could not be read"));
        return false;
    }
    if (!report.warnings.empty())
        std::cout << "orva-convert: " << fileName.toLocal8Bit().constData() << ": "
                  << asOneLine(report).toLocal8Bit().constData() << '\n';
    return true;
}
