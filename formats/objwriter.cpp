// The OBJ writer: the whole model as one file, with one position list and one texture-
// coordinate list shared by all objects and de-duplicated across them, so a position two
// meshes share is written once. Numbers use the stream's default formatting.

#include "kxm.h"
#include "objrecords.h"

#include <cassert>
#include <ostream>
#include <sstream>
#include <vector>

void KXM::exportToOBJ(std::ostream& out) const
{
    const std::string diffuse = getTexture(TexDiffuse);
    if (!diffuse.empty())
        out << "# texture: " << diffuse << '\n';

    // The lists are complete only once every face is numbered, and they come first in the file.
    ObjExportLists lists;
    std::vector<std::string> blocks;
    for (const Mesh& mesh : meshes) {
        std::ostringstream block;
        mesh.writeOBJBlock(block, lists);
        blocks.push_back(block.str());
    }

    for (const Vertex<float>& position : lists.positions.entries())
        out << "v " << position.x << ' ' << position.y << ' ' << position.z << '\n';
    out << '\n';
    for (const UV<float>& uv : lists.textureCoordinates.entries())
        out << "vt " << uv.u << ' ' << uv.v << '\n';
    for (const std::string& block : blocks)
        out << "\n\n" << block;
}

void Mesh::writeOBJBlock(std::ostream& block, ObjExportLists& lists) const
{
    assert(!textureArrays.empty() && textureArrays.front().size() == vertices.size());
    const TextureArray& uvs = textureArrays.front();
    block << "o " << name << "\n\n";
    for (const TriangleIndices& triangle : indices) {
        block << 'f';
        for (const std::uint16_t vertex : {triangle.a, triangle.b, triangle.c}) {
            const std::uint32_t position = lists.positions.numberOf(vertices[vertex]);
            const std::uint32_t uv = lists.textureCoordinates.numberOf({uvs[vertex].u, 1.0f - uvs[vertex].v});
            block << ' ' << position << '/' << uv;
        }
        block << '\n';
    }
}
