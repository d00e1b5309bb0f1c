/*
 * Builds and reads the dotted names of connector nodes, counting the mesh from 0 in the code and
 * from 1 in the name. Reading is strict: a name that merely starts with the stem is refused.
 */
#include "gltf/gltfconnectornames.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

const std::string kStem = "connector";

// A number of at most nine digits, so that it fits a long everywhere.
bool readNumber(const std::string& digits, long& number)
{
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    number = std::stol(digits);
    return true;
}

} // namespace

std::string gltfConnectorName(int meshIndex, std::size_t connectorIndex)
{
    return kStem + "." + std::to_string(meshIndex + 1) + "." + std::to_string(connectorIndex);
}

std::optional<GltfConnectorName> parseGltfConnectorName(const std::string& name)
{
    if (name.compare(0, kStem.size(), kStem) != 0)
        return std::nullopt;
    // "connector.2.0" gives 2 and 0, so level 2 and number 0; "connector.001" gives only the
    // number 1 and leaves the level at 0. A third number, or an empty one as in "connector.",
    // refuses the name.
    std::vector<long> numbers;
    for (std::size_t at = kStem.size(); at < name.size();) {
        if (name[at] != '.' || numbers.size() == 2)
            return std::nullopt;
        const std::size_t end = std::min(name.find('.', at + 1), name.size());
        long number = 0;
        if (!readNumber(name.substr(at + 1, end - at - 1), number))
            return std::nullopt;
        numbers.push_back(number);
        at = end;
    }
    GltfConnectorName parsed;
    if (numbers.size() == 2)
        parsed.level = numbers[0];
    if (!numbers.empty())
        parsed.number = numbers.back();
    return parsed;
}
