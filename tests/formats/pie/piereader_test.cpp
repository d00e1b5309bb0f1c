/*
 * Reads PIE texts of versions 2 and 3 and checks the resulting fields, the refusals, the state a
 * failed read leaves behind and the messages printed. Small builders assemble a text from parts,
 * so that a case differs from a valid file in one place; larger inputs come from the fixtures. The
 * text usually goes through readPieText into a model that the test then inspects. Some tests read
 * twice into one model on purpose, to show that nothing of the first file remains.
 */
#include "piefixtures.h"
#include "pie/piemodel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace {

// A version-3 file with one triangle; the texture line, the type and the polygon line are
// replaced by the cases below.
std::string pie3Text(const std::string& type, const std::string& textures, const std::string& polygon)
{
    // The textures argument must bring its own line ends and may hold several lines or none, while
    // type and polygon come without one. The text stops right after the polygon, so a caller can
    // append further directives.
    return "PIE 3\nTYPE " + type + "\n" + textures + "LEVELS 1\nLEVEL 1\nPOINTS 3\n\t0 0 0\n\t1 0 0\n\t0 1 0\n"
           + "POLYGONS 1\n\t" + polygon + "\n";
}

const std::string kTexture = "TEXTURE 0 page-7.png 0 0\n";
// Flags, corner count, three point indices, then the coordinate pairs (0, 0), (1, 0) and (0, 1).
const std::string kTriangle = "200 3 0 1 2 0 0 1 0 0 1";

std::string withLevelCount(std::string text, int count)
{
    // Changes the announced number only, the levels that follow stay as they are. The text must
    // contain "LEVELS 1", otherwise replace throws on the npos position.
    const std::size_t at = text.find("LEVELS 1");
    return text.replace(at, 8, "LEVELS " + std::to_string(count));
}

std::string pie2Polygon(int corners)
{
    // There are only four points, so the indices wrap with i % 4 and stay valid for any number of
    // corners. The coordinates (i, 2i) tell the corners apart all the same: corner 5 has index 1
    // and the coordinates 5 10.
    std::string line = "200 " + std::to_string(corners);
    for (int i = 0; i < corners; ++i)
        line += " " + std::to_string(i % 4);
    for (int i = 0; i < corners; ++i)
        line += " " + std::to_string(i) + " " + std::to_string(2 * i);
    return "PIE 2\nTYPE 200\nTEXTURE 0 page-1.png 256 256\nLEVELS 1\nLEVEL 1\nPOINTS 4\n\t0 0 0\n\t1 0 0\n"
           "\t1 1 0\n\t0 1 0\nPOLYGONS 1\n\t" + line + "\n";
}

} // namespace

TEST(PieReader, ReadsEveryFieldOfAVersion3File)
{
    Pie3Model model;
    const PieReadOutcome outcome = readPieText(model, pieFixture("tank.pie"));
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(model.type, 0x10200u);
    EXPECT_EQ(model.textureName, "page-12-tank.png");
    EXPECT_EQ(model.normalMapName, "page-12_nm.png");
    // Not a name to look for in the file: the TYPE bit 0x10000 makes the reader derive it from
    // page-12-tank.png.
    EXPECT_EQ(model.tcMaskName, "page-12_tcmask.png");
    ASSERT_EQ(model.levels.size(), 2u);
    const Pie3Level& first = model.levels[0];
    ASSERT_EQ(first.points.size(), 5u);
    EXPECT_FLOAT_EQ(first.points[4].y, 12.5f);
    ASSERT_EQ(first.polygons.size(), 4u);
    const Pie3Polygon& polygon = first.polygons[2];
    EXPECT_EQ(polygon.flags, 0x200u);
    EXPECT_EQ(polygon.vertexCount, 3);
    // A polygon without animation numbers counts as one frame, not as none.
    EXPECT_EQ(polygon.frames, 1u);
    EXPECT_EQ(polygon.indices[1], 2);
    EXPECT_FLOAT_EQ(polygon.uvs[1].u, 1.0f);
    EXPECT_FLOAT_EQ(polygon.uvs[2].v, 0.5f);
    ASSERT_EQ(first.connectors.size(), 2u);
    EXPECT_FLOAT_EQ(first.connectors[1].pos.z, 10.0f);
    // The second level follows a level with connectors and has none of its own.
    EXPECT_EQ(model.levels[1].points.size(), 3u);
    EXPECT_TRUE(model.levels[1].connectors.empty());
}

TEST(PieReader, DerivesTheMaskNameOnlyWithTheMaskBit)
{
    struct Case {
        const char* texture;
        const char* mask;
    };
    // The name keeps "page-" with the digits after it and the extension, and drops what stands
    // before and between: mypage-12b.pcx gives page-12 and .pcx. Leading zeros stay. In
    // page-x-page-3.png the first "page-" has no digit, so the search goes on to the second. Other
    // capitals, no digit or no extension give an empty name.
    const Case cases[] = {
        {"page-7-desert.png", "page-7_tcmask.png"},
        {"mypage-12b.pcx", "page-12_tcmask.pcx"},
        {"page-07.png", "page-07_tcmask.png"},
        {"page-x-page-3.png", "page-3_tcmask.png"},
        {"Page-7.png", ""},
        {"page7.png", ""},
        {"page-.png", ""},
        {"page-7", ""},
        {"desert.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        EXPECT_EQ(makeTCMaskName(c.texture), c.mask);
    }

    Pie3Model model;
    const std::string texture = "TEXTURE 0 page-7-desert.png 0 0\n";
    ASSERT_TRUE(readPieText(model, pie3Text("10200", texture, kTriangle)).ok);
    EXPECT_EQ(model.tcMaskName, "page-7_tcmask.png");
    // The same model again, now without the mask bit: the name from the read before must not
    // survive.
    ASSERT_TRUE(readPieText(model, pie3Text("200", texture, kTriangle)).ok);
    EXPECT_EQ(model.tcMaskName, "");
}

TEST(PieReader, AcceptsAndRefusesWholeFiles)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const std::string levels0 = "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS 0\n";
    // Each refused text breaks one rule. The index 40000 is above 32767, the largest signed 16-bit
    // value. After the letter in a coordinate comes a complete second polygon, so the refusal
    // cannot be put down to the input ending. The counts of 4294967295, the largest 32-bit number,
    // are followed by one entry at most: the reader has to notice that the data ends and cannot
    // rely on the count.
    const Case cases[] = {
        {"plain version 3", pie3Text("200", kTexture, kTriangle), true},
        {"backslash in the texture name", pie3Text("200", "TEXTURE 0 texpages\\page-7.png 0 0\n", kTriangle), true},
        {"slash in the texture name", pie3Text("200", "TEXTURE 0 texpages/page-7.png 0 0\n", kTriangle), false},
        {"no TEXTURE line", pie3Text("200", "", kTriangle), false},
        {"LEVELS 0 at the end, no NORMALMAP", levels0, false},
        {"LEVELS 0 at the end after NORMALMAP",
         "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nNORMALMAP 0 page-7_nm.png\nLEVELS 0\n", true},
        {"NORMALMAP in version 2", "PIE 2\nTYPE 200\nTEXTURE 0 page-7.png 256 256\nNORMALMAP 0 n.png\nLEVELS 0\n", false},
        {"wrong header word", "PIF 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nNORMALMAP 0 n.png\nLEVELS 0\n", false},
        {"TYPE not hexadecimal", pie3Text("xyz", kTexture, kTriangle), false},
        {"4 corners in version 3", pie3Text("200", kTexture, "200 4 0 1 2 0 0 0 1 0 0 1 0 0"), false},
        {"index beyond 16 bits", pie3Text("200", kTexture, "200 3 0 1 40000 0 0 1 0 0 1"), false},
        {"letter in a coordinate", pie3Text("200", kTexture, "200 3 0 1 2 0 0 x 0 0 1\n\t200 3 0 1 2 0 0 1 0 0 1"), false},
        {"more polygons announced than written",
         "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 0\nPOLYGONS 2\n\t200 3 0 1 2 0 0 1 0 0 1\n", false},
        {"points count past the file",
         "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 4294967295\n\t0 0 0\n", false},
        {"polygon count past the file",
         "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 0\nPOLYGONS 4294967295\n\t200 0\n", false},
        // The count promises connectors the file does not hold: they must not be made up.
        {"connector count past the file",
         "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 0\nPOLYGONS 0\nCONNECTORS 4294967295\n\t0 1 2",
         false},
        {"levels count past the file", withLevelCount(pie3Text("200", kTexture, kTriangle), 2), false},
        {"unknown directive between levels", pie3Text("200", kTexture, kTriangle) + "FOO 1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A generic lambda, so one body serves both model types. Each call gets a fresh model, and
        // a refused read must leave it without levels and without a texture name, even if the
        // error came late in the file.
        auto check = [&c](auto model) {
            EXPECT_EQ(readPieText(model, c.text).ok, c.ok);
            if (!c.ok) {
                EXPECT_TRUE(model.levels.empty());
                EXPECT_EQ(model.textureName, "");
            }
        };
        // rfind from position 0 is a test for the prefix. Every other text, the wrong header word
        // included, goes to the version 3 reader.
        if (c.text.rfind("PIE 2", 0) == 0)
            check(Pie2Model());
        else
            check(Pie3Model());
    }
}

TEST(PieReader, FailureRewindsTheStreamAndClearsItsState)
{
    // The word in front moves the start to position 4, so a reader that rewound to 0 instead of to
    // where it began would fail. The slash in the texture name causes the refusal after two good
    // lines have been consumed.
    std::istringstream in("junk PIE 3\nTYPE 200\nTEXTURE 0 a/b.png 0 0\nLEVELS 0\n");
    std::string junk;
    in >> junk;
    const auto start = in.tellg();
    Pie3Model model;
    model.textureName = "left over";
    EXPECT_FALSE(model.read(in));
    // Comes before the position check, since tellg returns -1 on a stream in a failed state.
    EXPECT_TRUE(in.good());
    EXPECT_EQ(in.tellg(), start);
    EXPECT_EQ(model.textureName, "");
}

TEST(PieReader, KeepsTheNormalMapNameAndReadsLevelsAfterTheLookAhead)
{
    Pie3Model model;
    ASSERT_TRUE(readPieText(model, pie3Text("200", kTexture + "NORMALMAP 0 page-7_nm.png\n", kTriangle)).ok);
    EXPECT_EQ(model.normalMapName, "page-7_nm.png");
    // This text has no NORMALMAP line. The old name must go, and the word found in its place,
    // LEVELS, must still count as the start of the levels.
    ASSERT_TRUE(readPieText(model, pie3Text("200", kTexture, kTriangle)).ok);
    EXPECT_EQ(model.normalMapName, "");
    ASSERT_EQ(model.levels.size(), 1u);
    EXPECT_EQ(model.levels[0].polygons.size(), 1u);
}

TEST(PieReader, ReadsAnimatedPolygonsAndTheirFrames)
{
    Pie3Model model;
    // Between the indices and the coordinates stand four numbers: 2 frames, rate 1, width 0.5 and
    // height 0.5.
    ASSERT_TRUE(readPieText(model, pie3Text("200", kTexture, "4200 3 0 1 2 2 1 0.5 0.5 0 0 0.5 0 0.5 0.5")).ok);
    const Pie3Polygon& polygon = model.levels.at(0).polygons.at(0);
    EXPECT_EQ(polygon.frames, 2u);
    EXPECT_EQ(polygon.playbackRate, 1u);
    EXPECT_FLOAT_EQ(polygon.frameWidth, 0.5f);
    EXPECT_FLOAT_EQ(polygon.frameHeight, 0.5f);

    struct Case {
        unsigned corner;
        unsigned frame;
        float u;
        float v;
    };
    // With a width of 0.5 two frames fit in a row, so frame 2 starts the second row. Corner 1 at
    // (0.5, 0) in frame 1 moves right by 0.5 to (1, 0); corner 2 at (0.5, 0.5) in frame 2 moves
    // down by 0.5 to (0.5, 1). Frame 3 lies beyond the two frames of the polygon and is computed
    // like the others, not wrapped.
    const Case cases[] = {{0, 0, 0.0f, 0.0f}, {1, 1, 1.0f, 0.0f}, {2, 2, 0.5f, 1.0f}, {0, 3, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner << " frame " << c.frame);
        const Pie3UV uv = polygon.uvAt(c.corner, c.frame);
        EXPECT_FLOAT_EQ(uv.u, c.u);
        EXPECT_FLOAT_EQ(uv.v, c.v);
    }

    // No whole frame fits in a row: every frame starts a row of its own.
    Pie3Polygon wide = polygon;
    wide.frameWidth = 2.0f;
    const Pie3UV uv = wide.uvAt(1, 3);
    EXPECT_FLOAT_EQ(uv.u, 0.5f);
    // Corner 1 has v = 0, and three rows of height 0.5 give 1.5, while u stays at 0.5.
    EXPECT_FLOAT_EQ(uv.v, 1.5f);
}

// Coordinates missing at the very end read as zero and those before them keep their values. This
// leniency is for the last polygon only in part: one that is missing altogether is refused, as the
// table of whole files shows.
TEST(PieReader, AcceptsALastPolygonCutShortByTheEndOfTheInput)
{
    Pie3Model model;
    ASSERT_TRUE(readPieText(model, pieFixture("cut_short.pie")).ok);
    const Pie3Polygon& polygon = model.levels.at(0).polygons.at(0);
    EXPECT_FLOAT_EQ(polygon.uvs[2].u, 0.0f);
    EXPECT_FLOAT_EQ(polygon.uvs[2].v, 0.0f);
    EXPECT_FLOAT_EQ(polygon.uvs[1].u, 1.0f);
}

TEST(PieReader, UpgradesVersion2PolygonsIntoFans)
{
    Pie2Model model;
    // 16 corners are the most a version 2 polygon may have, and 17 make the whole read fail.
    ASSERT_TRUE(readPieText(model, pie2Polygon(16)).ok);
    Pie2Model tooMany;
    EXPECT_FALSE(readPieText(tooMany, pie2Polygon(17)).ok);

    // The built text has no connectors, so one is added by hand to see that the conversion carries
    // it over.
    model.levels[0].connectors.emplace_back();
    model.levels[0].connectors.back().pos = {3, -4, 5};
    const Pie3Model upgraded(model);
    EXPECT_EQ(upgraded.textureName, "page-1.png");
    EXPECT_EQ(upgraded.type, 0x200u);
    ASSERT_EQ(upgraded.levels.size(), 1u);
    const Pie3Level& level = upgraded.levels[0];
    ASSERT_EQ(level.polygons.size(), 14u);
    // A fan around corner 0: triangle k takes the corners 0, k and k + 1, so 16 corners give 14
    // triangles. For k = 5 the indices are 0, 1 and 2, the second u is 5 / 256 and the third v is
    // 12 / 256.
    for (unsigned k = 1; k <= 14; ++k) {
        SCOPED_TRACE(k);
        const Pie3Polygon& triangle = level.polygons[k - 1];
        EXPECT_EQ(triangle.vertexCount, 3);
        EXPECT_EQ(triangle.indices[0], 0);
        EXPECT_EQ(triangle.indices[1], static_cast<int>(k % 4));
        EXPECT_EQ(triangle.indices[2], static_cast<int>((k + 1) % 4));
        EXPECT_FLOAT_EQ(triangle.uvs[1].u, k / 256.0f);
        EXPECT_FLOAT_EQ(triangle.uvs[2].v, 2 * (k + 1) / 256.0f);
    }
    EXPECT_FLOAT_EQ(level.points[2].x, 1.0f);
    ASSERT_EQ(level.connectors.size(), 1u);
    EXPECT_FLOAT_EQ(level.connectors[0].pos.y, -4.0f);
}

TEST(PieReader, ProbesTheVersion)
{
    struct Case {
        const char* text;
        int version;
        bool rewound;
    };
    // A recognised version leaves the stream at its start, so that the real read can follow at
    // once. After -1 the position has moved, and a caller that wants to go on must seek back
    // itself.
    const Case cases[] = {
        {"PIE 3\n", 3, true},
        {"PIE 2 TYPE", 2, true},
        {"PIE 3", -1, false}, // the number ran into the end of the input
        {"KXM 2\n", -1, false},
        {"PIE x\n", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        EXPECT_EQ(pieVersion(in), c.version);
        // Without this tellg would return -1 for every failed probe, and the last column would
        // show the stream state instead of the position.
        in.clear();
        EXPECT_EQ(in.tellg() == std::streampos(0), c.rewound);
    }
}

TEST(PieReader, SkipsEventsAndAnimationAndSaysSoOnce)
{
    Pie2Model old;
    const PieReadOutcome v2 = readPieText(old, pieFixture("events_v2.pie"));
    ASSERT_TRUE(v2.ok);
    // One line at the end of the read with the totals, not one for each skipped block.
    EXPECT_EQ(v2.output, "Pie2Model::read - The file's events and animation are not kept (2 EVENT, 1 ANIMOBJECT)\n");
    ASSERT_EQ(old.levels.size(), 1u);
    EXPECT_EQ(old.levels[0].polygons.size(), 1u);

    Pie3Model model;
    const PieReadOutcome v3 = readPieText(model, pieFixture("events_v3.pie"));
    ASSERT_TRUE(v3.ok);
    EXPECT_EQ(v3.output, "Pie3Model::read - The file's events and animation are not kept (1 EVENT, 2 ANIMOBJECT)\n");
    EXPECT_EQ(model.normalMapName, "page-1_nm.png");
    ASSERT_EQ(model.levels.size(), 2u);
    EXPECT_EQ(model.levels[0].connectors.size(), 1u);
    // A value from the second level shows that skipping the blocks ended at the right word and the
    // reader did not lose its place.
    EXPECT_FLOAT_EQ(model.levels[1].points[1].x, 2.0f);
}

TEST(PieReader, RefusesMalformedAnimationBlocks)
{
    const std::string file = pieFixture("events_v3.pie");
    const std::string record = "\t0 0 0 0 0 0 0 1 1 1\n";
    const std::string lastBlock = "ANIMOBJECT 50 1 1\n" + record;
    const std::size_t at = file.rfind(lastBlock);
    // If the fixture no longer ended its animation with this block, substr would keep the whole
    // file and the cases would test a valid block followed by a bad one.
    ASSERT_NE(at, std::string::npos);
    const std::string head = file.substr(0, at);
    struct Case {
        const char* name;
        std::string block;
    };
    // A record has ten numbers, and the last number after ANIMOBJECT says how many records follow:
    // the first case announces two and gives one.
    const Case cases[] = {
        {"too few records", "ANIMOBJECT 50 1 2\n" + record},
        {"a record cut short", "ANIMOBJECT 50 1 1\n\t0 0 0 0 0 0 0 1 1\n"},
        {"a word in a record", "ANIMOBJECT 50 1 1\n\t0 0 0 0 x 0 0 1 1 1\n"},
        {"no frame count", "ANIMOBJECT 50 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pie3Model model;
        const PieReadOutcome outcome = readPieText(model, head + c.block);
        EXPECT_FALSE(outcome.ok);
        // The skipped events are reported only for a file that is accepted, although those in the
        // head have been passed by then.
        EXPECT_EQ(outcome.output, "");
        EXPECT_TRUE(model.levels.empty());
    }
}
