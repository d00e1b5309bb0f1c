#pragma once

#include <sstream>
#include <string>
#include <vector>

// Reading PIE text in tests: the lines of a kind, and the block of one level.

// The lines that start with the prefix once a block's leading tabs are off.
inline std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of('\t');
        if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0)
            found.push_back(line.substr(start));
    }
    return found;
}

// The text from the line "LEVEL n" to the next LEVEL line, with its last line end; empty
// when the text has no such level.
inline std::string levelText(const std::string& text, int n)
{
    const std::size_t start = text.find("LEVEL " + std::to_string(n) + "\n");
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find("\nLEVEL ", start + 1);
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}
