#pragma once

#include "formatrow.h"

#include <QString>
#include <QStringList>

// Where a model's texture files are found, by their names: first among the PNG files directly
// in the texture search folders (the first folder's first), then beside the model file. The
// window, its texture dialog and orva-convert all look them up so.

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

// The file of that name among textures, else beside the model in modelFolder; empty when
// neither has it.
QString findTextureFile(const QStringList& textures, const QString& modelFolder, const QString& name);

// A reader of texture images for a save (SaveOptions) that finds the files as findTextureFile
// does among textures (a searchFolderTextures list) and in modelFolder; only a regular file is
// read. A page not found is refused with the reason: of another kind ("it cannot be read: is a
// FIFO, not a regular file"), or in none of the places.
TextureImageReader textureImageReader(const QStringList& textures, const QString& modelFolder);
