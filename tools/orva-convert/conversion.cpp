#include "conversion.h"

#include "filenames.h"
#include "io/filekind.h"
#include "gamedatatransfer.h"
#include "heaptuning.h"
#include "modelfiles.h"
#include "modeltree.h"
#include "placementoptions.h"
#include "reporting.h"
#include "savegroup.h"
#include "texturesearch.h"
#include "unkeptdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <optional>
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
             const PlacementOptions& placement, const std::vector<FileKind>& runInputs, const QString& gameDataFrom,
             std::optional<ModelFileType> type, const EmbeddedTextures& embedded, bool keepsLayout,
             SaveGroup* group = nullptr)
{
    if (outputFile.isSameFileAs(inputFile)) {
        reportFailure(output, QStringLiteral("the output is the input file"));
        return false;
    }
    KXM model;
    if (!loadPlacedForCommand(input, placement, model, keepsLayout, !gameDataFrom.isEmpty()))
        return false;
    if (!gameDataFrom.isEmpty()) {
        KXM original;
        if (!loadForCommand(gameDataFrom, original))
            return false;
        for (const std::string& unmatched : takeGameData(original, model, holdsGameData(gameDataFrom)))
            reportWarning(output, QString::fromStdString(unmatched));
    }
    releaseFreedMemory();
    ModelFileType outputType = type.value_or(kDefaultSaveFormat);
    QString problem;
    if (!type && !modelFileTypeForSaving(output, outputType, problem)) {
        reportFailure(output, problem);
        return false;
    }
    const QString change = versionChange(output, outputType);
    if (!change.isEmpty())
        reportWarning(output, change);
    SaveOptions options;
    options.keepLayout = keepsLayout;
    if (embedded) {
        if (modelFormat(outputType).holds.textureImages)
            options.readTextureImage = textureImageReader(*embedded, QFileInfo(input).absolutePath());
        else
            reportWarning(output, QStringLiteral("--embed-textures: %1 cannot embed textures")
                                      .arg(QLatin1String(modelFileTypeName(outputType))));
    }
    const SaveResult saved = saveModelFile(output, outputType, model, runInputs, options, group);
    if (!saved.ok) {
        reportFailure(output, saved.error);
        return false;
    }
    for (const Loss& loss : unkeptLosses(model, outputType))
        reportWarning(output, QString::fromStdString(lossMessage(loss)),
                      QString::fromStdString(lossKindMessage(loss.kind, loss.format)));
    for (const QString& warning : saved.warnings)
        reportWarning(output, warning);
    return true;
}

} // namespace

bool convertFile(const QString& input, const QString& output, const PlacementOptions& placement,
                 const QString& gameDataFrom, std::optional<ModelFileType> type, const EmbeddedTextures& embedded,
                 bool keepsLayout)
{
    const FileKind inputFile = identityOf(input);
    return convert(input, inputFile, output, identityOf(output), placement, {inputFile}, gameDataFrom, type, embedded,
                   keepsLayout);
}

namespace {

// The output for input in --to: its name with the last suffix replaced, in folder.
QString outputIn(const QDir& folder, const QFileInfo& input, const ModelFormat& format)
{
    // The format decides by the last suffix, so only that one is replaced: tank.body.pie
    // becomes tank.body.obj.
    return QFileInfo(folder.filePath(input.completeBaseName() + '.' + QLatin1String(format.suffixes.front())))
        .absoluteFilePath();
}

struct Conversion {
    QString input;
    QString output;
    // For a tree: the folder the output tree is made in, below which no link is followed.
    QString outputRoot;
};

// The first name from below root down to path, path itself included, that is a link; empty
// when there is none. A link inside an output tree would have the conversion write elsewhere.
QString linkBelow(const QString& root, const QString& path)
{
    const QString relative = QDir(root).relativeFilePath(path);
    QString at = QDir(root).absolutePath();
    for (const QString& part : relative.split('/', Qt::SkipEmptyParts)) {
        at += '/' + part;
        if (QFileInfo(at).isSymLink())
            return at;
    }
    return {};
}

// Makes the folder and those above it that are missing; the ones it made, the top first, so
// that they can be taken away again. False when a folder cannot be made.
bool makeFolders(const QString& folder, QStringList& made)
{
    QStringList missing;
    for (QString at = QDir::cleanPath(folder); !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).path() == at)
            break;
    }
    for (const QString& at : missing) {
        if (!QDir().mkdir(at))
            return false;
        made << at;
    }
    return true;
}

// Takes away the folders a failed conversion made, the deepest first; each only when empty.
void removeFolders(const QStringList& made)
{
    for (auto at = made.crbegin(); at != made.crend(); ++at)
        QDir().rmdir(*at);
}

struct BatchCounts {
    std::size_t converted = 0;
    std::size_t skipped = 0;
    std::size_t failed = 0;
};

// Outputs not yet in place are told apart by their folder (device and inode) and name.
using OutputName = std::pair<std::pair<std::uint64_t, std::uint64_t>, QString>;

// None while the folder is missing: no output of the run lies in it yet.
std::optional<OutputName> outputName(const QString& output)
{
    const QFileInfo info(output);
    const FileKind folder = identityOf(info.absolutePath());
    if (folder.type != FileKind::Type::Folder)
        return std::nullopt;
    return OutputName{{folder.device, folder.inode}, info.fileName()};
}

// How many outputs are made durable with one sync: enough that the wait for the disk is paid
// rarely, few enough that the outputs appear as the batch goes.
constexpr std::size_t kOutputsPerSync = 64;

// Converts each input into its output. An output that is an input file, or the output of an
// earlier conversion of the batch, is refused; the folder of an output is made when missing.
// Every output is written in type. The outputs are saved in groups (SaveGroup), each made
// durable with one sync, so that after a crash every output is its old file or its new one.
// The warnings are shown as detail asks, or without it grouped when there are several inputs.
BatchCounts convertAll(const std::vector<Conversion>& conversions, ModelFileType type,
                       const PlacementOptions& placement, bool showsProgress, const EmbeddedTextures& embedded,
                       bool keepsLayout, std::optional<WarningDetail> detail)
{
    showWarnings(detail.value_or(conversions.size() > 1 ? WarningDetail::Grouped : WarningDetail::Every));
    std::vector<FileKind> inputFiles;
    FileSet inputSet;
    for (const Conversion& conversion : conversions) {
        inputFiles.push_back(identityOf(conversion.input));
        inputSet.insert(inputFiles.back());
    }

    FileSet written;
    std::set<OutputName> writtenNames;
    BatchCounts counts;
    SaveGroup group;
    // The folders each output of the group made, taken away again when its save fails.
    std::map<QString, QStringList> groupFolders;
    const auto commitGroup = [&] {
        for (const auto& [output, reason] : group.commit()) {
            reportFailure(output, reason);
            removeFolders(groupFolders[output]);
            --counts.converted;
            ++counts.failed;
        }
        groupFolders.clear();
    };
    for (std::size_t i = 0; i < conversions.size(); ++i) {
        const auto& [input, output, outputRoot] = conversions[i];
        if (showsProgress)
            reportProgress(i, conversions.size(), input);
        countWarningsFor(input);
        const FileKind outputFile = identityOf(output);
        const std::optional<OutputName> name = outputName(output);
        const QString link = outputRoot.isEmpty() ? QString() : linkBelow(outputRoot, output);
        QStringList madeFolders;
        bool converted = false;
        if (!link.isEmpty())
            reportFailure(input, QStringLiteral("the output %1 would be written through the link %2")
                                     .arg(shownFileName(output), shownFileName(link)));
        else if (inputSet.contains(outputFile))
            reportFailure(input, QStringLiteral("the output %1 would replace an input file").arg(shownFileName(output)));
        else if (written.contains(outputFile) || (name && writtenNames.count(*name) > 0))
            reportFailure(input, QStringLiteral("the output %1 was already written in this run").arg(shownFileName(output)));
        else if (!makeFolders(QFileInfo(output).absolutePath(), madeFolders))
            reportFailure(input, QStringLiteral("the folder of %1 cannot be made").arg(shownFileName(output)));
        else
            converted = convert(input, inputFiles[i], output, outputFile, placement, inputFiles, QString(), type, embedded,
                                keepsLayout, &group);
        if (!converted)
            removeFolders(madeFolders);
        if (converted) {
            // The file the output replaces, and its name for when it is new.
            written.insert(outputFile);
            if (const std::optional<OutputName> madeName = name ? name : outputName(output))
                writtenNames.insert(*madeName);
            groupFolders[QFileInfo(output).absoluteFilePath()] = madeFolders;
            ++counts.converted;
        } else {
            ++counts.failed;
        }
        if (group.size() >= kOutputsPerSync)
            commitGroup();
    }
    commitGroup();
    if (showsProgress)
        endProgress();
    countWarningsFor(QString());
    return counts;
}

} // namespace

bool convertFiles(const QStringList& inputs, const ModelFormat& format, const QString& outputDir,
                  const PlacementOptions& placement, const EmbeddedTextures& embedded, bool keepsLayout,
                  std::optional<WarningDetail> detail)
{
    std::vector<Conversion> conversions;
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        conversions.push_back(
            {input, outputIn(outputDir.isEmpty() ? info.absoluteDir() : QDir(outputDir), info, format), QString()});
    }
    const bool succeeded = convertAll(conversions, format.type, placement, false, embedded, keepsLayout, detail).failed == 0;
    endWarnings();
    return succeeded;
}

bool convertTrees(const QStringList& folders, const ModelFormat& format, const QString& outputDir,
                  const PlacementOptions& placement, bool showsProgress, const EmbeddedTextures& embedded,
                  bool keepsLayout, std::optional<WarningDetail> detail)
{
    std::vector<Conversion> conversions;
    BatchCounts counts;
    // The output folder is no input, even when it lies inside a folder converted.
    const FileKind outputFolder = identityOf(outputDir);
    // Each output tree with the folder that fills it.
    std::map<QString, QString> trees;
    for (const QString& folder : folders) {
        TreeRoot root;
        QString problem;
        if (!treeRoot(folder, root, problem)) {
            reportFailure(folder, problem);
            ++counts.failed;
            continue;
        }
        const QDir from(root.path);
        // FOLDER is the given folder's own name; a second folder of the same name is refused, so
        // that two folders of a run never share outputs.
        const QDir into(QDir(outputDir).filePath(root.name));
        const auto [tree, isNew] = trees.emplace(into.absolutePath(), folder);
        if (!isNew) {
            reportFailure(folder, QStringLiteral("its outputs would go into %1 with those of %2")
                                      .arg(shownFileName(into.path()), shownFileName(tree->second)));
            ++counts.failed;
            continue;
        }
        const ModelTree models = modelTreeOf(root, outputFolder);
        counts.skipped += models.skipped;
        for (const ModelTree::Failure& failure : models.failures) {
            reportFailure(treePath(root, failure.path), failure.reason);
            ++counts.failed;
        }
        for (const QString& file : models.models) {
            const QFileInfo info(from.filePath(file));
            conversions.push_back(
                {info.filePath(), outputIn(QDir(into.filePath(QFileInfo(file).path())), info, format), outputDir});
        }
    }
    const BatchCounts converted =
        convertAll(conversions, format.type, placement, showsProgress, embedded, keepsLayout, detail);
    counts.converted = converted.converted;
    counts.failed += converted.failed;
    reportSummary(counts.converted, counts.skipped, counts.failed);
    endWarnings();
    return counts.failed == 0;
}
