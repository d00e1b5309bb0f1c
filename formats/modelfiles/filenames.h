#pragma once

#include <QString>

// File names are bytes: a name that is no UTF-8 ("odd\xff.pie") is as much a file as any
// other. Once installed, every conversion between names and Qt's strings (the command line,
// QFile, QDir, QString::toLocal8Bit) keeps the bytes: UTF-8 is read as text and each byte that
// is no UTF-8 is held as a character of its own, which turns back into that byte. Installed
// by each program before it reads its arguments.
void keepFileNameBytes();

// The file name as messages print it: the bytes it names, escaped as printableName does.
QString shownFileName(const QString& fileName);
