#pragma once

#include "mesh.h"

#include <vector>

// How the lit faces of a mesh are drawn: flat gives each triangle one brightness (crisp edges,
// which suits low-polygon game models), smooth blends the normals of the triangles that meet
// at a position.
enum class Shading { Flat, Smooth };

// A mesh as the renderer hands it to OpenGL: positions, normals and every texture-coordinate
// set as parallel client arrays. Smooth shading keeps the mesh's vertices and triangles; flat
// shading gives each triangle corner a vertex of its own, carrying the triangle's normal,
// and draws the vertices in order, three to a triangle (triangles stays empty, isIndexed false).
struct DisplayMesh {
    std::vector<Vertex<float>> positions;
    std::vector<Vertex<float>> normals;
    std::vector<Mesh::TextureArray> textureSets;
    std::vector<TriangleIndices> triangles;
    bool isIndexed = false;
};

// The mesh must keep the invariants a drawn mesh keeps (indices inside the vertices, every
// texture-coordinate set as long as the vertices).
DisplayMesh makeDisplayMesh(const Mesh& mesh, Shading shading);
