#include "usermessages.h"

#include <regex>
#include <sstream>

std::string messagesForPeople(const std::string& messages)
{
    // Messages written without a line break of their own run on in the same line, so an
    // origin is dropped wherever it stands, and the message before it is kept apart by a space.
    static const std::regex origin("(^loadModelFile|([A-Za-z_][A-Za-z0-9_]*::)+[A-Za-z_][A-Za-z0-9_]*) - ");
    std::istringstream lines(messages);
    std::string line;
    std::string result;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string text = std::regex_replace(line, origin, " ");
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
        if (!result.empty())
            result += ' ';
        result += text;
    }
    return result;
}
