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

    // The lists are complete only once every face is numbered, and they come first in the file:
    // the faces are numbered first and written after the lists, so that their text is never
    // held whole. Each list holds at most one entry per vertex.
    std::size_t vertexTotal = 0;
    for (const Mesh& mesh : meshes)
        vertexTotal += mesh.vertexCount();
    std::vector<ObjCornerNumbers> numbers(meshes.size());
    {
        ObjExportLists lists(vertexTotal);
        for (std::size_t m = 0; m < meshes.size(); ++m)
            meshes[m].numberOBJCorners(lists, numbers[m]);

        for (const Vertex<float>& position : lists.positions()) {
            text << "v " << position.x << ' ' << position.y << ' ' << position.z << '\n';
            text.flushIfLarge(out);
        }
        text << '\n';
        for (const UV<float>& uv : lists.textureCoordinates()) {
            text << "vt " << uv.u << ' ' << uv.v << '\n';
            text.flushIfLarge(out);
        }
    }
    // One material for every object: the model has one set of textures.
    if (!materialLibrary.empty())
        text << "\nusemtl " << kOrvaMaterialName << '\n';
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        meshes[m].writeOBJBlock(text, numbers[m]);
        // The numbers of a written mesh are not needed again.
        numbers[m] = ObjCornerNumbers();
        text.flushIfLarge(out);
    }
    text.flush(out);
}

void Mesh::numberOBJCorners(ObjExportLists& lists, ObjCornerNumbers& numbers) const
{
    assert(!textureArrays.empty() && textureArrays.front().size() == vertices.size());
    const TextureArray& uvs = textureArrays.front();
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
                if (numbers.byVertex[vertex].position == 0)
                    lists.prefetch(vertices[vertex], {uvs[vertex].u, 1.0f - uvs[vertex].v});
            }
        }
        const TriangleIndices& triangle = indices[t];
        const std::uint16_t corners[] = {triangle.a, triangle.b, triangle.c};
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint16_t vertex = corners[c];
            const bool repeats = lists.repeatsNumbers();
            if (repeats && numbers.byVertex[vertex].position != 0)
                continue;
            const std::uint32_t position = lists.numberOf(vertices[vertex]);
            const ObjCornerNumbers::Pair pair{position, lists.numberOf(UV<float>{uvs[vertex].u, 1.0f - uvs[vertex].v})};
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

void Mesh::writeOBJBlock(TextBuffer& blocks, const ObjCornerNumbers& numbers) const
{
    blocks << "\n\no " << name << "\n\n";
    std::size_t corner = 0;
    for (const TriangleIndices& triangle : indices) {
        blocks << 'f';
        for (const std::uint16_t vertex : {triangle.a, triangle.b, triangle.c}) {
            const ObjCornerNumbers::Pair& pair = corner < numbers.cornersByVertex
                                                     ? numbers.byVertex[vertex]
                                                     : numbers.byCorner[corner - numbers.cornersByVertex];
            ++corner;
            char cornerText[kCornerTextRoom];
            char* const end = std::end(cornerText);
            char* at = cornerText;
            *at++ = ' ';
            // The first number stops short of the end, so that the slash has its byte whatever
            // the compiler assumes of to_chars.
            at = std::to_chars(at, end - 1, pair.position).ptr;
            *at++ = '/';
            at = std::to_chars(at, end, pair.textureCoordinate).ptr;
            blocks.appendFirst(cornerText, static_cast<std::size_t>(at - cornerText));
        }
        blocks << '\n';
    }
}
