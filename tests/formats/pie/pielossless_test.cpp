// What the game reads from a PIE file survives being opened and saved again: texture animation,
// TYPE bits, EVENT lines, ANIMOBJECT blocks, decimal version-2 points, connectors.

#include "loadmessages.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "piefixtures.h"
#include "tempdir.h"
#include "unkeptdata.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// The checks are EXPECT and not ASSERT because the function returns a value, so after a failed
// load the caller still goes on with whatever the model holds. A load that succeeds but reports
// something fails too: a fixture must open without a single message.
KXM loadFile(const std::string& path)
{
    KXM model;
    std::string messages;
    EXPECT_TRUE(loadWithMessages(QString::fromStdString(path), model, messages)) << path << ": " << messages;
    EXPECT_EQ(messages, "") << path;
    return model;
}

// Returns the bytes read back from the disk, so the callers compare what was really written. A
// path that is used again gives the contents of the latest save.
std::string saveFile(const KXM& model, const std::string& path)
{
    const SaveResult saved = saveModelFile(QString::fromStdString(path), model);
    EXPECT_TRUE(saved.ok) << path << ": " << saved.error.toStdString();
    return readFile(path);
}

// Three texts but only two reloaded models: firstText is written from original and read back as
// first, secondText is written from first and read back as second, and thirdText is written from
// second.
struct PieCycle {
    KXM original;
    KXM first;
    KXM second;
    std::string firstText;
    std::string secondText;
    std::string thirdText;
};

// The fixture opened, saved as PIE, opened again, three times over.
PieCycle saveThreeTimes(const std::string& fixture)
{
    TempDir dir;
    PieCycle cycle;
    cycle.original = loadFile(pieFixturePath(fixture));
    cycle.firstText = saveFile(cycle.original, dir.file("1.pie"));
    cycle.first = loadFile(dir.file("1.pie"));
    cycle.secondText = saveFile(cycle.first, dir.file("2.pie"));
    cycle.second = loadFile(dir.file("2.pie"));
    cycle.thirdText = saveFile(cycle.second, dir.file("3.pie"));
    return cycle;
}

// desert.pie is absent here and is covered by the byte-for-byte test below.
const char* const kFixtures[] = {
    "animated_polygon_v2.pie", "animated_triangle_v3.pie", "type_212.pie", "event_line.pie",
    "animobject_levels.pie",   "decimal_points_v2.pie",    "animated_v2.pie", "animated_v3.pie",
    "events_v2.pie",           "events_v3.pie",            "tank.pie",
};

} // namespace

// Each model is compared with the one a single save later, so a loss is pinned to the step that
// caused it. The text of the fixture itself is not compared, since a version 2 file comes back as
// version 3; from the first saved file on, the text must no longer change.
TEST(PieLossless, EverySaveKeepsTheModelAndTheSecondAndThirdFilesAreIdentical)
{
    for (const char* fixture : kFixtures) {
        SCOPED_TRACE(fixture);
        const PieCycle cycle = saveThreeTimes(fixture);
        EXPECT_EQ(describeDifference(cycle.original, cycle.first), "");
        EXPECT_EQ(describeDifference(cycle.first, cycle.second), "");
        EXPECT_EQ(cycle.secondText, cycle.firstText);
        EXPECT_EQ(cycle.thirdText, cycle.secondText);
    }
}

// Only the first save matters here. These fixtures have to use exactly the line order, tabs and
// number format of the writer, so a change to any of these in the writer means changing them as
// well.
TEST(PieLossless, VersionThreeFilesInOrvasLayoutAreWrittenBackByteForByte)
{
    for (const char* fixture :
         {"animated_triangle_v3.pie", "type_212.pie", "event_line.pie", "animobject_levels.pie", "desert.pie"}) {
        SCOPED_TRACE(fixture);
        EXPECT_EQ(saveThreeTimes(fixture).firstText, pieFixture(fixture));
    }
}

// The polygon has four corners and becomes the fan 0 1 2 and 0 2 3. Both triangles must repeat the
// 11 frames and the rate 33, and the frame size is divided by the page: 18 / 256 = 0.0703125 and
// 16 / 256 = 0.0625.
TEST(PieLossless, AnimatedVersionTwoPolygonBecomesAnimatedTrianglesInPageFractions)
{
    const PieCycle cycle = saveThreeTimes("animated_polygon_v2.pie");
    // 18 x 16 pixels of the 256-pixel page, as the texture coordinates are converted.
    EXPECT_NE(cycle.firstText.find("POLYGONS 2\n"
                                   "\t4200 3 0 1 2 11 33 0.0703125 0.0625 0 0 0.0703125 0 0.0703125 0.0625\n"
                                   "\t4200 3 0 2 3 11 33 0.0703125 0.0625 0 0 0.0703125 0.0625 0 0.0625\n"),
              std::string::npos)
        << cycle.firstText;
    // Taken from the reloaded model, so the numbers have been through the written text. The mesh
    // holds one texture-coordinate array for each of the 11 frames.
    const Mesh& mesh = cycle.first.getMesh(0);
    EXPECT_EQ(mesh.textureArrayCount(), 11u);
    const TextureAnimation expected{11, 33, 18 / 256.0f, 16 / 256.0f};
    ASSERT_EQ(mesh.gameData().triangleAnimations.size(), 2u);
    // An entry can be empty for a triangle without animation, so it is tested before it is
    // dereferenced.
    for (const auto& animation : mesh.gameData().triangleAnimations)
        EXPECT_TRUE(animation && *animation == expected);
}

TEST(PieLossless, DecimalVersionTwoPointsKeepTheirValue)
{
    const PieCycle cycle = saveThreeTimes("decimal_points_v2.pie");
    const auto& vertices = cycle.original.getMesh(0).getVertices();
    ASSERT_EQ(vertices.size(), 4u);
    // Compared exactly, not within a tolerance: the reader has to arrive at the same float as the
    // literal. Rounding a point to whole numbers, -4.7884 to -5 for instance, would fail here.
    EXPECT_EQ(vertices[0], (Vertex<float>{-4.7884f, 23.9995f, -10.9742f}));
    EXPECT_EQ(vertices[1], (Vertex<float>{12.0f, 0.0f, -3.0f}));
    EXPECT_EQ(vertices[2], (Vertex<float>{0.5f, -7.25f, 0.01f}));
    // 23.9995 and -10.9742 have six significant digits, so they show that the writer keeps at
    // least that many.
    EXPECT_NE(cycle.firstText.find("POINTS 4\n\t-4.7884 23.9995 -10.9742\n\t12 0 -3\n\t0.5 -7.25 0.01\n"),
              std::string::npos)
        << cycle.firstText;
}

TEST(PieLossless, ConnectorsSurviveAKxmSave)
{
    TempDir dir;
    // All three sources are saved over the same model.kxm, so each must be read back before the
    // next turn of the loop.
    for (const std::string& fixture : {pieFixturePath("animobject_levels.pie"), pieFixturePath("animated_v3.pie"),
                                       std::string(ORVA_TEST_DATA_DIR) + "/kxm/connectors.kxm"}) {
        SCOPED_TRACE(fixture);
        const KXM original = loadFile(fixture);
        saveFile(original, dir.file("model.kxm"));
        const KXM reread = loadFile(dir.file("model.kxm"));
        ASSERT_EQ(reread.meshCount(), original.meshCount());
        // Guards against an empty success: two models without connectors would compare equal in
        // every mesh.
        std::size_t connectors = 0;
        for (int i = 0; i < original.meshCount(); ++i) {
            EXPECT_EQ(reread.getMesh(i).getConnectors(), original.getMesh(i).getConnectors());
            connectors += original.getMesh(i).connectorCount();
        }
        EXPECT_GT(connectors, 0u);
    }
    // The loop only compares a model with its reread copy, so connectors misread in the same way
    // twice would pass. The known values and their order are checked here.
    const KXM kxm = loadFile(std::string(ORVA_TEST_DATA_DIR) + "/kxm/connectors.kxm");
    EXPECT_EQ(kxm.getMesh(0).getConnectors(), (std::vector<KXMConnector>{{0, 1.5f, -2}, {0.25f, 0, 0}}));
}

TEST(PieLossless, EditsKeepEachTrianglesAnimationAndEveryLevelsBlock)
{
    TempDir dir;
    // Every call overwrites edited.pie. The returned model is separate from the file, so earlier
    // results stay valid.
    auto savedAndRead = [&dir](const KXM& model) {
        saveFile(model, dir.file("edited.pie"));
        return loadFile(dir.file("edited.pie"));
    };
    const KXM animated = loadFile(pieFixturePath("animated_v3.pie"));
    // A reference into animated, used down to the end of the test. That model must therefore stay
    // unedited, and each edit below works on a copy.
    const auto& numbers = animated.getMesh(0).gameData().triangleAnimations;
    ASSERT_EQ(numbers.size(), 2u);
    // One triangle is animated and the other is not, so an edit that swapped, dropped or spread
    // the entries would show.
    ASSERT_TRUE(numbers[0]);
    EXPECT_FALSE(numbers[1]);

    struct Edit {
        const char* name;
        void (*apply)(KXM&);
    };
    // Captureless lambdas convert to the plain function pointer of Edit. The scale factors differ
    // between the axes, so mixed-up axes cannot cancel out.
    const Edit edits[] = {
        {"reverse windings", [](KXM& m) { m.reverseWindings(-1); }},
        {"mirror through the centre", [](KXM& m) { m.mirror(0, -1); }},
        {"mirror through the origin", [](KXM& m) { m.mirror(4, 0); }},
        {"scale", [](KXM& m) { m.scale(2, 0.5f, 3, -1); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        KXM model = animated;
        edit.apply(model);
        EXPECT_TRUE(model.getMesh(0).gameData().triangleAnimations == numbers);
        // The file written after the edit reads back as the edited model, every frame's
        // coordinates included.
        const KXM reread = savedAndRead(model);
        // The expected values come from the edited model and not from animated, because the edit
        // itself may change corners and keyframes. What is tested here is that saving adds no
        // change of its own.
        EXPECT_EQ(cornersOf(reread.getMesh(0)), cornersOf(model.getMesh(0)));
        EXPECT_TRUE(reread.getMesh(0).gameData().triangleAnimations == numbers);
        EXPECT_TRUE(reread.getMesh(0).gameData().animation == model.getMesh(0).gameData().animation);
    }

    // Removing a mesh takes its level's block along; the other stays with its mesh.
    KXM levels = loadFile(pieFixturePath("animobject_levels.pie"));
    // A copy, taken before the removal: mesh 1 moves to index 0 then, and a reference into the old
    // mesh could dangle. The fixture must have a block on its second mesh, as it is dereferenced
    // unchecked.
    const AnimationObject second = *levels.getMesh(1).gameData().animation;
    levels.removeMesh(0);
    const KXM removed = savedAndRead(levels);
    ASSERT_EQ(removed.meshCount(), 1);
    EXPECT_TRUE(removed.getMesh(0).gameData().animation == second);

    // Appending: the appended meshes bring their data, the first model's TYPE and events stand.
    KXM first = loadFile(pieFixturePath("type_212.pie"));
    const KXM other = loadFile(pieFixturePath("animated_v3.pie"));
    for (int i = 0; i < other.meshCount(); ++i)
        first.addMesh(other.getMesh(i));
    const KXM appended = savedAndRead(first);
    // The added meshes come from a model with its own TYPE, but addMesh passes only a mesh, so
    // 0x212 must stand.
    EXPECT_EQ(appended.gameData().typeBits, 0x212u);
    EXPECT_TRUE(appended.gameData().events.empty());
    ASSERT_EQ(appended.meshCount(), 2);
    // The mesh of type_212.pie keeps index 0, so the appended one is at index 1.
    EXPECT_TRUE(appended.getMesh(1).gameData().triangleAnimations == numbers);
    EXPECT_TRUE(appended.getMesh(1).gameData().animation == other.getMesh(0).gameData().animation);
}

TEST(PieLossless, EachFixtureWarnsOfExactlyWhatEachFormatDropsAndKeepsItsTextureName)
{
    using Lines = std::vector<std::string>;
    // The phrase for each format, "%" standing for its name.
    struct Case {
        // An empty list means that the format must give no warning at all for this file.
        std::string path;
        Lines pie;
        Lines kxm;
        Lines objAnd3ds;
    };
    const std::string data = ORVA_TEST_DATA_DIR;
    const Case cases[] = {
        {pieFixturePath("animated_polygon_v2.pie"), {},
         {"the texture animation of 2 triangles is kept by KXM as texture-coordinate sets, without its frame counts and "
          "playback rates"},
         {"the texture animation of 2 triangles is not kept by %: only the first frame is"}},
        {pieFixturePath("animated_triangle_v3.pie"), {},
         {"the texture animation of 1 triangle is kept by KXM as texture-coordinate sets, without its frame counts and "
          "playback rates"},
         {"the texture animation of 1 triangle is not kept by %: only the first frame is"}},
        {pieFixturePath("type_212.pie"), {}, {"the TYPE bits 0x12 are not kept by KXM"}, {"the TYPE bits 0x12 are not kept by %"}},
        {pieFixturePath("event_line.pie"), {}, {"the 1 EVENT line is not kept by KXM"}, {"the 1 EVENT line is not kept by %"}},
        {pieFixturePath("animobject_levels.pie"), {}, {"the 2 ANIMOBJECT blocks (with 5 keyframes) are not kept by KXM"},
         {"the 1 connector is not kept by %", "the 2 ANIMOBJECT blocks (with 5 keyframes) are not kept by %"}},
        {pieFixturePath("decimal_points_v2.pie"), {}, {}, {}},
        {data + "/kxm/connectors.kxm", {}, {}, {"the 2 connectors are not kept by %"}},
        {data + "/obj/textured.obj", {}, {"the normal map page-9_nm.png is not kept by KXM"}, {}},
    };
    // Takes the lines by value, so the table stays unchanged and the same phrases serve for OBJ
    // and then for 3DS. The search starts again at the front after each replacement, so a format
    // name containing "%" would never end the loop.
    auto named = [](Lines lines, const char* format) {
        for (std::string& line : lines) {
            for (std::size_t at = line.find('%'); at != std::string::npos; at = line.find('%'))
                line.replace(at, 1, format);
        }
        return lines;
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const KXM model = loadFile(c.path);
        EXPECT_EQ(unkeptData(model, ModelFileType::Pie), c.pie);
        EXPECT_EQ(unkeptData(model, ModelFileType::Kxm), c.kxm);
        EXPECT_EQ(unkeptData(model, ModelFileType::Obj), named(c.objAnd3ds, "OBJ"));
        Lines threeDs = named(c.objAnd3ds, "3DS");
        // The one file for which the two formats differ: OBJ keeps the normal map and 3DS does
        // not, so the shared list cannot hold the phrase.
        if (c.path.find("textured.obj") != std::string::npos)
            threeDs.push_back("the normal map page-9_nm.png is not kept by 3DS");
        EXPECT_EQ(unkeptData(model, ModelFileType::ThreeDs), threeDs);

        // The texture names through OBJ and its material file.
        saveFile(model, dir.file("through.obj"));
        const KXM viaObj = loadFile(dir.file("through.obj"));
        EXPECT_EQ(viaObj.getTexture(TexDiffuse), model.getTexture(TexDiffuse));
        EXPECT_EQ(viaObj.getTexture(TexNormalMap), model.getTexture(TexNormalMap));
    }
}
