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

#include <set>
#include <utility>
#include <vector>

namespace {

// Files are told apart by device and inode after following links, so that no second name of
// a file (a linked folder, a hard link, "./") passes for another file. Each name is looked up
// once: a batch makes a fixed number of lookups per file, however many files it has.
FileKind identityOf(const QString& fileName)
{
    return fileKind(fileName.toLocal8Bit().toStdString());
}

// Files already met in this run, found without a lookup of their own.
class FileSet {
public:
    void insert(const FileKind& file)
    {
        if (isAFile(file))
            m_files.emplace(file.device, file.inode);
    }
    bool contains(const FileKind& file) const { return isAFile(file) && m_files.count({file.device, file.inode}) > 0; }

private:
    static bool isAFile(const FileKind& file)
    {
        return file.type != FileKind::Type::Missing && file.type != FileKind::Type::Unreachable;
    }

    std::set<std::pair<std::uint64_t, std::uint64_t>> m_files;
};

bool convert(const QString& input, const FileKind& inputFile, const QString& output, const FileKind& outputFile,
             const PlacementOptions& placement, const std::vector<FileKind>& runInputs, const QString& gameDataFrom)
{
    if (outputFile.isSameFileAs(inputFile)) {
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
    const SaveResult saved = saveModelFile(output, model, runInputs);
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

} // namespace

bool convertFile(const QString& input, const QString& output, const PlacementOptions& placement,
                 const QString& gameDataFrom)
{
    const FileKind inputFile = identityOf(input);
    return convert(input, inputFile, output, identityOf(output), placement, {inputFile}, gameDataFrom);
}

bool convertFiles(const QStringList& inputs, const QString& format, const QString& outputDir,
                  const PlacementOptions& placement)
{
    std::vector<FileKind> inputFiles;
    FileSet inputSet;
    for (const QString& input : inputs) {
        inputFiles.push_back(identityOf(input));
        inputSet.insert(inputFiles.back());
    }

    FileSet written;
    bool allSucceeded = true;
    for (int i = 0; i < inputs.size(); ++i) {
        const QString& input = inputs.at(i);
        const QFileInfo info(input);
        // The format decides by the last suffix, so only that one is replaced: tank.body.pie
        // becomes tank.body.obj.
        const QDir folder = outputDir.isEmpty() ? info.absoluteDir() : QDir(outputDir);
        const QString output = QFileInfo(folder.filePath(info.completeBaseName() + '.' + format)).absoluteFilePath();
        const FileKind outputFile = identityOf(output);
        if (inputSet.contains(outputFile)) {
            reportFailure(input, QStringLiteral("the output %1 would replace an input file").arg(output));
            allSucceeded = false;
            continue;
        }
        if (written.contains(outputFile)) {
            reportFailure(input, QStringLiteral("the output %1 was already written in this run").arg(output));
            allSucceeded = false;
            continue;
        }
        if (convert(input, inputFiles[static_cast<std::size_t>(i)], output, outputFile, placement, inputFiles, QString()))
            written.insert(identityOf(output));
        else
            allSucceeded = false;
    }
    return allSucceeded;
}
