// One set of model limits for every reader and every save check: what ORVA writes, it reads
// back, and what a reader refuses, no save writes.

#include "modelbuilders.h"
#include "modelbytes.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

// What a single read left behind; a refused read is expected to leave zero meshes.
struct ReadOutcome {
    bool ok;
    int meshes;
    std::string messages;
};

// The string stream hands over zero bytes unchanged, so the binary formats pass through here as
// well as the text ones.
ReadOutcome readText(ModelFileType type, const std::string& text)
{
    std::istringstream in(text);
    KXM model;
    LoadReport report;
    const bool ok = readModel(type, in, model, report);
    return {ok, model.meshCount(), report.oneLine()};
}

std::string kxmOfMeshes(std::size_t count)
{
    std::string text = "KXM 2\nTEXTURE a.png\nMESHES " + std::to_string(count) + "\n";
    for (std::size_t i = 0; i < count; ++i)
        text += "MESH m\nTEAMCOLOURS 0\nVERTICES 0\nFACES 0\nVERTEXARRAY\nTEXTUREARRAYS 0\nINDEXARRAY\nFRAMES 0\nCONNECTORS 0\n";
    return text;
}

std::string pieOfLevels(std::size_t count)
{
    std::string text = "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS " + std::to_string(count) + "\n";
    for (std::size_t i = 0; i < count; ++i)
        text += "LEVEL " + std::to_string(i + 1) + "\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n200 3 0 1 2 0 0 1 0 0 1\n";
    return text;
}

// OBJ states no count up front, so the limit can show only as objects arrive. Each object needs a
// face, because the refusal counts objects with faces; all use the same three vertices.
std::string objOfObjects(std::size_t count)
{
    std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (std::size_t i = 0; i < count; ++i)
        text += "o m" + std::to_string(i) + "\nf 1 2 3\n";
    return text;
}

KXM modelOfMeshes(std::size_t count)
{
    KXM model;
    model.setTexture(TexDiffuse, "page-1.png");
    for (std::size_t i = 0; i < count; ++i)
        model.addMesh(makeTriangle("m" + std::to_string(i), static_cast<float>(i)));
    return model;
}

const ModelFileType kEveryFormat[] = {ModelFileType::Pie,     ModelFileType::Kxm,  ModelFileType::Obj,
                                      ModelFileType::ThreeDs, ModelFileType::Gltf, ModelFileType::Glb};

} // namespace

TEST(ModelLimits, EveryReaderTakesTenThousandMeshesAndRefusesOneMore)
{
    struct Case {
        const char* format;
        ModelFileType type;
        std::string (*text)(std::size_t);
        std::string refusal;
    };
    const Case cases[] = {
        {"KXM", ModelFileType::Kxm, kxmOfMeshes, "line 3: Too many meshes: 10001 (a model holds at most 10000)"},
        {"PIE", ModelFileType::Pie, pieOfLevels,
         "line 4: the file has 10001 levels, more than the 10000 meshes a model may have"},
        {"OBJ", ModelFileType::Obj, objOfObjects, "The file has more than 10000 objects with faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const ReadOutcome atLimit = readText(c.type, c.text(kMaxModelMeshes));
        EXPECT_TRUE(atLimit.ok) << atLimit.messages;
        // Written as a number so that a changed kMaxModelMeshes makes the test fail.
        EXPECT_EQ(atLimit.meshes, 10000);
        const ReadOutcome overLimit = readText(c.type, c.text(kMaxModelMeshes + 1));
        EXPECT_FALSE(overLimit.ok);
        EXPECT_EQ(overLimit.meshes, 0);
        EXPECT_EQ(overLimit.messages, c.refusal);
    }
}

TEST(ModelLimits, EverySaveWritesTenThousandMeshesThatReadBackAndRefusesOneMore)
{
    const KXM atLimit = modelOfMeshes(kMaxModelMeshes);
    const KXM overLimit = modelOfMeshes(kMaxModelMeshes + 1);
    for (const ModelFileType type : kEveryFormat) {
        SCOPED_TRACE(modelFileTypeName(type));
        std::string bytes;
        std::string problem;
        ASSERT_TRUE(serializeModel(type, atLimit, bytes, problem)) << problem;
        // The saved bytes go through the reader for the same type, so a save limit higher than the
        // reader's would fail here.
        const ReadOutcome again = readText(type, bytes);
        EXPECT_TRUE(again.ok) << again.messages;
        EXPECT_EQ(again.meshes, 10000);

        // One mesh more has to be stopped at serialization, with the same words for all six
        // formats.
        EXPECT_FALSE(serializeModel(type, overLimit, bytes, problem));
        EXPECT_EQ(problem, "the model has 10001 meshes, more than the 10000 a file may hold");
    }
}
