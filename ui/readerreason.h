#pragma once

#include <QString>

#include <string>

// The readers' and checks' messages as one line for the user, without the internal prefixes
// that name the reporting code ("KXM::read - ", "loadModelFile - "). Several messages, each on
// its own line or run together as the native and OBJ readers write them, are joined by spaces.
// Empty when there were none.
QString readerReason(const std::string& messages);
