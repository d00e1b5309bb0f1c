// The native KXM writer: the layout the reader expects, numbers as a standard stream writes
// them by default (6 significant digits). Frames are never written.

#include "kxm.h"
#include "text/textbuffer.h"

#include <ostream>

namespace {

void writeMeshBlock(const Mesh& mesh, TextBuffer& text, std::ostream& out)
{
    const std::string name = mesh.getName();
    text << "MESH " << (name.empty() ? std::string("_noname_") : name) << '\n';
    text << "TEAMCOLOURS " << (mesh.teamColours() ? 1 : 0) << '\n';
    text << "VERTICES " << mesh.vertexCount() << '\n';
    text << "FACES " << mesh.faceCount() << '\n';
    text << "VERTEXARRAY\n";
    for (const Vertex<float>& vertex : mesh.getVertices()) {
        text << '\t' << vertex.x << ' ' << vertex.y << ' ' << vertex.z << '\n';
        text.flushIfLarge(out);
    }
    text << "TEXTUREARRAYS " << mesh.textureArrayCount() << '\n';
    for (std::size_t set = 0; set < mesh.textureArrayCount(); ++set) {
        text << "TEXTUREARRAY " << set << '\n';
        for (const UV<float>& uv : mesh.getTextureArrays()[set]) {
            text << '\t' << uv.u << ' ' << uv.v << '\n';
            text.flushIfLarge(out);
        }
    }
    text << "INDEXARRAY\n";
    for (const TriangleIndices& triangle : mesh.getIndices()) {
        text << '\t' << triangle.a << ' ' << triangle.b << ' ' << triangle.c << '\n';
        text.flushIfLarge(out);
    }
    text << "FRAMES 0\n";
    // The reader's connector record: a word, the position and three numbers it does not keep;
    // "point" says the position is in the vertices' frame.
    text << "CONNECTORS " << mesh.connectorCount() << '\n';
    for (const KXMConnector& connector : mesh.getConnectors())
        text << "\tpoint " << connector.x << ' ' << connector.y << ' ' << connector.z << " 0 0 0\n";
}

} // namespace

void KXM::write(std::ostream& out) const
{
    // The flag is written as a digit; the stream is left without alphabetic booleans, as
    // writing it through the stream would leave it.
    out << std::noboolalpha;
    TextBuffer text;
    text << "KXM\t" << 2 << '\n';
    const std::string diffuse = getTexture(TexDiffuse);
    text << "TEXTURE " << (diffuse.empty() ? std::string("emptytex.png") : diffuse) << '\n';
    text << "MESHES " << meshes.size() << '\n';
    for (const Mesh& mesh : meshes)
        writeMeshBlock(mesh, text, out);
    text.flush(out);
}

void Mesh::write(std::ostream& out) const
{
    out << std::noboolalpha;
    TextBuffer text;
    writeMeshBlock(*this, text, out);
    text.flush(out);
}
