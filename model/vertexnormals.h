#pragma once

#include "mesh.h"

#include <vector>

// Normals for drawing a mesh lit. They exist only on screen: no model or file keeps them, so
// they are computed again whenever the positions or windings change. A front is wound
// counter-clockwise (the renderer's winding), and its normal points towards the side it is
// seen from. Triangles with an index past the vertices are left out.

// One unit normal per triangle, in triangle order; (0, 0, 0) for a triangle without area.
std::vector<Vertex<float>> triangleNormals(const Mesh& mesh);

// One unit normal per vertex: the mean of the normals of the triangles with a corner at the
// vertex's position, each weighted by its angle at that corner, so that how a face is split
// into triangles does not tilt the normal. Vertices that share a position but not their
// texture coordinates (a seam of the texture) get the same normal, so a seam does not show
// as a crease. (0, 0, 0) for a vertex that no triangle with area touches, or whose
// triangles' normals cancel out.
std::vector<Vertex<float>> smoothVertexNormals(const Mesh& mesh);
