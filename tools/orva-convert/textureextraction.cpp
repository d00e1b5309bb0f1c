/*
 * Loads each file without any placement, has saveHeldTextures write the images it holds, and
 * reports the outcome; a failure marks the whole run but the next file is still tried.
 */
#include "textureextraction.h"

#include "filenames.h"
#include "heldtextures.h"
#include "reporting.h"

#include <iostream>

bool extractTextures(const QStringList& files, const QString& folder)
{
    bool succeeded = true;
    for (const QString& file : files) {
        KXM model;
        if (!loadForCommand(file, model)) {
            succeeded = false;
            continue;
        }
        const HeldTextureSave saved = saveHeldTextures(file, model, folder);
        for (const QString& warning : saved.warnings)
            reportWarning(file, QStringLiteral("--extract-textures: ") + warning);
        // Listed before the result is checked, so images written ahead of a failure are still
        // named.
        for (const QString& written : saved.written)
            std::cout << shownFileName(written).toLocal8Bit().constData() << '\n';
        if (!saved.ok) {
            reportFailure(file, saved.error);
            succeeded = false;
        }
    }
    return succeeded;
}
