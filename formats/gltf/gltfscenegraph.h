#pragma once

#include "gltf/gltfdocument.h"

#include "geometry.h"

#include <array>
#include <string>
#include <vector>

// The node tree of a glTF scene, each node placed by its world matrix.

// Column major, as glTF stores matrices.
using GltfMatrix = std::array<double, 16>;

struct GltfPlacedNode {
    int node = -1;
    // Index of the parent in the placed list, -1 for a root.
    int parent = -1;
    GltfMatrix world{};
};

// The nodes of the scene the file shows (its default scene, else its first, else every node
// that is nobody's child), parents before their children, with their world matrices. False
// with the reason when a node index is out of range, a node is reached twice (the graph has a
// cycle or a shared child, which glTF forbids) or a transform has the wrong number of values.
bool placeGltfNodes(const GltfDocument& document, std::vector<GltfPlacedNode>& placed, std::string& problem);

Vertex<float> transformedPoint(const GltfMatrix& matrix, const Vertex<float>& point);
// The determinant of the matrix's upper 3 x 3: negative when the matrix mirrors.
double linearDeterminant(const GltfMatrix& matrix);
