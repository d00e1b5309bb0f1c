/*
 * Builds the list of PNG files in the texture search folders and finds a model's textures in it by
 * file name. The folders are listed once into absolute paths; lookups then compare names against
 * that list and turn to the disk only for the file beside the model. The image reader wraps this
 * lookup for a save and reports each failure as a phrase in problem.
 */
#include "texturesearch.h"

#include "io/inputfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <iterator>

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
        QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Unsorted);
        // The suffix is compared first because the filter also admits other cases of it: z.PNG
        // comes before a.png, since P has a lower code than p. Within one suffix the file name
        // decides.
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

QString searchFolderTexture(const QStringList& textures, const QString& name)
{
    // The comparison is exact, case included. With the same name in two folders, the earlier
    // folder's file wins, as the list keeps folder order.
    for (const QString& path : textures) {
        if (QFileInfo(path).fileName() == name)
            return path;
    }
    return QString();
}

QString findTextureFile(const QStringList& textures, const QString& modelFolder, const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString inSearchFolder = searchFolderTexture(textures, name);
    if (!inSearchFolder.isEmpty())
        return inSearchFolder;
    const QString besideModel = modelFolder + QLatin1Char('/') + name;
    // isFile() keeps a folder of that name from being taken for a texture.
    return QFileInfo(besideModel).isFile() ? besideModel : QString();
}

TextureImageReader textureImageReader(const QStringList& textures, const QString& modelFolder)
{
    // Both values are captured by copy, so the reader can outlive the caller's list and folder
    // name.
    return [textures, modelFolder](const std::string& name, std::size_t maxBytes, std::string& bytes,
                                   std::string& problem) {
        // The model's names are Latin-1 text, as the window takes them.
        const QString path = findTextureFile(textures, modelFolder, QString::fromLatin1(name.c_str()));
        InputFile file;
        std::string unreadable;
        // An empty path skips the open and leaves unreadable empty, which selects the "no texture
        // search folder" message below.
        if (path.isEmpty() || !file.open(path.toLocal8Bit().toStdString(), unreadable)) {
            problem = unreadable.empty() ? "it is in no texture search folder and not beside the model"
                                         : "it cannot be read: " + unreadable;
            return false;
        }
        // Checked before reading, so an oversized image is never loaded; exactly maxBytes still
        // passes. The shift gives whole MiB: 67108864 is reported as 64.
        if (file.size() > maxBytes) {
            problem = "it is larger than " + std::to_string(maxBytes >> 20) + " MiB";
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(file.stream()), std::istreambuf_iterator<char>());
        // A count that differs from the size means the read stopped early or the file changed
        // meanwhile. bytes then holds partial data, to be ignored on false.
        if (bytes.size() != file.size()) {
            problem = "it cannot be read";
            return false;
        }
        return true;
    };
}
