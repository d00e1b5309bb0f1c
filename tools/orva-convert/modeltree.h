#pragma once

#include "io/filekind.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

// The files of a folder and its subfolders, told apart by suffix: those of a model format
// (paths relative to the folder, in the order of their paths) and the count of the others.
// Names are taken as the bytes the file system gives. Linked folders are not entered, so a
// link back up the tree is no endless walk; they count as skipped. The folder excluded (the
// converter's output folder, when it lies inside) is not entered either. A folder that cannot
// be read is a failure with its reason, and so is a name whose kind cannot be told.
struct ModelTree {
    struct Failure {
        // Relative to the folder; "." for the folder itself.
        QString path;
        QString reason;
    };
    QStringList models;
    std::size_t skipped = 0;
    std::vector<Failure> failures;
};
ModelTree modelTree(const QString& folder, const FileKind& excluded = FileKind());

// The same for a zip archive's files (archive/ziparchive.h), read as a folder: paths relative to
// the archive. Each entry the archive refuses (a name that leads out of it, a link) is a
// failure with its reason, and so is an archive that cannot be read, as ".".
ModelTree archiveModelTree(const QString& archive);

// A FOLDER of -r: a folder, or a zip archive read as one, whatever its suffix.
struct TreeRoot {
    // Absolute.
    QString path;
    // Its name in the output tree: the folder's own name, the archive's without its suffix.
    QString name;
    bool isArchive = false;
};
// The root the name given names; false with the reason, "is not a folder" or "no such folder",
// for anything else.
bool treeRoot(const QString& given, TreeRoot& root, QString& problem);
// Its models and failures: modelTree's for a folder (excluded not entered), archiveModelTree's
// for an archive.
ModelTree modelTreeOf(const TreeRoot& root, const FileKind& excluded);
// The path of a file or failure below the root (relative to it, "." for the root itself) as it
// is shown: an archive's entry as the archive names it, since a name that leads out of the
// archive, cleaned, would seem to name a file outside it.
QString treePath(const TreeRoot& root, const QString& relative);
