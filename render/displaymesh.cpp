/*
 * Copies a mesh into arrays ready for drawing. Smooth shading can share vertices between
 * triangles, as each position has one normal; flat shading repeats them, because a shared vertex
 * could not carry a different normal for each triangle.
 */
#include "displaymesh.h"

#include "vertexnormals.h"

#include <cassert>

DisplayMesh makeDisplayMesh(const Mesh& mesh, Shading shading)
{
    // The flat path subscripts by the mesh's indices unchecked, so callers must ensure validity
    // even where NDEBUG removes the assertion.
    assert(mesh.isValid());
    DisplayMesh shown;
    if (shading == Shading::Smooth) {
        shown.positions = mesh.getVertices();
        shown.normals = smoothVertexNormals(mesh);
        shown.textureSets = mesh.getTextureArrays();
        shown.triangles = mesh.getIndices();
        shown.isIndexed = true;
        return shown;
    }

    const std::vector<Vertex<float>> faceNormals = triangleNormals(mesh);
    // Two triangles sharing an edge use 4 vertices in the mesh but 6 here.
    const std::size_t corners = mesh.faceCount() * 3;
    shown.positions.reserve(corners);
    shown.normals.reserve(corners);
    shown.textureSets.resize(mesh.textureArrayCount());
    for (Mesh::TextureArray& set : shown.textureSets)
        set.reserve(corners);
    for (std::size_t t = 0; t < mesh.faceCount(); ++t) {
        const TriangleIndices& triangle = mesh.getIndices()[t];
        for (const std::uint16_t corner : {triangle.a, triangle.b, triangle.c}) {
            shown.positions.push_back(mesh.getVertices()[corner]);
            shown.normals.push_back(faceNormals[t]);
            for (std::size_t s = 0; s < mesh.textureArrayCount(); ++s)
                shown.textureSets[s].push_back(mesh.getTextureArrays()[s][corner]);
        }
    }
    return shown;
}
