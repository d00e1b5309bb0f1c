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
