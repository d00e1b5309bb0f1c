#include "modelfiles.h"

#include "gltf/gltfreader.h"
#include "loadcheck.h"
#include "modelbytes.h"
#include "obj/objmaterials.h"
#include "streamcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fstream>
#include <iostream>
#include <streambuf>

#include <unistd.h>

namespace {

// The 3DS import opens the file itself, to tell a file it cannot open from a damaged one; the
// glTF import does, to find the external buffers beside it. The OBJ import reads its material
// files from the file's folder.
bool readByType(ModelFileType type, std::istream& in, const std::string& path, KXM& model)
{
    if (type == ModelFileType::ThreeDs)
        return model.importFrom3ds(path);
    if (type == ModelFileType::Gltf || type == ModelFileType::Glb)
        return readGltfFile(path, model);
    if (type == ModelFileType::Obj)
        return model.importFromOBJ(in, QFileInfo(QString::fromLocal8Bit(path.c_str())).absolutePath().toLocal8Bit().toStdString());
    return readModel(type, in, model);
}

// Hands everything written straight to the device, so that a file's text is never held
// whole; the writers already pass it on in large pieces. It seeks, so that the 3DS writer can
// fill in chunk lengths in place.
class DeviceBuffer : public std::streambuf {
public:
    explicit DeviceBuffer(QIODevice& device) : m_device(device) {}

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode mode) override
    {
        const qint64 base = direction == std::ios_base::beg ? 0
                            : direction == std::ios_base::cur ? m_device.pos()
                                                              : m_device.size();
        return seekpos(pos_type(base + offset), mode);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        return m_device.seek(position) ? position : pos_type(off_type(-1));
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        return m_device.write(data, count) == count ? count : 0;
    }

private:
    QIODevice& m_device;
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
    if (keepUntouched.contains(info.absoluteFilePath()))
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
    const ModelFormat* format = modelFormatForSuffix(QFileInfo(fileName).completeSuffix().toStdString());
    return format ? format->type : ModelFileType::Pie;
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
    const QFileInfo info(fileName);
    if (!info.exists())
        return false;

    const std::string path = info.absoluteFilePath().toLocal8Bit().toStdString();
    const ModelFileType type = modelFileType(fileName);
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!readByType(type, in, path, model))
        return false;

    std::string problem;
    if (!checkLoadedModel(model, problem)) {
        std::cerr << "loadModelFile - " << problem << '\n';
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
    const ModelFileType type = modelFileType(fileName);
    const MaterialFilePlan material =
        type == ModelFileType::Obj ? planMaterialFile(target, model, keepUntouched, result.warnings) : MaterialFilePlan();
    const ModelWriter writer = material.path.isEmpty()
                                   ? modelWriter(type, model, problem)
                                   : objModelWriter(model, material.fileName.toLocal8Bit().toStdString(), problem);
    if (!writer) {
        result.error = QString::fromStdString(problem);
        return result;
    }

    if (target.exists() && !isWritableForSaving(target.absoluteFilePath())) {
        result.error = QStringLiteral("the file is read-only");
        return result;
    }
    if (!isWritableForSaving(target.absolutePath())) {
        result.error = QStringLiteral("the folder is read-only");
        return result;
    }

    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    DeviceBuffer buffer(file);
    std::ostream out(&buffer);
    if (!writer(out, problem)) {
        result.error = out ? QString::fromStdString(problem) : file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!out) {
        result.error = file.errorString();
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
