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
// character code, so B.png comes before a.png whatever the locale.
QStringList searchFolderTextures(const QStringList& folders);

// The file of that name among textures (a searchFolderTextures list); empty when none is.
QString searchFolderTexture(const QStringList& textures, const QString& name);

// The file of that name among textures, else beside the model in modelFolder; empty when
// neither has it.
QString findTextureFile(const QStringList& textures, const QString& modelFolder, const QString& name);

// A reader of texture images for a save (SaveOptions) that finds the files as findTextureFile
// does among textures (a searchFolderTextures list) and in modelFolder; only a regular file is
// read.
TextureImageReader textureImageReader(const QStringList& textures, const QString& modelFolder);
