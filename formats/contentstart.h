#pragma once

#include <string>

// What the formats' content checks (ModelFormat::matchesContent) share in telling a file's
// start.

// The first word of head, after any white space, is word and ends there.
bool startsWithWord(const std::string& head, const std::string& word);

// head has no control characters but white space; bytes above 127 are left to the encodings
// that use them.
bool looksLikeText(const std::string& head);
