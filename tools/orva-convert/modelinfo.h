#pragma once

#include <QStringList>

class PlacementOptions;

// Prints, for every file placed, its format, its meshes with their counts and connectors, its
// texture slots and its bounds on the standard output stream. True when every file could be
// read and placed.
bool printModelInfo(const QStringList& files, const PlacementOptions& placement);
