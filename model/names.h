#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True when every byte of name is one of A-Z, a-z, 0-9, '.', '_', '\' and '-'.
// The empty name is valid. A plain byte test, independent of the locale.
bool isValidName(const std::string& name);

// The name without the suffix an editor gives a copy of a named thing (".001", ".002", ...).
std::string withoutCopySuffix(const std::string& name);

// The name as messages quote it on one line, safe to print on a terminal: control bytes (line
// breaks and escape sequences among them), C1 controls and bytes that are no UTF-8 become "\xHH"
// escapes. A name of more than 200 characters is shortened to its first and last 80 with its
// length between: "abc...(900000 characters)...xyz".
std::string printableName(const std::string& name);
// The same escapes on a text of any length, which is never shortened.
std::string printableText(const std::string& text);

// The length in bytes of the well-formed UTF-8 character at text[at], or 0 when the byte there
// starts none (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence).
std::size_t utf8CharacterLength(std::string_view text, std::size_t at);
