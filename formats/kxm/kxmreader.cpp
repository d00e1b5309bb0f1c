// The native KXM reader: whitespace-separated tokens with the meaning formatted stream
// extraction gives them (read through a token reader, which matches it exactly: over the
// text in memory when the stream can seek, else over the stream). It stops at the first
// error, which the report holds with its line; KXM::read and Mesh::read write it to the
// standard error stream without line breaks.

#include "kxm/kxmreading.h"

#include "kxm.h"
#include "loadreport.h"
#include "names.h"
#include "texturename.h"
#include "text/readfailure.h"
#include "text/tokenreader.h"

#include <cstdint>
#include <iostream>
#include <utility>

namespace {

constexpr const char* kModelOrigin = "KXM::read";
constexpr const char* kMeshOrigin = "Mesh::read";

// The place reading stands at, as an offset from the input's start: taken with the error
// state cleared, so that it also tells where a failed read stopped. -1 where it cannot tell.
template <typename Tokens>
std::streamoff placeOf(Tokens& in)
{
    const std::ios_base::iostate state = in.rdstate();
    in.clear();
    const std::streamoff place = std::streamoff(in.tellg());
    in.clear(state);
    return place;
}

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
bool readMeshBlock(Mesh& mesh, Tokens& in, LoadReport& report);

// The offsets the report's messages carry while reading become lines once the read is over;
// the stream is left as the read left it.
void placeOnLine(LoadReport& report, std::istream& in, std::streampos start)
{
    const std::ios_base::iostate state = in.rdstate();
    in.clear();
    const std::streampos end = in.tellg();
    auto place = [&in, start](ReportMessage& message) {
        if (message.line > 0)
            message.line = lineOfPlace(in, start, std::streamoff(message.line - 1));
    };
    for (ReportMessage& warning : report.warnings)
        place(warning);
    place(report.error);
    if (end != std::streampos(-1))
        in.seekg(end);
    in.clear(state);
}

} // namespace

bool readKxm(std::istream& stream, KXM& model, LoadReport& report)
{
    const std::streampos start = stream.tellg();
    const bool read = readThroughTokens(stream, [&model, &report](auto& tokens) { return model.readFrom(tokens, report); });
    placeOnLine(report, stream, start);
    return read;
}

void printKxmReport(LoadReport report)
{
    // This form keeps the message it has always written, without a space after "got".
    const std::string withoutSpace = "Expected TEXTURE directive but got";
    if (report.error.text.compare(0, withoutSpace.size() + 1, withoutSpace + " ") == 0)
        report.error.text.erase(withoutSpace.size(), 1);
    printReport(report, false, "", std::cerr);
}

bool KXM::read(std::istream& stream)
{
    LoadReport report;
    const bool read = readKxm(stream, *this, report);
    printKxmReport(std::move(report));
    return read;
}

template <typename Input>
bool KXM::readFrom(Input& in, LoadReport& report)
{
    clear();
    // A message's place goes into its line, plus one (0 stays "unknown"), until the read is over.
    auto fail = [this, &report](std::string message, std::streamoff at) {
        clear();
        return report.fail(std::move(message), kModelOrigin, at >= 0 ? at + 1 : 0);
    };

    std::string word;
    std::streamoff at = placeOf(in);
    in >> word;
    if (!in || word != "KXM")
        return fail("Missing KXM header", at);

    int version = 0;
    at = placeOf(in);
    if (!(in >> version))
        return fail("Error reading KXM version", at);
    if (version != 2)
        return fail("Unsupported KXM version " + std::to_string(version), at);

    word.clear();
    at = placeOf(in);
    in >> word;
    if (word != "TEXTURE")
        return fail("Expected TEXTURE directive but got " + word, at);

    std::string& diffuse = textures[TexDiffuse];
    at = placeOf(in);
    if (!(in >> diffuse)) {
        // The slot stays, empty, as the reader has always left it.
        diffuse.clear();
        return report.fail("Missing texture name after TEXTURE", kModelOrigin, at >= 0 ? at + 1 : 0);
    }
    diffuse = bareTextureName(diffuse);

    word.clear();
    int meshTotal = 0;
    at = placeOf(in);
    in >> word >> meshTotal;
    if (!in || word != "MESHES")
        return fail("Expected MESHES directive but got " + word, at);
    if (meshTotal > static_cast<int>(kMaxModelMeshes)) {
        return fail("Too many meshes: " + std::to_string(meshTotal) + " (a model holds at most "
                        + std::to_string(kMaxModelMeshes) + ")",
                    at);
    }

    for (int i = 0; i < meshTotal; ++i) {
        Mesh mesh;
        if (!readMeshBlock(mesh, in, report)) {
            clear();
            return false;
        }
        meshes.push_back(std::move(mesh));
    }
    return true;
}

template bool KXM::readFrom(std::istream&, LoadReport&);
template bool KXM::readFrom(StreamTokenReader&, LoadReport&);
template bool KXM::readFrom(BasicTokenReader<StreamWindow>&, LoadReport&);

bool Mesh::read(std::istream& stream)
{
    const std::streampos start = stream.tellg();
    LoadReport report;
    StreamTokenReader in(stream);
    const bool read = readMeshBlock(*this, in, report);
    placeOnLine(report, stream, start);
    printKxmReport(std::move(report));
    return read;
}

namespace {

template <typename Tokens>
bool readMeshBlock(Mesh& mesh, Tokens& in, LoadReport& report)
{
    mesh.clear();
    std::streamoff at = -1;
    auto fail = [&mesh, &report, &at](std::string message) {
        mesh.clear();
        return report.fail(std::move(message), kMeshOrigin, at >= 0 ? at + 1 : 0);
    };
    // Reads "WORD value"; true when the stream is good and the word is the directive.
    std::string word;
    auto readDirective = [&in, &word, &at](const char* directive, auto& value) {
        word.clear();
        at = placeOf(in);
        in >> word >> value;
        return in && word == directive;
    };
    auto readWord = [&in, &word, &at](const char* directive) {
        word.clear();
        at = placeOf(in);
        in >> word;
        return in && word == directive;
    };
    // A record that fails names the place where reading stopped in it.
    auto failInRecord = [&in, &at, &fail](std::string message) {
        at = placeOf(in);
        return fail(std::move(message));
    };

    std::string name;
    if (!readDirective("MESH", name))
        return fail("Expected MESH directive found " + word);
    if (isValidName(name))
        mesh.setName(name);
    else
        report.warn("Invalid Mesh name.", kMeshOrigin, at >= 0 ? at + 1 : 0);

    bool teamColours = false;
    if (!readDirective("TEAMCOLOURS", teamColours))
        return fail("Expected TEAMCOLOURS directive found " + word);
    mesh.setTeamColours(teamColours);

    std::uint32_t vertexTotal = 0;
    if (!readDirective("VERTICES", vertexTotal))
        return fail("Expected VERTICES directive found " + word);
    if (vertexTotal > kMaxMeshVertices) {
        return fail("Too many vertices: " + std::to_string(vertexTotal) + " (16-bit indices address at most 65536)");
    }

    std::uint32_t faceTotal = 0;
    if (!readDirective("FACES", faceTotal))
        return fail("Expected FACES directive found " + word);

    if (!readWord("VERTEXARRAY"))
        return fail("Expected VERTEXARRAY directive found " + word);

    // Storage grows with what was actually read, never with the announced counts.
    for (std::uint32_t i = 0; i < vertexTotal; ++i) {
        Vertex<float> vertex{};
        if (!(in >> vertex.x >> vertex.y >> vertex.z)) {
            return failInRecord("Error reading vertex " + std::to_string(i + 1) + " of " + std::to_string(vertexTotal)
                                + ": expected three numbers");
        }
        mesh.addVertex(vertex);
    }

    std::uint32_t setTotal = 0;
    if (!readDirective("TEXTUREARRAYS", setTotal))
        return fail("Expected TEXTUREARRAYS directive found " + word);

    for (std::uint32_t set = 0; set < setTotal; ++set) {
        std::uint32_t ignoredIndex = 0;
        if (!readDirective("TEXTUREARRAY", ignoredIndex))
            return fail("Expected TEXTUREARRAY directive found " + word);
        Mesh::TextureArray coordinates;
        for (std::uint32_t i = 0; i < vertexTotal; ++i) {
            UV<float> uv{};
            if (!(in >> uv.u >> uv.v))
                return failInRecord("Error reading uv coords.");
            // Coordinates above 1 are kept: tiling and bleeding PIE models carry them, and the
            // writer stores whatever the model holds.
            coordinates.push_back(uv);
        }
        mesh.addTextureArray(std::move(coordinates));
    }

    if (!readWord("INDEXARRAY"))
        return fail("Expected INDEXARRAY directive found " + word);
    for (std::uint32_t i = 0; i < faceTotal; ++i) {
        TriangleIndices triangle{};
        if (!(in >> triangle.a >> triangle.b >> triangle.c))
            return failInRecord("Error reading indices");
        mesh.addTriangle(triangle);
    }

    std::uint32_t frameTotal = 0;
    if (!readDirective("FRAMES", frameTotal))
        return fail("Expected FRAMES directive found " + word);
    skipRecords(frameTotal, [](Tokens& s) { skipFloats(s, 8); }, in);
    if (!in)
        return failInRecord("Error reading frames");

    // A connector is a word and six numbers: its kind, its position and three more that the
    // model has no place for. "point" holds the position as the vertices do; files written
    // before it held "connector" records, with the position as a PIE file's line stands
    // (x, depth, height). Connectors are few, and stored only as they are read.
    std::uint32_t connectorTotal = 0;
    if (!readDirective("CONNECTORS", connectorTotal))
        return fail("Expected CONNECTORS directive found " + word);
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
        return failInRecord("Error reading connectors");

    mesh.updateBounds();
    return true;
}

} // namespace
