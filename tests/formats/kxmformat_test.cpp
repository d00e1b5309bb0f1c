/*
 * Reads a one-triangle KXM text, checks each stored part of the model, and writes it back to
 * compare with the input.
 */
#include "kxm.h"
#include "modelbuilders.h"
#include "streamcapture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

struct ReadOutcome {
    bool ok;
    std::string errors;
};

ReadOutcome readKxmText(KXM& model, const std::string& text)
{
    std::istringstream in(text);
    // Captures what the reader prints, so that a failed assertion can show it and a successful
    // read can be checked for silence.
    StreamCapture errors(std::cerr);
    const bool ok = model.read(in);
    return {ok, errors.text()};
}

// Input and expected output at once, so its tabs and line breaks must be those of the writer.
const char* const kOneTriangle =
    "KXM\t2\n"
    "TEXTURE page-7.png\n"
    "MESHES 1\n"
    "MESH body\n"
    "TEAMCOLOURS 1\n"
    "VERTICES 3\n"
    "FACES 1\n"
    "VERTEXARRAY\n"
    "\t0 0 0\n"
    "\t1 0 0\n"
    "\t0 1 0\n"
    "TEXTUREARRAYS 1\n"
    "TEXTUREARRAY 0\n"
    "\t0 0\n"
    "\t1 0\n"
    "\t0 1\n"
    "INDEXARRAY\n"
    "\t0 1 2\n"
    "FRAMES 0\n"
    "CONNECTORS 0\n";

} // namespace

TEST(KxmFormat, ReadsAndWritesTheExactLayout)
{
    KXM model;
    const ReadOutcome outcome = readKxmText(model, kOneTriangle);
    ASSERT_TRUE(outcome.ok) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    ASSERT_EQ(model.meshCount(), 1);
    const Mesh& mesh = model.getMesh(0);
    EXPECT_EQ(mesh.getName(), "body");
    EXPECT_TRUE(mesh.teamColours());
    EXPECT_EQ(mesh.getVertices()[1], (Vertex<float>{1, 0, 0}));
    EXPECT_EQ(mesh.getTextureArrays()[0][2], (UV<float>{0, 1}));
    EXPECT_EQ(mesh.getIndices()[0], (TriangleIndices{0, 1, 2}));
    // The largest value on each axis, taken separately: x from the second vertex, y from the
    // third.
    EXPECT_EQ(mesh.getBoundsMax(), (Vertex<float>{1, 1, 0}));
    EXPECT_EQ(model.getTexture(TexDiffuse), "page-7.png");
    EXPECT_EQ(writeKxm(model), kOneTriangle);
}
