#include "texturename.h"

std::string bareTextureName(const std::string& reference)
{
    const std::size_t separator = reference.find_last_of("/\\");
    const std::string name = separator == std::string::npos ? reference : reference.substr(separator + 1);
    // The folder itself and the one above it are no file names.
    return name == "." || name == ".." ? std::string() : name;
}
