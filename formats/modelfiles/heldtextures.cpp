/*
 * Copies the images embedded in a model file out to separate image files. The steps run from cheap
 * to costly: the format is settled first, then the images are read into memory, and the folder is
 * made only once there is something to put in it. Each image is then compared with what is already
 * at its path, or written. One result gathers the outcome, and warnings alone leave it ok.
 */
#include "heldtextures.h"

#include "filenames.h"
#include "gltf/gltfreader.h"
#include "io/inputfile.h"
#include "modelfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Whether the file at path holds exactly bytes; read only as far as its size allows.
bool holdsSameBytes(const QString& path, const std::vector<unsigned char>& bytes)
{
    QFile file(path);
    if (QFileInfo(path).size() != static_cast<qint64>(bytes.size()) || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray held = file.readAll();
    // The size is compared again because the read may come up short or the file may have changed
    // since; std::equal would otherwise run past the end of held.
    return static_cast<std::size_t>(held.size()) == bytes.size() &&
           std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const unsigned char*>(held.constData()));
}

QString writeImage(const QString& path, const std::vector<unsigned char>& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // An earlier failed write makes commit fail too, so this one check covers both, and the target
    // is then left untouched.
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace

HeldTextureSave saveHeldTextures(const QString& modelFile, const KXM& model, const QString& folder)
{
    HeldTextureSave result;
    ModelFileType type;
    std::string problem;
    if (!modelFileTypeForReading(modelFile, type, problem)) {
        result.error = QString::fromStdString(problem);
        return result;
    }
    if (!modelFormat(type).holds.textureImages) {
        result.ok = true;
        result.warnings << QStringLiteral("%1 files hold no texture images").arg(QLatin1String(modelFileTypeName(type)));
        return result;
    }
    InputFile input;
    if (!input.open(QFileInfo(modelFile).absoluteFilePath().toLocal8Bit().toStdString(), problem)) {
        // An open that fails without a problem text means the file is missing.
        result.error = problem.empty() ? QStringLiteral("there is no such file") : QString::fromStdString(problem);
        return result;
    }
    std::vector<HeldTextureImage> images;
    LoadReport report;
    if (!readGltfFileImages(input.stream(), QFileInfo(modelFile).absolutePath().toLocal8Bit().toStdString(), images,
                            report)) {
        result.error = QString::fromStdString(report.error.shown());
        return result;
    }
    // From here only a folder or write failure turns ok back to false.
    result.ok = true;
    if (images.empty()) {
        result.warnings << QStringLiteral("the file holds no texture images");
        return result;
    }
    if (!QDir().mkpath(folder)) {
        result.ok = false;
        result.error = QStringLiteral("cannot make the folder %1").arg(shownFileName(folder));
        return result;
    }
    for (const HeldTextureImage& image : images) {
        const QString textureType = QString::fromStdString(KXM::textureTypeName(image.slot));
        const std::string name = model.getTexture(image.slot);
        if (name.empty()) {
            result.warnings << QStringLiteral("the %1 image is held without a texture name: it is not written")
                                   .arg(textureType);
            continue;
        }
        const QString path = QDir(folder).filePath(QString::fromLocal8Bit(name.c_str()));
        // exists() follows links, so a link that points nowhere needs the second test to count as
        // taken. If both slots name page.png, the second image finds the first one's file here:
        // equal bytes pass silently, others give a warning.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            if (!holdsSameBytes(path, image.bytes))
                result.warnings << QStringLiteral("%1 is there with other contents: it is left as it is")
                                       .arg(shownFileName(path));
            continue;
        }
        const QString failure = writeImage(path, image.bytes);
        if (!failure.isEmpty()) {
            result.ok = false;
            result.error = QStringLiteral("%1: %2").arg(shownFileName(path), failure);
            // The first failure ends the save; images written before it stay on disk and in
            // written.
            return result;
        }
        result.written << path;
    }
    return result;
}
