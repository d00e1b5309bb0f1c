/*
 * Checks the OBJ writer as text, as a round trip and through saving and loading by file name. The
 * tests of the text compare exportObj's whole output with literals, which pins the numbers that
 * faces use across meshes. The round trips read that text back, from memory or from a file in a
 * temporary directory, and compare the models with describeDifference, where an empty string means
 * no difference. The last test puts bad values into a model and expects saveModelFile to name the
 * fault and leave no file.
 */
#include "loadmessages.h"
#include "kxm.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "objtesting.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

// Gives a test mesh a name that setName would refuse, as a foreign reader might.
class RenamableMesh : public Mesh {
public:
    explicit RenamableMesh(const Mesh& mesh) : Mesh(mesh) {}
    // Sets the base class's field directly, so no name rule is applied.
    void forceName(const std::string& newName) { name = newName; }
};

} // namespace

TEST(ObjExport, WritesSharedListsThenObjectBlocks)
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeMesh("hull", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}));
    // Shares (0, 1, 0) exactly and (1, 0, 0) within 2^-23 with the first mesh, and all of its
    // texture coordinates.
    model.addMesh(makeMesh("", {{0, 1, 0}, {1.0000001f, 0, 0}, {1, 1, 0}}, {{0, 1, 2}, {2, 1, 0}}));
    // Entries are numbered from 1 over all meshes. The second mesh's vertices 0, 1 and 2 stand for
    // positions 3, 2 and 4, so its first face is 3/1 2/2 4/3; only (1, 1, 0) adds a line to the
    // list. A mesh without a name still gets its o line.
    EXPECT_EQ(exportObj(model),
              "# texture: page-7.png\n"
              "v 0 0 0\n"
              "v 1 0 0\n"
              "v 0 1 0\n"
              "v 1 1 0\n"
              "\n"
              "vt 0 0\n"
              "vt 0.1 0.1\n"
              "vt 0.2 0.2\n"
              "\n\n"
              "o hull\n\n"
              "f 1/1 2/2 3/3\n"
              "\n\n"
              "o \n\n"
              "f 3/1 2/2 4/3\n"
              "f 4/3 2/2 3/1\n");
    EXPECT_EQ(exportObj(KXM()), "\n");
}

// A vertex's corner text is made once per mesh: a later mesh whose vertices of the same index
// stand for other entries, and faces that come back to a vertex, must each get their own.
TEST(ObjExport, WritesEachMeshsCornersWithItsOwnNumbers)
{
    KXM model;
    model.addMesh(makeMesh("a", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}));
    model.addMesh(makeMesh("b", {{1, 1, 0}, {0, 0, 0}, {2, 2, 0}}, {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}}));
    // Vertex 0 is 1/1 in mesh a but 4/1 in mesh b, whose positions are entries 4, 1 and 5. Corner
    // text kept from mesh a would show up here as wrong position numbers.
    EXPECT_EQ(exportObj(model),
              "v 0 0 0\n"
              "v 1 0 0\n"
              "v 0 1 0\n"
              "v 1 1 0\n"
              "v 2 2 0\n"
              "\n"
              "vt 0 0\n"
              "vt 0.1 0.1\n"
              "vt 0.2 0.2\n"
              "vt 0.3 0.3\n"
              "\n\n"
              "o a\n\n"
              "f 1/1 2/2 3/3\n"
              "f 2/2 4/4 3/3\n"
              "\n\n"
              "o b\n\n"
              "f 4/1 1/2 5/3\n"
              "f 5/3 1/2 4/1\n"
              "f 1/2 5/3 4/1\n");
}

TEST(ObjExport, ImportAfterExportGivesTheSameModel)
{
    KXM built;
    built.addMesh(makeMesh("body", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}));
    built.addMesh(makeTriangle("turret", 0.5f, 0.25f, 2.0f));
    KXM reread;
    ASSERT_TRUE(importObjText(reread, exportObj(built)).ok);
    EXPECT_EQ(describeDifference(built, reread), "");

    // These files are not laid out as the writer would do it, so their text cannot be compared
    // with the export. Instead the reread model must equal the first, and exporting it again must
    // give the same bytes.
    for (const char* fixture : {"objects-materials-normals.obj", "groups-crlf-colours.obj", "relative-indices.obj"}) {
        SCOPED_TRACE(fixture);
        KXM first;
        ASSERT_TRUE(importObjFixture(first, fixture).ok);
        const std::string written = exportObj(first);
        KXM second;
        ASSERT_TRUE(importObjText(second, written).ok);
        EXPECT_EQ(describeDifference(first, second), "");
        EXPECT_EQ(exportObj(second), written);
    }
}

TEST(ObjExport, DispatchSavesAndLoadsObjFiles)
{
    TempDir dir;
    KXM model;
    model.addMesh(makeTriangle("body"));
    model.addMesh(makeTriangle("wheel", 3.0f));
    // The upper-case suffix must still select the OBJ writer and reader.
    const std::string path = dir.file("TANK.OBJ");
    const SaveResult saved = saveModelFile(QString::fromStdString(path), model);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(readFile(path), exportObj(model));

    KXM loaded;
    std::string messages;
    ASSERT_TRUE(loadWithMessages(QString::fromStdString(path), loaded, messages)) << messages;
    EXPECT_EQ(describeDifference(model, loaded), "");
}

// What would not read back as written is refused before anything reaches the disk.
TEST(ObjExport, SaveRefusesWhatWouldNotReadBack)
{
    struct Case {
        const char* name;
        std::string meshName;
        std::string texture;
        float y;
        std::string error;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Each case has one fault. The break in the texture name would end its comment line and turn
    // the rest into a position record, v 9 9 9. The messages count meshes from 1.
    const Case cases[] = {
        {"mesh name with a blank", "left wheel", "", 1.0f, "mesh 1 [left wheel] has a name that is not a valid name"},
        {"texture name with a line break", "body", "page.png\nv 9 9 9", 1.0f, "the diffuse texture name holds a line break"},
        {"position that is not finite", "body", "", inf, "mesh 1 [body] has a position that is not a finite number"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenamableMesh mesh(makeMesh("", {{0, 0, 0}, {1, 0, 0}, {0, c.y, 0}}, {{0, 1, 2}}));
        mesh.forceName(c.meshName);
        KXM model;
        model.addMesh(mesh);
        if (!c.texture.empty())
            model.setTexture(TexDiffuse, c.texture);
        // The cases share one path, so a file left behind by one would fail the later ones too.
        const std::string path = dir.file("refused.obj");
        const SaveResult saved = saveModelFile(QString::fromStdString(path), model);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error.toStdString(), c.error);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}
