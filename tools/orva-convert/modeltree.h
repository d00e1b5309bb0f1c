#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

// The files of a folder and its subfolders, told apart by suffix: those of a model format
// (paths relative to the folder, in the order of their paths) and the count of the others.
// Linked folders are not entered, so a link back up the tree is no endless walk.
struct ModelTree {
    QStringList models;
    std::size_t skipped = 0;
};
ModelTree modelTree(const QString& folder);
