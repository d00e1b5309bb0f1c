/*
 * Builds small .glb files in memory and reads each through two streams, one that tells its size
 * and one that does not, expecting the same model or the same refusal. twoMeshes makes the JSON
 * and binary data, glbOf wraps them in the container, and readThrough turns the result into an
 * Outcome whose KXM text can be compared. A stream cut short is tried as well. The last test needs
 * no file: it fills a GltfDocument by hand and watches its buffers empty as placed meshes are
 * reported built.
 */
#include "gltf/gltfbufferrelease.h"
#include "gltf/gltfglbviews.h"
#include "gltftesting.h"

#include <cstring>
#include <streambuf>

namespace {

// Shifts the bytes out lowest first, so the result does not depend on the host: 258 gives 02 01 00
// 00.
std::string littleEndian(std::uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A .glb of the JSON text and binary data given, each padded as the container asks, and the
// chunks after them as they are.
std::string glbOf(std::string json, std::string binary, const std::string& after = {})
{
    // Rounds up to a multiple of 4, so 5 becomes 8 and 8 stays 8. Spaces keep the JSON parseable,
    // where zero bytes would not.
    json.resize((json.size() + 3) / 4 * 4, ' ');
    binary.resize((binary.size() + 3) / 4 * 4, '\0');
    std::string body = littleEndian(static_cast<std::uint32_t>(json.size())) + "JSON" + json +
                       littleEndian(static_cast<std::uint32_t>(binary.size())) + std::string("BIN\0", 4) + binary + after;
    // The total counts the 12 header bytes and everything in the body, the chunks in after
    // included, so a damaged extra chunk still comes with a matching file length.
    return "glTF" + littleEndian(2) + littleEndian(static_cast<std::uint32_t>(12 + body.size())) + body;
}

// Copies each float as the host stores it, which is glTF's order on a little-endian machine.
std::string floats(std::initializer_list<float> values)
{
    std::string bytes;
    for (const float value : values) {
        char raw[4];
        std::memcpy(raw, &value, 4);
        bytes.append(raw, 4);
    }
    return bytes;
}

std::string shorts(std::initializer_list<std::uint16_t> values)
{
    std::string bytes;
    for (const std::uint16_t value : values)
        bytes += {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    return bytes;
}

// Two meshes of one triangle each, their positions and indices in four views whose places
// the binary data gives: [positions 0, indices 0, positions 1, indices 1] as (offset, length).
struct TwoMeshes {
    std::string json;
    std::string binary;
};

// Accessor n reads view n, so viewsJson must list the views in the order positions, indices,
// positions, indices. primitiveExtra goes into the first mesh's primitive only, and has to start
// with a comma when it is not empty.
TwoMeshes twoMeshes(const std::string& viewsJson, const std::string& buffersJson, const std::string& primitiveExtra,
                    std::size_t binaryBytes, const std::vector<std::pair<std::size_t, std::string>>& pieces)
{
    TwoMeshes made;
    made.json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],)"
                R"("nodes":[{"name":"a","mesh":0},{"name":"b","mesh":1}],)"
                R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1)" +
                primitiveExtra + R"(}]},{"primitives":[{"attributes":{"POSITION":2},"indices":3}]}],)"
                R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
                R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},)"
                R"({"bufferView":2,"byteOffset":4,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[2,2,0]},)"
                R"({"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"}],)"
                R"("bufferViews":)" +
                viewsJson + R"(,"buffers":)" + buffersJson + "}";
    // The filler makes a stray read show: as an index 0x7f7f is 32639, far beyond three vertices,
    // and as a float it is huge. Zeros could pass for real coordinates.
    made.binary.assign(binaryBytes, '\x7f');
    // Each piece overwrites as many bytes as it has, so the size stays binaryBytes as long as
    // every piece ends within it.
    for (const auto& [at, bytes] : pieces)
        made.binary.replace(at, bytes.size(), bytes);
    return made;
}

const std::string kPositions0 = floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
const std::string kIndices0 = shorts({0, 1, 2});
// The second mesh's positions lie 4 bytes into their view.
const std::string kPositions1 = std::string(4, '\0') + floats({0, 0, 0, 2, 0, 0, 0, 2, 0});
// Runs the other way round from the first mesh's indices, so swapping the two index views would
// change the model.
const std::string kIndices1 = shorts({2, 1, 0});

// A stream that does not tell its size, which is read whole.
class UnsizedBuffer : public std::streambuf {
public:
    // Sets up the get area and overrides no seeking; the base class then answers every position
    // query with -1. The string is not copied and must outlive the buffer.
    explicit UnsizedBuffer(std::string& bytes) { setg(bytes.data(), bytes.data(), bytes.data() + bytes.size()); }
};

struct Outcome {
    bool ok = false;
    std::string error;
    // The loaded model written out as KXM, so that two models compare as strings; stays empty when
    // the file is refused.
    std::string kxm;
};

Outcome readThrough(std::istream& in)
{
    Outcome outcome;
    KXM model;
    LoadReport report;
    outcome.ok = readModel(ModelFileType::Glb, in, model, report);
    outcome.error = report.error.shown();
    if (outcome.ok) {
        std::string problem;
        EXPECT_TRUE(serializeModel(ModelFileType::Kxm, model, outcome.kxm, problem)) << problem;
    }
    return outcome;
}

} // namespace

// Whether the views are read apart or the file whole, the model (or the refusal) is the same:
// views out of order, with gaps and unused bytes between them, and the shapes that are read
// whole (two buffers, overlapping views, a view of another buffer, an extension on a primitive).
TEST(GlbViews, ReadingTheViewsApartGivesWhatReadingTheWholeFileGives)
{
    const std::string oneBuffer = R"([{"byteLength":120}])";
    // In file order the pieces are indices 0 at 8 to 14, positions 1 at 20 to 60, positions 0 at
    // 64 to 100 and indices 1 at 104 to 110. The last end, 110, is why a buffer of 112 bytes still
    // holds them all.
    const std::vector<std::pair<std::size_t, std::string>> scattered = {
        {64, kPositions0}, {8, kIndices0}, {20, kPositions1}, {104, kIndices1}};
    const std::string scatteredViews = R"([{"buffer":0,"byteOffset":64,"byteLength":36},{"buffer":0,"byteOffset":8,"byteLength":6},)"
                                       R"({"buffer":0,"byteOffset":20,"byteLength":40},{"buffer":0,"byteOffset":104,"byteLength":6}])";
    struct Case {
        const char* name;
        TwoMeshes file;
        std::string after;
        bool reads;
    };
    // Three cases must be refused: a chunk that announces 8 bytes and has 4, a chunk of 3 bytes,
    // and a view of 24 bytes at 104, which ends at 128 in a buffer of 120. In the overlapping case
    // the floats of kPositions1 start at 60 + 4 = 64, just where the first mesh's view begins, so
    // both meshes get the same corners.
    const std::vector<Case> cases = {
        {"views out of order with gaps", twoMeshes(scatteredViews, oneBuffer, "", 120, scattered), "", true},
        {"the binary chunk longer than the buffer", twoMeshes(scatteredViews, R"([{"byteLength":112}])", "", 120, scattered), "", true},
        {"a chunk after the binary one", twoMeshes(scatteredViews, oneBuffer, "", 120, scattered),
         littleEndian(4) + "XTRA" + "abcd", true},
        {"a chunk after the binary one cut short", twoMeshes(scatteredViews, oneBuffer, "", 120, scattered),
         littleEndian(8) + "XTRA" + "abcd", false},
        {"a chunk after the binary one off its boundary", twoMeshes(scatteredViews, oneBuffer, "", 120, scattered),
         littleEndian(3) + "XTRA" + "abc", false},
        {"overlapping views",
         twoMeshes(R"([{"buffer":0,"byteOffset":64,"byteLength":36},{"buffer":0,"byteOffset":8,"byteLength":6},)"
                   R"({"buffer":0,"byteOffset":60,"byteLength":40},{"buffer":0,"byteOffset":104,"byteLength":6}])",
                   oneBuffer, "", 120, {{8, kIndices0}, {60, kPositions1}, {104, kIndices1}}),
         "", true},
        {"a view past its buffer",
         twoMeshes(R"([{"buffer":0,"byteOffset":64,"byteLength":36},{"buffer":0,"byteOffset":8,"byteLength":6},)"
                   R"({"buffer":0,"byteOffset":20,"byteLength":40},{"buffer":0,"byteOffset":104,"byteLength":24}])",
                   oneBuffer, "", 120, scattered),
         "", false},
        {"two buffers",
         twoMeshes(R"([{"buffer":0,"byteOffset":64,"byteLength":36},{"buffer":0,"byteOffset":8,"byteLength":6},)"
                   R"({"buffer":1,"byteOffset":0,"byteLength":40},{"buffer":0,"byteOffset":104,"byteLength":6}])",
                   R"([{"byteLength":120},{"byteLength":40,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAABAAAAAAA=="}])",
                   "", 120, scattered),
         "", true},
        {"an extension on a primitive",
         twoMeshes(scatteredViews, oneBuffer, R"(,"extensions":{"ORVA_test":{}})", 120, scattered), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = glbOf(c.file.json, c.file.binary, c.after);
        std::istringstream sized(bytes);
        const Outcome apart = readThrough(sized);
        UnsizedBuffer unsizedBuffer(bytes);
        std::istream unsized(&unsizedBuffer);
        const Outcome whole = readThrough(unsized);
        // Only the whole reading is held against the expected result; the comparisons after it
        // carry that over to the other reading.
        EXPECT_EQ(whole.ok, c.reads) << whole.error;
        EXPECT_EQ(apart.ok, whole.ok);
        EXPECT_EQ(apart.error, whole.error);
        EXPECT_EQ(apart.kxm, whole.kxm);
        if (c.reads) {
            // Two readings could agree on wrong data, so one known corner is looked for. Without
            // the accessor's offset of 4 the corners would come out as 0 0 0, 0 2 0 and 0 0 2, and
            // this line would be missing.
            EXPECT_NE(whole.kxm.find("\t2 0 0\n"), std::string::npos) << "the second mesh's positions: " << whole.kxm;
        }
    }
}

// A file that ends before the size its stream told is refused, not read from what came.
TEST(GlbViews, AStreamEndingBeforeItsSizeIsRefused)
{
    const TwoMeshes file = twoMeshes(R"([{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}])",
                                     R"([{"byteLength":44}])", "", 44, {{0, kPositions0}, {36, kIndices0}});
    std::string bytes = glbOf(file.json, file.binary);
    // Tells the whole size but holds only the first bytes of the binary chunk.
    class ShortBuffer : public std::streambuf {
    public:
        ShortBuffer(std::string& bytes, std::size_t held)
            : m_size(static_cast<off_type>(bytes.size()))
        {
            setg(bytes.data(), bytes.data(), bytes.data() + held);
        }

    protected:
        // Answers just two questions, the current position and the end, and moves nothing: the
        // full size is known only from the value returned for the end.
        pos_type seekoff(off_type offset, std::ios_base::seekdir way, std::ios_base::openmode) override
        {
            if (way == std::ios_base::cur && offset == 0)
                return gptr() - eback();
            if (way == std::ios_base::end && offset == 0)
                return m_size;
            return pos_type(off_type(-1));
        }
        // Going back to where the stream already stands succeeds, which is enough after asking for
        // the size, as that left the position alone.
        pos_type seekpos(pos_type position, std::ios_base::openmode) override
        {
            return position == pos_type(gptr() - eback()) ? position : pos_type(off_type(-1));
        }

    private:
        off_type m_size;
    };
    // The binary chunk is 44 bytes and ends the file, so 24 of them are left: the header and JSON
    // are complete, but the 36 bytes of positions break off after two corners.
    ShortBuffer buffer(bytes, bytes.size() - 20);
    std::istream in(&buffer);
    const Outcome outcome = readThrough(in);
    EXPECT_FALSE(outcome.ok);
    // The message is checked as well, since a refusal for some other reason would also leave ok
    // false.
    EXPECT_NE(outcome.error.find(kGlbCutWhileReadProblem), std::string::npos) << outcome.error;
}

// Each buffer is let go of after the last placed mesh that reads it, one that no mesh reads at
// once; a mesh shown twice keeps its buffer until its second place.
TEST(GlbViews, EachBufferIsLetGoOfAfterItsLastReader)
{
    GltfDocument document;
    for (int b = 0; b < 3; ++b)
        document.buffers.push_back(std::make_shared<const std::vector<unsigned char>>(8, static_cast<unsigned char>(b)));
    document.bufferViews = {{0, 0, 8, 0}, {1, 0, 8, 0}, {2, 0, 8, 0}};
    // Reads two buffers at once: its base elements through view 0 and its replacement values
    // through view 2. Both have to be kept for it.
    GltfAccessor sparseValuesInBuffer2;
    sparseValuesInBuffer2.bufferView = 0;
    sparseValuesInBuffer2.isSparse = true;
    sparseValuesInBuffer2.sparse.valuesView = 2;
    document.accessors.resize(2);
    document.accessors[0].bufferView = 1;
    document.accessors[1] = sparseValuesInBuffer2;
    GltfMesh first;
    // Reaches buffer 1 through its indices alone, so a count that looked only at attributes would
    // release that buffer too early.
    first.primitives.emplace_back().indices = 0;
    GltfMesh second;
    second.primitives.emplace_back().attributes = {{"POSITION", 1}};
    document.meshes = {first, second};
    document.nodes.resize(3);
    document.nodes[0].mesh = 1;
    document.nodes[1].mesh = 0;
    document.nodes[2].mesh = 1;
    const std::vector<GltfPlacedNode> placed = {{0, -1, {}}, {1, -1, {}}, {2, -1, {}}};
    // Looks at the document afresh on each call. A released buffer shows as size 0 and its pointer
    // stays valid, so the buffer numbers in the views keep their meaning.
    const auto sizes = [&document] {
        std::vector<std::size_t> held;
        for (const auto& buffer : document.buffers)
            held.push_back(buffer->size());
        return held;
    };

    GltfBufferRelease release(document, placed);
    EXPECT_EQ(sizes(), (std::vector<std::size_t>{8, 8, 8}));
    // The first place shows the second mesh, which comes again at the third, so buffers 0 and 2
    // must stay.
    release.built(0);
    EXPECT_EQ(sizes(), (std::vector<std::size_t>{8, 8, 8}));
    release.built(1);
    EXPECT_EQ(sizes(), (std::vector<std::size_t>{8, 0, 8}));
    release.built(2);
    EXPECT_EQ(sizes(), (std::vector<std::size_t>{0, 0, 0}));

    document.buffers.push_back(std::make_shared<const std::vector<unsigned char>>(8, 3));
    // With nothing placed no call to built would ever come, so the constructor itself has to empty
    // the new buffer.
    GltfBufferRelease unread(document, {});
    EXPECT_EQ(document.buffers.back()->size(), 0u);
}
