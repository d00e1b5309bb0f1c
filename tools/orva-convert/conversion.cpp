#include "conversion.h"

#include "io/filekind.h"
#include "gamedatatransfer.h"
#include "heaptuning.h"
#include "modelfiles.h"
#include "placementoptions.h"
#include "reporting.h"
#include "unkeptdata.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// Files are told apart by device and inode after following links, so that no second name of
// a file (a linked folder, a hard link, "./") passes for another file.
FileKind identityOf(const QString& fileName)
{
    return fileKind(fileName.toLocal8Bit().toStdString());
}

bool isAmong(const FileKind& file, const std::vector<FileKind>& files)
{
    return std::any_of(files.begin(), files.end(), [&file](const FileKind& other) { return file.isSameFileAs(other); });
}

} // namespace

bool convertFile(const QString& input, const QString& output, const PlacementOptions& placement,
                 const QStringList& runInputs, const QString& gameDataFrom)
{
    if (identityOf(output).isSameFileAs(identityOf(input))) {
        reportFailure(output, QStringLiteral("the output is the input file"));
        return false;
    }
    KXM model;
    if (!loadPlacedForCommand(input, placement, model))
        return false;
    if (!gameDataFrom.isEmpty()) {
        KXM original;
        if (!loadForCommand(gameDataFrom, original))
            return false;
        for (const std::string& unmatched : takeGameData(original, model))
            reportWarning(output, QString::fromStdString(unmatched));
    }
    releaseFreedMemory();
    const SaveResult saved = saveModelFile(output, model, runInputs + QStringList{input});
    if (!saved.ok) {
        reportFailure(output, saved.error);
        return false;
    }
    for (const std::string& unkept : unkeptData(model, modelFileType(output)))
        reportWarning(output, QString::fromStdString(unkept));
    for (const QString& warning : saved.warnings)
        reportWarning(output, warning);
    return true;
}

bool convertFiles(const QStringList& inputs, const QString& format, const QString& outputDir,
                  const PlacementOptions& placement)
{
    std::vector<FileKind> inputFiles;
    for (const QString& input : inputs)
        inputFiles.push_back(identityOf(input));

    std::vector<FileKind> written;
    bool allSucceeded = true;
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        // The format decides by the last suffix, so only that one is replaced: tank.body.pie
        // becomes tank.body.obj.
        const QDir folder = outputDir.isEmpty() ? info.absoluteDir() : QDir(outputDir);
        const QString output = QFileInfo(folder.filePath(info.completeBaseName() + '.' + format)).absoluteFilePath();
        const FileKind outputFile = identityOf(output);
        if (isAmong(outputFile, inputFiles)) {
            reportFailure(input, QStringLiteral("the output %1 would replace an input file").arg(output));
            allSucceeded = false;
            continue;
        }
        if (isAmong(outputFile, written)) {
            reportFailure(input, QStringLiteral("the output %1 was already written in this run").arg(output));
            allSucceeded = false;
            continue;
        }
        if (convertFile(input, output, placement, inputs))
            written.push_back(identityOf(output));
        else
            allSucceeded = false;
    }
    return allSucceeded;
}
