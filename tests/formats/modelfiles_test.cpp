/*
 * Checks how a file name and a dialog filter pick a model format, and how models are loaded from
 * and saved to real files in temporary folders. The load tests start from one two-triangle model,
 * or a damaged copy of its KXM text, and look at the model that comes out. The failing saves also
 * look at the disk, because they must leave old contents alone and no extra file behind.
 */
#include "loadmessages.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "streamcapture.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>

#include <sys/resource.h>

namespace {

QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

// Tests that edit the written text rely on this order: the turret is added last, so its triangle
// row is the last one in the KXM text.
KXM smallModel()
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body"));
    model.addMesh(makeTriangle("turret", 0, 0, 2));
    return model;
}

// A model whose KXM text is large, so a small file-size limit cuts the save short.
KXM largeModel()
{
    KXM model;
    Mesh mesh;
    mesh.setName("big");
    Mesh::TextureArray uvs;
    for (int i = 0; i < 3000; ++i) {
        mesh.addVertex({ i * 0.001f, 1.0f, 2.0f });
        uvs.push_back({ 0.5f, 0.5f });
    }
    mesh.addTextureArray(uvs);
    // Steps by three without sharing vertices: the last triangle is 2997, 2998, 2999, which makes
    // 1000 triangles and keeps each index within 16 bits.
    for (int i = 0; i + 2 < 3000; i += 3)
        mesh.addTriangle(
            { static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1), static_cast<std::uint16_t>(i + 2) });
    model.addMesh(mesh);
    return model;
}

// One target name per format the save can write.
const char* const kEveryFormat[] = { "keep.kxm", "keep.pie", "keep.obj", "keep.3ds" };

} // namespace

TEST(ModelFileType, ComesFromTheLastSuffixWithoutCase)
{
    struct Case {
        const char* name;
        std::optional<ModelFileType> bySuffix;
        // Saving goes by the suffix, and without one writes PIE.
        ModelFileType saved;
    };
    // Only what follows the last dot of the file name counts: model.kxm.bak ends in bak and gives
    // no type, and the dot in the folder a.obj says nothing about noext. Where the first lookup
    // gives nullopt, the second gives Pie.
    const Case cases[] = {
        { "model.kxm", ModelFileType::Kxm, ModelFileType::Kxm },
        { "MODEL.KXM", ModelFileType::Kxm, ModelFileType::Kxm },
        { "a/b.c/m.3DS", ModelFileType::ThreeDs, ModelFileType::ThreeDs },
        { "TANK.OBJ", ModelFileType::Obj, ModelFileType::Obj },
        { "tank.body.obj", ModelFileType::Obj, ModelFileType::Obj },
        { "tank.v2.3ds", ModelFileType::ThreeDs, ModelFileType::ThreeDs },
        { "out.v2.KXM", ModelFileType::Kxm, ModelFileType::Kxm },
        { "tank.pie", ModelFileType::Pie, ModelFileType::Pie },
        { "model.kxm.bak", std::nullopt, ModelFileType::Pie },
        { "a.obj/noext", std::nullopt, ModelFileType::Pie },
        { "x.txt", std::nullopt, ModelFileType::Pie },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modelFileTypeBySuffix(QString::fromLatin1(c.name)), c.bySuffix);
        EXPECT_EQ(modelFileType(QString::fromLatin1(c.name)), c.saved);
    }
}

// A save dialog's filter chooses among the formats of the name's suffix (PIE 3 or PIE 2 for
// .pie), never against the suffix typed.
TEST(ModelFileType, TheChosenFilterDecidesOnlyForItsSuffix)
{
    struct Case {
        const char* name;
        const char* filter;
        ModelFileType chosen;
    };
    // The filter changes the outcome only in the first row, from Pie to Pie2. The third row keeps
    // Obj although a PIE 2 filter is chosen.
    const Case cases[] = {
        { "/m/tank.pie", "PIE 2 models (*.pie)", ModelFileType::Pie2 },
        { "/m/tank.PIE", "PIE models (*.pie)", ModelFileType::Pie },
        { "/m/tank.obj", "PIE 2 models (*.pie)", ModelFileType::Obj },
        { "/m/tank.pie", "All files (*)", ModelFileType::Pie },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.filter);
        EXPECT_EQ(chosenSaveType(QString::fromLatin1(c.name), QString::fromLatin1(c.filter)), c.chosen);
    }
}

TEST(LoadModelFile, LoadsKxmByEitherCaseOfSuffix)
{
    TempDir dir;
    const std::string text = writeKxm(smallModel());
    for (const char* name : { "model.kxm", "model.KXM" }) {
        SCOPED_TRACE(name);
        KXM model;
        ASSERT_TRUE(loadModelFile(qpath(dir.write(name, text)), model));
        EXPECT_EQ(describeDifference(smallModel(), model), "");
    }
}

TEST(LoadModelFile, MissingFileFailsSilentlyAndChangesNothing)
{
    TempDir dir;
    // Starts with two meshes rather than none, so a load that cleared the model before finding the
    // file absent would show in the mesh count.
    KXM model = smallModel();
    StreamCapture errors(std::cerr);
    EXPECT_FALSE(loadModelFile(qpath(dir.file("absent.kxm")), model));
    EXPECT_EQ(errors.text(), "");
    EXPECT_EQ(model.meshCount(), 2);
}

TEST(LoadModelFile, RejectsAMeshWhoseIndicesReachPastItsVertices)
{
    TempDir dir;
    std::string text = writeKxm(smallModel());
    // Searching from the end hits the turret's row. Both strings are 7 characters, so only the
    // last index changes, from 2 to 9, in a mesh whose valid indices are 0 to 2.
    text.replace(text.rfind("\t0 1 2\n"), 7, "\t0 1 9\n");
    KXM model;
    std::string messages;
    EXPECT_FALSE(loadWithMessages(qpath(dir.write("bad.kxm", text)), model, messages));
    EXPECT_EQ(messages, "mesh 2 [turret] triangle 0 uses vertex 9 of 3");
    EXPECT_EQ(model.meshCount(), 0);
}

TEST(LoadModelFile, GivesAMeshWithoutTextureSetsOneOfZeros)
{
    TempDir dir;
    std::string text = writeKxm(smallModel());
    const std::size_t sets = text.find("TEXTUREARRAYS 1\n");
    // Cuts from the set count up to the INDEXARRAY that follows it, so the first mesh loses its
    // coordinates along with the count while the second keeps its own.
    text.replace(sets, text.find("INDEXARRAY", sets) - sets, "TEXTUREARRAYS 0\n");
    KXM model;
    ASSERT_TRUE(loadModelFile(qpath(dir.write("nosets.kxm", text)), model));
    EXPECT_EQ(
        model.getMesh(0).getTextureArrays(), (std::vector<Mesh::TextureArray> { { { 0, 0 }, { 0, 0 }, { 0, 0 } } }));
}

TEST(SaveModelFile, WritesKxmThatReadsBack)
{
    TempDir dir;
    const SaveResult saved = saveModelFile(qpath(dir.file("out.kxm")), smallModel());
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_EQ(readFile(dir.file("out.kxm")), writeKxm(smallModel()));
}

TEST(SaveModelFile, PreflightRefusesWhatCouldNotBeReadBack)
{
    struct Case {
        const char* name;
        KXM model;
        const char* error;
    };
    KXM spaced = smallModel();
    spaced.setTexture(TexDiffuse, "page 7.png");
    KXM broken = smallModel();
    broken.setTexture(TexDiffuse, "page\n7.png");
    KXM infinite;
    // The product, 1e60, is beyond the largest float, about 3.4e38, so it becomes infinity.
    infinite.addMesh(makeMesh("m", { { 1e30f * 1e30f, 0, 0 } }, {}));
    // KXM and PIE write connectors, and read no number that is not finite.
    KXM farConnector = smallModel();
    // A copy is changed and added back at the end, so body moves behind turret and the expected
    // message calls it mesh 2.
    Mesh withConnector = farConnector.getMesh(0);
    withConnector.addConnector({0, -1e30f * 1e30f, 0});
    farConnector.removeMesh(0);
    farConnector.addMesh(withConnector);
    const Case cases[] = {
        { "white space in the texture name", spaced, "the diffuse texture name \"page 7.png\" holds white space" },
        { "connector that is not finite", farConnector, "mesh 2 [body] has a connector that is not a finite number" },
        { "line break in the texture name", broken, "the diffuse texture name \"page\\x0a7.png\" holds white space" },
        { "non-finite coordinate", infinite, "mesh 1 [m] has a position that is not a finite number" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const SaveResult saved = saveModelFile(qpath(dir.file("out.kxm")), c.model);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error.toStdString(), c.error);
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.kxm")));
    }
}

TEST(SaveModelFile, FailureLeavesTheExistingFileAsItWas)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        fs::perms filePermissions;
        fs::perms folderPermissions;
        const char* error;
    };
    // Read and execute on the folder still allow listing it and reading its file, but not creating
    // or renaming entries. The read-only file sits in a writable folder, where a rename over it
    // could succeed, so its own permissions have to count.
    const Case cases[] = {
        { "read-only file", fs::perms::owner_read, fs::perms::owner_all, "the file is read-only" },
        { "read-only folder", fs::perms::owner_all, fs::perms::owner_read | fs::perms::owner_exec,
            "the folder is read-only" },
    };
    for (const Case& c : cases) {
        for (const char* name : kEveryFormat) {
            SCOPED_TRACE(std::string(c.name) + ", " + name);
            TempDir dir;
            const std::string target = dir.write(name, "old contents");
            fs::permissions(target, c.filePermissions);
            fs::permissions(dir.path(), c.folderPermissions);
            const SaveResult saved = saveModelFile(qpath(target), smallModel());
            // Write permission comes back whatever the save returned, since entries cannot be
            // deleted from a folder without it.
            fs::permissions(dir.path(), fs::perms::owner_all);
            EXPECT_FALSE(saved.ok);
            EXPECT_EQ(saved.error.toStdString(), c.error);
            EXPECT_EQ(readFile(target), "old contents");
            // One entry means that no temporary file was left beside the target.
            EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        }
    }
}

TEST(SaveModelFile, FullDiskLeavesTheExistingFileAsItWas)
{
    for (const char* name : kEveryFormat) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string target = dir.write(name, "old contents");
        // A file-size limit stands in for a full file system: writes past it fail with EFBIG.
        rlimit previous {};
        getrlimit(RLIMIT_FSIZE, &previous);
        // By default SIGXFSZ ends the process, so it has to be ignored before the limit is set for
        // the write to fail with an error instead.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        // Only the soft limit drops, to 1024 bytes, far less than 3000 vertices take. The hard
        // limit stays, because an unprivileged process could not raise it again.
        limited.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limited);
        const SaveResult saved = saveModelFile(qpath(target), largeModel());
        // The limit and the handler apply to the whole process, so both go back before the checks,
        // which may write output of their own.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_FALSE(saved.ok);
        EXPECT_FALSE(saved.error.isEmpty());
        EXPECT_EQ(readFile(target), "old contents");
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    }
}
