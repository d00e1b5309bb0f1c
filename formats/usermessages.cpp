#include "usermessages.h"

#include <cctype>
#include <sstream>

namespace {

bool isNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The length of a leading "Name::name - " or "name - " (one C++ name, qualified or not), or 0.
std::size_t originPrefixLength(const std::string& line)
{
    std::size_t end = 0;
    bool sawName = false;
    while (end < line.size()) {
        const std::size_t start = end;
        while (end < line.size() && isNameCharacter(line[end]))
            ++end;
        if (end == start)
            return 0;
        sawName = true;
        if (line.compare(end, 2, "::") != 0)
            break;
        end += 2;
    }
    if (!sawName || line.compare(end, 3, " - ") != 0)
        return 0;
    // A plain word before " - " is a person's text ("Warning - ..."), not an origin.
    return line.find("::") < end || line.compare(0, end, "loadModelFile") == 0 ? end + 3 : 0;
}

} // namespace

std::string messagesForPeople(const std::string& messages)
{
    std::istringstream lines(messages);
    std::string line;
    std::string result;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line.erase(0, originPrefixLength(line));
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (!result.empty())
            result += ' ';
        result += line;
    }
    return result;
}
