#pragma once

#include "kxm.h"
#include "mesh.h"

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

// Small models for tests, built through the mesh's own building blocks.

// A mesh with the given positions and triangles and one texture-coordinate set (u = index / 10,
// v = 1 - u) so every vertex's coordinate differs.
inline Mesh makeMesh(const std::string& name, std::initializer_list<Vertex<float>> positions,
                     std::initializer_list<TriangleIndices> triangles)
{
    Mesh mesh;
    mesh.setName(name);
    Mesh::TextureArray uvs;
    for (const Vertex<float>& position : positions) {
        const float u = static_cast<float>(uvs.size()) / 10.0f;
        uvs.push_back({u, 1.0f - u});
        mesh.addVertex(position);
    }
    mesh.addTextureArray(uvs);
    for (const TriangleIndices& triangle : triangles)
        mesh.addTriangle(triangle);
    mesh.updateBounds();
    return mesh;
}

// One triangle in the z = 0 plane, moved by (dx, dy, dz).
inline Mesh makeTriangle(const std::string& name, float dx = 0.0f, float dy = 0.0f, float dz = 0.0f)
{
    return makeMesh(name, {{dx, dy, dz}, {dx + 1.0f, dy, dz}, {dx, dy + 1.0f, dz}}, {{0, 1, 2}});
}

inline std::string writeKxm(const KXM& model)
{
    std::ostringstream out;
    model.write(out);
    return out.str();
}

// Each triangle's corners, in order, with the position and the coordinate of every set: what
// the game draws, whatever order the vertices were made in.
inline std::vector<std::vector<float>> cornersOf(const Mesh& mesh)
{
    std::vector<std::vector<float>> corners;
    for (const TriangleIndices& triangle : mesh.getIndices()) {
        for (const std::uint16_t vertex : {triangle.a, triangle.b, triangle.c}) {
            const Vertex<float>& p = mesh.getVertices()[vertex];
            std::vector<float> corner{p.x, p.y, p.z};
            for (const Mesh::TextureArray& set : mesh.getTextureArrays()) {
                corner.push_back(set[vertex].u);
                corner.push_back(set[vertex].v);
            }
            corners.push_back(corner);
        }
    }
    return corners;
}

// Field-by-field comparison for round trips; returns a description of the first difference.
inline std::string describeDifference(const KXM& expected, const KXM& actual)
{
    if (expected.meshCount() != actual.meshCount())
        return "mesh count " + std::to_string(expected.meshCount()) + " vs " + std::to_string(actual.meshCount());
    if (expected.getTextures() != actual.getTextures())
        return "texture entries differ";
    if (expected.gameData().typeBits != actual.gameData().typeBits)
        return "TYPE bits " + std::to_string(expected.gameData().typeBits) + " vs "
               + std::to_string(actual.gameData().typeBits);
    if (!(expected.gameData().events == actual.gameData().events))
        return "events differ";
    for (int i = 0; i < expected.meshCount(); ++i) {
        const Mesh& a = expected.getMesh(i);
        const Mesh& b = actual.getMesh(i);
        const std::string where = "mesh " + std::to_string(i) + ": ";
        if (a.getName() != b.getName())
            return where + "name " + a.getName() + " vs " + b.getName();
        if (a.teamColours() != b.teamColours())
            return where + "team colours";
        if (a.getVertices() != b.getVertices())
            return where + "vertices";
        if (a.getTextureArrays() != b.getTextureArrays())
            return where + "texture coordinates";
        if (a.getIndices() != b.getIndices())
            return where + "triangles";
        if (!(a.getConnectors() == b.getConnectors()))
            return where + "connectors";
        if (!(a.gameData().triangleAnimations == b.gameData().triangleAnimations))
            return where + "texture animation";
        if (!(a.gameData().animation == b.gameData().animation))
            return where + "ANIMOBJECT block";
    }
    return {};
}
