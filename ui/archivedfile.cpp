/*
 * Climbs from the path's parent towards the root and lets the first part that exists decide: file
 * or folder.
 */
#include "archivedfile.h"

#include <QDir>
#include <QFileInfo>

bool liesInsideFile(const QString& path)
{
    QString part = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (;;) {
        const QString parent = QFileInfo(part).path();
        // The root is its own parent, which ends the climb.
        if (parent == part)
            return false;
        part = parent;
        const QFileInfo info(part);
        if (info.exists())
            return info.isFile();
    }
}
