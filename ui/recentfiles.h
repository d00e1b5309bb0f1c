#pragma once

#include <QString>
#include <QStringList>

// How many opened files File > Recent remembers.
constexpr int kMaxRecentFiles = 8;

// The recent-files list after opening path: path first, an earlier entry of the same file
// removed, at most kMaxRecentFiles entries.
QStringList withRecentFile(const QStringList& recentFiles, const QString& path);
