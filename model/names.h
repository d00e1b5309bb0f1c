#pragma once

#include <string>

// True when every byte of name is one of A-Z, a-z, 0-9, '.', '_', '\' and '-'.
// The empty name is valid. A plain byte test, independent of the locale.
bool isValidName(const std::string& name);
