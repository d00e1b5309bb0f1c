#pragma once

#include "kxm.h"
#include "mesh.h"

#include <cstdint>
#include <optional>
#include <vector>

// How a mesh is laid out in glTF primitives, so that a 3D editor keeps every face and each
// face's texture animation: one primitive per material (the static triangles, and each group
// of triangles with the same texture animation), in the order of their first triangles.
// Each primitive has vertices of its own. Editors merge the faces that use one set of vertices
// and delete those that repeat a vertex, so the second face of a twin (the same vertices in any
// order, as a double-sided pair has them) and every degenerate triangle get vertices of their
// own too.
struct GltfPrimitiveLayout {
    std::optional<TextureAnimation> animation;
    // The mesh's triangle numbers, in mesh order.
    std::vector<std::uint32_t> triangles;
    // For each vertex of the primitive, the mesh vertex it copies.
    std::vector<std::uint32_t> sourceVertices;
    // Three per triangle, into sourceVertices, as the file's 16-bit indices: the save check
    // refuses a mesh whose primitives need more vertices (by sourceVertices), so only the
    // corners of a refused mesh lose their high bits.
    std::vector<std::uint16_t> corners;
};

std::vector<GltfPrimitiveLayout> gltfPrimitiveLayout(const Mesh& mesh);

// The primitives of every mesh of a model, by mesh: worked out once per save and shared by
// the save check and the writer (a mesh without triangles has none).
using GltfModelLayout = std::vector<std::vector<GltfPrimitiveLayout>>;

GltfModelLayout gltfModelLayout(const KXM& model);

// Whether the primitives, one after the other, hold the mesh's triangles in the mesh's order
// (always so for a mesh without texture animation): then a reader needs no triangle numbers
// to give the order back.
bool isInMeshOrder(const std::vector<GltfPrimitiveLayout>& primitives);

// The most texture-coordinate sets a primitive carries: more are not kept by the editors.
constexpr std::size_t kMaxGltfTextureSets = 8;

// The texture-coordinate sets of the mesh that glTF carries, in order: the first, and those
// after the animation frames (the frames follow from the animation numbers), at most
// kMaxGltfTextureSets in all.
std::vector<std::size_t> gltfTextureSets(const Mesh& mesh);
