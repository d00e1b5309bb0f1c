#pragma once

#include "kxm.h"

#include <QString>
#include <QStringList>

// The texture pages a model file holds inside it (a glTF file's embedded images), written out
// as the game wants them: one file each in a folder, under the model's texture name for it.

struct HeldTextureSave {
    bool ok = false;
    // One line naming the problem when ok is false.
    QString error;
    // The files written, and those left alone, one line each.
    QStringList written;
    QStringList warnings;
};

// Writes each image modelFile holds for model's diffuse texture and normal map into folder
// (made when missing), under model's name for that texture, with its bytes as stored (PNG or
// JPEG). Each is written to a temporary file that replaces the target only once complete. A
// file of that name already there is left as it is: with the same bytes it needs no writing,
// with others it is named in a warning. A file that holds no images gives a warning too.
HeldTextureSave saveHeldTextures(const QString& modelFile, const KXM& model, const QString& folder);
