/*
 * Checks, escapes and trims names. The escaping walks the bytes from the front:
 * utf8CharacterLength tells how far the next character reaches, and shownCharacters collects that
 * character, or its escapes, as one entry. The printing functions join these entries, so the limit
 * and the count of a shortened name are in shown characters, not bytes. No state is kept between
 * calls.
 */
#include "names.h"

#include <algorithm>
#include <cctype>

#include <vector>

bool isValidName(const std::string& name)
{
    for (const char c : name) {
        const bool isLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool isDigit = c >= '0' && c <= '9';
        if (!isLetter && !isDigit && c != '.' && c != '_' && c != '\\' && c != '-')
            return false;
    }
    return true;
}

// The lead byte is read before the size is tested, so at must lie below text.size(). The lead
// gives the length and the range the second byte may have: c3 a9 gives 2, a c3 at the end of the
// text gives 0.
std::size_t utf8CharacterLength(std::string_view text, std::size_t at)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After e0, a second byte below a0 would spell a value under U+0800, which fits in two
        // bytes. After ed, one above 9f would be a surrogate: ed a0 80 is U+D800.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // f0 needs at least 90 to reach U+10000, and f4 at most 8f to stay within U+10FFFF.
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf)
            return 0;
    }
    return length;
}

namespace {

constexpr std::size_t kLongestShownName = 200;
constexpr std::size_t kShownEnd = 80;

void appendEscaped(std::string& text, unsigned char byte)
{
    static const char kHexDigits[] = "0123456789abcdef";
    text += "\\x";
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xf];
}

// The name cut into what a terminal shows as one character each: a well-formed UTF-8
// character, or a single byte of any other kind.
std::vector<std::string> shownCharacters(const std::string& name)
{
    std::vector<std::string> characters;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = utf8CharacterLength(name, at);
        const auto lead = static_cast<unsigned char>(name[at]);
        // A terminal acts on control bytes, C1 controls (U+0080 to U+009F) among them, and on
        // bytes that are no UTF-8: none of them reaches it as it is.
        const bool isControl = lead < 0x20 || lead == 0x7f
                               || (length == 2 && lead == 0xc2 && static_cast<unsigned char>(name[at + 1]) < 0xa0);
        // An ill-formed byte advances the walk by one, so a well-formed character right behind it
        // is still found. A control is escaped over its whole length but stays one entry: c2 9b
        // becomes "\xc2\x9b".
        if (length == 0 || isControl) {
            std::string escaped;
            for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i)
                appendEscaped(escaped, static_cast<unsigned char>(name[at + i]));
            characters.push_back(escaped);
            at += length == 0 ? 1 : length;
        } else {
            characters.push_back(name.substr(at, length));
            at += length;
        }
    }
    return characters;
}

} // namespace

std::string printableText(const std::string& text)
{
    std::string printable;
    for (const std::string& character : shownCharacters(text))
        printable += character;
    return printable;
}

std::string printableName(const std::string& name)
{
    const std::vector<std::string> characters = shownCharacters(name);
    std::string printable;
    // The limit must stay at least twice kShownEnd, or the two ends would overlap. With 201
    // characters, entries 0 to 79 and 121 to 200 are shown.
    if (characters.size() <= kLongestShownName)
        return printableText(name);
    for (std::size_t i = 0; i < kShownEnd; ++i)
        printable += characters[i];
    printable += "...(" + std::to_string(characters.size()) + " characters)...";
    for (std::size_t i = characters.size() - kShownEnd; i < characters.size(); ++i)
        printable += characters[i];
    return printable;
}

std::string withoutCopySuffix(const std::string& name)
{
    // Blender numbers copies from ".001" on, with three digits at least.
    const std::size_t dot = name.find_last_of('.');
    // ".001" stays whole, as nothing would be left of it. One suffix goes per call: "Cube.001"
    // gives "Cube", "a.001.002" gives "a.001", and "Cube.01" stays.
    if (dot == std::string::npos || dot == 0 || name.size() - dot - 1 < 3)
        return name;
    const bool isNumber = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
                                      [](unsigned char c) { return std::isdigit(c); });
    return isNumber ? name.substr(0, dot) : name;
}
