#include "texturesearch.h"

#include "archive/archivepath.h"
#include "io/inputfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <iterator>
#include <optional>

const QString kTextureSearchFoldersKey = QStringLiteral("textureSearchDirs");

QStringList savedTextureSearchFolders()
{
    // The window's settings, wherever they are read from.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ORVA"), QStringLiteral("ORVA"));
    return settings.value(kTextureSearchFoldersKey, QStringList()).toStringList();
}

QStringList searchFolderTextures(const QStringList& folders)
{
    QStringList textures;
    for (const QString& folder : folders) {
        // Name filters ignore case unless asked not to, and QDir::Files leaves out hidden files.
        // FIFOs, devices and sockets are listed too, so that a page that is one is told as
        // such; only regular files are found (searchFolderTexture).
        QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files | QDir::System, QDir::Unsorted);
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            if (a.suffix() != b.suffix())
                return a.suffix() < b.suffix();
            return a.fileName() < b.fileName();
        });
        for (const QFileInfo& file : files)
            textures << file.absoluteFilePath();
    }
    return textures;
}

namespace {

// The first file of that name among textures, of any kind.
QString firstNamed(const QStringList& textures, const QString& name, bool regularOnly)
{
    for (const QString& path : textures) {
        const QFileInfo file(path);
        if (file.fileName() == name && (!regularOnly || file.isFile()))
            return path;
    }
    return QString();
}

// Why no regular file of that name is found: the one there is of another kind, or there is none.
std::string notFoundReason(const QStringList& textures, const QString& modelFolder, const QString& name)
{
    QString named = firstNamed(textures, name, false);
    if (named.isEmpty() && QFileInfo(modelFolder + QLatin1Char('/') + name).exists())
        named = modelFolder + QLatin1Char('/') + name;
    InputFile file;
    std::string unreadable;
    if (!named.isEmpty() && !file.open(named.toLocal8Bit().toStdString(), unreadable) && !unreadable.empty())
        return "it cannot be read: " + unreadable;
    if (isArchivedFile(modelFolder + QLatin1Char('/') + name))
        return "it is not in the archive's texpages/, not beside the model in the archive and in no texture search folder";
    return "it is in no texture search folder and not beside the model";
}

// The page of that name in the archive: in its texpages/, else beside the model (the entry
// besideModel names); empty when neither has it.
QString archivedTextureFile(const ArchivePath& besideModel, const QString& name)
{
    for (const std::string& entry : {"texpages/" + name.toLocal8Bit().toStdString(), besideModel.entry}) {
        if (isInArchive({besideModel.archive, entry}))
            return QFile::decodeName(besideModel.archive.c_str()) + QLatin1Char('/') + QFile::decodeName(entry.c_str());
    }
    return QString();
}

} // namespace

bool isArchivedFile(const QString& path)
{
    return archivePathOf(path.toLocal8Bit().toStdString()).has_value();
}

QByteArray archivedFileBytes(const QString& path, std::uint64_t maxBytes)
{
    const std::optional<ArchivePath> archived = archivePathOf(path.toLocal8Bit().toStdString());
    std::string bytes;
    std::string problem;
    if (!archived || !readArchivedFile(*archived, maxBytes, bytes, problem))
        return QByteArray();
    return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
}

QString searchFolderTexture(const QStringList& textures, const QString& name)
{
    return firstNamed(textures, name, true);
}

QString findTextureFile(const QStringList& textures, const QString& modelFolder, const QString& name)
{
    if (name.isEmpty())
        return QString();
    // A model inside an archive finds its pages in the archive first.
    const std::string besideInArchive = (modelFolder + QLatin1Char('/') + name).toLocal8Bit().toStdString();
    if (const std::optional<ArchivePath> archived = archivePathOf(besideInArchive)) {
        const QString archivedPage = archivedTextureFile(*archived, name);
        return archivedPage.isEmpty() ? searchFolderTexture(textures, name) : archivedPage;
    }
    const QString inSearchFolder = searchFolderTexture(textures, name);
    if (!inSearchFolder.isEmpty())
        return inSearchFolder;
    const QString besideModel = modelFolder + QLatin1Char('/') + name;
    return QFileInfo(besideModel).isFile() ? besideModel : QString();
}

TextureImageReader textureImageReader(const QStringList& textures, const QString& modelFolder)
{
    return [textures, modelFolder](const std::string& name, std::size_t maxBytes, std::string& bytes,
                                   std::string& problem) {
        // The model's names are Latin-1 text, as the window takes them.
        const QString pageName = QString::fromLatin1(name.c_str());
        const QString path = findTextureFile(textures, modelFolder, pageName);
        InputFile file;
        std::string unreadable;
        if (path.isEmpty()) {
            problem = notFoundReason(textures, modelFolder, pageName);
            return false;
        }
        if (const std::optional<ArchivePath> archived = archivePathOf(path.toLocal8Bit().toStdString())) {
            if (readArchivedFile(*archived, maxBytes, bytes, problem))
                return true;
            problem = "the page in the archive " + problem;
            return false;
        }
        if (!file.open(path.toLocal8Bit().toStdString(), unreadable)) {
            problem = unreadable.empty() ? "it is in no texture search folder and not beside the model"
                                         : "it cannot be read: " + unreadable;
            return false;
        }
        if (file.size() > maxBytes) {
            problem = "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(file.stream()), std::istreambuf_iterator<char>());
        if (bytes.size() != file.size()) {
            problem = "it cannot be read";
            return false;
        }
        return true;
    };
}
