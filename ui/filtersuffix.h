#pragma once

#include <QString>

class QFileDialog;

// The suffix a file dialog's name filter stands for: "obj" for "OBJ files (*.obj)", the first
// pattern's when it lists several. Empty for a filter without a "*.suffix" pattern.
QString filterSuffix(const QString& nameFilter);

// Makes a save dialog follow its filter: a name typed without a suffix gets the selected
// filter's, and the dialog proposes baseName with that suffix ("tank.obj"), changed to the
// next filter's suffix when another is selected; a name the user typed keeps its own stem. An
// empty baseName proposes nothing.
void followFilterSuffix(QFileDialog& dialog, const QString& baseName);
