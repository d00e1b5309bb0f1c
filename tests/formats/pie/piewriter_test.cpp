/*
 * Builds models in memory or upgrades one from version 2, writes them with writePie and compares
 * the text character by character. Line order, tabs, trailing blanks and number format are thereby
 * all fixed, and any change in the writer's layout shows here.
 */
#include "piefixtures.h"
#include "pie/piemodel.h"

#include <gtest/gtest.h>

TEST(PieWriter, WritesTheDocumentedThirteenLines)
{
    // The type is left unset on purpose: the mask name is what puts the mask bit in the TYPE line.
    Pie3Model model;
    model.textureName = "page-7-desert.png";
    model.tcMaskName = makeTCMaskName(model.textureName);
    Pie3Level level;
    level.points = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    Pie3Polygon triangle;
    triangle.flags = PieFlagTextured;
    // Index 0 and the first coordinate pair keep their defaults of zero, and the corner count its
    // default of 3.
    triangle.indices[1] = 1;
    triangle.indices[2] = 2;
    triangle.uvs[1] = {1, 0};
    triangle.uvs[2] = {0, 1};
    level.polygons.push_back(triangle);
    level.connectors.emplace_back(Pie3Vertex(0, 5, 0));
    model.levels.push_back(level);

    EXPECT_EQ(writePie(model), pieFixture("desert.pie"));
}

TEST(PieWriter, WritesAnimationNumbersNormalMapsAndNoEmptyConnectorList)
{
    Pie3Model model;
    model.textureName = "page-7.png";
    model.normalMapName = "page-7_nm.png";
    model.type = 0xffffffff; // only the names decide the TYPE that is written
    Pie3Level level;
    // Numbers appear in the default stream format: 1e-7 as 1e-07, and 0.333333333 below cut to six
    // digits.
    level.points = {{0.5f, -1.25f, 1e-7f}};
    Pie3Polygon animated;
    animated.flags = 0x4200;
    animated.frames = 2;
    animated.playbackRate = 1;
    animated.frameWidth = 0.5f;
    animated.frameHeight = 0.25f;
    animated.uvs[0] = {0.333333333f, 0};
    level.polygons.push_back(animated);
    Pie3Polygon empty;
    // A polygon without corners is still written and counted. Its line ends in a blank after the
    // 0, which the expected text includes.
    empty.vertexCount = 0;
    empty.flags = 0x200;
    level.polygons.push_back(empty);
    model.levels.push_back(level);

    EXPECT_EQ(writePie(model), "PIE 3\n"
                               "TYPE 200\n"
                               "TEXTURE 0 page-7.png 0 0\n"
                               "NORMALMAP 0 page-7_nm.png\n"
                               "LEVELS 1\n"
                               "LEVEL 1\n"
                               "POINTS 1\n"
                               "\t0.5 -1.25 1e-07\n"
                               "POLYGONS 2\n"
                               "\t4200 3 0 0 0 2 1 0.5 0.25 0.333333 0 0 0 0 0\n"
                               "\t200 0 \n");
}

TEST(PieWriter, WritesAnUpgradedVersion2ModelAsVersion3)
{
    Pie2Model old;
    ASSERT_TRUE(readPieText(old, pieFixture("quad_v2.pie")).ok);
    // The quad becomes two triangles, and its pixel coordinates become fractions of the 256-pixel
    // page, so 128 is written as 0.5. The page size after the texture name turns into 0 0.
    EXPECT_EQ(writePie(Pie3Model(old)), "PIE 3\n"
                                        "TYPE 200\n"
                                        "TEXTURE 0 page-1.png 0 0\n"
                                        "LEVELS 1\n"
                                        "LEVEL 1\n"
                                        "POINTS 4\n"
                                        "\t0 0 0\n"
                                        "\t64 0 0\n"
                                        "\t64 64 0\n"
                                        "\t0 64 0\n"
                                        "POLYGONS 2\n"
                                        "\t200 3 0 1 2 0 0 0.5 0 0.5 0.5\n"
                                        "\t200 3 0 2 3 0 0 0.5 0.5 0 0.5\n");
    // Version 2 itself writes its own header and the 256 x 256 page.
    const std::string header = "PIE 2\nTYPE 200\nTEXTURE 0 page-1.png 256 256\nLEVELS 1\n";
    // Only the start is compared. Should the output be shorter, substr returns what there is and
    // the comparison fails without an exception.
    EXPECT_EQ(writePie(old).substr(0, header.size()), header);
}
