/*
 * Feeds damaged glTF input to the reader and holds its refusals to their exact messages. Small
 * helpers overwrite little-endian fields of a .glb or replace pieces of JSON text, mostly starting
 * from a quad fixture, and the table of cases then reads the results from memory. The index test
 * goes through a folder instead, as its buffer is a file of its own, while the truncation sweeps
 * and the size limit call readModel directly. The edits depend on the fixtures' spacing, order and
 * counts, so a fixture written anew needs the patterns and the expected messages here changed with
 * it.
 */
#include "gltftesting.h"

#include "damagesweep.h"
#include "gltf/gltfinputcheck.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Overwrites four bytes from at, lowest byte first, so 1000 (0x3E8) becomes E8 03 00 00. The
// string is taken by value, which leaves the caller's fixture as it was for the next case. The
// length never changes, and at + 3 must lie inside the string.
std::string withLittleEndian(std::string bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The length of the .glb's JSON chunk, from its chunk header.
std::size_t littleEndianLength(const std::string& glb)
{
    std::size_t length = 0;
    // The JSON chunk's length follows the 12-byte file header. Without the cast to unsigned char,
    // a byte of 0x80 or more could turn negative and set all the higher bits of the length.
    for (int i = 0; i < 4; ++i)
        length |= std::size_t(static_cast<unsigned char>(glb[12 + i])) << (8 * i);
    return length;
}

// Reads .glb bytes and JSON text alike under the Glb type, as the truncation sweeps below pass
// both. The report is dropped, so a sweep sees only the result and the model.
const ModelReader kReadGltf = [](const std::string& bytes, KXM& model) {
    std::istringstream in(bytes);
    LoadReport report;
    return readModel(ModelFileType::Glb, in, model, report);
};

// The quad shown by count nodes.
std::string quadShownTimes(const std::string& text, int count)
{
    std::string roots;
    std::string nodes;
    for (int i = 0; i < count; ++i) {
        roots += (i ? "," : "") + std::to_string(i);
        // The first operand must be a std::string, as two string literals cannot be added. For a
        // count of 3, roots becomes 0,1,2 and nodes holds three objects that each show mesh 0.
        nodes += std::string(i ? "," : "") + "{\"mesh\": 0}";
    }
    // Both lists have to grow together: the scene names nodes 0 to count - 1, and each of them
    // must exist in the file's node list. The mesh itself stays single, so the text grows by a few
    // bytes per mesh shown.
    std::string many = replaced(text, "\"nodes\": [\n    0\n   ]", "\"nodes\": [" + roots + "]");
    return replaced(many, "\"nodes\": [\n  {\n   \"name\": \"quad\",\n   \"mesh\": 0\n  }\n ]", "\"nodes\": [" + nodes + "]");
}

} // namespace

TEST(GltfDamage, EveryDamageIsRefusedWithItsReason)
{
    const std::string glb = gltfFixture("quad.glb");
    const std::string text = gltfFixture("quad-datauri.gltf");
    // The positions without a buffer view (all zeros until a sparse entry) and with count
    // elements: nothing in the file bounds count but ORVA's own limits.
    const auto zeroPositions = [&text](const std::string& count) {
        // Dropping the bufferView key is what frees the count: with a view, a large count would be
        // refused for reaching past its end, as the case with 600 indices is.
        return replaced(text, "\"bufferView\": 0,\n   \"componentType\": 5126,\n   \"count\": 4,",
                        "\"componentType\": 5126,\n   \"count\": " + count + ",");
    };
    // A null reason means that the input must be refused with some message, whose wording is left
    // open.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Kept in a variable of its own because the table stores only a pointer to the text, which
    // must live until the loop has compared it.
    const std::string tooManyValues = "the JSON text holds more than " + std::to_string(kMaxGltfJsonValues) + " values";
    // Replacements keep the surrounding JSON well formed where the damage is one of meaning. In
    // the cyclic graph the new text closes node 0 and opens a node 1, which the fixture's own
    // brace then closes. Where a list is swapped for an object, the old list moves under the key
    // "unused". The run of bare commas is no valid JSON, yet the count of values is the reason
    // expected, so that limit has to be reported ahead of a syntax error.
    const Case cases[] = {
        {"empty file", "", "JSON string too short."},
        {"glb cut in its header", glb.substr(0, 16), "the .glb file is cut short in its header"},
        {"glb cut in its binary chunk", glb.substr(0, glb.size() - 8),
         "the .glb file is 1044 bytes long, but its header says 1052"},
        {"glb of version 1", withLittleEndian(glb, 4, 1), "the .glb file is of version 1, not 2"},
        {"glb length field too small", withLittleEndian(glb, 8, 1000),
         "the .glb file is 1052 bytes long, but its header says 1000"},
        // The binary chunk's length reaching exactly its own header's size past the end: the
        // library alone would read those 8 bytes beyond the file.
        {"binary chunk past the end", withLittleEndian(glb, 12 + 8 + littleEndianLength(glb), 100),
         "chunk 1 of the .glb file reaches past the end of the file"},
        {"json chunk past the end", withLittleEndian(glb, 12, 5000), "chunk 0 of the .glb file reaches past the end of the file"},
        {"accessor past its buffer", replaced(text, "\"count\": 6,", "\"count\": 600,"),
         "accessor 2 reaches past the end of buffer view 2"},
        {"buffer view past its buffer", replaced(text, "\"byteLength\": 12\n", "\"byteLength\": 120\n"),
         "accessor 2 lies in buffer view 2, which reaches past the end of its buffer"},
        {"index past the vertices", replaced(text, "\"count\": 4,\n   \"type\": \"VEC3\"", "\"count\": 2,\n   \"type\": \"VEC3\""),
         "primitive 0 of mesh 0 has other numbers of positions and texture coordinates"},
        {"cyclic node graph", replaced(text, "\"mesh\": 0", "\"mesh\": 0, \"children\": [1]}, {\"children\": [0]"),
         "node 0 is reached twice in the node graph (a cycle or a shared child)"},
        {"cyclic node graph without a scene",
         "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [{\"children\": [1]}, {\"children\": [0]}]}",
         "node 0 lies in a cycle of the node graph"},
        {"node out of range", replaced(text, "\"nodes\": [\n    0", "\"nodes\": [\n    7"), "node 7 is not in the file"},
        {"unknown required extension", replaced(text, "\"asset\": {", "\"extensionsRequired\": [\"KHR_materials_variants\"], \"asset\": {"),
         "the file requires the extension KHR_materials_variants, which ORVA does not read"},
        {"required extensions as one name", replaced(text, "\"asset\": {", "\"extensionsRequired\": \"EXT_x\", \"asset\": {"),
         "the extensionsRequired of the file are not a list of extension names"},
        {"required extensions as a number", replaced(text, "\"asset\": {", "\"extensionsRequired\": [5], \"asset\": {"),
         "extensionsRequired[0] is not a string"},
        // 16-bit and 8-bit integers are quantized positions; 32-bit ones are none.
        {"positions as 32-bit integers", replaced(text, "\"componentType\": 5126,\n   \"count\": 4,\n   \"type\": \"VEC3\"",
                                           "\"componentType\": 5125,\n   \"count\": 4,\n   \"type\": \"VEC3\""),
         "accessor 0 has a component type ORVA does not read there"},
        // The library takes a value of the wrong type as absent.
        {"primitives not an array", replaced(text, "\"primitives\": [", "\"primitives\": {\"a\": 1}, \"unused\": ["),
         "meshes[0].primitives is not an array"},
        {"an attribute not an index", replaced(text, "\"POSITION\": 0", "\"POSITION\": \"0\""),
         "meshes[0].primitives[0].attributes.POSITION is not a whole number"},
        {"a fractional index", replaced(text, "\"mesh\": 0", "\"mesh\": 0.5"), "nodes[0].mesh is not a whole number"},
        {"materials as an object", replaced(text, "\"materials\": [", "\"materials\": {\"m\": 1}, \"unused\": ["),
         "materials is not an array"},
        {"a texture transform's offset not a list",
         replaced(text, "\"index\": 1", "\"index\": 1, \"extensions\": {\"KHR_texture_transform\": {\"offset\": 0.5}}"),
         "materials[0].normalTexture.extensions.KHR_texture_transform.offset is not an array"},
        {"glTF 1.0", replaced(text, "\"version\": \"2.0\"", "\"version\": \"1.0\""),
         "the file is glTF 1.0, which ORVA does not read: save it as glTF 2.0"},
        {"material names a missing texture", replaced(text, "\"index\": 1", "\"index\": 9"),
         "the first material names texture 9, which the file does not have"},
        {"extras of the wrong shape", replaced(text, "\"name\": \"quad\",\n   \"primitives\"", "\"name\": \"quad\", \"extras\": {\"pieTextureAnimations\": 3},\n   \"primitives\""),
         "node 0: the extras \"pieTextureAnimations\" are not a list"},
        {"deeply nested extras", replaced(text, "\"scene\": 0", "\"extras\": " + std::string(100, '[') + std::string(100, ']') + ", \"scene\": 0"),
         "the JSON text nests deeper than 64 levels"},
        {"a billion zero positions", zeroPositions("1000000000"), "mesh 0 has more than 65536 vertices"},
        {"a billion zero texture coordinates",
         replaced(text, "\"bufferView\": 1,\n   \"componentType\": 5126,\n   \"count\": 4,",
                  "\"componentType\": 5126,\n   \"count\": 1000000000,"),
         "accessor 1 has more elements than ORVA reads from one file"},
        {"more vertices than 16-bit indices reach", zeroPositions("70000"), "mesh 0 has more than 65536 vertices"},
        {"more meshes than a model may have", quadShownTimes(text, 10001), "the file shows more than 10000 meshes"},
        {"too many JSON values",
         replaced(text, "\"scene\": 0", "\"extras\": [" + std::string(kMaxGltfJsonValues, ',') + "], \"scene\": 0"),
         tooManyValues.c_str()},
        {"not JSON", "{\"asset\": ", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GltfRead read = readGltfBytes(c.bytes);
        EXPECT_FALSE(read.ok);
        // A refusal must leave no meshes behind, even when the damage lies in a late part of the
        // file.
        EXPECT_EQ(read.model.meshCount(), 0);
        ASSERT_FALSE(read.errors.empty());
        // The message has to stay one line, also for the case whose wording is not compared.
        EXPECT_EQ(read.errors.find('\n'), std::string::npos) << read.errors;
        if (c.reason) {
            EXPECT_EQ(read.errors, std::string(c.reason));
        }
    }
}

TEST(GltfDamage, AnIndexPastTheVerticesIsRefused)
{
    // Index 3 of the quad's second triangle becomes 4, one past its four vertices.
    std::string bin = gltfFixture("quad.bin");
    // The indices end the buffer as 16-bit little-endian numbers, so the low byte of the last one
    // is the second byte from the end. The assertion below stops the test if the fixture no longer
    // ends in index 3.
    const std::size_t lastIndex = bin.size() - 2;
    ASSERT_EQ(bin[lastIndex], 3);
    bin[lastIndex] = 4;
    TempDir folder;
    // The buffer must be in the folder before the load in the next statement, under the name the
    // .gltf gives it.
    folder.write("quad.bin", bin);
    const GltfRead read = loadGltfFile(folder.write("quad.gltf", gltfFixture("quad.gltf")));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.errors, "primitive 0 of mesh 0 has an index past its 4 vertices");
}

TEST(GltfDamage, EveryTruncationFailsCleanlyOrReadsSoundly)
{
    // A cut .glb contradicts the length in its header, while a cut text leaves JSON or base64 data
    // unfinished, so the two forms fail along different paths.
    sweepTruncations(kReadGltf, gltfFixture("quad.glb"));
    sweepTruncations(kReadGltf, gltfFixture("quad-datauri.gltf"));
}

// A stream that tells a size beyond what ORVA reads, and holds nothing: refused by its size,
// before a byte of it is read (else it would read as an empty file).
class ClaimedSizeBuffer : public std::streambuf {
protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode) override
    {
        // Only a seek from the end tells the size, one byte over the limit at offset 0. Nothing is
        // remembered, so asking for the current position afterwards gives 0.
        return pos_type(from == std::ios_base::end ? off_type(kMaxInputBytes + 1) + offset : off_type(0));
    }
    // Going back to the start has to succeed: the base class would return -1, which a stream takes
    // as a failed seek.
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(off_type(0)); }
};

TEST(GltfDamage, AFileLargerThanTheLimitIsRefusedBeforeItIsRead)
{
    ClaimedSizeBuffer buffer;
    std::istream in(&buffer);
    KXM model;
    LoadReport report;
    EXPECT_FALSE(readModel(ModelFileType::Glb, in, model, report));
    // The text matters here, since an empty stream would be refused too, but as "JSON string too
    // short."
    EXPECT_EQ(report.error.text, kInputTooLargeProblem);
}

// What the accessors may decode grows with the file: the same 5,000,000 zero texture
// coordinates are refused in a file of a few kilobytes, and decoded in one of 12 MiB (which
// then fails on their count, as they match no positions).
TEST(GltfDamage, TheElementsDecodedGrowWithTheFile)
{
    const std::string zeroUvs =
        replaced(gltfFixture("quad-datauri.gltf"), "\"bufferView\": 1,\n   \"componentType\": 5126,\n   \"count\": 4,",
                 "\"componentType\": 5126,\n   \"count\": 5000000,");
    EXPECT_EQ(readGltfBytes(zeroUvs).errors, "accessor 1 has more elements than ORVA reads from one file");
    // 12 << 20 is 12,582,912 characters in one string, which adds bytes to the file but hardly any
    // JSON values or nesting, so those limits stay out of the way.
    const std::string padding(std::size_t{12} << 20, 'x');
    const std::string padded = replaced(zeroUvs, "\"scene\": 0", "\"extras\": \"" + padding + "\", \"scene\": 0");
    // The changed message is the proof: the reader got past the element limit and went on to
    // compare 5,000,000 texture coordinates with 4 positions.
    EXPECT_EQ(readGltfBytes(padded).errors, "primitive 0 of mesh 0 has other numbers of positions and texture coordinates");
}
