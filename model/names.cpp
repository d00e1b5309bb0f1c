/*
 * Tests names against a fixed set of characters and makes names fit for messages.
 */
#include "names.h"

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

std::string printableName(const std::string& name)
{
    static const char kHexDigits[] = "0123456789abcdef";
    std::string printable;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes;
        // as unsigned they are copied unchanged. A line feed becomes \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            printable += "\\x";
            printable += kHexDigits[byte >> 4];
            printable += kHexDigits[byte & 0xf];
        } else {
            printable += c;
        }
    }
    return printable;
}
