#include "modelfiles.h"

#include "contentsniff.h"
#include "filekind.h"
#include "gltf/gltfreader.h"
#include "inputfile.h"
#include "loadcheck.h"
#include "memoryguard.h"
#include "modelbytes.h"
#include "pieceoutputbuffer.h"
#include "obj/objmaterials.h"
#include "specialoutput.h"
#include "streamcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include <unistd.h>

namespace {

void reportLoadProblem(const std::string& problem)
{
    std::cerr << "loadModelFile - " << problem << '\n';
}

std::string localPath(const QString& fileName)
{
    return QFileInfo(fileName).absoluteFilePath().toLocal8Bit().toStdString();
}

// The glTF import finds the external buffers in the file's folder, and the OBJ import its
// material files.
bool readByType(ModelFileType type, std::istream& in, const QString& fileName, KXM& model)
{
    const std::string folder = QFileInfo(fileName).absolutePath().toLocal8Bit().toStdString();
    if (type == ModelFileType::Gltf || type == ModelFileType::Glb)
        return readWithinMemory(model, [&] { return readGltfFile(in, folder, model); });
    if (type == ModelFileType::Obj)
        return readWithinMemory(model, [&] { return model.importFromOBJ(in, folder); });
    return readModel(type, in, model);
}

// The format of an open file, by its name or else its content; false with the reason when
// neither tells, or when it is text in an encoding the text readers cannot take.
bool typeOfOpenFile(const QString& fileName, InputFile& file, ModelFileType& type, std::string& problem)
{
    const std::string head = file.head(kSniffBytes);
    problem.clear();
    if (const std::optional<ModelFileType> bySuffix = modelFileTypeBySuffix(fileName)) {
        type = *bySuffix;
    } else if (const std::optional<ModelFileType> byContent = modelFileTypeFromContent(head, file.size(), problem)) {
        type = *byContent;
    } else {
        return false;
    }
    if (type != ModelFileType::ThreeDs)
        problem = textEncodingProblem(head);
    return problem.empty();
}

// Hands what is written to the device in pieces (the device is opened unbuffered, so that a
// failed write reports its own reason at once). It seeks, so that the 3DS writer can fill in
// chunk lengths in place.
class DeviceBuffer : public PieceOutputBuffer {
public:
    explicit DeviceBuffer(QIODevice& device) : m_device(device) {}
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
        return true;
    }

private:
    QIODevice& m_device;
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

// The material file an OBJ save writes beside the OBJ file, NAME.mtl; none (an empty path)
// when the model has no texture for one, or when the file there is not ORVA's to replace,
// which warnings then say.
struct MaterialFilePlan {
    QString path;
    QString fileName;
};

MaterialFilePlan planMaterialFile(const QFileInfo& target, const KXM& model, const QStringList& keepUntouched,
                                  QStringList& warnings)
{
    if (!needsObjMaterialFile(model))
        return {};
    const QString fileName = target.completeBaseName() + QStringLiteral(".mtl");
    const QFileInfo info(target.absoluteDir().absoluteFilePath(fileName));
    auto keep = [&warnings, &fileName](const QString& why) {
        warnings << QStringLiteral("the material file %1 %2, so the OBJ file names no material file and its texture "
                                   "names are not kept")
                        .arg(fileName, why);
        return MaterialFilePlan{};
    };
    const FileKind material = fileKind(info.absoluteFilePath().toLocal8Bit().toStdString());
    const bool isKept = std::any_of(keepUntouched.begin(), keepUntouched.end(), [&material](const QString& kept) {
        return fileKind(kept.toLocal8Bit().toStdString()).isSameFileAs(material);
    });
    if (isKept)
        return keep(QStringLiteral("is an input of this conversion"));
    if (info.exists()) {
        QFile existing(info.absoluteFilePath());
        if (!info.isFile() || !existing.open(QIODevice::ReadOnly)
            || !isOrvaMaterialFile(existing.readLine(256).toStdString()))
            return keep(QStringLiteral("exists and was not written by ORVA"));
        if (!isWritableForSaving(info.absoluteFilePath()))
            return keep(QStringLiteral("is read-only"));
    }
    return {info.absoluteFilePath(), fileName};
}

// Writes the material file completely; its error, or an empty string.
QString writeMaterialFile(const QString& path, const KXM& model)
{
    QSaveFile file(path);
    const std::string text = objMaterialFileText(model);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit())
        return file.errorString();
    return {};
}

} // namespace

ModelFileType modelFileType(const QString& fileName)
{
    return modelFileTypeBySuffix(fileName).value_or(modelFormats().front().type);
}

std::optional<ModelFileType> modelFileTypeBySuffix(const QString& fileName)
{
    const ModelFormat* format = modelFormatForSuffix(QFileInfo(fileName).suffix().toStdString());
    return format ? std::optional<ModelFileType>(format->type) : std::nullopt;
}

bool modelFileTypeForReading(const QString& fileName, ModelFileType& type, std::string& problem)
{
    InputFile file;
    if (!file.open(localPath(fileName), problem)) {
        if (problem.empty())
            problem = systemErrorText(ENOENT);
        return false;
    }
    return typeOfOpenFile(fileName, file, type, problem);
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

QString modelFilePatterns()
{
    QStringList patterns;
    for (const ModelFormat& format : modelFormats()) {
        for (const char* suffix : format.suffixes)
            patterns << QStringLiteral("*.") + QLatin1String(suffix);
    }
    return patterns.join(' ');
}

bool loadModelFile(const QString& fileName, KXM& model)
{
    InputFile file;
    std::string problem;
    if (!file.open(localPath(fileName), problem)) {
        if (!problem.empty())
            reportLoadProblem(problem);
        return false;
    }
    ModelFileType type = ModelFileType::Pie;
    if (!typeOfOpenFile(fileName, file, type, problem)) {
        reportLoadProblem(problem);
        return false;
    }
    if (!readByType(type, file.stream(), fileName, model))
        return false;
    if (!readWithinMemory(model, [&] { return checkLoadedModel(model, problem); })) {
        if (!problem.empty())
            reportLoadProblem(problem);
        return false;
    }
    return true;
}

bool loadModelFile(const QString& fileName, KXM& model, std::string& messages)
{
    StreamCapture errors(std::cerr);
    StreamCapture output(std::cout);
    const bool loaded = loadModelFile(fileName, model);
    messages = output.text() + errors.text();
    return loaded;
}

SaveResult saveModelFile(const QString& fileName, const KXM& model, const QStringList& keepUntouched)
{
    SaveResult result;
    std::string problem;
    const QFileInfo target(fileName);
    const std::string path = localPath(fileName);
    const FileKind kind = fileKind(path);
    const ModelFileType type = modelFileType(fileName);
    // A device or FIFO gets the model alone: there is no folder beside it for a material file.
    const bool hasFolder = kind.type == FileKind::Type::Regular || kind.type == FileKind::Type::Missing;
    const MaterialFilePlan material = type == ModelFileType::Obj && hasFolder
                                          ? planMaterialFile(target, model, keepUntouched, result.warnings)
                                          : MaterialFilePlan();
    const ModelWriter writer = material.path.isEmpty()
                                   ? modelWriter(type, model, problem)
                                   : objModelWriter(model, material.fileName.toLocal8Bit().toStdString(), problem);
    if (!writer) {
        result.error = QString::fromStdString(problem);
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
        const FileKind folder = fileKind(target.absolutePath().toLocal8Bit().toStdString());
        if (folder.type != FileKind::Type::Folder) {
            result.error = QString::fromStdString(systemErrorText(notAFolderError(folder)));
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

    QSaveFile file(target.absoluteFilePath());
    // Unbuffered, so that a failed write reports its own reason at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.error = file.errorString();
        return result;
    }
    DeviceBuffer buffer(file);
    std::ostream out(&buffer);
    const bool written = writer(out, problem) && out.flush();
    if (!written || !out) {
        result.error = !buffer.failure().isEmpty() ? buffer.failure()
                       : out                       ? QString::fromStdString(problem)
                                                   : file.errorString();
        file.cancelWriting();
        return result;
    }
    // The material file goes first: an OBJ file that names it is only ever written with it.
    if (!material.path.isEmpty()) {
        const QString materialError = writeMaterialFile(material.path, model);
        if (!materialError.isEmpty()) {
            result.error = QStringLiteral("the material file %1: %2").arg(material.fileName, materialError);
            file.cancelWriting();
            return result;
        }
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}
