#pragma once

#include <QString>

// Whether the path names a file inside another file (a model inside an archive): the nearest
// part of it that exists is a file, not a folder. Nothing is ever written there.
bool liesInsideFile(const QString& path);
