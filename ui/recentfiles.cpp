/*
 * Moves a path to the front of a copied list and trims the oldest entries.
 */
#include "recentfiles.h"

QStringList withRecentFile(const QStringList& recentFiles, const QString& path)
{
    QStringList files = recentFiles;
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kMaxRecentFiles)
        files.removeLast();
    return files;
}
