#include "isolatedrun.h"
#include "loadcheck.h"
#include "modelbuilders.h"
#include "modelroundtrip.h"
#include "threedsbytes.h"

#include <gtest/gtest.h>

#include <set>

using namespace threeds;

namespace {

// Generous, as the sweep also runs under the sanitizers; a hang in lib3ds never ends.
constexpr unsigned kSecondsPerCase = 10;

enum Outcome { kSound = 0, kBadRefusal = 2, kAcceptedInvalid = 3, kNoReadBack = 4, kLostRecords = 5 };

// The import either refuses with the two-line message, leaving the model as it was, or reads
// a model that passes the load checks, holds every record the chunk walk counted, and survives
// a save and a second import.
int importOutcome(const std::string& bytes)
{
    KXM model;
    model.addMesh(Mesh());
    const ImportResult result = import(bytes, model);
    if (!result.ok) {
        const bool twoLines = result.err.rfind("Loading 3DS file failed.\nKXM::importFrom3ds - ", 0) == 0
                              && result.err.find('\n', 26) == result.err.size() - 1;
        return twoLines && model.meshCount() == 1 ? kSound : kBadRefusal;
    }
    std::string problem;
    if (!checkLoadedModel(model, problem))
        return kAcceptedInvalid;
    if (!roundtrip::threeDsRecordLoss(bytes, model).empty())
        return kLostRecords;
    KXM again;
    const std::string written = exportBytes(model);
    return !written.empty() && import(written, again).ok && again.meshCount() == model.meshCount() ? kSound : kNoReadBack;
}

std::string withLength(std::string bytes)
{
    const std::string length = le32(static_cast<std::uint32_t>(bytes.size()));
    bytes.replace(2, 4, length);
    return bytes;
}

// Offsets of the chunk headers the import walks into, found by walking the valid fixture.
void collectHeaders(const std::string& bytes, std::size_t begin, std::size_t end, std::vector<std::size_t>& headers)
{
    static const std::set<std::uint16_t> containers = {kMain, kMeshData, kMaterialEntry, kTextureMap, kTriangleObject};
    auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8); };
    for (std::size_t at = begin; at + 6 <= end;) {
        headers.push_back(at);
        const std::uint16_t id = word(at);
        const std::size_t length = word(at + 2) | static_cast<std::size_t>(word(at + 4)) << 16;
        std::size_t children = at + 6;
        if (id == kNamedObject)
            children = bytes.find('\0', children) + 1;
        else if (id == kFaceArray)
            children += 2 + 8 * word(children);
        if (containers.count(id) || id == kNamedObject || id == kFaceArray)
            collectHeaders(bytes, children, at + length, headers);
        at += length;
    }
}

struct Fixture {
    const char* label;
    std::string bytes;
};

std::vector<Fixture> fixtures()
{
    const std::string tri = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    const std::string smoothing = chunk(kSmoothGroup, le32(1) + le32(1));
    KXM exported;
    exported.setTexture(TexDiffuse, "skin.png");
    exported.addMesh(makeTriangle("b"));
    exported.addMesh(makeTriangle("a", 1, 0, 0));
    return {
        {"hand-built", file(material("zz", "a.png") + material("aa", "b.png")
                            + mesh("Tex", tri + texels({{0, 0}, {1, 0}, {0, 1}})
                                              + faces({{0, 1, 2}, {2, 1, 0}}, smoothing))
                            + mesh("Plain", tri + faces({{0, 1, 2}})))},
        {"written by ORVA", exportBytes(exported)},
    };
}

} // namespace

TEST(ThreeDsDamage, FixturesAreSound)
{
    for (const Fixture& fixture : fixtures()) {
        SCOPED_TRACE(fixture.label);
        KXM model;
        ASSERT_TRUE(import(fixture.bytes, model).ok);
        EXPECT_EQ(model.meshCount(), 2);
    }
}

TEST(ThreeDsDamage, EveryTruncationIsRefused)
{
    for (const Fixture& fixture : fixtures()) {
        for (std::size_t size = 0; size < fixture.bytes.size(); ++size) {
            SCOPED_TRACE(std::string(fixture.label) + ", first " + std::to_string(size) + " bytes");
            const std::string cut = fixture.bytes.substr(0, size);
            EXPECT_EQ(runIsolated([&] {
                          KXM model;
                          return import(cut, model).ok ? 1 : importOutcome(cut);
                      }, kSecondsPerCase), "");
            // With the main chunk's length made to match, the walk must find the cut inside.
            if (size >= 6) {
                EXPECT_EQ(runIsolated([&] { return importOutcome(withLength(cut)); }, kSecondsPerCase), "");
            }
        }
    }
}

TEST(ThreeDsDamage, EveryChangedHeaderByteIsRefusedOrReadSoundly)
{
    for (const Fixture& fixture : fixtures()) {
        std::vector<std::size_t> headers;
        collectHeaders(fixture.bytes, 0, fixture.bytes.size(), headers);
        ASSERT_GT(headers.size(), 10u);
        for (const std::size_t header : headers) {
            for (std::size_t at = header; at < header + 6; ++at) {
                const auto original = static_cast<unsigned char>(fixture.bytes[at]);
                const std::set<unsigned> values = {0x00, 0x01, 0x05, 0x06, 0x07, 0x7F, 0x80, 0xFE, 0xFF,
                                                   (original + 1) & 0xFFu, (original - 1) & 0xFFu, original ^ 0x80u};
                for (const unsigned value : values) {
                    if (value == original)
                        continue;
                    std::string changed = fixture.bytes;
                    changed[at] = static_cast<char>(value);
                    SCOPED_TRACE(std::string(fixture.label) + ", byte " + std::to_string(at) + " = " + std::to_string(value));
                    EXPECT_EQ(runIsolated([&] { return importOutcome(changed); }, kSecondsPerCase), "");
                }
            }
        }
    }
}

// A changed length moves where a chunk ends: it swallows a neighbour, leaves part of itself
// to be taken as chunks, or no longer matches its records. For a chunk the import reads, none
// of that may load with a part missing, so every such file is refused. (A chunk it skips, such
// as a material's colour, may be damaged so that the chunks still tile; nothing read is lost.)
TEST(ThreeDsDamage, EveryChangedLengthOfAChunkTheImportReadsIsRefused)
{
    static const std::set<std::uint16_t> read = {kMain,         kMeshData,      kMaterialEntry, kMaterialName,
                                                 kTextureMap,   kMapName,       kNamedObject,   kTriangleObject,
                                                 kPointArray,   kFaceArray,     kTexelArray};
    for (const Fixture& fixture : fixtures()) {
        std::vector<std::size_t> headers;
        collectHeaders(fixture.bytes, 0, fixture.bytes.size(), headers);
        std::size_t checked = 0;
        for (const std::size_t header : headers) {
            const auto id = static_cast<std::uint16_t>(static_cast<unsigned char>(fixture.bytes[header])
                                                       | static_cast<unsigned char>(fixture.bytes[header + 1]) << 8);
            if (!read.count(id))
                continue;
            ++checked;
            for (std::size_t at = header + 2; at < header + 6; ++at) {
                const auto original = static_cast<unsigned char>(fixture.bytes[at]);
                for (const unsigned delta : {1u, 2u, 6u, 8u, 12u, 0x80u, 0xFFu}) {
                    std::string changed = fixture.bytes;
                    changed[at] = static_cast<char>((original + delta) & 0xFFu);
                    SCOPED_TRACE(std::string(fixture.label) + ", byte " + std::to_string(at) + " + " + std::to_string(delta));
                    KXM model;
                    EXPECT_FALSE(import(changed, model).ok);
                }
            }
        }
        EXPECT_GT(checked, 10u);
    }
}

// A chunk-id bit flip (0x4100 read as 0x5100) may hide a mesh from the walk itself; the
// import refuses such a file, or reads every face the undamaged file holds.
TEST(ThreeDsDamage, NoDamagedHeaderLoadsWithFacesMissing)
{
    auto facesOf = [](const KXM& model) {
        std::vector<std::size_t> faces;
        for (int i = 0; i < model.meshCount(); ++i)
            faces.push_back(model.getMesh(i).faceCount());
        return faces;
    };
    for (const Fixture& fixture : fixtures()) {
        KXM whole;
        ASSERT_TRUE(import(fixture.bytes, whole).ok);
        std::vector<std::size_t> headers;
        collectHeaders(fixture.bytes, 0, fixture.bytes.size(), headers);
        std::vector<std::pair<std::string, std::string>> damaged;
        for (const std::size_t at : headers) {
            for (int bit = 0; bit < 16; ++bit) {
                std::string changed = fixture.bytes;
                changed[at + bit / 8] = static_cast<char>(changed[at + bit / 8] ^ (1 << (bit % 8)));
                damaged.emplace_back("id bit " + std::to_string(bit) + " at " + std::to_string(at), changed);
            }
        }
        for (const auto& [label, bytes] : damaged) {
            SCOPED_TRACE(std::string(fixture.label) + ", " + label);
            KXM model;
            std::string problem;
            if (import(bytes, model).ok && checkLoadedModel(model, problem)) {
                EXPECT_EQ(facesOf(model), facesOf(whole));
            }
        }
    }
}
