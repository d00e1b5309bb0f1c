/*
 * Walks a folder with its subfolders and sorts the files by suffix into model paths and a count of
 * the rest.
 */
#include "modeltree.h"

#include "modelfiles.h"

#include <QDir>
#include <QDirIterator>

ModelTree modelTree(const QString& folder)
{
    ModelTree tree;
    const QDir root(folder);
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (modelFileTypeBySuffix(path))
            tree.models << root.relativeFilePath(path);
        else
            ++tree.skipped;
    }
    // QDirIterator promises no order, so sorting keeps runs repeatable.
    tree.models.sort();
    return tree;
}
