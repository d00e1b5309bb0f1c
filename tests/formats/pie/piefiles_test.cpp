/*
 * Loads and saves PIE files on disk through the model file functions and compares meshes, written
 * text and messages with exact expectations. Most refused inputs go through expectRefusals, which
 * writes each text to a temporary directory, loads it and wants exactly one known message and no
 * meshes. The saving tests read the written file back, as text or as a model, so that reader and
 * writer are held to each other. Many expected messages name a line, so adding or removing a line
 * in a text built here shifts those numbers.
 */
#include "loadmessages.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "piefixtures.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace {

QString qPath(const std::string& path)
{
    return QString::fromStdString(path);
}

// The messages are kept for a load that succeeds too: the test of events_v2.pie requires that
// there are none.
struct LoadOutcome {
    bool ok;
    std::string messages;
};

LoadOutcome load(const std::string& path, KXM& model)
{
    std::string messages;
    const bool ok = loadWithMessages(qPath(path), model, messages);
    return {ok, messages};
}

// Returns the text of the file just written. The check is an EXPECT because the ASSERT macros
// return without a value and cannot stand in a function that returns a string, so after a failed
// save the read still runs.
std::string saveText(const TempDir& dir, const std::string& name, const KXM& model)
{
    const SaveResult saved = saveModelFile(qPath(dir.file(name)), model);
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    return readFile(dir.file(name));
}

// A file that does not load, with the one message it gets.
struct Refusal {
    const char* name;
    std::string text;
    std::string message;
};

// Each file fails to load with its message and leaves the model without meshes.
void expectRefusals(const std::vector<Refusal>& refusals)
{
    TempDir dir;
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // A fresh model for each text, so that a count of zero speaks of this load alone.
        KXM model;
        const LoadOutcome outcome = load(dir.write("bad.pie", refusal.text), model);
        EXPECT_FALSE(outcome.ok);
        // The whole string is compared, so an additional message fails the test as well as a wrong
        // one.
        EXPECT_EQ(outcome.messages, refusal.message);
        EXPECT_EQ(model.meshCount(), 0);
    }
}

// A version-3 file of one level whose only polygon is given.
std::string onePolygonFile(const std::string& polygon)
{
    // The file holds two polygons: a good triangle comes first and the given text is the second,
    // which is why the messages expected for it name polygon 2.
    return "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n\t0 0 0\n\t1 0 0\n\t0 1 0\n"
           "POLYGONS 2\n\t200 3 0 1 2 0 0 1 0 0 1\n\t" + polygon + "\n";
}

} // namespace

TEST(PieFiles, LoadsByContentUnderASuffixOfNoFormat)
{
    TempDir dir;
    KXM model;
    // Version 2 through the upgrade, under a suffix of no format.
    const LoadOutcome old = load(dir.write("x.txt", pieFixture("quad_v2.pie")), model);
    ASSERT_TRUE(old.ok) << old.messages;
    ASSERT_EQ(model.meshCount(), 1);
    EXPECT_EQ(model.getMesh(0).faceCount(), 2u);
    EXPECT_EQ(model.getMesh(0).getTextureArrays()[0][2], (UV<float>{0.5f, 0.5f}));

    // A header version of 5 goes to the version-3 reader, the only one that knows NORMALMAP.
    std::string five = pieFixture("tank.pie");
    // Only the first five characters change, the word PIE and the version digit; the rest of the
    // fixture, its NORMALMAP line included, stays as it is.
    five.replace(0, 5, "PIE 5");
    KXM newer;
    ASSERT_TRUE(load(dir.write("tank.body", five), newer).ok);
    EXPECT_EQ(newer.getTexture(TexNormalMap), "page-12_nm.png");
    EXPECT_EQ(newer.meshCount(), 2);

    KXM text;
    // Neither the name nor the content points to a format here, so the load has to fail.
    EXPECT_FALSE(load(dir.write("notes", "not a model\n"), text).ok);
}

TEST(PieFiles, RefusesPolygonsTheConversionCannotTake)
{
    // In the 4200 polygon four more numbers stand between the indices and the coordinates, and the
    // first of them is the frame count. In the version 2 text the two-cornered polygon with index
    // 9 draws no message, unlike two corners in version 3, but it still counts: the quad after it
    // is polygon 2, refused for its fourth index, 7.
    expectRefusals({
        {"index past the points", onePolygonFile("200 3 0 3 1 0 0 1 0 0 1"),
         "level 1 polygon 2 uses point index 3 of a level with 3 points"},
        {"negative index", onePolygonFile("200 3 0 -2 1 0 0 1 0 0 1"),
         "level 1 polygon 2 uses point index -2 of a level with 3 points"},
        {"two corners", onePolygonFile("200 2 0 1 0 0 1 0"),
         "level 1 polygon 2 has 2 corners, fewer than a triangle"},
        {"too many frames", onePolygonFile("4200 3 0 1 2 100000 1 0 0 0 0 1 0 0 1"),
         "level 1 polygon 2 has 100000 animation frames, more than 256"},
        {"version 2 index", "PIE 2\nTYPE 200\nTEXTURE 0 a.png 256 256\nLEVELS 1\nLEVEL 1\nPOINTS 1\n\t0 0 0\n"
                            "POLYGONS 2\n\t200 2 0 9 0 0 0 0\n\t200 4 0 0 0 7 0 0 0 0 0 0 0 0\n",
         "level 1 polygon 2 uses point index 7 of a level with 1 points"},
    });
}

// Levels are converted as they are read; which error a file gets is still as if it were read
// whole first: the reader's, else the first level's problem, else the memory its meshes need.
TEST(PieFiles, ErrorsWinAsIfTheWholeFileWereReadFirst)
{
    const std::string head = "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\n";
    auto level = [](int number, const std::string& polygons) {
        return "LEVEL " + std::to_string(number) + "\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\n" + polygons;
    };
    const std::string badIndex = "POLYGONS 1\n200 3 0 1 5 0 0 1 0 0 1\n";
    const std::string good = "POLYGONS 1\n200 3 0 1 2 0 0 1 0 0 1\n";
    // 16,000 triangles of their own coordinates and one of 256 frames: about 94 MiB of
    // meshes from 700 KB of text.
    std::string tooLarge = "POLYGONS 16001\n4200 3 0 1 2 256 1 0.001 0.001 0 0 0 0 0 0\n";
    // Dividing by 16384, a power of two, is exact and keeps u below 1. Neighbouring values lie
    // about 0.00006 apart, so the six decimals of to_string still tell them apart.
    for (int i = 0; i < 16000; ++i) {
        const std::string u = std::to_string(static_cast<float>(i) / 16384.0f);
        tooLarge += "200 3 0 1 2 " + u + " 0 " + u + " 0.5 " + u + " 1\n";
    }
    // With each of the 48,003 corners as a vertex and two floats per vertex in each of 256 frames,
    // 48,003 * 256 * 8 bytes is about 93.8 MiB, and the positions bring it just over 94. The frame
    // count is at the accepted maximum of 256, so the polygon itself is no problem and only the
    // memory can be refused.
    const std::string memory = "the meshes would take up to 94 MiB, more than a file of this size may take";
    expectRefusals({
        {"a problem, then a read failure", head + "LEVELS 2\n" + level(1, badIndex) + "LEVEL 2\nPOINTS x\n",
         "line 13: expected a number after POINTS, found 'x'"},
        {"too large, then a problem", head + "LEVELS 3\n" + level(1, tooLarge) + level(2, good) + level(3, badIndex),
         "level 3 polygon 1 uses point index 5 of a level with 3 points"},
        {"a problem, then too large", head + "LEVELS 2\n" + level(1, badIndex) + level(2, tooLarge),
         "level 1 polygon 1 uses point index 5 of a level with 3 points"},
        {"too large after a good level", head + "LEVELS 2\n" + level(1, good) + level(2, tooLarge), memory},
        {"too large, then a read failure", head + "LEVELS 2\n" + level(1, tooLarge) + "LEVEL 2\nPOINTS 1\n0 0\n",
         "line 16014: expected three numbers for point 1, found the end of the file"},
    });
}

TEST(PieFiles, RefusesALevelThatNeedsMoreMeshVerticesThanIndicesReach)
{
    // 7,282 triangles over 21,846 points, drawn three times with other texture coordinates,
    // make 65,538 vertices.
    const int triangles = 7282;
    // The highest point index is 21,845, which a PIE level can hold, so the refusal comes from the
    // vertex count and not from the points. 7,282 is the smallest count that goes over: 7,281
    // triangles would make 9 * 7,281 = 65,529 vertices.
    std::string text = "PIE 3\nTYPE 200\nTEXTURE 0 a.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS " + std::to_string(3 * triangles) + "\n";
    // Each point has its own x, one unit from the next, so no two of them merge.
    for (int i = 0; i < 3 * triangles; ++i)
        text += std::to_string(i) + " 0 0\n";
    text += "POLYGONS " + std::to_string(3 * triangles) + "\n";
    // The passes differ by 0.25 in u, which keeps the corners at one point apart. With the same
    // coordinate in all three passes they would merge and leave 21,846 vertices, which fit.
    for (const char* uv : {"0 0", "0.25 0", "0.5 0"}) {
        for (int i = 0; i < triangles; ++i) {
            text += "200 3 " + std::to_string(3 * i) + " " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2);
            for (int corner = 0; corner < 3; ++corner)
                text += std::string(" ") + uv;
            text += "\n";
        }
    }
    TempDir dir;
    KXM model;
    const LoadOutcome outcome = load(dir.write("huge.pie", text), model);
    EXPECT_FALSE(outcome.ok);
    // The brackets hold the mesh's name, which for a mesh made from a PIE level is the level's
    // number.
    EXPECT_EQ(outcome.messages,
              "mesh 1 [1] has 65538 vertices, more than the 65536 that 16-bit indices can address");
}

TEST(PieFiles, RoundTripKeepsTheModelAndWritesIdenticalBytes)
{
    TempDir dir;
    KXM first;
    const LoadOutcome loaded = load(pieFixturePath("tank.pie"), first);
    ASSERT_TRUE(loaded.ok) << loaded.messages;
    EXPECT_EQ(first.getTexture(TexTCMask), "page-12_tcmask.png");

    const std::string written = saveText(dir, "first.pie", first);
    // The type is 10200 and not 200 because the model has a TCMask texture.
    EXPECT_NE(written.find("TYPE 10200\n"), std::string::npos);
    EXPECT_NE(written.find("LEVELS 2\n"), std::string::npos);
    KXM second;
    ASSERT_TRUE(load(dir.file("first.pie"), second).ok);
    EXPECT_EQ(describeDifference(first, second), "");
    // Compared with the first saved text and not with the fixture, whose layout need not be the
    // writer's. Equal bytes show that a value does not drift when it is written and read again.
    EXPECT_EQ(saveText(dir, "second.pie", second), written);
}

TEST(PieFiles, SavesVersion3WithTheEventsAndAnimationItRead)
{
    TempDir dir;
    KXM model;
    const LoadOutcome outcome = load(pieFixturePath("events_v2.pie"), model);
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.messages, "");
    // Named as PIE explicitly: a name without a model suffix is refused when the suffix chooses.
    ASSERT_TRUE(saveModelFile(qPath(dir.file("model.obj.old")), ModelFileType::Pie, model).ok);
    const std::string written = readFile(dir.file("model.obj.old"));
    EXPECT_EQ(written.substr(0, 6), "PIE 3\n");
    // Searching for one unbroken string also checks the order: the events stand directly between
    // the TEXTURE line and LEVELS.
    EXPECT_NE(written.find("TEXTURE 0 page-1.png 0 0\nEVENT 1 runanim.pie\nEVENT 2 dieanim.pie\nLEVELS 1\n"),
              std::string::npos);
    // The last number after ANIMOBJECT is the count of keyframes, here 2, and each keyframe takes
    // one line of ten numbers.
    EXPECT_NE(written.find("\t200 3 0 1 2 0 0 0.5 0 0 0.5\nANIMOBJECT 100 0 2\n\t0 0 0 0 0 0 0 1000 1000 1000\n"
                           "\t1 0 5 0 0 90 0 1000 1000 1000\n"),
              std::string::npos);
}

TEST(PieFiles, SavePreflightRefusesWhatCannotBeReadBack)
{
    auto withTextures = [](const std::string& diffuse, const std::string& mask, const std::string& normal) {
        KXM model;
        model.addMesh(makeTriangle("a"));
        model.setTexture(TexDiffuse, diffuse);
        model.setTexture(TexTCMask, mask);
        model.setTexture(TexNormalMap, normal);
        return model;
    };
    KXM wide = withTextures("page-1.png", "", "");
    // One point more than the 32,768 that indices from 0 to 32,767 can reach. The x values all
    // differ, so sharing points between vertices cannot bring the number down.
    Mesh many;
    for (int i = 0; i < 32769; ++i)
        many.addVertex({static_cast<float>(i), 0, 0});
    many.addTextureArray(Mesh::TextureArray(32769, UV<float>{0, 0}));
    // Points are made from the corners of triangles, so each vertex has to be used by one: 32,769
    // is 3 * 10,923, and the last step, at 32,766, reaches vertex 32,768.
    for (int i = 0; i + 2 < 32769; i += 3)
        many.addTriangle({static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2)});
    many.addTriangle({32766, 32767, 32768});
    // The model already holds a small triangle, so this mesh is the second; it has no name, hence
    // "mesh 2 []" in the message.
    wide.addMesh(many);
    // It gets a valid texture name so that the lack of meshes is all there is to refuse.
    KXM empty;
    empty.setTexture(TexDiffuse, "page-1.png");

    struct Case {
        const char* name;
        KXM model;
        const char* error;
    };
    // The names are held to the characters the reader takes on its TEXTURE line, where neither a
    // slash nor a space is among them.
    const Case cases[] = {
        {"slash in the diffuse name", withTextures("tex/page-1.png", "", ""),
         "the Diffuse texture name \"tex/page-1.png\" is not a valid name"},
        {"space in the mask name", withTextures("page-1.png", "my mask.png", ""),
         "the TCMask texture name \"my mask.png\" is not a valid name"},
        {"slash in the normal map", withTextures("page-1.png", "", "a/n.png"),
         "the Normal map texture name \"a/n.png\" is not a valid name"},
        {"no meshes", empty, "the model has no meshes, and a PIE file without levels cannot be read back"},
        {"too many points", wide, "mesh 2 [] needs 32769 points, more than the 32768 a PIE level can index"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveResult saved = saveModelFile(qPath(dir.file("out.pie")), c.model);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error.toStdString(), c.error);
        // The refusal has to come before the file is created. The cases share one path, so a file
        // left by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.pie")));
    }
}

// OBJ files carry no texture name; a PIE file needs one on its TEXTURE line.
TEST(PieFiles, ModelWithoutDiffuseNameSavesWithThePlaceholderName)
{
    TempDir dir;
    KXM model;
    model.addMesh(makeTriangle("a"));
    const SaveResult saved = saveModelFile(qPath(dir.file("out.pie")), model);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    KXM reread;
    ASSERT_TRUE(loadModelFile(qPath(dir.file("out.pie")), reread));
    EXPECT_EQ(reread.getTexture(TexDiffuse), "emptytex.png");
    // Only the diffuse name gets a placeholder; a missing mask stays missing.
    EXPECT_EQ(reread.getTexture(TexTCMask), "");
    EXPECT_EQ(reread.meshCount(), 1);
}

TEST(PieFiles, ReadFailuresNameTheLineAndWhatWasFound)
{
    const std::string head = "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n\t0 0 0\n";
    const std::string points = head + "\t1 0 0\n\t0 1 0\n";
    expectRefusals({
        {"a word in a point", head + "\t1 x 0\n\t0 1 0\nPOLYGONS 0\n",
         "line 8: expected three numbers for point 2, found 'x'"},
        {"a number cut by a word", head + "\t1 0 0\n\t0 1 2z\nPOLYGONS 0\n",
         "line 9: expected POLYGONS, found '2z'"},
        {"another directive", points + "POLYGON 1\n\t200 3 0 1 2 0 0 1 0 0 1\n",
         "line 10: expected POLYGONS, found 'POLYGON'"},
        {"a count that is no number", points + "POLYGONS one\n",
         "line 10: expected a number after POLYGONS, found 'one'"},
        {"four corners in version 3", points + "POLYGONS 2\n\t200 3 0 1 2 0 0 1 0 0 1\n\t200 4 0 1 2 0 0 0 1 0 0 1 1 1\n",
         "line 12: polygon 2 has 4 corners, more than 3"},
        {"a word among the coordinates", points + "POLYGONS 1\n\t200 3 0 1 2 0 0 1 u 0 1\nCONNECTORS 0\n",
         "line 11: expected 3 texture coordinates for polygon 1, found 'u'"},
        {"a connector cut short", points + "POLYGONS 0\nCONNECTORS 2\n\t0 0 0\n\t1 y\n",
         "line 13: expected three numbers for connector 2, found 'y'"},
        {"a bad keyframe", points + "POLYGONS 0\nANIMOBJECT 250 0 1\n\t0 0 0 0 0 0 x 1 1 1\n",
         "line 12: expected ten numbers for keyframe 1, found 'x'"},
        {"an event without its file", "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nEVENT 1\n",
         "line 4: expected an event number and a file name after EVENT, found the end of the file"},
        {"no level after LEVELS 0", "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS 0\n",
         "line 4: expected levels after the TEXTURE line, found the end of the file"},
        {"cut after TYPE", "PIE 3\nTYPE 200\n", "line 2: expected TEXTURE, found the end of the file"},
        {"a path as texture name", "PIE 3\nTYPE 200\nTEXTURE 0 texpages/page-1.png 0 0\nLEVELS 0\n",
         "line 3: the texture name 'texpages/page-1.png' holds a character outside A-Z, a-z, 0-9, "
         "'.', '_', '\\' and '-'"},
        {"no PIE at all", "not a model\n",
         "line 1: expected PIE and a version number, found 'not'"},
        {"a decimal corner index in version 2",
         "PIE 2\nTYPE 200\nTEXTURE 0 a.png 256 256\n\nLEVELS 1\nLEVEL 1\nPOINTS 3\n 0 0 0\n 1 0 0\n 0 1 0\n"
         "POLYGONS 1\n 200 3 0 1.5 2 0 0 0 0 0 0\n",
         "line 12: expected 3 corner indices for polygon 1, found '1.5'"},
    });
}
