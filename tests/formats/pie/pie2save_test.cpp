// Saving as PIE 2, a format of its own: chosen explicitly, whole numbers and pixels where the
// model has them, and what version 2 holds only rounded named before.

#include "modelbuilders.h"
#include "modelfiles.h"
#include "piefixtures.h"
#include "tempdir.h"
#include "unkeptdata.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// EXPECT is used because the ASSERT macros of GoogleTest return without a value and do not compile
// in a function that returns one. After a failed load the test therefore goes on with whatever the
// model holds.
KXM loadFile(const std::string& path)
{
    KXM model;
    LoadReport report;
    EXPECT_TRUE(loadModelFile(QString::fromStdString(path), model, report)) << path << ": " << report.oneLine();
    return model;
}

// The type is passed explicitly, since the suffix .pie alone stands for ModelFileType::Pie.
std::string saveAsPie2(const KXM& model, const std::string& path)
{
    const SaveResult saved = saveModelFile(QString::fromStdString(path), ModelFileType::Pie2, model);
    EXPECT_TRUE(saved.ok) << path << ": " << saved.error.toStdString();
    return readFile(path);
}

} // namespace

TEST(Pie2Save, IsChosenByNameAndNotByTheSuffix)
{
    EXPECT_EQ(modelFileType(QStringLiteral("tank.pie")), ModelFileType::Pie);
    // This stops the test before the lines below use the looked-up pointers. Names match whatever
    // their case, and an unknown one such as pie3 gives null.
    ASSERT_NE(modelFormatForConversionName("pie2"), nullptr);
    EXPECT_EQ(modelFormatForConversionName("PIE2")->type, ModelFileType::Pie2);
    EXPECT_EQ(modelFormatForConversionName("pie")->type, ModelFileType::Pie);
    EXPECT_EQ(modelFormatForConversionName("obj")->type, ModelFileType::Obj);
    EXPECT_EQ(modelFormatForConversionName("pie3"), nullptr);
    EXPECT_STREQ(modelFormat(ModelFileType::Pie2).filterName, "PIE 2 models");
    // One pattern per suffix in the open dialog's list, though two formats write .pie.
    EXPECT_EQ(modelFilePatterns().count(QStringLiteral("*.pie")), 1);
}

TEST(Pie2Save, ACanonicalVersion2FileComesBackByteForByte)
{
    TempDir dir;
    for (const char* fixture : {"weapon_v2.pie", "events_v2.pie"}) {
        SCOPED_TRACE(fixture);
        const KXM model = loadFile(pieFixturePath(fixture));
        // An empty list says that nothing would be lost, which the comparison of the bytes then
        // confirms.
        EXPECT_EQ(unkeptData(model, ModelFileType::Pie2), std::vector<std::string>());
        EXPECT_EQ(saveAsPie2(model, dir.file("out.pie")), pieFixture(fixture));
    }
}

TEST(Pie2Save, DecimalPointsOfAVersion2FileAreWrittenAsRead)
{
    TempDir dir;
    const KXM model = loadFile(pieFixturePath("decimal_points_v2.pie"));
    EXPECT_EQ(unkeptData(model, ModelFileType::Pie2), std::vector<std::string>());
    const std::string first = saveAsPie2(model, dir.file("1.pie"));
    // The same numbers in the writer's notation: 1e-2 as 0.01, -0 as 0.
    EXPECT_NE(first.find("POINTS 4\n\t-4.7884 23.9995 -10.9742\n\t12 0 -3\n\t0.5 -7.25 0.01\n\t0 3 4\n"),
              std::string::npos)
        << first;
    // The first save may change the notation of numbers, but a second round must change nothing,
    // so the writer's own output is stable.
    EXPECT_EQ(saveAsPie2(loadFile(dir.file("1.pie")), dir.file("2.pie")), first);
}

TEST(Pie2Save, AQuadComesBackAsTwoTriangles)
{
    TempDir dir;
    // The quad 0 1 2 3 is split from its first corner into 0 1 2 and 0 2 3, and each triangle
    // takes the texture coordinates of its own corners along.
    const std::string text = saveAsPie2(loadFile(pieFixturePath("quad_v2.pie")), dir.file("quad.pie"));
    EXPECT_NE(text.find("TEXTURE 0 page-1.png 256 256\n"), std::string::npos) << text;
    EXPECT_NE(text.find("POLYGONS 2\n\t200 3 0 1 2 0 0 128 0 128 128\n\t200 3 0 2 3 0 0 128 128 0 128\n"),
              std::string::npos)
        << text;
}

TEST(Pie2Save, Version3ReadBackGivesWhatTheGameReads)
{
    TempDir dir;
    // Whole points, frame sizes and coordinates on the pixel grid, a connector at 0.5, a normal
    // map, events, an animation block and TYPE bits.
    const KXM version3 = loadFile(pieFixturePath("animated_v3.pie"));
    // These two entries are the whole list, so the events, the animation block and the TYPE bits
    // count as kept and are compared below.
    EXPECT_EQ(unkeptData(version3, ModelFileType::Pie2),
              (std::vector<std::string>{"the normal map page-3_nm.png is not kept by PIE 2",
                                        "1 connector has a position off whole numbers: PIE 2 rounds them"}));
    const std::string text = saveAsPie2(version3, dir.file("v2.pie"));
    // The 45 characters stop within the page size, after the header, the type and the texture
    // name.
    EXPECT_EQ(text.substr(0, 45), "PIE 2\nTYPE 10200\nTEXTURE 0 page-3-fire.png 25") << text;
    // After the three indices come the four numbers of the texture animation, the last two being
    // the frame size of 64 x 128 pixels, and then a pixel pair for each corner.
    EXPECT_NE(text.find("\t4200 3 0 1 2 4 10 64 128 0 0 64 0 64 128\n"), std::string::npos) << text;

    const KXM version2 = loadFile(dir.file("v2.pie"));
    EXPECT_EQ(version2.gameData().pieVersion, 2u);
    EXPECT_EQ(version2.gameData().typeBits, version3.gameData().typeBits);
    EXPECT_TRUE(version2.gameData().events == version3.gameData().events);
    EXPECT_EQ(version2.getTexture(TexDiffuse), version3.getTexture(TexDiffuse));
    EXPECT_EQ(version2.getTexture(TexTCMask), version3.getTexture(TexTCMask));
    EXPECT_EQ(version2.getTexture(TexNormalMap), "");
    ASSERT_EQ(version2.meshCount(), 1);
    const Mesh& mesh = version2.getMesh(0);
    const Mesh& source = version3.getMesh(0);
    // Corners are compared, not vertex arrays, so the test does not depend on how the reader
    // numbers or shares the vertices.
    EXPECT_EQ(cornersOf(mesh), cornersOf(source));
    EXPECT_TRUE(mesh.gameData().triangleAnimations == source.gameData().triangleAnimations);
    EXPECT_TRUE(mesh.gameData().animation == source.gameData().animation);
    ASSERT_EQ(mesh.connectorCount(), 2u);
    // The line 0.5 -1 1e+03 is x, depth, height: x is rounded.
    EXPECT_EQ(mesh.getConnectors()[1].x, 1.0f);
    // The third number of the line is the height and lands in y, while the second is the depth and
    // lands in z.
    EXPECT_EQ(mesh.getConnectors()[1].y, 1000.0f);
    EXPECT_EQ(mesh.getConnectors()[1].z, -1.0f);
}

TEST(Pie2Save, NamesAndRoundsWhatVersion2HoldsOnlyInWholeNumbers)
{
    KXM model;
    // Rounding moves the first position from 0.5 to 1, onto the second. Both must still be written
    // as points of their own, or the indices 0 1 2 would no longer fit.
    Mesh mesh = makeMesh("body", {{0.5f, 0, 0}, {1, 0, 0}, {0, 2.25f, 0}}, {{0, 1, 2}});
    // makeMesh's coordinates are tenths: 0, 0.1, 0.2 of the page, off the pixel grid but 0.
    mesh.addConnector(KXMConnector(0.4f, 0, 0));
    // On a page of 256 pixels the frame width 0.1 is 25.6 pixels and off the grid, while the
    // height 0.25 is exactly 64.
    mesh.gameData().triangleAnimations = {TextureAnimation{2, 1, 0.1f, 0.25f}};
    model.addMesh(mesh);
    // The counts cover only what is really rounded: the vertices with 0.5 and 2.25 but not the one
    // at 1, and the coordinates at 0.1 and 0.2 but not the one at 0.
    EXPECT_EQ(unkeptData(model, ModelFileType::Pie2),
              (std::vector<std::string>{
                  "2 vertices have positions off whole numbers: PIE 2 rounds them",
                  "1 connector has a position off whole numbers: PIE 2 rounds them",
                  "the 2 texture coordinates are off the pixel grid of the 256 x 256 page: PIE 2 moves them to the "
                  "nearest pixel",
                  "the frame sizes of 1 animated triangle are off the pixel grid: PIE 2 rounds them to whole pixels"}));
    // The same model saved as ModelFileType::Pie loses nothing, so the entries above come from
    // version 2 alone.
    EXPECT_EQ(unkeptData(model, ModelFileType::Pie), std::vector<std::string>());

    TempDir dir;
    const std::string text = saveAsPie2(model, dir.file("rounded.pie"));
    // 0.5 rounds away from zero, 2.25 to 2; u = 0.1 is pixel 25.6, so 26.
    EXPECT_NE(text.find("POINTS 3\n\t1 0 0\n\t1 0 0\n\t0 2 0\n"), std::string::npos) << text;
    // The frame size is written as 26 64, and the u of the third corner is 0.2 x 256 = 51.2, so
    // 51.
    EXPECT_NE(text.find("\t4200 3 0 1 2 2 1 26 64 0 256 26 230 51 205\n"), std::string::npos) << text;
    // The connector at 0.4 is nearer to 0 than to 1 and is written as 0.
    EXPECT_NE(text.find("CONNECTORS 1\n\t0 0 0\n"), std::string::npos) << text;
}
