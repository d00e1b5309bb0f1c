// The native KXM writer: the layout the reader expects, numbers in the stream's default
// formatting (6 significant digits). Frames and connectors are never written.

#include "kxm.h"

#include <ostream>

void KXM::write(std::ostream& out) const
{
    out << "KXM\t" << 2 << '\n';
    const std::string diffuse = getTexture(TexDiffuse);
    // The reader takes the next word as the name, whatever it is: with nothing written here, it
    // would take MESHES and then fail on the count.
    out << "TEXTURE " << (diffuse.empty() ? std::string("emptytex.png") : diffuse) << '\n';
    out << "MESHES " << meshes.size() << '\n';
    for (const Mesh& mesh : meshes)
        mesh.write(out);
}

void Mesh::write(std::ostream& out) const
{
    out << "MESH " << (name.empty() ? std::string("_noname_") : name) << '\n';
    // The reader extracts the flag as 0 or 1, so a stream set to alphabetic booleans is switched
    // back, and stays so.
    out << std::noboolalpha << "TEAMCOLOURS " << m_teamColours << '\n';
    out << "VERTICES " << vertices.size() << '\n';
    out << "FACES " << indices.size() << '\n';
    out << "VERTEXARRAY\n";
    for (const Vertex<float>& vertex : vertices)
        out << '\t' << vertex.x << ' ' << vertex.y << ' ' << vertex.z << '\n';
    out << "TEXTUREARRAYS " << textureArrays.size() << '\n';
    // No count goes with a set: the reader takes as many pairs as VERTICES announced, so each set
    // must be as long as the vertex list.
    for (std::size_t set = 0; set < textureArrays.size(); ++set) {
        out << "TEXTUREARRAY " << set << '\n';
        for (const UV<float>& uv : textureArrays[set])
            out << '\t' << uv.u << ' ' << uv.v << '\n';
    }
    out << "INDEXARRAY\n";
    for (const TriangleIndices& triangle : indices)
        out << '\t' << triangle.a << ' ' << triangle.b << ' ' << triangle.c << '\n';
    // The reader demands both directives, even with nothing to count.
    out << "FRAMES 0\n";
    out << "CONNECTORS 0\n";
}
