#pragma once

#include <string>

// True when every byte of name is one of A-Z, a-z, 0-9, '.', '_', '\' and '-'.
// The empty name is valid. A plain byte test, independent of the locale.
bool isValidName(const std::string& name);

// The name as messages quote it on one line: control bytes (line breaks among them) become
// "\xHH" escapes.
std::string printableName(const std::string& name);
