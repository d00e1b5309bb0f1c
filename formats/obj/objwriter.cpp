// The OBJ writer: the whole model as one file, with one position list and one texture-
// coordinate list shared by all objects and de-duplicated across them, so a position two
// meshes share is written once. Numbers use the stream's default formatting.

#include "kxm.h"
#include "obj/objmaterials.h"
#include "obj/objrecords.h"
#include "text/textbuffer.h"

#include <cassert>
#include <charconv>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The longest corner text, " 4294967295/4294967295", fits; each corner asks for this much room.
constexpr std::size_t kCornerTextRoom = 24;

} // namespace

void KXM::exportToOBJ(std::ostream& out) const
{
    exportToOBJ(out, std::string());
}

void KXM::exportToOBJ(std::ostream& out, const std::string& materialLibrary) const
{
    TextBuffer text;
    const std::string diffuse = getTexture(TexDiffuse);
    if (!diffuse.empty())
        text << "# texture: " << diffuse << '\n';
    if (!materialLibrary.empty())
        text << "mtllib " << materialLibrary << '\n';

    // The lists are complete only once every face is numbered, and they come first in the file.
    // Each holds at most one entry per vertex; the faces' text is reserved for its longest
    // form and the room one corner's copy asks for, so that it is never copied while it grows
    // (untouched room costs no memory).
    std::size_t vertexTotal = 0;
    std::size_t faceTotal = 0;
    for (const Mesh& mesh : meshes) {
        vertexTotal += mesh.vertexCount();
        faceTotal += mesh.faceCount();
    }
    ObjExportLists lists(vertexTotal);
    TextBuffer blocks;
    const std::size_t numberDigits = std::to_string(vertexTotal).size();
    blocks.reserve(faceTotal * (3 * (2 * numberDigits + 2) + 2) + kCornerTextRoom);
    for (const Mesh& mesh : meshes)
        mesh.writeOBJBlock(blocks, lists);

    for (const Vertex<float>& position : lists.positions()) {
        text << "v " << position.x << ' ' << position.y << ' ' << position.z << '\n';
        text.flushIfLarge(out);
    }
    text << '\n';
    for (const UV<float>& uv : lists.textureCoordinates()) {
        text << "vt " << uv.u << ' ' << uv.v << '\n';
        text.flushIfLarge(out);
    }
    // One material for every object: the model has one set of textures.
    if (!materialLibrary.empty())
        text << "\nusemtl " << kOrvaMaterialName << '\n';
    text.flush(out);
    blocks.flush(out);
}

void Mesh::writeOBJBlock(TextBuffer& blocks, ObjExportLists& lists) const
{
    assert(!textureArrays.empty() && textureArrays.front().size() == vertices.size());
    const TextureArray& uvs = textureArrays.front();
    blocks << "\n\no " << name << "\n\n";
    // A vertex's corner text, " position/texture", once asked for, while the lists repeat its
    // numbers (length 0: not asked yet). Most vertices serve several faces.
    struct CornerText {
        char text[kCornerTextRoom];
        std::uint8_t length;
    };
    std::vector<CornerText> corners(vertices.size(), CornerText{{}, 0});
    // The lists' tables are far larger than the cache: the look-ups of the corners a few
    // triangles ahead are started early, so that their memory arrives in time.
    constexpr std::size_t kTrianglesAhead = 4;
    for (std::size_t t = 0; t < indices.size(); ++t) {
        if (t + kTrianglesAhead < indices.size()) {
            const TriangleIndices& ahead = indices[t + kTrianglesAhead];
            for (const std::uint16_t vertex : {ahead.a, ahead.b, ahead.c}) {
                if (corners[vertex].length == 0)
                    lists.prefetch(vertices[vertex], {uvs[vertex].u, 1.0f - uvs[vertex].v});
            }
        }
        const TriangleIndices& triangle = indices[t];
        blocks << 'f';
        for (const std::uint16_t vertex : {triangle.a, triangle.b, triangle.c}) {
            CornerText& known = corners[vertex];
            if (known.length == 0 || !lists.repeatsNumbers()) {
                const std::uint32_t position = lists.numberOf(vertices[vertex]);
                const std::uint32_t textureCoordinate = lists.numberOf(UV<float>{uvs[vertex].u, 1.0f - uvs[vertex].v});
                char* const end = std::end(known.text);
                char* at = known.text;
                *at++ = ' ';
                at = std::to_chars(at, end, position).ptr;
                *at++ = '/';
                at = std::to_chars(at, end, textureCoordinate).ptr;
                known.length = static_cast<std::uint8_t>(at - known.text);
            }
            blocks.appendFirst(known.text, known.length);
        }
        blocks << '\n';
    }
}
