// A file whose name has no suffix of a format is read in the format its content shows, or
// refused with the reason; it is never taken for PIE by default.

#include "loadmessages.h"
#include "modelbuilders.h"
#include "modelbytes.h"
#include "modelfiles.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Two meshes rather than one, so that the mesh count of 2 in the table below also shows that
// nothing was lost between writing and reading.
KXM twoTriangles()
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body"));
    model.addMesh(makeTriangle("turret", 0, 0, 2));
    return model;
}

// Only EXPECT can be used here, since a fatal gtest assertion needs a function that returns void.
// When writing fails the problem is reported and the case goes on with whatever bytes there are.
std::string bytesOf(ModelFileType type)
{
    std::string bytes;
    std::string problem;
    EXPECT_TRUE(serializeModel(type, twoTriangles(), bytes, problem)) << problem;
    return bytes;
}

} // namespace

TEST(ContentRecognition, ReadsAFileWithoutSuffixInTheFormatItsContentShows)
{
    const std::string threeDs = bytesOf(ModelFileType::ThreeDs);
    std::string threeDsTooLong = threeDs;
    // A 3DS chunk starts with a two-byte id and a four-byte little-endian length, so byte 5 is the
    // length's highest byte. With 0x7F there the main chunk claims at least 0x7F000000 bytes,
    // about 2 GB.
    threeDsTooLong[5] = '\x7F';
    struct Case {
        const char* name;
        std::string bytes;
        // Without a value the file must be refused: both calls below return false, the message
        // gives the reason and the model has no mesh.
        std::optional<ModelFileType> type;
        int meshes;
        std::string messages;
    };
    // A suffix in the middle of a name, as in model.kxm.bak or plain.obj.old, does not count, and
    // neither does a format's name without a dot, as in model-glb.
    const Case cases[] = {
        {"tank", bytesOf(ModelFileType::Pie), ModelFileType::Pie, 2, ""},
        {"model.kxm.bak", bytesOf(ModelFileType::Kxm), ModelFileType::Kxm, 2, ""},
        {"scene", threeDs, ModelFileType::ThreeDs, 2, ""},
        {"export.txt", bytesOf(ModelFileType::Obj), ModelFileType::Obj, 2, ""},
        {"indented", "\n  PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\n"
                     "POLYGONS 1\n200 3 0 1 2 0 0 1 0 0 1\n",
         ModelFileType::Pie, 1, ""},
        {"plain.obj.old", "# a comment\nv 0 0 0\nv 1 0 0\nv 0 1 0\ng group\nf 1 2 3\n", ModelFileType::Obj, 1, ""},
        {"notes", "not a model\nv 0 0 0\n", std::nullopt, 0,
         "the name has no model suffix and the file holds no model ORVA knows"},
        {"model-glb", bytesOf(ModelFileType::Glb), ModelFileType::Glb, 2, ""},
        {"model-gltf", bytesOf(ModelFileType::Gltf), ModelFileType::Gltf, 2, ""},
        // Text without one model statement is no empty model.
        {"empty", "", std::nullopt, 0,
         "the name has no model suffix and the file holds no model ORVA knows"},
        {"hello", "hello world", std::nullopt, 0,
         "the name has no model suffix and the file holds no model ORVA knows"},
        {"comments", "# only a comment\n\n", std::nullopt, 0,
         "the name has no model suffix and the file holds no model ORVA knows"},
        {"status", "Name:\tcat\nUmask:\t0022\nState:\tR (running)\n", std::nullopt, 0,
         "the name has no model suffix and the file holds no model ORVA knows"},
        {"binary", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8), std::nullopt, 0,
         "the name has no model suffix and the file holds no model ORVA knows"},
        // A main chunk that claims more than the file holds is no 3DS file, and no text either.
        {"cut", threeDsTooLong, std::nullopt, 0,
         "the name has no model suffix and the file holds no model ORVA knows"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString(dir.write(c.name, c.bytes));
        ModelFileType type = ModelFileType::Kxm;
        std::string problem;
        EXPECT_EQ(modelFileTypeForReading(path, type, problem), c.type.has_value()) << problem;
        // On a refusal nothing is asked of the type, so callers must look at the returned bool
        // first.
        if (c.type) {
            EXPECT_EQ(type, *c.type);
        }
        KXM model;
        std::string messages;
        // The whole load has to come to the same decision as the type query above.
        EXPECT_EQ(loadWithMessages(path, model, messages), c.type.has_value());
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(model.meshCount(), c.meshes);
    }
    // A file of the system's that reports no size.
    KXM model;
    // The kernel makes this text while it is read and gives its size as 0, so the size cannot tell
    // whether there is content. The text has the shape of the "status" case above and gets the
    // same refusal.
    std::string messages;
    EXPECT_FALSE(loadWithMessages("/proc/self/status", model, messages));
    EXPECT_EQ(messages, "the name has no model suffix and the file holds no model ORVA knows");
}
