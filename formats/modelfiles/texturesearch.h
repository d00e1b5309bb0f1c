#pragma once

#include "formatrow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Where a model's texture files are found, by their names: first among the PNG files directly
// in the texture search folders (the first folder's first), then beside the model file. A
// model inside an archive (archive/archivepath.h) finds them first in the archive, in its
// texpages/ folder and then beside the model, then in the search folders; such a page's path
// runs through the archive too ("mod.wz/texpages/page-1.png"). The window, its texture dialog,
// orva-convert and orva-render all look them up so.

// The settings key of the texture search folders, a list of folder paths.
extern const QString kTextureSearchFoldersKey;

// The search folders the window keeps in ORVA's settings file.
QStringList savedTextureSearchFolders();

// The PNG files directly in each folder, as absolute paths in folder order, each folder's by
// character code, so B.png comes before a.png whatever the locale. A FIFO, device or socket
// named so is listed too, so that a page that is one can be told as such.
QStringList searchFolderTextures(const QStringList& folders);

// The regular file of that name among textures (a searchFolderTextures list); empty when none is.
QString searchFolderTexture(const QStringList& textures, const QString& name);

// Whether the path runs through an archive, and so is read with archivedFileBytes.
bool isArchivedFile(const QString& path);
// The bytes of the file inside an archive the path names, at most maxBytes; empty when it
// cannot be read.
QByteArray archivedFileBytes(const QString& path, std::uint64_t maxBytes);

// The file of that name among textures, else beside the model in modelFolder; empty when
// neither has it. For a modelFolder inside an archive, the archive's first, as above.
QString findTextureFile(const QStringList& textures, const QString& modelFolder, const QString& name);

// A reader of texture images for a save (SaveOptions) that finds the files as findTextureFile
// does among textures (a searchFolderTextures list) and in modelFolder; only a regular file is
// read. A page not found is refused with the reason: of another kind ("it cannot be read: is a
// FIFO, not a regular file"), or in none of the places.
TextureImageReader textureImageReader(const QStringList& textures, const QString& modelFolder);
