// The renderable model without OpenGL: mesh-list announcements, the scale preview, texture
// bookkeeping against a recording texture manager, and exports during a preview.

#include "animationframes.h"
#include "qkxm.h"

#include "igltexturemanager.h"
#include "modelbuilders.h"
#include "streamcapture.h"
#include "tempdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>

#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One emission of meshCountChanged, kept by value so that a test can look at it after the model
// has changed or gone.
struct Announcement {
    int count;
    QStringList names;
};

// Records every meshCountChanged of a model while the log lives (the model's destructor
// announces too).
class AnnouncementLog {
public:
    // The connection is made in the constructor, so changes made to the model before the log
    // exists are not in entries. A test that only cares about one step therefore creates its log
    // just before that step.
    explicit AnnouncementLog(QKXM& model)
    {
        QObject::connect(&model, &QKXM::meshCountChanged, &m_context,
                         [this](int count, const QStringList& names) { entries.push_back({count, names}); });
    }
    std::vector<Announcement> entries;

private:
    // The context object of the connection: when it is destroyed Qt drops the connection, so the
    // lambda is not called with a dangling this. Being declared after entries, it is destroyed
    // first, while the vector still exists.
    QObject m_context;
};

// Hands out ids 1, 2, ... per file name and counts every create and release.
class RecordingTextureManager : public IGLTextureManager {
public:
    // The request is recorded before anything else, so even one for an empty name shows up in
    // created. An empty name gets a default GLTexture and uses up no id; a name asked for again
    // gets the id it had the first time.
    GLTexture createTexture(const QString& fileName) override
    {
        created.push_back(fileName);
        if (fileName.isEmpty())
            return {};
        // Entries are not taken out of ids on a release, so size() + 1 is a fresh number for each
        // new name: after two names the third gets 3, even if the first was given back in between.
        if (!ids.contains(fileName))
            ids.insert(fileName, static_cast<std::uint32_t>(ids.size() + 1));
        return {ids.value(fileName), 8, 8};
    }
    // A release is only noted here. The name keeps its id, which lets the tests name the expected
    // ids in advance.
    void deleteTexture(std::uint32_t textureId) override { released.push_back(textureId); }
    // A name that was not created looks up as 0, so such a release would appear as a 0 in released
    // and fail the comparisons.
    void deleteTexture(const QString& fileName) override { released.push_back(ids.value(fileName)); }
    void deleteAllTextures() override {}
    QString getTextureFileName(std::uint32_t textureId) const override { return ids.key(textureId); }

    QMap<QString, std::uint32_t> ids;
    QStringList created;
    // Ids in the order of release; the tests compare the whole list, so a double or superfluous
    // release fails them as well as a missing one.
    std::vector<std::uint32_t> released;
};

// Returns a copy, which stays as a baseline while the model is changed afterwards.
std::vector<Vertex<float>> positionsOf(const QKXM& model, int mesh)
{
    return model.getMesh(mesh).getVertices();
}

// Takes the positions by value and so leaves the caller's baseline alone. The factors used by the
// tests are small whole numbers, which keeps the float products exact enough to compare with
// EXPECT_EQ.
std::vector<Vertex<float>> scaled(std::vector<Vertex<float>> positions, Vertex<float> by)
{
    for (Vertex<float>& p : positions)
        p = {p.x * by.x, p.y * by.y, p.z * by.z};
    return positions;
}

// Two meshes so that a per-mesh selector is visible, and a diffuse name, which PIE needs.
void fillTwoMeshes(QKXM& model)
{
    // The meshes are gathered in a plain container and assigned in one go, so whatever the model
    // held before is replaced. The first corner of the second mesh, (-4, 5, -6), is the one looked
    // for in the exported OBJ text further down.
    KXM source;
    source.setTexture(TexDiffuse, "page-7.png");
    source.addMesh(makeTriangle("first", 1.0f, 2.0f, 3.0f));
    source.addMesh(makeTriangle("second", -4.0f, 5.0f, -6.0f));
    model = source;
}

// Active mesh -1 stands for all meshes and shader type 0 for the fixed pipeline, so a new model
// has neither a selected mesh nor a program to depend on.
TEST(QkxmTest, StartsWithTheDefaultPreviewAndTeamColour)
{
    QKXM model;
    EXPECT_EQ(model.meshCount(), 0);
    EXPECT_EQ(model.getActiveMesh(), -1);
    EXPECT_FALSE(model.isTransformPending());
    EXPECT_EQ(model.previewFactors(), (Vertex<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(model.getTeamColour(), QColor(0, 96, 0, 255));
    EXPECT_EQ(model.getActiveShader(), 0);
    EXPECT_FALSE(model.hasTextureManager());
}

TEST(QkxmTest, EveryChangeOfTheMeshListIsAnnouncedWithCountAndNames)
{
    QKXM model;
    AnnouncementLog log(model);

    model.clear();
    KXM source;
    source.addMesh(makeTriangle("hull"));
    source.addMesh(makeTriangle("turret"));
    model = source;
    model.addMesh(makeTriangle("gun.1"));
    model.removeMesh(0);

    // One announcement from clear(), two from the assignment and one each from addMesh() and
    // removeMesh() make 5. This is an assert because the indexing below would run past the end of
    // a shorter vector.
    ASSERT_EQ(log.entries.size(), 5u);
    // clear() of an empty model still tells listeners; assignment clears before copying.
    EXPECT_EQ(log.entries[0].count, 0);
    EXPECT_THAT(log.entries[0].names, IsEmpty());
    EXPECT_EQ(log.entries[1].count, 0);
    // Both assigned meshes arrive in a single announcement; listeners do not see a list with only
    // the first of them.
    EXPECT_EQ(log.entries[2].count, 2);
    EXPECT_THAT(log.entries[2].names, ElementsAre("hull", "turret"));
    EXPECT_EQ(log.entries[3].count, 3);
    EXPECT_THAT(log.entries[3].names, ElementsAre("hull", "turret", "gun.1"));
    // Removing mesh 0 moves the others down by one, so "turret" is now mesh 0.
    EXPECT_EQ(log.entries[4].count, 2);
    EXPECT_THAT(log.entries[4].names, ElementsAre("turret", "gun.1"));
}

TEST(QkxmTest, AssignmentCopiesMeshesTexturesAndMaterials)
{
    QKXM model;
    model.addMesh(makeTriangle("old"));
    // Leaves a preview pending, so that the assignment has something to reset; without it the last
    // two checks would hold for a model that had never been scaled.
    model.setScaleXYZ(3.0f);

    KXM source;
    source.addMesh(makeTriangle("new", 1.0f));
    source.setTexture(TexDiffuse, "page-1.png");
    model = source;

    // describeDifference gives an empty text for equal containers, and otherwise a text that the
    // failure message prints.
    EXPECT_EQ(describeDifference(source, model.model()), "");
    EXPECT_FALSE(model.isTransformPending());
    EXPECT_EQ(model.previewFactors(), (Vertex<float>{1.0f, 1.0f, 1.0f}));
}

// Assignment clears the model before it copies, so a source that is the model's own container
// would be empty by the time it is read if that case were not told apart.
TEST(QkxmTest, AssigningItsOwnContainerKeepsTheModel)
{
    QKXM model;
    fillTwoMeshes(model);
    // A separate copy, because comparing the model's container with itself would find no
    // difference even if both had been emptied.
    const KXM before = model.model();
    model = model.model();
    EXPECT_EQ(describeDifference(before, model.model()), "");
}

TEST(QkxmTest, DestructionAnnouncesAnEmptyModel)
{
    // Declared outside the inner block, as the lambda writes to it while the model is being
    // destroyed.
    std::vector<Announcement> entries;
    {
        QKXM model;
        model.addMesh(makeTriangle("hull"));
        // An AnnouncementLog would not do here: it is built from the model, so it would be
        // destroyed before the model and miss the last announcement. Connecting after addMesh()
        // leaves the destructor's announcement as the only entry.
        QObject::connect(&model, &QKXM::meshCountChanged,
                         [&entries](int count, const QStringList& names) { entries.push_back({count, names}); });
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].count, 0);
    EXPECT_THAT(entries[0].names, IsEmpty());
}

TEST(QkxmTest, ApplyTransformationsMultipliesTheUniformAndAxisFactors)
{
    QKXM model;
    fillTwoMeshes(model);
    const auto first = positionsOf(model, 0);
    const auto second = positionsOf(model, 1);

    model.setScaleXYZ(2.0f);
    // The factors combine per axis: x gets 2 * 3 = 6, while y and z keep their axis factor of 1
    // and get 2.
    model.setScaleX(3.0f);
    EXPECT_TRUE(model.isTransformPending());
    EXPECT_EQ(model.previewFactors(), (Vertex<float>{6.0f, 2.0f, 2.0f}));
    // The preview is only drawn: the vertex data waits for applyTransformations().
    EXPECT_EQ(positionsOf(model, 0), first);

    // Writes the factors into the vertices and resets them in the same call. If they stayed, the
    // drawing would be scaled a second time on top of the scaled vertices.
    model.applyTransformations();
    EXPECT_EQ(positionsOf(model, 0), scaled(first, {6.0f, 2.0f, 2.0f}));
    EXPECT_EQ(positionsOf(model, 1), scaled(second, {6.0f, 2.0f, 2.0f}));
    EXPECT_FALSE(model.isTransformPending());
    EXPECT_EQ(model.previewFactors(), (Vertex<float>{1.0f, 1.0f, 1.0f}));

    // Reset factors: applying again changes nothing.
    model.applyTransformations();
    EXPECT_EQ(positionsOf(model, 0), scaled(first, {6.0f, 2.0f, 2.0f}));
}

TEST(QkxmTest, ThePreviewActsOnTheActiveMeshOnly)
{
    // -1 scales both meshes, 0 and 1 just the one named. With two meshes 2 is the first index past
    // the end and 7 is well beyond it; both scale nothing, and neither falls back to all meshes.
    struct Case {
        int activeMesh;
        bool firstScaled;
        bool secondScaled;
    };
    for (const Case& c : {Case{-1, true, true}, Case{0, true, false}, Case{1, false, true}, Case{2, false, false},
                          Case{7, false, false}}) {
        SCOPED_TRACE("activeMesh " + std::to_string(c.activeMesh));
        // A fresh model for each case, since applyTransformations() changes the vertices for good.
        QKXM model;
        fillTwoMeshes(model);
        const auto first = positionsOf(model, 0);
        const auto second = positionsOf(model, 1);
        model.setActiveMesh(c.activeMesh);
        model.setScaleY(4.0f);
        model.applyTransformations();
        const Vertex<float> factors{1.0f, 4.0f, 1.0f};
        EXPECT_EQ(positionsOf(model, 0), c.firstScaled ? scaled(first, factors) : first);
        EXPECT_EQ(positionsOf(model, 1), c.secondScaled ? scaled(second, factors) : second);
    }
}

TEST(QkxmTest, MirrorActsAtOnceOnTheActiveMeshAndKeepsThePreview)
{
    QKXM model;
    fillTwoMeshes(model);
    const auto first = positionsOf(model, 0);
    const auto second = positionsOf(model, 1);
    // Pending on z while the mirror acts on x, so a mirror that also applied the preview would
    // show up as a doubled z.
    model.setScaleZ(2.0f);
    model.setActiveMesh(1);

    // Axis number 3 flips the sign of x here: the second mesh's corner (-4, 5, -6) becomes (4, 5,
    // -6), its z still without the pending factor of 2.
    model.slotMirrorAxis(3);

    EXPECT_EQ(positionsOf(model, 0), first);
    EXPECT_EQ(positionsOf(model, 1), scaled(second, {-1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(model.isTransformPending());
    EXPECT_EQ(model.previewFactors(), (Vertex<float>{1.0f, 1.0f, 2.0f}));

    // Without an argument the active mesh goes back to -1, all meshes.
    model.setActiveMesh();
    EXPECT_EQ(model.getActiveMesh(), -1);
}

TEST(QkxmTest, ClearEndsThePreviewAndGivesTexturesBack)
{
    // Declared before the model and so destroyed after it, because the model holds a pointer to
    // its manager until its own end.
    RecordingTextureManager manager;
    QKXM model;
    model.setTextureManager(&manager);
    // The assignment brings along only the name page-7.png and asks the manager for nothing. The
    // first request is the loadTexture() below, which is why hull.png has id 1 and the release
    // list holds just that id.
    fillTwoMeshes(model);
    model.loadTexture(TexDiffuse, "hull.png");
    model.setActiveMesh(1);
    model.setScaleXYZ(2.0f);

    model.clear();

    EXPECT_EQ(model.meshCount(), 0);
    EXPECT_THAT(manager.released, ElementsAre(1u));
    EXPECT_FALSE(model.hasTexture(TexDiffuse));
    EXPECT_FALSE(model.isTransformPending());
    EXPECT_EQ(model.getActiveMesh(), -1);
    EXPECT_EQ(model.previewFactors(), (Vertex<float>{1.0f, 1.0f, 1.0f}));
}

TEST(QkxmTest, TexturesComeFromTheManagerAndGoBackToIt)
{
    QKXM model;
    // Detached: the slot gets an entry with id 0.
    model.loadTexture(TexDiffuse, "hull.png");
    EXPECT_FALSE(model.hasTexture(TexDiffuse));

    RecordingTextureManager manager;
    model.setTextureManager(&manager);
    // The manager hands out 1 for hull.png here and 2 for the mask on the next line; these are the
    // ids expected in the release lists below.
    model.loadTexture(TexDiffuse, "hull.png");
    model.loadTexture(TexTCMask, "hull-tcmask.png");
    EXPECT_TRUE(model.hasTexture(TexDiffuse));
    EXPECT_TRUE(model.hasTexture(TexTCMask));
    EXPECT_FALSE(model.hasTexture(TexNormalMap));

    // Loading over a slot releases what it held; the id 0 of the detached load is no hold
    // and must not reach the manager, which may have a broken image under id 0.
    model.loadTexture(TexDiffuse, "other.png");
    EXPECT_THAT(manager.released, ElementsAre(1u));

    // The mask's id 2 goes back. The specular slot on the next line was not filled, so unloading
    // it must not add a release.
    model.unloadTexture(TexTCMask);
    model.unloadTexture(TexSpecularMap);
    EXPECT_THAT(manager.released, ElementsAre(1u, 2u));
    EXPECT_FALSE(model.hasTexture(TexTCMask));

    // Gives back id 3, that of other.png. The second call finds the slots empty and releases
    // nothing, so unloading twice is harmless.
    model.unloadTextures();
    model.unloadTextures();
    EXPECT_THAT(manager.released, ElementsAre(1u, 2u, 3u));
    EXPECT_FALSE(model.hasTexture(TexDiffuse));
}

TEST(QkxmTest, ChangingTheManagerMovesEveryTexture)
{
    RecordingTextureManager oldManager;
    QKXM model;
    model.setTextureManager(&oldManager);
    // The old manager's ids are 1 for hull.png, 2 for the normal map and 3 for the mask. The mask
    // is unloaded before the change, hence 3 comes first in the release list, followed by 1 and 2.
    model.loadTexture(TexDiffuse, "hull.png");
    model.loadTexture(TexNormalMap, "hull-normal.png");
    model.loadTexture(TexTCMask, "hull-tcmask.png");
    model.unloadTexture(TexTCMask);

    RecordingTextureManager newManager;
    // Takes id 1 in the new manager, so the model's textures get 2 and 3 there. Without this both
    // managers would use the same numbers, and a model that kept the old ids would go unnoticed.
    newManager.createTexture("already-here.png");
    // Forgets the request just made, so that created lists only what the model asks for; the id
    // stays taken.
    newManager.created.clear();
    model.setTextureManager(&newManager);

    EXPECT_THAT(oldManager.released, ElementsAre(3u, 1u, 2u));
    // Asked by file name, slot by slot in ascending order; the empty slot is not asked for.
    EXPECT_THAT(newManager.created, ElementsAre("hull.png", "hull-normal.png"));
    EXPECT_TRUE(model.hasTexture(TexDiffuse));
    EXPECT_TRUE(model.hasTexture(TexNormalMap));
    EXPECT_FALSE(model.hasTexture(TexTCMask));
    EXPECT_EQ(model.getTextureManager(), &newManager);

    // Detaching returns the textures to the manager they came from, ids 2 and 3. It also has to
    // happen before the test ends, since newManager is declared after the model and is destroyed
    // before it.
    model.setTextureManager(nullptr);
    EXPECT_THAT(newManager.released, ElementsAre(2u, 3u));
    for (const kxm_texture_type_t slot : {TexDiffuse, TexTCMask, TexNormalMap, TexSpecularMap})
        EXPECT_FALSE(model.hasTexture(slot));
    // The old manager's list is unchanged since the switch: no later release reaches it.
    EXPECT_THAT(oldManager.released, ElementsAre(3u, 1u, 2u));
}

TEST(QkxmTest, TextureNamesListOnlyTheSlotsWithAName)
{
    QKXM model;
    model.setTexture(TexDiffuse, "hull.png");
    model.setTexture(TexTCMask, "");
    model.setTexture(TexSpecularMap, "hull_spec.png");
    // Starts with an entry for a slot the model has no name for, so the call has to empty the map
    // before filling it. The mask's slot was set to an empty name and has to be left out as well.
    QMap<kxm_texture_type_t, QString> names;
    names.insert(TexNormalMap, "stale.png");

    model.getTextureNames(names);

    QMap<kxm_texture_type_t, QString> expected;
    expected.insert(TexDiffuse, "hull.png");
    expected.insert(TexSpecularMap, "hull_spec.png");
    EXPECT_EQ(names, expected);
}

TEST(QkxmTest, ShaderTypeNames)
{
    // The known types are 0 to 2; 3 and -1 lie just outside either end.
    const std::map<int, QString> expected = {{0, "Fixed pipeline"}, {1, "PIE3 shader"}, {2, "PIE3 shader (external)"},
                                             {3, "Unknown!"},       {-1, "Unknown!"}};
    for (const auto& [type, name] : expected)
        EXPECT_EQ(QKXM::shaderTypeName(type), name) << "type " << type;
}

TEST(QkxmTest, WithoutAShaderManagerNoProgramIsUsed)
{
    QKXM model;
    EXPECT_FALSE(model.initShader(1));
    EXPECT_FALSE(model.bindShader(1));
    // A refused type is not remembered: the active shader is still 0 at the end.
    EXPECT_FALSE(model.setActiveShader(1));
    model.useFixedPipeline();
    EXPECT_EQ(model.getActiveShader(), 0);
}

// The conversion result is compared as the text it writes, which covers whatever the PIE file
// would contain.
std::string pieText(const Pie3Model& pie)
{
    std::ostringstream out;
    pie.write(out);
    return out.str();
}

// The suffix chooses the format: saveModelFile gets just the path, and for saveAs it is turned
// into a type with modelFileType().
const char* const kSaveSuffixes[] = {"kxm", "obj", "pie", "3ds"};

// The files that saveAs writes for the model, next to those saveModelFile writes for expected;
// twice, as a preview applied to the model itself would show up doubled the second time.
void expectSavesAs(const QKXM& model, const KXM& expected)
{
    // The expected files have the same names in a folder of their own: an OBJ file names its
    // material file.
    TempDir dir;
    TempDir expectedDir;
    for (const char* suffix : kSaveSuffixes) {
        const QString expectedPath = QString::fromStdString(expectedDir.file(std::string("model.") + suffix));
        const SaveResult saved = saveModelFile(expectedPath, expected);
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after the call still run.
        ASSERT_TRUE(saved.ok) << suffix << ": " << saved.error.toStdString();
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string(suffix) + " save " + std::to_string(round));
            const std::string path = dir.file(std::string("model.") + suffix);
            const SaveResult result = model.saveAs(QString::fromStdString(path), modelFileType(QString::fromStdString(path)));
            ASSERT_TRUE(result.ok) << result.error.toStdString();
            EXPECT_EQ(readFile(path), readFile(expectedPath.toStdString()));
        }
    }
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("PIE 3 conversion " + std::to_string(round));
        // toPie3Model() is a way out of the model that does not go through saveAs, so it has to
        // take the preview into account too.
        EXPECT_EQ(pieText(model.toPie3Model()), pieText(expected.toPie3Model()));
    }
}

TEST(QkxmTest, ExportsDuringAPreviewWriteTheScaledCopyOnce)
{
    QKXM model;
    fillTwoMeshes(model);
    const KXM stored = model.model();
    model.setActiveMesh(1);
    model.setScaleXYZ(2.0f);

    KXM expected = stored;
    // The same scaling done by hand on a plain container: the last argument limits it to mesh 1,
    // as the active mesh does for the preview.
    expected.scale(2.0f, 2.0f, 2.0f, 1);
    KXM previewed = stored;
    model.applyPendingTransformTo(previewed);
    EXPECT_EQ(describeDifference(expected, previewed), "");

    expectSavesAs(model, expected);
    // Mesh 1's first corner (-4, 5, -6), doubled.
    TempDir dir;
    ASSERT_TRUE(model.saveAs(QString::fromStdString(dir.file("model.obj")), ModelFileType::Obj).ok);
    EXPECT_THAT(readFile(dir.file("model.obj")), ::testing::HasSubstr("v -8 10 -12\n"));

    // Exporting works on a scaled copy. The stored vertices and the factors are as before, so the
    // user's preview goes on after a save.
    EXPECT_EQ(describeDifference(stored, model.model()), "");
    EXPECT_TRUE(model.isTransformPending());
    EXPECT_EQ(model.previewFactors(), (Vertex<float>{2.0f, 2.0f, 2.0f}));
}

TEST(QkxmTest, ExportsWithoutAPreviewWriteTheModelItself)
{
    QKXM model;
    fillTwoMeshes(model);
    model.setScaleX(5.0f);
    // Turns the preview into vertex data and resets the factors, so nothing is pending and the
    // exports below have to equal the stored model.
    model.applyTransformations();

    KXM untouched = model.model();
    // With nothing pending this leaves the copy as it is; scaling it again would multiply x by 5
    // once more.
    model.applyPendingTransformTo(untouched);
    EXPECT_EQ(describeDifference(model.model(), untouched), "");

    expectSavesAs(model, untouched);
}

TEST(QkxmTest, ImportsAnnounceTheMeshesOrClear)
{
    TempDir dir;
    KXM twoMeshes;
    twoMeshes.addMesh(makeTriangle("hull"));
    twoMeshes.addMesh(makeTriangle("turret", 2.0f));
    std::ofstream threeDs(dir.file("two.3ds"), std::ios::binary);
    ASSERT_TRUE(twoMeshes.exportTo3DS(threeDs));
    // Closing flushes the stream; the import opens the file by its path and could otherwise find
    // it incomplete.
    threeDs.close();

    // For each format one import that succeeds, giving the meshes "hull" and "turret", and one
    // that fails. The bad OBJ has a face using vertices 2 and 3 when only one vertex is defined;
    // the bad 3DS file is two bytes long, too short for a chunk header.
    struct Importer {
        const char* name;
        std::function<bool(QKXM&)> good;
        std::function<bool(QKXM&)> bad;
    };
    const std::vector<Importer> importers = {
        {"OBJ",
         [](QKXM& m) {
             std::istringstream in("v 0 0 0\nv 1 0 0\nv 0 1 0\no hull\nf 1 2 3\no turret\nf 3 2 1\n");
             return m.importFromOBJ(in);
         },
         [](QKXM& m) {
             std::istringstream in("v 0 0 0\nf 1 2 3\n");
             return m.importFromOBJ(in);
         }},
        {"3DS", [&dir](QKXM& m) { return m.importFrom3ds(dir.file("two.3ds")); },
         [&dir](QKXM& m) { return m.importFrom3ds(dir.write("broken.3ds", "MM")); }},
    };
    for (const Importer& importer : importers) {
        SCOPED_TRACE(importer.name);
        QKXM model;
        model.addMesh(makeTriangle("old"));
        // Attached after the old mesh was added, so it records the imports alone.
        AnnouncementLog log(model);

        EXPECT_TRUE(importer.good(model));
        // One announcement for the whole import: replacing the old mesh is not announced
        // separately as an empty list.
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].count, 2);
        EXPECT_THAT(log.entries[0].names, ElementsAre("hull", "turret"));

        // Catches the importer's message, which the test requires, and keeps it out of the test
        // output.
        StreamCapture errors(std::cerr);
        EXPECT_FALSE(importer.bad(model));
        EXPECT_FALSE(errors.text().empty());
        // The failed import also removes the two meshes of the good one before it; a failure does
        // not bring back the earlier model.
        EXPECT_EQ(model.meshCount(), 0);
        ASSERT_EQ(log.entries.size(), 2u);
        EXPECT_EQ(log.entries[1].count, 0);
    }
}

TEST(QkxmTest, SaveAsReportsAFailedSave)
{
    QKXM model;
    fillTwoMeshes(model);
    TempDir dir;
    // The folder "missing" is not created, so the file cannot be opened. The failure comes back in
    // the result, with a text to show.
    const SaveResult result = model.saveAs(QString::fromStdString(dir.file("missing/model.kxm")), ModelFileType::Kxm);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
}

} // namespace

TEST(QkxmTest, DrawnBoundsAreInViewerUnitsWithThePreview)
{
    QKXM model;
    Vertex<float> min{};
    Vertex<float> max{};
    // A model without meshes has no box, which the return value tells; the callers must not use
    // min and max then.
    EXPECT_FALSE(model.drawnBounds(min, max));

    model.addMesh(makeTriangle("a", -128.0f, 0.0f, 0.0f));
    model.addMesh(makeTriangle("b", 256.0f, 64.0f, 32.0f));
    ASSERT_TRUE(model.drawnBounds(min, max));
    // The triangles reach one unit along x and y from their first corner. Mesh a covers x from
    // -128 to -127 and mesh b from 256 to 257, and dividing by 128 gives -1 and 257/128 as the
    // ends of the common box.
    EXPECT_EQ(min, (Vertex<float>{-1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(max, (Vertex<float>{257.0f / 128.0f, 65.0f / 128.0f, 0.25f}));

    // Only mesh 1 is previewed, doubled; a negative factor turns its box inside out.
    model.setActiveMesh(1);
    model.setScaleX(-2.0f);
    ASSERT_TRUE(model.drawnBounds(min, max));
    // Mesh b's x range 256 to 257 becomes -512 to -514, so its former upper end is now the lowest
    // x of all. Mesh a is not scaled, and its -127 is the new upper end. Sorting the ends after
    // scaling is what makes this come out right.
    EXPECT_EQ(min, (Vertex<float>{-514.0f / 128.0f, 0.0f, 0.0f}));
    EXPECT_EQ(max, (Vertex<float>{-127.0f / 128.0f, 65.0f / 128.0f, 0.25f}));
}

TEST(QkxmTest, ConnectorMarkersCarryTheirIndexAndTheMeshNumberWhenNeeded)
{
    QKXM model;
    Mesh first = makeTriangle("a");
    first.addConnector({128, 0, -256});
    first.addConnector({0, 64, 0});
    model.addMesh(first);
    QVector<IGLMarkedRenderable::Marker> markers = model.markers();
    ASSERT_EQ(markers.size(), 2);
    // With a single mesh the connector's index, counted from 0, is enough as a label.
    EXPECT_EQ(markers[0].label, QStringLiteral("0"));
    EXPECT_EQ(markers[1].label, QStringLiteral("1"));
    EXPECT_EQ(markers[0].x, 1.0f);
    EXPECT_EQ(markers[0].z, -2.0f);
    EXPECT_EQ(markers[1].y, 0.5f);

    // A mesh without connectors gets no marker but still counts in the numbering, so the next mesh
    // is number 3. Mesh numbers in labels start at 1, connector indices at 0.
    model.addMesh(makeTriangle("no connectors"));
    Mesh third = makeTriangle("c");
    third.addConnector({0, 0, 128});
    model.addMesh(third);
    // The preview moves the markers with the meshes it scales.
    model.setScaleXYZ(2.0f);
    markers = model.markers();
    ASSERT_EQ(markers.size(), 3);
    EXPECT_EQ(markers[0].label, QStringLiteral("1:0"));
    EXPECT_EQ(markers[1].label, QStringLiteral("1:1"));
    EXPECT_EQ(markers[2].label, QStringLiteral("3:0"));
    // 128 / 128 = 1 in the viewer's units, times the preview factor of 2.
    EXPECT_EQ(markers[2].z, 2.0f);
}

TEST(QkxmTest, ConnectorsAtOnePointShareOneMarkerThatNamesThemAll)
{
    QKXM model;
    Mesh mesh = makeTriangle("a");
    for (const KXMConnector& connector : {KXMConnector(0, 64, 0), KXMConnector(128, 0, 0), KXMConnector(0, 64, 0.5f),
                                          KXMConnector(0, 64, 0), KXMConnector(128, 0, 0)})
        mesh.addConnector(connector);
    model.addMesh(mesh);
    QVector<IGLMarkedRenderable::Marker> markers = model.markers();
    // Connectors 0 and 3 are at one point, 1 and 4 at another. Connector 2 differs from the first
    // only by 0.5 in z and keeps a marker of its own. The markers come in the order in which their
    // points first occur.
    ASSERT_EQ(markers.size(), 3);
    EXPECT_EQ(markers[0].label, QStringLiteral("0, 3"));
    EXPECT_EQ(markers[1].label, QStringLiteral("1, 4"));
    EXPECT_EQ(markers[2].label, QStringLiteral("2"));

    // Across meshes too, with the meshes' numbers.
    Mesh second = makeTriangle("b");
    second.addConnector(KXMConnector(128, 0, 0));
    model.addMesh(second);
    markers = model.markers();
    // The new connector joins the marker already at (128, 0, 0), so there are still three; with a
    // second mesh the labels now carry mesh numbers.
    ASSERT_EQ(markers.size(), 3);
    EXPECT_EQ(markers[1].label, QStringLiteral("1:1, 1:4, 2:0"));
}

TEST(QkxmTest, TextureSetsTakeTurnsOverTicksAndRewindToTheFirst)
{
    QKXM model;
    model.addMesh(makeTriangle("still"));
    EXPECT_FALSE(model.isAnimated());

    Mesh animated = makeTriangle("animated");
    // Adds two copies of the first texture set, making three: the pictures would look alike, so
    // the test goes by the index of the set drawn.
    for (int frame = 1; frame < 3; ++frame)
        animated.addTextureArray(animated.getTextureArrays().front());
    model.addMesh(animated);
    EXPECT_TRUE(model.isAnimated());

    // Ticks until frame k's time has come, then one look at what is drawn; a tick is
    // shorter than a frame, so no frame is skipped.
    const int period = textureFramePeriodMs(animated);
    // The loop below may run past a frame's start by less than one tick. As long as a tick is
    // shorter than a frame, it still stops inside frame k.
    ASSERT_GT(period, IAnimatable::kAnimationTickMs);
    std::vector<int> shown;
    int elapsedMs = 0;
    for (int k = 0; k < 4; ++k) {
        while (elapsedMs < k * period) {
            model.animate();
            elapsedMs += IAnimatable::kAnimationTickMs;
        }
        // The looks at 0, 1, 2 and 3 periods show sets 0, 1, 2 and, after the wrap, 0 again. The
        // mesh with a single set stays at 0 throughout.
        shown.push_back(model.drawnTextureSet(1));
        EXPECT_EQ(model.drawnTextureSet(0), 0);
    }
    EXPECT_THAT(shown, ElementsAre(0, 1, 2, 0));

    model.rewind();
    EXPECT_EQ(model.drawnTextureSet(1), 0);
    model.removeMesh(1);
    EXPECT_FALSE(model.isAnimated());
}

TEST(QkxmTest, ConnectorsMoveWithTheirLevelAndGoWhenItIsNotDrawn)
{
    QKXM model;
    Mesh arm = makeTriangle("arm");
    arm.addConnector({128, 0, 0});
    // One model unit up (the keyframe's third number is the height), then hidden.
    arm.gameData().animation = AnimationObject{100.0f, 0.0f, {{0, 0, 0, 128000, 0, 0, 0, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, -1, -1, -1}}};
    model.addMesh(arm);

    QVector<IGLMarkedRenderable::Marker> markers = model.markers();
    ASSERT_EQ(markers.size(), 1);
    EXPECT_FLOAT_EQ(markers[0].x, 1.0f);
    EXPECT_FLOAT_EQ(markers[0].y, 1.0f);
    EXPECT_FLOAT_EQ(markers[0].z, 0.0f);

    // Each keyframe lasts 100 ms. At 100 the second one, with its scale factors of -1, hides the
    // level and its marker; at 200 both have had their turn and the first is drawn again.
    model.drawing().setElapsedMs(100);
    EXPECT_TRUE(model.markers().isEmpty());
    model.drawing().setElapsedMs(200);
    EXPECT_EQ(model.markers().size(), 1);
    // Still at 200 ms, where the animation does draw the level: hiding it by hand is enough to
    // take the marker away.
    model.drawing().setLevelShown(0, false);
    EXPECT_TRUE(model.markers().isEmpty());
}

// The triangle under the mouse: the nearest drawn one along the ray, where the level is drawn
// (its preview included), and none once its level is hidden.
TEST(QkxmTest, TheRayFindsTheNearestDrawnTriangle)
{
    QKXM model;
    // Two squares facing the viewer at z = 0 and z = 64 (in front), each of two triangles.
    for (const float z : {0.0f, 64.0f})
        model.addMesh(makeMesh("square", {{0, 0, z}, {128, 0, z}, {128, 128, z}, {0, 128, z}}, {{0, 1, 2}, {0, 2, 3}}));
    const ModelDrawing& drawing = model.drawing();
    const Vertex<float> towardsMinusZ{0.0f, 0.0f, -1.0f};
    // In the viewer's units: a model unit is 1/128.
    const auto hit = [&](float x, float y) { return drawing.triangleAt({x, y, 5.0f}, towardsMinusZ); };

    // Both squares cover 0 to 1 in x and y and are split along the diagonal from (0, 0) to (1, 1).
    // A point with x greater than y falls in triangle 0, the other in triangle 1. From z = 5
    // downwards mesh 1, at z = 0.5, is met before mesh 0.
    EXPECT_EQ(hit(0.75f, 0.25f), (ModelDrawing::MeshTriangle{1, 0}));
    EXPECT_EQ(hit(0.25f, 0.75f), (ModelDrawing::MeshTriangle{1, 1}));
    // Beside both squares; a default MeshTriangle stands for no hit.
    EXPECT_EQ(hit(1.5f, 0.5f), ModelDrawing::MeshTriangle{});
    // Looking away from the squares finds nothing behind the eye.
    EXPECT_EQ(drawing.triangleAt({0.5f, 0.25f, 5.0f}, {0.0f, 0.0f, 1.0f}), ModelDrawing::MeshTriangle{});

    // With the nearer square hidden the same ray goes on to mesh 0 behind it.
    model.drawing().setLevelShown(1, false);
    EXPECT_EQ(hit(0.75f, 0.25f), (ModelDrawing::MeshTriangle{0, 0}));
    model.setActiveMesh(0);
    // Mesh 0 is drawn twice as wide and now reaches x = 2. The ray at 1.5, which passed beside the
    // squares before, meets it where the unscaled x is 0.75, in triangle 0.
    model.setScaleX(2.0f);
    EXPECT_EQ(hit(1.5f, 0.25f), (ModelDrawing::MeshTriangle{0, 0}));
}

// The selection follows the mesh list as it is announced: a removed mesh takes its triangles
// along, a list put back with the announcements held keeps it, and a new model starts without.
TEST(QkxmTest, TheSelectionKeepsOnlyWhatTheAnnouncedModelHas)
{
    QKXM model;
    fillTwoMeshes(model);
    int changes = 0;
    QObject::connect(&model, &QKXM::selectionChanged, [&changes] { ++changes; });

    model.setSelection({1, {0}});
    // Setting the same selection again is not a change, so the signal is sent once.
    model.setSelection({1, {0}});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(model.drawing().selection(), (TriangleSelection{1, {0}}));

    model.addMesh(makeTriangle("third"));
    EXPECT_EQ(model.selection(), (TriangleSelection{1, {0}}));
    EXPECT_EQ(changes, 1);

    {
        // While the blocker lives the model announces nothing, so the moment without meshes does
        // not cost the selection. The new list again has a mesh 1 with a triangle 0, which the
        // selection still fits.
        const QSignalBlocker blocker(model);
        while (model.meshCount() > 0)
            model.removeMesh(model.meshCount() - 1);
        fillTwoMeshes(model);
    }
    // An index past the last mesh, so both meshes stay; the selection made before the list was
    // replaced must still stand.
    model.removeMesh(model.meshCount());
    EXPECT_EQ(model.selection(), (TriangleSelection{1, {0}}));

    // Now the selected mesh itself goes, and emptying the selection counts as the second change.
    model.removeMesh(1);
    EXPECT_TRUE(model.selection().isEmpty());
    EXPECT_EQ(changes, 2);

    // The other model also has a mesh 0 with a triangle 0, so the selection would still fit by its
    // numbers. It is dropped all the same, since an assignment announces an empty model before the
    // new meshes.
    model.setSelection({0, {0}});
    KXM other;
    other.addMesh(makeTriangle("other"));
    model = other;
    EXPECT_TRUE(model.selection().isEmpty());
}
