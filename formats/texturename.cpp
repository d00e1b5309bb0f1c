#include "texturename.h"

std::string bareTextureName(const std::string& reference)
{
    const std::size_t separator = reference.find_last_of("/\\");
    return separator == std::string::npos ? reference : reference.substr(separator + 1);
}
