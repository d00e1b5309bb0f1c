/*
 * Tests the first bytes of a file for a leading word or for plain text, taking characters as
 * unsigned because isspace() is undefined for negative values.
 */
#include "contentstart.h"

#include <algorithm>
#include <cctype>

bool startsWithWord(const std::string& head, const std::string& word)
{
    const auto begin = std::find_if(head.begin(), head.end(), [](unsigned char c) { return !std::isspace(c); });
    const std::size_t at = static_cast<std::size_t>(begin - head.begin());
    if (head.compare(at, word.size(), word) != 0)
        return false;
    const std::size_t after = at + word.size();
    // For the word "PIE", "PIE 4" matches and "PIES" does not.
    return after == head.size() || std::isspace(static_cast<unsigned char>(head[after]));
}

bool looksLikeText(const std::string& head)
{
    return std::none_of(head.begin(), head.end(), [](unsigned char c) { return c < 0x20 && !std::isspace(c); });
}
