/*
 * Checks how glTF is registered as a model format, in its text and its binary form. The first test
 * asks the suffix, filter, pattern and MIME lookups; the second saves one model under both
 * suffixes in a temporary folder, loads each file back and compares it with the original.
 */
#include "gltftesting.h"

#include "modelbuilders.h"

#include <gtest/gtest.h>

TEST(GltfFormat, TheSuffixChoosesTextOrBinaryWithoutCase)
{
    EXPECT_EQ(modelFileType("tank.gltf"), ModelFileType::Gltf);
    EXPECT_EQ(modelFileType("TANK.GLTF"), ModelFileType::Gltf);
    EXPECT_EQ(modelFileType("a.b/tank.glb"), ModelFileType::Glb);
    EXPECT_EQ(modelFileType("tank.GLB"), ModelFileType::Glb);
    EXPECT_TRUE(modelFileFilters().contains("glTF files (*.gltf)"));
    EXPECT_TRUE(modelFileFilters().contains("glTF binary files (*.glb)"));
    EXPECT_TRUE(modelFilePatterns().contains("*.gltf *.glb"));
    EXPECT_STREQ(modelFormat(ModelFileType::Gltf).mimeType, "model/gltf+json");
    EXPECT_STREQ(modelFormat(ModelFileType::Glb).mimeType, "model/gltf-binary");
}

TEST(GltfFormat, SavedFilesLoadBackWithEitherSuffix)
{
    KXM model;
    model.addMesh(makeTriangle("hull"));
    model.getMesh(0).addConnector({1, 2, 3});
    model.setTexture(TexDiffuse, "hull.png");
    TempDir dir;
    for (const std::string name : {"tank.gltf", "tank.glb"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = saveModelFile(QString::fromStdString(dir.file(name)), model);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        const GltfRead read = loadGltfFile(dir.file(name));
        ASSERT_TRUE(read.ok) << read.errors;
        EXPECT_EQ(describeDifference(model, read.model), "");
    }
    // Loading back does not show which container was written, so the first bytes are looked at
    // too: the binary magic, or the brace that opens JSON.
    EXPECT_EQ(readFile(dir.file("tank.glb")).compare(0, 4, "glTF"), 0);
    EXPECT_EQ(readFile(dir.file("tank.gltf")).compare(0, 1, "{"), 0);
}
