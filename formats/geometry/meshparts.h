#pragma once

#include "mesh.h"

#include <cstddef>
#include <string>
#include <vector>

// A mesh too large for one record of a format is written as several: consecutive runs of its
// triangles, kept whole and in order, each with the vertices it uses.
struct MeshPart {
    std::size_t firstTriangle = 0;
    std::size_t triangleCount = 0;
    std::size_t vertexCount = 0;
};

// The mesh cut into parts of at most recordLimit vertices and recordLimit triangles each,
// a part closing when the next triangle would take it past either bound. A mesh within both
// bounds is one part with all its vertices, even those no triangle uses.
std::vector<MeshPart> meshParts(const Mesh& mesh, std::size_t recordLimit);

// The vertices the part's triangles use, in the order of first use, and its triangles
// renumbered into that list (a whole mesh is better written as it is, with its own numbering).
struct MeshPartLists {
    std::vector<std::size_t> vertices;
    std::vector<TriangleIndices> triangles;
};
MeshPartLists meshPartLists(const Mesh& mesh, const MeshPart& part);

// "NAME.3" for part 3 (counting from 1) of the mesh at meshIndex: the mesh's name, or for an
// unnamed mesh "mesh" and its number from 1, cut so that the whole fits into maxLength bytes.
std::string meshPartName(const Mesh& mesh, int meshIndex, std::size_t part, std::size_t maxLength);
