// The OBJ writer: the whole model as one file, with one position list and one texture-
// coordinate list shared by all objects and de-duplicated across them, so a position two
// meshes share is written once. Numbers use the stream's default formatting.

#include "kxm.h"
#include "obj/objexportlists.h"
#include "obj/objmaterials.h"
#include "text/textbuffer.h"

#include <cassert>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The longest corner text, " 4294967295/4294967295", fits; each corner asks for this much room.
constexpr std::size_t kCornerTextRoom = 24;

// Numbers the corners of the model's mesh numbered meshIndex in the lists; writePosition(value)
// is called for each new position, in the order of its number.
template <typename WritePosition>
void numberCorners(const Mesh& mesh, std::size_t meshIndex, const ObjModelCorners& corners, ObjExportLists& lists,
                   ObjCornerNumbers& numbers, WritePosition writePosition)
{
    assert(!mesh.getTextureArrays().empty() && mesh.getTextureArrays().front().size() == mesh.vertexCount());
    const std::vector<Vertex<float>>& vertices = mesh.getVertices();
    const Mesh::TextureArray& uvs = mesh.getTextureArrays().front();
    const std::vector<TriangleIndices>& indices = mesh.getIndices();
    ObjExportList& positions = lists.positions();
    ObjExportList& textureCoordinates = lists.textureCoordinates();
    // Most vertices serve several faces: a vertex's numbers, once asked for, are kept while the
    // lists repeat numbers.
    numbers.byVertex.assign(vertices.size(), ObjCornerNumbers::Pair());
    numbers.cornersByVertex = 3 * indices.size();
    // The lists' tables are far larger than the cache: the look-ups of the corners a few
    // triangles ahead are started early, so that their memory arrives in time.
    constexpr std::size_t kTrianglesAhead = 4;
    for (std::size_t t = 0; t < indices.size(); ++t) {
        if (t + kTrianglesAhead < indices.size()) {
            const TriangleIndices& ahead = indices[t + kTrianglesAhead];
            for (const std::uint16_t vertex : {ahead.a, ahead.b, ahead.c}) {
                if (numbers.byVertex[vertex].position == 0) {
                    positions.prefetch(vertices[vertex]);
                    textureCoordinates.prefetch(ObjModelCorners::listedTextureCoordinate(uvs[vertex]));
                }
            }
        }
        const TriangleIndices& triangle = indices[t];
        const std::uint16_t triangleCorners[] = {triangle.a, triangle.b, triangle.c};
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint16_t vertex = triangleCorners[c];
            const bool repeats = lists.repeatsNumbers();
            if (repeats && numbers.byVertex[vertex].position != 0)
                continue;
            const std::uint32_t reference = corners.referenceOf(meshIndex, vertex);
            const ObjExportList::Numbered position = positions.numberOf(reference, vertices[vertex]);
            if (position.isNew)
                writePosition(vertices[vertex]);
            const ObjCornerNumbers::Pair pair{
                position.number,
                textureCoordinates.numberOf(reference, ObjModelCorners::listedTextureCoordinate(uvs[vertex])).number};
            if (repeats) {
                numbers.byVertex[vertex] = pair;
                continue;
            }
            if (numbers.byCorner.empty())
                numbers.cornersByVertex = 3 * t + c;
            numbers.byCorner.push_back(pair);
        }
    }
}

// A corner's text, " position/textureCoordinate", and its length.
struct CornerText {
    char text[kCornerTextRoom];
    std::uint8_t length;
};

CornerText cornerTextOf(const ObjCornerNumbers::Pair& pair)
{
    CornerText corner;
    char* const end = std::end(corner.text);
    char* at = corner.text;
    *at++ = ' ';
    // The first number stops short of the end, so that the slash has its byte whatever the
    // compiler assumes of to_chars.
    at = std::to_chars(at, end - 1, pair.position).ptr;
    *at++ = '/';
    at = std::to_chars(at, end, pair.textureCoordinate).ptr;
    corner.length = static_cast<std::uint8_t>(at - corner.text);
    return corner;
}

// The mesh's object block, after two line feeds, with the numbers of its corners. A vertex
// serves about six corners: while its numbers are kept by vertex, its text is made once.
// texts is room for that, kept from one mesh to the next.
void writeBlock(const Mesh& mesh, TextBuffer& blocks, const ObjCornerNumbers& numbers, std::vector<CornerText>& texts)
{
    blocks << "\n\no " << mesh.getName() << "\n\n";
    // Length 0: not made yet.
    texts.assign(numbers.byVertex.size(), CornerText{{}, 0});
    std::size_t corner = 0;
    for (const TriangleIndices& triangle : mesh.getIndices()) {
        blocks << 'f';
        for (const std::uint16_t vertex : {triangle.a, triangle.b, triangle.c}) {
            if (corner < numbers.cornersByVertex) {
                CornerText& text = texts[vertex];
                if (text.length == 0)
                    text = cornerTextOf(numbers.byVertex[vertex]);
                blocks.appendFirst(text.text, text.length);
            } else {
                const CornerText text = cornerTextOf(numbers.byCorner[corner - numbers.cornersByVertex]);
                blocks.appendFirst(text.text, text.length);
            }
            ++corner;
        }
        blocks << '\n';
    }
}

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

    // The lists come first in the file and are complete only once every face is numbered: a
    // position is written as it gets its number, and the faces after the lists with the
    // numbers kept, so that their text is never held whole.
    std::vector<ObjCornerNumbers> numbers(meshes.size());
    {
        const ObjModelCorners corners(meshes);
        ObjExportLists lists(corners);
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            numberCorners(meshes[m], m, corners, lists, numbers[m], [&](const Vertex<float>& position) {
                text << "v " << position.x << ' ' << position.y << ' ' << position.z << '\n';
                text.flushIfLarge(out);
            });
        }
        text << '\n';
        const ObjExportList& textureCoordinates = lists.textureCoordinates();
        for (std::uint32_t number = 1; number <= textureCoordinates.size(); ++number) {
            const Vertex<float> uv = textureCoordinates.valueOf(number);
            text << "vt " << uv.x << ' ' << uv.y << '\n';
            text.flushIfLarge(out);
        }
    }
    // One material for every object: the model has one set of textures.
    if (!materialLibrary.empty())
        text << "\nusemtl " << kOrvaMaterialName << '\n';
    std::vector<CornerText> cornerTexts;
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        writeBlock(meshes[m], text, numbers[m], cornerTexts);
        // The numbers of a written mesh are not needed again.
        numbers[m] = ObjCornerNumbers();
        text.flushIfLarge(out);
    }
    text.flush(out);
}
