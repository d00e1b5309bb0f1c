#include "modelfiles.h"

#include "archive/archivepath.h"
#include "archive/modelsource.h"
#include "archive/ziparchive.h"
#include "contentsniff.h"
#include "folderlock.h"
#include "io/filekind.h"
#include "io/inputfile.h"
#include "io/memoryguard.h"
#include "io/pieceoutputbuffer.h"
#include "io/specialoutput.h"
#include "loadcheck.h"
#include "modelbytes.h"
#include "savegroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string localPath(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath().toLocal8Bit().toStdString();
}

bool openBounded(const std::string& path, InputFile& file, std::string& problem)
{
    return file.open(path, problem);
}

// The format of an open file, by its name or else its content; false with the reason when
// neither tells, or when it is text in an encoding the text readers cannot take.
bool typeOfOpenFile(const QString& fileName, ModelSource& file, ModelFileType& type, std::string& problem)
{
    const std::string head = file.head(kSniffBytes);
    problem.clear();
    if (const std::optional<ModelFileType> bySuffix = modelFileTypeBySuffix(fileName)) {
        type = *bySuffix;
    } else if (looksLikeZipArchive(head)) {
        problem = "is an archive: name a model inside it (" + QFileInfo(fileName).fileName().toLocal8Bit().toStdString()
                  + "/structs/gate.pie)";
        return false;
    } else if (const std::optional<ModelFileType> byContent = modelFileTypeFromContent(head, file.size(), problem)) {
        type = *byContent;
    } else {
        return false;
    }
    if (!modelFormat(type).isBinary)
        problem = textEncodingProblem(head);
    return problem.empty();
}

// Hands what is written to the device in pieces (the device is opened unbuffered, so that a
// failed write reports its own reason at once). It seeks, so that a writer can fill in
// chunk lengths in place.
class DeviceBuffer : public PieceOutputBuffer {
public:
    // descriptor: the device's file, whose pages are sent to the disk as they are written
    // (-1: none), so that making the file durable at the end has little left to wait for.
    explicit DeviceBuffer(QIODevice& device, int descriptor = -1) : m_device(device), m_descriptor(descriptor) {}
    // The reason the first failed write gave, kept since a later seek clears the device's.
    const QString& failure() const { return m_failure; }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override
    {
        if (!drain())
            return pos_type(off_type(-1));
        const qint64 base = direction == std::ios_base::beg ? 0
                            : direction == std::ios_base::cur ? m_device.pos()
                                                              : m_device.size();
        return seekpos(pos_type(base + offset), mode);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        if (!drain())
            return pos_type(off_type(-1));
        return m_device.seek(position) ? position : pos_type(off_type(-1));
    }

    // A write cut short (the disk filling up) is followed by one that fails with the reason.
    bool writeOut(const char* data, std::streamsize count) override
    {
        std::streamsize done = 0;
        while (done < count) {
            const qint64 written = m_device.write(data + done, count - done);
            if (written <= 0) {
                if (m_failure.isEmpty())
                    m_failure = m_device.errorString();
                return false;
            }
            done += written;
        }
        m_unsent += static_cast<std::size_t>(count);
#ifdef SYNC_FILE_RANGE_WRITE
        if (m_descriptor >= 0 && m_unsent >= kSendBytes) {
            // Only starts the writing; a failure shows when the file is made durable.
            sync_file_range(m_descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
            m_unsent = 0;
        }
#endif
        return true;
    }

private:
    static constexpr std::size_t kSendBytes = 1 << 20;

    QIODevice& m_device;
    int m_descriptor;
    std::size_t m_unsent = 0;
    QString m_failure;
};

// Write permission as the mode bits give it. Root passes every access check, so a file or
// folder that nobody may write is taken as read-only for root too.
bool isWritableForSaving(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isWritable())
        return false;
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return geteuid() != 0 || (info.permissions() & anyWrite);
}

// The errno that says why the folder a new file would go into is none.
int notAFolderError(const FileKind& folder)
{
    if (folder.type == FileKind::Type::Unreachable)
        return folder.error;
    return folder.type == FileKind::Type::Missing ? ENOENT : ENOTDIR;
}

// The side files the save may write; the others are left as they are, each with a warning.
std::vector<SideFile> writableSideFiles(std::vector<SideFile> sideFiles, const QDir& folder,
                                        const std::vector<FileKind>& keepUntouched, QStringList& warnings)
{
    std::vector<SideFile> writable;
    for (SideFile& side : sideFiles) {
        const QString fileName = QString::fromLocal8Bit(side.fileName.c_str());
        const QFileInfo info(folder.absoluteFilePath(fileName));
        auto keep = [&warnings, &fileName, &side](const QString& why) {
            warnings << QStringLiteral("the %1 %2 %3, so %4")
                            .arg(QLatin1String(side.kind), fileName, why, QLatin1String(side.withoutIt));
        };
        const std::string sidePath = info.absoluteFilePath().toLocal8Bit().toStdString();
        // A link would have the save write wherever it points: another model's file, or a
        // new file in another folder.
        struct stat linkStatus {};
        if (lstat(sidePath.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
            keep(QStringLiteral("is a link"));
            continue;
        }
        const FileKind kind = fileKind(sidePath);
        const bool isKept = std::any_of(keepUntouched.begin(), keepUntouched.end(),
                                        [&kind](const FileKind& kept) { return kept.isSameFileAs(kind); });
        if (isKept) {
            keep(QStringLiteral("is an input of this conversion"));
            continue;
        }
        if (info.exists()) {
            QFile existing(info.absoluteFilePath());
            if (!info.isFile() || !existing.open(QIODevice::ReadOnly)
                || !side.isReplaceable(existing.readLine(256).toStdString())) {
                keep(QStringLiteral("exists and was not written by ORVA"));
                continue;
            }
            if (!isWritableForSaving(info.absoluteFilePath())) {
                keep(QStringLiteral("is read-only"));
                continue;
            }
        }
        writable.push_back(std::move(side));
    }
    return writable;
}

// Writes bytes completely into file, opened unbuffered so that a write the disk has no room
// for fails here, before the file replaces the old one; its error, or an empty string.
QString writeBytes(QFileDevice& file, const std::string& bytes)
{
    const char* data = bytes.data();
    qint64 left = static_cast<qint64>(bytes.size());
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0)
            return file.errorString();
        data += written;
        left -= written;
    }
    return {};
}

// Writes a side file completely; its error, or an empty string.
QString writeSideFile(const QDir& folder, const SideFile& side)
{
    QSaveFile file(folder.absoluteFilePath(QString::fromLocal8Bit(side.fileName.c_str())));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QString error = writeBytes(file, side.bytes);
    if (!error.isEmpty()) {
        file.cancelWriting();
        return error;
    }
    return file.commit() ? QString() : file.errorString();
}

// Runs the writer into file; false with the reason.
bool writeModel(QFileDevice& file, const ModelWriter& writer, SaveReport& report, QString& error)
{
    DeviceBuffer buffer(file, file.handle());
    std::ostream out(&buffer);
    const bool written = writer(out, report) && out.flush();
    if (written && out)
        return true;
    error = !buffer.failure().isEmpty() ? buffer.failure() : out ? QString::fromStdString(report.error) : file.errorString();
    return false;
}

QString sideFileError(const SideFile& side, const QString& error)
{
    return QStringLiteral("the %1 %2: %3").arg(QLatin1String(side.kind), QString::fromLocal8Bit(side.fileName.c_str()), error);
}

// Writes the model file and its side files to temporary files beside them, which group
// makes durable and puts in their place later, as the save of output (the name the save was
// asked for); the error, or an empty string.
QString writeIntoGroup(const QString& output, const QFileInfo& target, const ModelWriter& writer, const std::vector<SideFile>& sideFiles,
                       SaveReport& report, SaveGroup& group)
{
    std::vector<SaveGroup::Replacement> files;
    const auto removeAll = [&files] {
        for (const SaveGroup::Replacement& file : files)
            QFile::remove(file.temporary);
    };
    QString error;
    for (const SideFile& side : sideFiles) {
        const QString sidePath = target.absoluteDir().absoluteFilePath(QString::fromLocal8Bit(side.fileName.c_str()));
        QFile file;
        const QString temporary = SaveGroup::openTemporary(sidePath, file, error);
        if (temporary.isEmpty()) {
            removeAll();
            return sideFileError(side, error);
        }
        files.push_back({temporary, sidePath});
        error = writeBytes(file, side.bytes);
        if (!error.isEmpty()) {
            removeAll();
            return sideFileError(side, error);
        }
    }
    QFile file;
    const QString temporary = SaveGroup::openTemporary(target.absoluteFilePath(), file, error);
    if (temporary.isEmpty()) {
        removeAll();
        return error;
    }
    // The side files go first: a model file that names them is only ever in place with them.
    files.push_back({temporary, target.absoluteFilePath()});
    if (!writeModel(file, writer, report, error)) {
        file.close();
        removeAll();
        return error;
    }
    file.close();
    group.add(output, std::move(files));
    return {};
}

// Where a save through a link to a regular file goes: the file it points to, all links on the
// way followed. None for a name that is no link, or a link to a device or FIFO, which is
// written into through its name. A link that points nowhere is refused with the reason.
std::optional<QString> linkedSaveTarget(const QString& fileName, std::string& problem)
{
    problem.clear();
    const std::string path = localPath(fileName);
    struct stat linkStatus {};
    if (lstat(path.c_str(), &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode))
        return std::nullopt;
    const FileKind pointedAt = fileKind(path);
    if (pointedAt.type == FileKind::Type::Missing) {
        problem = "is a link to a file that does not exist";
        return std::nullopt;
    }
    if (pointedAt.type != FileKind::Type::Regular)
        return std::nullopt;
    char* const real = realpath(path.c_str(), nullptr);
    if (!real) {
        problem = systemErrorText(errno);
        return std::nullopt;
    }
    const QString target = QFile::decodeName(real);
    std::free(real);
    return target;
}

// "the name has no suffix" for README; a list of the formats' suffixes to name the output with.
QString unknownSuffixProblem(const QFileInfo& target)
{
    QStringList suffixes;
    for (const ModelFormat& format : modelFormats())
        suffixes << QStringLiteral(".") + QLatin1String(format.suffixes.front());
    // Rows of two versions of a format share their suffix.
    suffixes.removeDuplicates();
    const QString last = suffixes.takeLast();
    const QString names = suffixes.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
    const QString suffix = target.suffix();
    return suffix.isEmpty() ? QStringLiteral("the name has no model suffix; name the output %1").arg(names)
                            : QStringLiteral("no model format has the suffix .%1; name the output %2").arg(suffix, names);
}

} // namespace

ModelFileType modelFileType(const QString& fileName)
{
    return modelFileTypeBySuffix(fileName).value_or(kDefaultSaveFormat);
}

std::optional<ModelFileType> modelFileTypeBySuffix(const QString& fileName)
{
    const ModelFormat* format = modelFormatForSuffix(QFileInfo(fileName).suffix().toStdString());
    return format ? std::optional<ModelFileType>(format->type) : std::nullopt;
}

bool modelFileTypeForReading(const QString& fileName, ModelFileType& type, std::string& problem)
{
    ModelSource file;
    if (!file.open(localPath(fileName), problem)) {
        if (problem.empty())
            problem = systemErrorText(ENOENT);
        return false;
    }
    return typeOfOpenFile(fileName, file, type, problem);
}

bool holdsGameData(const QString& fileName)
{
    ModelFileType type = kDefaultSaveFormat;
    std::string problem;
    return modelFileTypeForReading(fileName, type, problem) && modelFormat(type).holds.pieGameData;
}

QStringList modelFileFilters()
{
    QStringList filters;
    for (const ModelFormat& format : modelFormats()) {
        QStringList patterns;
        for (const char* suffix : format.suffixes)
            patterns << QStringLiteral("*.") + QLatin1String(suffix);
        filters << QStringLiteral("%1 (%2)").arg(QLatin1String(format.filterName), patterns.join(' '));
    }
    return filters;
}

const ModelFormat* modelFormatForFilter(const QString& nameFilter)
{
    const int index = modelFileFilters().indexOf(nameFilter);
    return index < 0 ? nullptr : &modelFormats()[static_cast<std::size_t>(index)];
}

QString modelFilePatterns()
{
    QStringList patterns;
    for (const ModelFormat& format : modelFormats()) {
        for (const char* suffix : format.suffixes)
            patterns << QStringLiteral("*.") + QLatin1String(suffix);
    }
    // Rows of two versions of a format share their suffix.
    patterns.removeDuplicates();
    return patterns.join(' ');
}

bool loadModelFile(const QString& fileName, KXM& model, LoadReport& report, bool keepsLayout)
{
    ModelSource file;
    std::string problem;
    if (!file.open(localPath(fileName), problem))
        return problem.empty() ? false : report.fail(problem, "loadModelFile");
    ModelFileType type = kDefaultSaveFormat;
    if (!typeOfOpenFile(fileName, file, type, problem))
        return report.fail(problem, "loadModelFile");
    const QFileInfo info(fileName);
    // A file inside an archive has no folder on disk: what it names beside itself is not looked for.
    const ReadInput input{file.stream(), info.fileName().toLocal8Bit().toStdString(),
                          file.isArchived() ? std::string() : info.absolutePath().toLocal8Bit().toStdString(),
                          file.isArchived() ? nullptr : openBounded, keepsLayout};
    if (!readModel(type, input, model, report))
        return false;
    const bool checked = readWithinMemory(model, report, [&] { return checkLoadedModel(model, problem); });
    if (!checked && !problem.empty())
        report.fail(problem, "loadModelFile");
    return checked;
}

bool loadModelFile(const QString& fileName, KXM& model)
{
    LoadReport report;
    const bool loaded = loadModelFile(fileName, model, report);
    printReport(report);
    return loaded;
}

namespace {

// The side files a save writes beside the regular file target, those it may write only.
using SideFilePicker = std::function<std::vector<SideFile>(const QFileInfo& target, QStringList& warnings)>;
// The writer of the file, handed the side files it is written with.
using WriterPreparer = std::function<ModelWriter(const std::vector<SideFile>& sideFiles, SaveReport& report)>;

// The safe save of saveModelFile, for any writer.
SaveResult saveWith(const QString& fileName, const SideFilePicker& pickSideFiles, const WriterPreparer& prepareWriter,
                    SaveGroup* group)
{
    SaveResult result;
    std::string problem;
    const std::optional<QString> resolved = linkedSaveTarget(fileName, problem);
    if (!problem.empty()) {
        result.error = QString::fromLocal8Bit(problem.c_str());
        return result;
    }
    if (const std::optional<ArchivePath> archived = archivePathOf(localPath(fileName))) {
        result.error = QStringLiteral("lies inside the archive %1, and ORVA writes no archives")
                           .arg(QFile::decodeName(archived->archive.c_str()));
        return result;
    }
    // Through a link the file it points to is saved, its side files beside it: so the model
    // file always names side files that lie beside it.
    const QFileInfo target(resolved.value_or(fileName));
    const QDir folder = target.absoluteDir();
    const std::string path = localPath(target.filePath());
    const FileKind kind = fileKind(path);
    // A device or FIFO gets the model alone: there is no folder beside it for side files.
    const bool hasFolder = kind.type == FileKind::Type::Regular || kind.type == FileKind::Type::Missing;
    const std::vector<SideFile> sideFiles = hasFolder ? pickSideFiles(target, result.warnings) : std::vector<SideFile>();
    SaveReport report;
    const ModelWriter writer = prepareWriter(sideFiles, report);
    if (!writer) {
        result.error = QString::fromStdString(report.error);
        return result;
    }

    switch (kind.type) {
    case FileKind::Type::Folder:
        result.error = QStringLiteral("is a folder");
        return result;
    case FileKind::Type::Unreachable:
        result.error = QString::fromStdString(systemErrorText(kind.error));
        return result;
    case FileKind::Type::Special:
        result.ok = writeIntoSpecialFile(path, writer, problem);
        if (!result.ok)
            result.error = QString::fromLocal8Bit(problem.c_str());
        return result;
    case FileKind::Type::Missing: {
        const FileKind folderKind = fileKind(target.absolutePath().toLocal8Bit().toStdString());
        if (folderKind.type != FileKind::Type::Folder) {
            result.error = QString::fromStdString(systemErrorText(notAFolderError(folderKind)));
            return result;
        }
        break;
    }
    case FileKind::Type::Regular:
        if (!isWritableForSaving(target.absoluteFilePath())) {
            result.error = QStringLiteral("the file is read-only");
            return result;
        }
        break;
    }
    if (!isWritableForSaving(target.absolutePath())) {
        result.error = QStringLiteral("the folder is read-only");
        return result;
    }

    if (group) {
        result.error = writeIntoGroup(QFileInfo(fileName).absoluteFilePath(), target, writer, sideFiles, report, *group);
        if (!result.error.isEmpty())
            return result;
    } else {
        QSaveFile file(target.absoluteFilePath());
        // Unbuffered, so that a failed write reports its own reason at once.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            result.error = file.errorString();
            return result;
        }
        if (!writeModel(file, writer, report, result.error)) {
            file.cancelWriting();
            return result;
        }
        // The side files go first: a model file that names them is only ever written with them.
        const FolderLock lock(target.absolutePath().toLocal8Bit().toStdString());
        for (const SideFile& side : sideFiles) {
            const QString sideError = writeSideFile(folder, side);
            if (!sideError.isEmpty()) {
                result.error = sideFileError(side, sideError);
                file.cancelWriting();
                return result;
            }
        }
        if (!file.commit()) {
            result.error = file.errorString();
            return result;
        }
    }
    for (const std::string& warning : report.warnings)
        result.warnings << QString::fromStdString(warning);
    result.ok = true;
    return result;
}

} // namespace

SaveResult saveModelFile(const QString& fileName, ModelFileType type, const KXM& model, const std::vector<FileKind>& keepUntouched,
                         const SaveOptions& options, SaveGroup* group)
{
    const ModelFormat& format = modelFormat(type);
    const auto pickSideFiles = [&](const QFileInfo& target, QStringList& warnings) {
        if (!format.sideFiles)
            return std::vector<SideFile>();
        return writableSideFiles(format.sideFiles(model, target.completeBaseName().toLocal8Bit().toStdString()),
                                 target.absoluteDir(), keepUntouched, warnings);
    };
    return saveWith(
        fileName, pickSideFiles,
        [&](const std::vector<SideFile>& sideFiles, SaveReport& report) {
            return format.prepareWriter(model, sideFiles, options, report);
        },
        group);
}

SaveResult saveWrittenFile(const QString& fileName, const std::function<ModelWriter(SaveReport& report)>& prepareWriter)
{
    return saveWith(
        fileName, [](const QFileInfo&, QStringList&) { return std::vector<SideFile>(); },
        [&prepareWriter](const std::vector<SideFile>&, SaveReport& report) { return prepareWriter(report); }, nullptr);
}

bool modelFileTypeForSaving(const QString& fileName, ModelFileType& type, QString& problem)
{
    type = modelFileType(fileName);
    // Only a device or FIFO, which has no name of its own to choose, may go without a model
    // suffix: any other file would be overwritten with a model it was never meant to hold.
    if (modelFileTypeBySuffix(fileName) || fileKind(localPath(fileName)).type == FileKind::Type::Special)
        return true;
    problem = unknownSuffixProblem(QFileInfo(fileName));
    return false;
}

SaveResult saveModelFile(const QString& fileName, const KXM& model, const std::vector<FileKind>& keepUntouched)
{
    SaveResult result;
    ModelFileType type = kDefaultSaveFormat;
    if (!modelFileTypeForSaving(fileName, type, result.error))
        return result;
    return saveModelFile(fileName, type, model, keepUntouched);
}

QString versionChange(const QString& fileName, ModelFileType type)
{
    const ModelFormat& format = modelFormat(type);
    if (!format.versionChange)
        return {};
    // Opened as a model file is, so that a FIFO or device put in its place cannot block.
    InputFile file;
    std::string problem;
    if (!file.open(localPath(fileName), problem))
        return {};
    const std::string change = format.versionChange(file.stream());
    if (change.empty())
        return {};
    return QFileInfo(fileName).fileName() + QLatin1Char(' ') + QString::fromStdString(change);
}

ModelFileType chosenSaveType(const QString& fileName, const QString& nameFilter)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (const ModelFormat* chosen = modelFormatForFilter(nameFilter)) {
        for (const char* candidate : chosen->suffixes) {
            if (suffix.compare(QLatin1String(candidate), Qt::CaseInsensitive) == 0)
                return chosen->type;
        }
    }
    return modelFileType(fileName);
}

bool isWrittenAsRead(const QString& fileName)
{
    const ModelFormat& named = modelFormat(modelFileType(fileName));
    if (!named.isWrittenAsRead)
        return true;
    // Opened as a model file is, so that a FIFO or device put in its place cannot block.
    InputFile file;
    std::string problem;
    if (!file.open(localPath(fileName), problem))
        return false;
    const std::string suffix = named.suffixes.front();
    for (const ModelFormat& format : modelFormats()) {
        if (!format.isWrittenAsRead || suffix != format.suffixes.front())
            continue;
        file.stream().clear();
        file.stream().seekg(0);
        if (format.isWrittenAsRead(file.stream()))
            return true;
    }
    return false;
}
