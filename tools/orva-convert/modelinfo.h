#pragma once

#include <QStringList>

// Prints, for every file, its format, its meshes with their counts, its texture slots and its
// bounds on the standard output stream. True when every file could be read.
bool printModelInfo(const QStringList& files);
