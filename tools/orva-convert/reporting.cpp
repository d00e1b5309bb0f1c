#include "reporting.h"

#include "filenames.h"
#include "modelfiles.h"
#include "names.h"

#include <QFileInfo>

#include <iostream>

#include <unistd.h>

namespace {

// Whether a progress line stands unfinished on the terminal: the next line written clears it.
bool g_hasProgressLine = false;

void clearProgressLine()
{
    if (g_hasProgressLine) {
        std::cerr << "\r\033[K" << std::flush;
        g_hasProgressLine = false;
    }
}

// A load's messages are one line.
QString asOneLine(const LoadReport& report)
{
    return QString::fromLocal8Bit(report.oneLine().c_str()).simplified();
}

// A message as it reaches the terminal: whatever the text quotes, no control byte acts there.
std::string shownText(const QString& text)
{
    return printableText(text.toLocal8Bit().toStdString());
}

// "orva-convert: FILE: text" on the standard error stream, where every message goes: the
// standard output carries only results, which may be the model itself.
void reportLine(const QString& fileName, const QString& text)
{
    clearProgressLine();
    std::cerr << "orva-convert: " << shownFileName(fileName).toLocal8Bit().constData() << ": " << shownText(text)
              << '\n';
}

} // namespace

void reportFailure(const QString& fileName, const QString& reason)
{
    reportLine(fileName, reason);
}

void reportWarning(const QString& fileName, const QString& text)
{
    reportLine(fileName, QStringLiteral("warning: ") + text);
}

bool loadForCommand(const QString& fileName, KXM& model, bool keepsLayout, bool takesGameData)
{
    LoadReport report;
    if (!loadModelFile(fileName, model, report, keepsLayout)) {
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
    // A warning a line, so that two of them do not read as one sentence.
    for (const ReportMessage& warning : report.warnings) {
        QString text = QString::fromLocal8Bit(warning.shown().c_str()).simplified();
        if (warning.text == kNoGameDataWarning) {
            if (takesGameData)
                continue;
            text += QStringLiteral(", or use --game-data-from ORIGINAL");
        }
        reportLine(fileName, text);
    }
    return true;
}

bool isTerminal(const std::ostream& stream)
{
    if (&stream == &std::cerr)
        return isatty(STDERR_FILENO) == 1;
    return &stream == &std::cout && isatty(STDOUT_FILENO) == 1;
}

void reportProgress(std::size_t done, std::size_t total, const QString& fileName)
{
    std::cerr << "\r\033[Korva-convert: " << done + 1 << '/' << total << ' '
              << shownFileName(fileName).toLocal8Bit().constData() << std::flush;
    g_hasProgressLine = true;
}

void endProgress()
{
    clearProgressLine();
}

void reportSummary(std::size_t converted, std::size_t skipped, std::size_t failed)
{
    std::cout << "orva-convert: " << converted << " converted, " << skipped << " skipped, " << failed << " failed\n";
}
