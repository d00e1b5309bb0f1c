#pragma once

#include <QString>

// Whether Save may write the model back to the file in the file's own format: true for the
// formats ORVA writes as it reads them, false for a PIE file of another version than the
// PIE 3 that ORVA writes (and for a file that is gone or unreadable).
bool isWrittenAsRead(const QString& fileName);
