// orva-obj-parse-only FILE: parses an OBJ file with tinyobjloader and prints what it holds, the
// parse-only yardstick of scripts/bench-vs-assimp.sh.

#include "objparseonly.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: orva-obj-parse-only FILE\n";
        return 2;
    }
    ObjParseCounts counts;
    std::string error;
    if (!parseObjOnly(argv[1], counts, error)) {
        std::cerr << "orva-obj-parse-only: " << error << '\n';
        return 1;
    }
    std::cout << counts.positions << " positions, " << counts.textureCoordinates << " texture coordinates, "
              << counts.shapes << " objects, " << counts.triangles << " faces\n";
    return 0;
}
