// orva-gltf-parse-only FILE: parses a .gltf or .glb file with tinygltf and prints what it holds,
// the parse-only yardstick of scripts/bench-vs-assimp.sh and scripts/bench-glb-read.sh.

#include "gltfparseonly.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: orva-gltf-parse-only FILE\n";
        return 2;
    }
    GltfParseCounts counts;
    std::string error;
    if (!parseGltfOnly(argv[1], counts, error)) {
        std::cerr << "orva-gltf-parse-only: " << error.substr(0, error.find('\n')) << '\n';
        return 1;
    }
    std::cout << counts.bufferBytes << " buffer bytes, " << counts.accessors << " accessors, " << counts.meshes
              << " meshes, " << counts.primitives << " primitives\n";
    return 0;
}
