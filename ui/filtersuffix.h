#pragma once

#include <QString>

// The suffix a file dialog's name filter stands for: "obj" for "OBJ files (*.obj)", the first
// pattern's when it lists several. Empty for a filter without a "*.suffix" pattern.
QString filterSuffix(const QString& nameFilter);
