// Buffer views compressed with EXT_meshopt_compression: every mode and filter decoded through
// the reader, against the values they were encoded from (meshoptimizer's own encoder makes the
// bytes here), gltfpack's filtered normals and animations against its uncompressed input, and
// damaged compressed views refused with their place in the file.

#include "gltftesting.h"

#include "gltf/gltfaccessors.h"
#include "gltf/gltfadapter.h"
#include "gltf/gltfmeshopt.h"

#include <gtest/gtest.h>
#include <meshoptimizer.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Json = nlohmann::json;

struct Vec3 {
    float x, y, z;
};

// Appends exactly four bytes, low byte first, whatever the host's own byte order: 12 becomes 0c 00
// 00 00.
void putLittleEndian(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A .glb of the JSON and binary chunk.
std::string glbOf(const Json& root, std::string binary)
{
    std::string text = root.dump();
    // Both chunks are padded before any length is written, so the lengths below count the padding.
    // The outer % 4 keeps an aligned size as it is: 5 bytes gain 3, 8 bytes gain none. JSON takes
    // spaces because a parser skips them; the binary takes zeros.
    text.append((4 - text.size() % 4) % 4, ' ');
    binary.append((4 - binary.size() % 4) % 4, '\0');
    std::string file = "glTF";
    putLittleEndian(file, 2);
    // The total counts the 12-byte file header and, for each of the two chunks, 8 bytes of length
    // and type before its data.
    putLittleEndian(file, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + binary.size()));
    putLittleEndian(file, static_cast<std::uint32_t>(text.size()));
    file += "JSON" + text;
    putLittleEndian(file, static_cast<std::uint32_t>(binary.size()));
    // The explicit length keeps the chunk type's closing zero byte; built from the literal alone,
    // the string would stop at "BIN" and shift everything after it by one byte.
    file += std::string("BIN\0", 4) + binary;
    return file;
}

// How one case stores the positions.
struct PositionCoding {
    // Spelled as the extension's JSON spells it, since the same text picks the encoder, the test
    // positions and the view's filter property.
    const char* filter;
    // Bytes of one element before compression. The unfiltered case copies floats straight in, so
    // it needs 12 or 16 here: three floats, or three and a padding one.
    std::size_t stride;
    // The type the position accessor declares for the decoded bytes. It has to fit filter and
    // stride together: OCTAHEDRAL in 4 bytes leaves signed bytes, in 8 bytes shorts, while
    // EXPONENTIAL leaves floats.
    int componentType;
    // The filter's bits (for EXPONENTIAL the mantissa's).
    int bits;
};

// The positions a filter can hold: unit vectors for OCTAHEDRAL, the vector part of unit
// quaternions whose w is the largest part for QUATERNION (the filter makes that part positive),
// any numbers else.
std::vector<Vec3> positionsFor(const std::string& filter)
{
    // Every list here has four entries, which the accessors' fixed count of 4, the four texture
    // coordinates and the corner numbers 0 to 3 all rely on.
    if (filter == "OCTAHEDRAL")
        return {{1, 0, 0}, {0, 0.6f, 0.8f}, {-0.48f, 0.6f, -0.64f}, {0, -1, 0}};
    // The last entry is the identity rotation, whose w is 1. In the other three the squares of x,
    // y and z sum to 0.25, so w is about 0.866 and stays the largest part.
    if (filter == "QUATERNION")
        return {{0.5f, 0, 0}, {0, 0.3f, 0.4f}, {-0.24f, 0.3f, -0.32f}, {0, 0, 0}};
    return {{-1.5f, 0, 0}, {1.25f, 0, 0}, {1, 2.75f, 0.5f}, {-1, 2, 0.001f}};
}

// The attribute bytes the filter decodes to the positions, each element stride bytes.
std::vector<unsigned char> filtered(const std::vector<Vec3>& positions, const PositionCoding& coding)
{
    const std::size_t count = positions.size();
    std::vector<unsigned char> bytes(count * coding.stride);
    const std::string filter = coding.filter;
    // Packed floats for the encoders, three or four for each position. The octahedral and
    // quaternion encoders read four whatever the stride; the exponential one and the plain copy
    // read stride / 4, so a 16-byte element needs the padding value as well.
    std::vector<float> values;
    for (const Vec3& p : positions) {
        values.insert(values.end(), {p.x, p.y, p.z});
        // A unit quaternion's w follows from its other parts: (0, 0.3, 0.4) gives sqrt(1 - 0.09 -
        // 0.16), about 0.866. Only x, y and z are compared after reading, as the accessor is a
        // VEC3.
        if (filter == "QUATERNION")
            values.push_back(std::sqrt(1 - p.x * p.x - p.y * p.y - p.z * p.z));
        else if (filter == "OCTAHEDRAL" || coding.stride == 16)
            values.push_back(0);
    }
    if (filter == "OCTAHEDRAL")
        meshopt_encodeFilterOct(bytes.data(), count, coding.stride, coding.bits, values.data());
    else if (filter == "QUATERNION")
        meshopt_encodeFilterQuat(bytes.data(), count, coding.stride, coding.bits, values.data());
    else if (filter == "EXPONENTIAL")
        meshopt_encodeFilterExp(bytes.data(), count, coding.stride, coding.bits, values.data());
    else
        std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Compresses whole elements with the vertex codec. The buffer starts at the codec's worst-case
// size and is then cut to the length the encoder returns, so the string holds no spare bytes and
// its size can serve as the view's byteLength.
std::string vertexCoded(const std::vector<unsigned char>& elements, std::size_t stride)
{
    const std::size_t count = elements.size() / stride;
    std::vector<unsigned char> coded(meshopt_encodeVertexBufferBound(count, stride));
    coded.resize(meshopt_encodeVertexBuffer(coded.data(), coded.size(), elements.data(), count, stride));
    return {coded.begin(), coded.end()};
}

// TRIANGLES takes the triangle codec and any other mode the index sequence codec; bound and
// encoder must come from the same pair. The index width is not part of the coded bytes: it is
// stated only in the view, so one encoding serves 2-byte and 4-byte cases.
std::string indexCoded(const std::vector<unsigned int>& indices, const std::string& mode)
{
    // The bounds ask for a vertex count, taken as the highest index plus one: 4 for corners up to
    // 3. The list must not be empty, since the largest element is dereferenced.
    const std::size_t vertices = *std::max_element(indices.begin(), indices.end()) + 1;
    std::vector<unsigned char> coded(mode == "TRIANGLES" ? meshopt_encodeIndexBufferBound(indices.size(), vertices)
                                                         : meshopt_encodeIndexSequenceBound(indices.size(), vertices));
    coded.resize(mode == "TRIANGLES" ? meshopt_encodeIndexBuffer(coded.data(), coded.size(), indices.data(), indices.size())
                                     : meshopt_encodeIndexSequence(coded.data(), coded.size(), indices.data(), indices.size()));
    return {coded.begin(), coded.end()};
}

// Three triangles over four vertices. They share vertices, so the index data has repeats to
// encode, and their order is the order in which the triangles are expected back.
const std::vector<unsigned int> kCorners = {0, 1, 2, 0, 2, 3, 3, 2, 1};
const float kUvs[] = {0, 0, 1, 0, 1, 1, 0.25f, 0.75f};

struct Case {
    PositionCoding positions;
    const char* indexMode;
    // 2 or 4. It sets the decoded index size in the view and, to match, unsigned short or unsigned
    // int in the index accessor.
    std::size_t indexStride;
    // gltfpack marks the fallback buffer so; the extension does not ask it.
    bool isMarkedFallback;
};

// A .glb as gltfpack writes it: the compressed views in the binary chunk, their fallback a
// buffer of no bytes. change may damage the JSON before it is written.
std::string compressedFile(const Case& c, const std::function<void(Json&)>& change = {})
{
    std::string binary;
    Json views = Json::array();
    // Running offset into the fallback buffer, where each view claims the place its decoded bytes
    // would have. It advances by decoded sizes, apart from the compressed offsets in binary.
    std::size_t fallbackBytes = 0;
    // Adds one view and its compressed bytes. The view itself points at buffer 1, the fallback,
    // and its extension at buffer 0, the binary chunk, so a reader that ignored the extension
    // would find no data. The order of the calls fixes the view numbers: 0 positions, 1 texture
    // coordinates, 2 indices.
    const auto add = [&](const std::string& coded, std::size_t count, std::size_t stride, const char* mode,
                         const char* filter) {
        // Built before the coded bytes are appended, because the current size of binary is this
        // view's offset.
        Json extension = {{"buffer", 0}, {"byteOffset", binary.size()}, {"byteLength", coded.size()},
                          {"byteStride", stride}, {"count", count}, {"mode", mode}};
        // The extension takes a missing filter as NONE, so unfiltered views leave the property out
        // and the reader's default is what gets tested.
        if (std::string(filter) != "NONE")
            extension["filter"] = filter;
        Json view = {{"buffer", 1}, {"byteOffset", fallbackBytes}, {"byteLength", count * stride},
                     {"extensions", {{kGltfMeshoptExtension, extension}}}};
        // In glTF a view's own byteStride belongs to vertex attributes; an index view gives its
        // element size only inside the extension.
        if (std::string(mode) == "ATTRIBUTES")
            view["byteStride"] = stride;
        views.push_back(view);
        binary += coded;
        binary.append((4 - binary.size() % 4) % 4, '\0');
        // Rounds up to 4 so the next view starts aligned: nine 2-byte indices are 18 bytes and
        // take 20. With kPlain the fallback comes to 48 + 32 + 20 = 100 bytes.
        fallbackBytes += (count * stride + 3) / 4 * 4;
    };
    const std::vector<Vec3> positions = positionsFor(c.positions.filter);
    add(vertexCoded(filtered(positions, c.positions), c.positions.stride), positions.size(), c.positions.stride,
        "ATTRIBUTES", c.positions.filter);
    add(vertexCoded(std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(kUvs),
                                               reinterpret_cast<const unsigned char*>(kUvs) + sizeof kUvs),
                    8),
        4, 8, "ATTRIBUTES", "NONE");
    std::vector<unsigned int> corners = kCorners;
    add(indexCoded(corners, c.indexMode), corners.size(), c.indexStride, c.indexMode, "NONE");

    // A length but no uri, so the buffer has a size for its views to fit in and nothing to read.
    Json fallback = {{"byteLength", fallbackBytes}};
    if (c.isMarkedFallback)
        fallback["extensions"] = {{kGltfMeshoptExtension, {{"fallback", true}}}};
    Json positionAccessor = {{"bufferView", 0}, {"componentType", c.positions.componentType}, {"count", 4}, {"type", "VEC3"}};
    // Integer positions stand for fractions, so a signed byte of 127 must read as 1.0. Without
    // this flag the reader would return the raw integers.
    if (c.positions.componentType != kGltfFloat)
        positionAccessor["normalized"] = true;
    // Accessors 0, 1 and 2 read the views of the same number, and the primitive names them in that
    // order. KHR_mesh_quantization is listed because core glTF allows only float positions; the
    // float cases carry it too.
    Json root = {
        {"asset", {{"version", "2.0"}}},
        {"extensionsUsed", {kGltfMeshoptExtension, "KHR_mesh_quantization"}},
        {"extensionsRequired", {kGltfMeshoptExtension, "KHR_mesh_quantization"}},
        {"buffers", {{{"byteLength", binary.size()}}, fallback}},
        {"bufferViews", views},
        {"accessors",
         {positionAccessor,
          {{"bufferView", 1}, {"componentType", kGltfFloat}, {"count", 4}, {"type", "VEC2"}},
          {{"bufferView", 2},
           {"componentType", c.indexStride == 2 ? kGltfUnsignedShort : kGltfUnsignedInt},
           {"count", corners.size()},
           {"type", "SCALAR"}}}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"TEXCOORD_0", 1}}}, {"indices", 2}}}}}}},
        {"nodes", {{{"name", "1"}, {"mesh", 0}}}},
        {"scenes", {{{"nodes", {0}}}}},
        {"scene", 0},
    };
    // Runs on the finished JSON, just before it is written, so a change can reach any property
    // while the compressed bytes stay intact. An empty function counts as false and leaves the
    // file valid.
    if (change)
        change(root);
    return glbOf(root, binary);
}

// The undamaged base of the refusal test: its 12-byte positions decode to 4 * 12 = 48 bytes, a
// number the expected messages there repeat.
const Case kPlain = {{"NONE", 12, kGltfFloat, 0}, "TRIANGLES", 2, true};

// Each triangle's corners as the positions and texture coordinates they were made from; the
// triangle codec may start a triangle at another corner, keeping its winding.
void expectTriangles(const KXM& model, const std::vector<Vec3>& positions, float tolerance)
{
    ASSERT_EQ(model.meshCount(), 1);
    const Mesh& mesh = model.getMesh(0);
    // The mesh keeps one entry for each triangle, so nine corners make three.
    ASSERT_EQ(mesh.getIndices().size(), kCorners.size() / 3);
    // Compares a read vertex with a source vertex by value, not by number, so the reader may
    // renumber vertices. The bounds are inclusive, which lets a tolerance of 0 demand exact
    // floats; texture coordinates are never filtered and keep a tight bound of their own.
    const auto near = [&](std::uint16_t read, unsigned int made) {
        const Vertex<float>& v = mesh.getVertices()[read];
        const UV<float>& uv = mesh.getTextureArrays()[0][read];
        const Vec3& p = positions[made];
        return std::fabs(v.x - p.x) <= tolerance && std::fabs(v.y - p.y) <= tolerance &&
               std::fabs(v.z - p.z) <= tolerance && std::fabs(uv.u - kUvs[2 * made]) <= 1e-6f &&
               std::fabs(uv.v - kUvs[2 * made + 1]) <= 1e-6f;
    };
    for (std::size_t t = 0; t < mesh.getIndices().size(); ++t) {
        SCOPED_TRACE("triangle " + std::to_string(t));
        const TriangleIndices& triangle = mesh.getIndices()[t];
        const std::uint16_t read[] = {triangle.a, triangle.b, triangle.c};
        bool isFound = false;
        // Tries the three rotations of the corners. The triangle 0, 2, 3 read back as 2, 3, 0
        // matches at turn 2, while 0, 3, 2 matches at none, so a flipped winding fails.
        for (int turn = 0; turn < 3; ++turn) {
            isFound = isFound || (near(read[turn % 3], kCorners[3 * t]) && near(read[(turn + 1) % 3], kCorners[3 * t + 1]) &&
                                  near(read[(turn + 2) % 3], kCorners[3 * t + 2]));
        }
        EXPECT_TRUE(isFound) << "corners " << read[0] << ", " << read[1] << ", " << read[2];
    }
}

// The JSON text of a .glb or .gltf.
Json jsonOf(const std::string& bytes)
{
    if (bytes.compare(0, 4, "glTF") != 0)
        return Json::parse(bytes);
    std::uint32_t length = 0;
    // In a .glb the JSON chunk's length stands at byte 12, after the file header, and its text
    // starts at byte 20, after the chunk's type. Padding spaces within that length do not disturb
    // the parser.
    std::memcpy(&length, bytes.data() + 12, 4);
    return Json::parse(bytes.begin() + 20, bytes.begin() + 20 + length);
}

// The raw JSON is kept beside the parsed document because the test takes the node's transform and
// the animations from it, and the accessor data from the document.
struct ReadFile {
    Json json;
    GltfDocument document;
};

ReadFile parsedFixture(const std::string& name)
{
    ReadFile file;
    const std::string bytes = gltfFixture("packed/" + name);
    file.json = jsonOf(bytes);
    std::string problem;
    EXPECT_TRUE(parseGltfDocument(bytes, {}, file.document, problem)) << problem;
    GltfDecodeBudget budget(bytes.size());
    // Must come before valuesOf is called on the file: accessors over compressed views read the
    // bytes decoded here. The uncompressed source goes through the same call and has to pass it
    // too.
    EXPECT_TRUE(decodeGltfMeshoptViews(file.document, budget, problem)) << problem;
    return file;
}

// Returns the accessor flat: component c of element i is at i * components + c. Each call has a
// budget of its own, so reading many accessors does not add up. A failed read is recorded here but
// does not stop the test.
std::vector<float> valuesOf(const ReadFile& file, int accessor, int components)
{
    GltfDecodeBudget budget(1 << 20);
    std::vector<float> values;
    std::string problem;
    EXPECT_TRUE(readGltfFloats(file.document, accessor, components, kGltfQuantizedTypes, budget, values, problem))
        << problem;
    return values;
}

} // namespace

// Positions in every filter (in a whole 16-byte element too), with each index mode in both
// sizes, the fallback buffer marked or not; the tolerance is the filter's and the integer's step.
TEST(GltfMeshopt, EveryModeAndFilterDecodesToTheValuesEncoded)
{
    // Unfiltered floats must come back exactly. As an example of the others, a normalized byte
    // steps by 1/127, about 0.008, so 0.02 leaves room for the octahedral rounding, and shorts are
    // held far closer.
    const struct {
        Case c;
        float tolerance;
    } cases[] = {
        {kPlain, 0.0f},
        {{{"NONE", 16, kGltfFloat, 0}, "TRIANGLES", 4, false}, 0.0f},
        {{{"EXPONENTIAL", 12, kGltfFloat, 24}, "INDICES", 2, true}, 1e-6f},
        {{{"EXPONENTIAL", 16, kGltfFloat, 15}, "INDICES", 4, false}, 5e-4f},
        {{{"OCTAHEDRAL", 4, kGltfByte, 8}, "TRIANGLES", 2, false}, 0.02f},
        {{{"OCTAHEDRAL", 8, kGltfShort, 16}, "INDICES", 4, true}, 5e-4f},
        {{{"QUATERNION", 8, kGltfShort, 12}, "TRIANGLES", 4, true}, 1e-3f},
        {{{"QUATERNION", 8, kGltfShort, 16}, "INDICES", 2, false}, 3e-4f},
    };
    for (const auto& [c, tolerance] : cases) {
        SCOPED_TRACE(std::string(c.positions.filter) + " in " + std::to_string(c.positions.stride) + " bytes, " +
                     c.indexMode + " of " + std::to_string(c.indexStride));
        const GltfRead read = readGltfBytes(compressedFile(c));
        ASSERT_TRUE(read.ok) << read.errors;
        expectTriangles(read.model, positionsFor(c.positions.filter), tolerance);
    }
}

// The first failure of each view names its place; nothing a claimed count asks is allocated
// before it is checked.
TEST(GltfMeshopt, DamagedCompressedViewsAreRefusedWithTheirPlace)
{
    const std::string at = "bufferViews[0].extensions.EXT_meshopt_compression";
    // The compressed size depends on the encoder, so the expected message takes it from a file
    // made the same way instead of a fixed number.
    const std::string binaryBytes = jsonOf(compressedFile(kPlain))["buffers"][0]["byteLength"].dump();
    // The return type is spelled out because a deduced one would be a copy, and the edits would
    // never reach the file.
    const auto extensionOf = [](Json& root, int view) -> Json& {
        return root["bufferViews"][view]["extensions"][kGltfMeshoptExtension];
    };
    // Most rows break one property of kPlain, so the message shows which check speaks. A count of
    // 2^40 at 12 bytes gives the 13194139533312 bytes named below. A count of 4000 asks only
    // 48000, which gets past the size limit and fails in the decoder, as the data holds four
    // elements.
    const struct {
        const char* what;
        std::function<void(Json&)> change;
        std::string problem;
    } cases[] = {
        {"a mode of no meaning", [&](Json& r) { extensionOf(r, 0)["mode"] = "STRIPS"; },
         at + ".mode is not a mode of the extension (ATTRIBUTES, TRIANGLES or INDICES)"},
        {"no mode", [&](Json& r) { extensionOf(r, 0).erase("mode"); },
         at + ".mode is not a mode of the extension (ATTRIBUTES, TRIANGLES or INDICES)"},
        {"a filter of no meaning", [&](Json& r) { extensionOf(r, 0)["filter"] = "SMOOTH"; },
         at + ".filter is not a filter of the extension (NONE, OCTAHEDRAL, QUATERNION or EXPONENTIAL)"},
        {"a count as text", [&](Json& r) { extensionOf(r, 0)["count"] = "4"; }, at + ".count is not a whole number"},
        {"a count below 0", [&](Json& r) { extensionOf(r, 0)["count"] = -4; },
         at + ".count is not a whole number of at least 0"},
        {"no byteLength", [&](Json& r) { extensionOf(r, 0).erase("byteLength"); }, at + " has no byteLength"},
        {"not an object", [&](Json& r) { extensionOf(r, 0) = 7; }, at + " is not an object"},
        {"a stride the codec has not", [&](Json& r) { extensionOf(r, 0)["byteStride"] = 6; },
         at + ".byteStride is 6: vertex attributes take a multiple of 4 bytes up to 256"},
        {"a stride past the codec's", [&](Json& r) { extensionOf(r, 0)["byteStride"] = 260; },
         at + ".byteStride is 260: vertex attributes take a multiple of 4 bytes up to 256"},
        {"indices of 3 bytes", [&](Json& r) { extensionOf(r, 2)["byteStride"] = 3; },
         "bufferViews[2].extensions.EXT_meshopt_compression.byteStride is 3: indices take 2 or 4 bytes"},
        {"filtered indices", [&](Json& r) { extensionOf(r, 2)["filter"] = "OCTAHEDRAL"; },
         "bufferViews[2].extensions.EXT_meshopt_compression filters indices: only vertex attributes are filtered"},
        {"a triangle list cut short", [&](Json& r) { extensionOf(r, 2)["count"] = 8; },
         "bufferViews[2].extensions.EXT_meshopt_compression.count is 8: a triangle list holds a multiple of 3 indices"},
        {"quaternions of 12 bytes", [&](Json& r) { extensionOf(r, 0)["filter"] = "QUATERNION"; },
         at + " is filtered QUATERNION with a byteStride of 12, not 8"},
        {"octahedral of 12 bytes", [&](Json& r) { extensionOf(r, 0)["filter"] = "OCTAHEDRAL"; },
         at + " is filtered OCTAHEDRAL with a byteStride of 12, not 4 or 8"},
        {"a buffer the file has not", [&](Json& r) { extensionOf(r, 0)["buffer"] = 7; },
         at + " names buffer 7, which the file does not have"},
        {"bytes past the buffer", [&](Json& r) { extensionOf(r, 0)["byteOffset"] = 4096; },
         at + " reaches past the " + binaryBytes + " bytes of buffer 0"},
        {"a view longer than it decodes to", [&](Json& r) { r["bufferViews"][0]["byteLength"] = 60; },
         "bufferViews[0] is 60 bytes long, but its compressed data decodes to 48"},
        {"a count no memory holds", [&](Json& r) { extensionOf(r, 0)["count"] = 1ull << 40; },
         at + " decodes to 13194139533312 bytes, more than ORVA reads from a file of this size"},
        {"more elements than the bytes hold", [&](Json& r) { extensionOf(r, 0)["count"] = 4000; },
         at + ": the compressed data does not decode"},
        {"vertices read as an index sequence",
         [&](Json& r) {
             // Twelve 4-byte indices fill the same 48 bytes as four positions, so stride, count
             // and length all agree and only the decoder can notice the wrong codec.
             extensionOf(r, 0)["mode"] = "INDICES";
             extensionOf(r, 0)["byteStride"] = 4;
             extensionOf(r, 0)["count"] = 12;
         },
         at + ": the compressed data does not decode"},
        {"triangles read as vertices",
         [&](Json& r) {
             Json& extension = extensionOf(r, 0);
             // Copies the index view's whole extension, so view 0 now points at triangle data. The
             // stride and count set next make it decode to 48 bytes again, which leaves the
             // refusal to the decoder.
             extension = extensionOf(r, 2);
             extension["mode"] = "ATTRIBUTES";
             extension["byteStride"] = 12;
             extension["count"] = 4;
         },
         at + ": the compressed data does not decode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GltfRead read = readGltfBytes(compressedFile(kPlain, c.change));
        EXPECT_FALSE(read.ok);
        // The whole text is compared, so a changed wording or place in the reader's messages has
        // to be changed here as well.
        EXPECT_EQ(read.errors, c.problem);
    }
}


// What the reader does not take into the model, gltfpack's filters hold all the same: its
// OCTAHEDRAL normals, QUATERNION rotations and EXPONENTIAL translations and scales (the
// animation resampled at 30 per second), each as the uncompressed file has them.
TEST(GltfMeshopt, GltfpacksFilteredNormalsAndAnimationsDecodeAsTheirSource)
{
    const ReadFile packed = parsedFixture("gltfpack-meshopt-filters.glb");
    const ReadFile source = parsedFixture("filters-lines.gltf");
    const std::map<std::string, int>& packedAttributes = packed.document.meshes.at(0).primitives.at(0).attributes;
    const std::map<std::string, int>& sourceAttributes = source.document.meshes.at(0).primitives.at(0).attributes;

    // gltfpack may reorder the vertices: each is found again by its position, which the
    // mesh's node scales back.
    const std::vector<float> sourcePositions = valuesOf(source, sourceAttributes.at("POSITION"), 3);
    const std::vector<float> packedPositions = valuesOf(packed, packedAttributes.at("POSITION"), 3);
    const std::vector<float> sourceNormals = valuesOf(source, sourceAttributes.at("NORMAL"), 3);
    const std::vector<float> packedNormals = valuesOf(packed, packedAttributes.at("NORMAL"), 3);
    const Json& node = packed.json["nodes"][0];
    // Equal sizes show that no vertex was merged or dropped, only possibly moved.
    ASSERT_EQ(packedPositions.size(), sourcePositions.size());
    for (std::size_t p = 0; p < packedPositions.size() / 3; ++p) {
        std::size_t nearest = 0;
        double nearestDistance = 1e9;
        for (std::size_t s = 0; s < sourcePositions.size() / 3; ++s) {
            double distance = 0;
            for (int c = 0; c < 3; ++c) {
                // Applies the node's scale, then its translation, and no rotation, so the packed
                // node must not carry one.
                const double placed = packedPositions[3 * p + c] * node["scale"][c].get<double>() +
                                      node["translation"][c].get<double>();
                distance += std::fabs(placed - sourcePositions[3 * s + c]);
            }
            // The strict comparison keeps the first of equally near vertices, so source vertices
            // at one position would need the same normal.
            if (distance < nearestDistance) {
                nearestDistance = distance;
                nearest = s;
            }
        }
        SCOPED_TRACE("vertex " + std::to_string(p));
        // Proves that the match is a real one before its normal is relied on; the distance is the
        // sum of the three axis differences.
        EXPECT_LT(nearestDistance, 1e-3);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(packedNormals[3 * p + c], sourceNormals[3 * nearest + c], 0.02);
    }

    // The source's animation: rotation about y by t/2 radians, translation t * (0.5, 1.25, -3),
    // scale 1 + t, at time t in [0, 1].
    const Json& samplers = packed.json["animations"][0]["samplers"];
    // Resampling moves the keys, so they cannot be paired with the source's; each is compared with
    // the formulas at its own time instead.
    for (const Json& channel : packed.json["animations"][0]["channels"]) {
        const std::string path = channel["target"]["path"];
        SCOPED_TRACE(path);
        const Json& sampler = samplers[channel["sampler"].get<int>()];
        const int components = path == "rotation" ? 4 : 3;
        const std::vector<float> times = valuesOf(packed, sampler["input"], 1);
        const std::vector<float> values = valuesOf(packed, sampler["output"], components);
        // One value for each key, as linear and step samplers store them; a cubic spline would
        // store three.
        ASSERT_EQ(values.size(), times.size() * components);
        ASSERT_GE(times.size(), 2u);
        for (std::size_t k = 0; k < times.size(); ++k) {
            const double t = times[k];
            // At t = 1 the rotation is about (0, 0.479, 0, 0.878), the translation (0.5, 1.25, -3)
            // and the scale 2. Up to there w stays the largest part and positive, so the filter's
            // choice of sign leaves the quaternion as written here.
            std::vector<double> expected;
            if (path == "rotation")
                expected = {0, std::sin(t / 2), 0, std::cos(t / 2)};
            else if (path == "translation")
                expected = {0.5 * t, 1.25 * t, -3 * t};
            else
                expected = {1 + t, 1 + t, 1 + t};
            for (int c = 0; c < components; ++c)
                EXPECT_NEAR(values[k * components + c], expected[c], 2e-3) << "key " << k << ", component " << c;
        }
    }
}
