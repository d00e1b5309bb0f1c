#include "reporting.h"

#include "filenames.h"
#include "modelfiles.h"
#include "names.h"
#include "warninggroups.h"

#include <QFileInfo>

#include <iostream>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Whether a progress line stands unfinished on the terminal: the next line written clears it.
bool g_hasProgressLine = false;

WarningDetail g_warningDetail = WarningDetail::Every;
QString g_countedInput;
WarningGroups g_warningGroups;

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

void showWarnings(WarningDetail detail)
{
    g_warningDetail = detail;
}

void countWarningsFor(const QString& inputFile)
{
    g_countedInput = inputFile;
}

void reportWarning(const QString& fileName, const QString& text, const QString& kind)
{
    switch (g_warningDetail) {
    case WarningDetail::Every:
        reportLine(fileName, QStringLiteral("warning: ") + text);
        break;
    case WarningDetail::Grouped:
        g_warningGroups.add(kind.isEmpty() ? text : kind, g_countedInput.isEmpty() ? fileName : g_countedInput);
        break;
    case WarningDetail::None:
        break;
    }
}

void endWarnings()
{
    clearProgressLine();
    for (const QString& line : g_warningGroups.lines())
        std::cerr << "orva-convert: warning: " << shownText(line) << '\n';
    g_warningGroups = WarningGroups();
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
    // A warning a line, so that two of them do not read as one sentence. Grouped, a warning
    // is counted under its text without the line it concerns.
    for (const ReportMessage& warning : report.warnings) {
        QString text = QString::fromLocal8Bit(warning.shown().c_str()).simplified();
        QString kind = QString::fromLocal8Bit(warning.text.c_str()).simplified();
        if (warning.text == kNoGameDataWarning) {
            if (takesGameData)
                continue;
            const QString advice = QStringLiteral(", or use --game-data-from ORIGINAL");
            text += advice;
            kind += advice;
        }
        if (g_warningDetail == WarningDetail::Every)
            reportLine(fileName, text);
        else
            reportWarning(fileName, text, kind);
    }
    return true;
}

bool isTerminal(const std::ostream& stream)
{
    if (&stream == &std::cerr)
        return isatty(STDERR_FILENO) == 1;
    return &stream == &std::cout && isatty(STDOUT_FILENO) == 1;
}

namespace {

// The columns of the terminal the standard error stream goes to; 0 when it does not say.
int terminalColumns()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

} // namespace

void reportProgress(std::size_t done, std::size_t total, const QString& fileName)
{
    const QString start = QStringLiteral("orva-convert: %1/%2 ").arg(done + 1).arg(total);
    QString folder = shownFileName(QFileInfo(fileName).path());
    // A line wider than the terminal would wrap, and the next one would be written below it
    // rather than over it; the end of the folder's path tells most.
    const int room = terminalColumns() - 1 - start.size();
    if (terminalColumns() > 0 && folder.size() > room)
        folder = room > 1 ? QStringLiteral("…") + folder.right(room - 1) : QString();
    std::cerr << "\r\033[K" << start.toLocal8Bit().constData() << folder.toLocal8Bit().constData() << std::flush;
    g_hasProgressLine = true;
}

void endProgress()
{
    clearProgressLine();
}

void reportSummary(std::size_t converted, std::size_t skipped, std::size_t failed)
{
    if (g_warningDetail == WarningDetail::None)
        return;
    // Flushed, so that the grouped warnings on the error stream come after it on a terminal.
    std::cout << "orva-convert: " << converted << " converted, " << skipped << " skipped, " << failed << " failed\n"
              << std::flush;
}
