// The native KXM reader: whitespace-separated tokens with the meaning formatted stream
// extraction gives them (read through a token reader, which matches it exactly: over the
// text in memory when the stream can seek, else over the stream). It stops at the first
// error; messages go to the standard error stream without line breaks.

#include "kxm.h"
#include "names.h"
#include "texturename.h"
#include "text/tokenreader.h"

#include <cstdint>
#include <iostream>
#include <utility>

namespace {

// Reads count records and drops them; stops early once the input fails, so a huge announced
// count costs nothing beyond the input.
template <typename Tokens, typename ReadRecord>
void skipRecords(std::uint32_t count, ReadRecord readRecord, Tokens& in)
{
    for (std::uint32_t i = 0; i < count && in; ++i)
        readRecord(in);
}

template <typename Tokens>
void skipFloats(Tokens& in, int fieldCount)
{
    float ignored = 0.0f;
    for (int i = 0; i < fieldCount && in; ++i)
        in >> ignored;
}

template <typename Tokens>
bool readMeshBlock(Mesh& mesh, Tokens& in);

} // namespace

bool KXM::read(std::istream& stream)
{
    return readThroughTokens(stream, [this](auto& tokens) { return readFrom(tokens); });
}

template <typename Input>
bool KXM::readFrom(Input& in)
{
    clear();

    std::string word;
    in >> word;
    if (!in || word != "KXM") {
        std::cerr << "KXM::read - Missing KXM header";
        return false;
    }

    int version = 0;
    if (!(in >> version)) {
        std::cerr << "KXM::read - Error reading KXM version";
        return false;
    }
    if (version != 2) {
        std::cerr << "KXM::read - Unsupported KXM version " << version;
        return false;
    }

    word.clear();
    in >> word;
    if (word != "TEXTURE") {
        std::cerr << "KXM::read - Expected TEXTURE directive but got" << word;
        return false;
    }

    std::string& diffuse = textures[TexDiffuse];
    if (!(in >> diffuse)) {
        std::cerr << "KXM::read - Missing texture name after TEXTURE";
        diffuse.clear();
        return false;
    }
    diffuse = bareTextureName(diffuse);

    word.clear();
    int meshTotal = 0;
    in >> word >> meshTotal;
    if (!in || word != "MESHES") {
        std::cerr << "KXM::read - Expected MESHES directive but got " << word;
        clear();
        return false;
    }
    if (meshTotal > static_cast<int>(kMaxModelMeshes)) {
        std::cerr << "KXM::read - Too many meshes: " << meshTotal << " (a model holds at most " << kMaxModelMeshes << ")";
        clear();
        return false;
    }

    for (int i = 0; i < meshTotal; ++i) {
        Mesh mesh;
        if (!readMeshBlock(mesh, in)) {
            clear();
            return false;
        }
        meshes.push_back(std::move(mesh));
    }
    return true;
}

template bool KXM::readFrom(std::istream&);
template bool KXM::readFrom(StreamTokenReader&);
template bool KXM::readFrom(MemoryTokenReader&);

bool Mesh::read(std::istream& stream)
{
    StreamTokenReader in(stream);
    return readMeshBlock(*this, in);
}

namespace {

template <typename Tokens>
bool readMeshBlock(Mesh& mesh, Tokens& in)
{
    mesh.clear();
    auto fail = [&mesh](const char* message, const std::string& detail = std::string()) {
        if (message)
            std::cerr << message << detail;
        mesh.clear();
        return false;
    };
    // Reads "WORD value"; true when the stream is good and the word is the directive.
    std::string word;
    auto readDirective = [&in, &word](const char* directive, auto& value) {
        word.clear();
        in >> word >> value;
        return in && word == directive;
    };
    auto readWord = [&in, &word](const char* directive) {
        word.clear();
        in >> word;
        return in && word == directive;
    };

    std::string name;
    if (!readDirective("MESH", name))
        return fail("Mesh::read - Expected MESH directive found ", word);
    if (isValidName(name))
        mesh.setName(name);
    else
        std::cerr << "Mesh::read - Invalid Mesh name.";

    bool teamColours = false;
    if (!readDirective("TEAMCOLOURS", teamColours))
        return fail("Mesh::read - Expected TEAMCOLOURS directive found ", word);
    mesh.setTeamColours(teamColours);

    std::uint32_t vertexTotal = 0;
    if (!readDirective("VERTICES", vertexTotal))
        return fail("Mesh::read - Expected VERTICES directive found ", word);
    if (vertexTotal > kMaxMeshVertices) {
        return fail("Mesh::read - Too many vertices: ",
                    std::to_string(vertexTotal) + " (16-bit indices address at most 65536)");
    }

    std::uint32_t faceTotal = 0;
    if (!readDirective("FACES", faceTotal))
        return fail("Mesh::read - Expected FACES directive found ", word);

    if (!readWord("VERTEXARRAY"))
        return fail("Mesh::read - Expected VERTEXARRAY directive found ", word);

    // Storage grows with what was actually read, never with the announced counts.
    for (std::uint32_t i = 0; i < vertexTotal; ++i) {
        Vertex<float> vertex{};
        if (!(in >> vertex.x >> vertex.y >> vertex.z)) {
            return fail("Mesh::read - Error reading vertex ",
                        std::to_string(i + 1) + " of " + std::to_string(vertexTotal) + ": expected three numbers");
        }
        mesh.addVertex(vertex);
    }

    std::uint32_t setTotal = 0;
    if (!readDirective("TEXTUREARRAYS", setTotal))
        return fail("Mesh::read - Expected TEXTUREARRAYS directive found ", word);

    for (std::uint32_t set = 0; set < setTotal; ++set) {
        std::uint32_t ignoredIndex = 0;
        if (!readDirective("TEXTUREARRAY", ignoredIndex))
            return fail("Mesh::read - Expected TEXTUREARRAY directive found ", word);
        Mesh::TextureArray coordinates;
        for (std::uint32_t i = 0; i < vertexTotal; ++i) {
            UV<float> uv{};
            if (!(in >> uv.u >> uv.v))
                return fail("Mesh::read - Error reading uv coords.");
            // Coordinates above 1 are kept: tiling and bleeding PIE models carry them, and the
            // writer stores whatever the model holds.
            coordinates.push_back(uv);
        }
        mesh.addTextureArray(std::move(coordinates));
    }

    if (!readWord("INDEXARRAY"))
        return fail("Mesh::read - Expected INDEXARRAY directive found ", word);
    for (std::uint32_t i = 0; i < faceTotal; ++i) {
        TriangleIndices triangle{};
        if (!(in >> triangle.a >> triangle.b >> triangle.c))
            return fail("Mesh::read - Error reading indices");
        mesh.addTriangle(triangle);
    }

    std::uint32_t frameTotal = 0;
    if (!readDirective("FRAMES", frameTotal))
        return fail("Mesh::read - Expected FRAMES directive found ", word);
    skipRecords(frameTotal, [](Tokens& s) { skipFloats(s, 8); }, in);
    if (!in)
        return fail("Mesh::read - Error reading frames");

    // A connector is a word and six numbers: its kind, its position and three more that the
    // model has no place for. "point" holds the position as the vertices do; files written
    // before it held "connector" records, with the position as a PIE file's line stands
    // (x, depth, height). Connectors are few, and stored only as they are read.
    std::uint32_t connectorTotal = 0;
    if (!readDirective("CONNECTORS", connectorTotal))
        return fail("Mesh::read - Expected CONNECTORS directive found ", word);
    for (std::uint32_t i = 0; i < connectorTotal && in; ++i) {
        std::string kind;
        KXMConnector connector;
        in >> kind >> connector.x >> connector.y >> connector.z;
        skipFloats(in, 3);
        if (kind != "point")
            std::swap(connector.y, connector.z);
        if (in)
            mesh.addConnector(connector);
    }
    if (!in)
        return fail("Mesh::read - Error reading connectors");

    mesh.updateBounds();
    return true;
}

} // namespace
