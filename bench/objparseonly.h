#pragma once

#include <cstddef>
#include <string>

// The one door to Debian's tinyobjloader, the parse-only OBJ reader the converter is measured
// against: no other file includes its header.
struct ObjParseCounts {
    std::size_t positions = 0;
    std::size_t textureCoordinates = 0;
    std::size_t shapes = 0;
    std::size_t triangles = 0;
};

// Parses the OBJ file at path into tinyobjloader's own lists, and nothing more; false with
// its message when it cannot.
bool parseObjOnly(const std::string& path, ObjParseCounts& counts, std::string& error);
