#pragma once

#include <QString>
#include <QStringList>

// Writes the texture images each file holds into folder (saveHeldTextures), printing each file
// written on the standard output stream and each warning and failure as the converter does.
// True when every file could be read and its images written.
bool extractTextures(const QStringList& files, const QString& folder);
