/*
 * Tests of paths that run through an archive to an entry inside it, such as
 * mod.wz/structs/gate.pie: how they are split, what loading and saving a model there does, where
 * its pages are found, and when an archive is read again. Each test packs its archives with
 * makeZip into a TempDir of its own. The tables of cases run under SCOPED_TRACE, so a failed check
 * names its case.
 */
#include "archive/archivepath.h"
#include "modelfiles.h"
#include "tempdir.h"
#include "texturesearch.h"
#include "zipmaker.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One level of three points and one triangle: a load gives one mesh with one face, and the TEXTURE
// line gives the page-7.png the tests ask for.
const std::string kGate = "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n\t0 0 0\n\t10 0 0\n\t0 10 0\n"
                          "POLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\n";

QString qt(const std::string& path)
{
    return QString::fromStdString(path);
}

// A mod's tree packed as it ships.
std::string modArchive()
{
    // The two page-7.png entries differ in their bytes, which tells which folder a page came from.
    // The third value of an entry picks deflate or plain storage, so loads go through both.
    return makeZip({
        {"structs/gate.pie", kGate, true},
        {"components/bodies/body1.pie", kGate, false},
        {"components/bodies/noSuffix", kGate, true},
        {"texpages/page-7.png", "the archive's page", true},
        {"structs/page-7.png", "the page beside the gate", false},
        {"structs/page-8.png", "a page only beside the gate", false},
    });
}

} // namespace

// A path whose part before the entry is an archive, whatever that archive's suffix, names the
// entry; a folder of that name is a folder, and a file that is no archive leads nowhere.
TEST(ArchivePath, TellsArchivesByContentWhateverTheirSuffix)
{
    TempDir dir;
    for (const char* name : {"mod.zip", "mod.wz", "mod"})
        dir.write(name, modArchive());
    dir.write("gate.zip", kGate);
    std::filesystem::create_directories(dir.file("folder.wz/structs"));
    dir.write("folder.wz/structs/gate.pie", kGate);

    struct Case {
        std::string path;
        bool isArchived;
        std::string archive;
        std::string entry;
    };
    // The entry need not exist: structs/missing.pie still splits, and it is reading it that fails.
    // A path that ends at the archive names no entry and does not split.
    const Case cases[] = {
        {dir.file("mod.zip/structs/gate.pie"), true, dir.file("mod.zip"), "structs/gate.pie"},
        {dir.file("mod.wz/components/bodies/body1.pie"), true, dir.file("mod.wz"), "components/bodies/body1.pie"},
        {dir.file("mod/structs/gate.pie"), true, dir.file("mod"), "structs/gate.pie"},
        {dir.file("mod.wz/structs/missing.pie"), true, dir.file("mod.wz"), "structs/missing.pie"},
        {dir.file("mod.wz"), false, "", ""},
        {dir.file("mod.wz/"), false, "", ""},
        {dir.file("folder.wz/structs/gate.pie"), false, "", ""},
        {dir.file("gate.zip/structs/gate.pie"), false, "", ""},
        {dir.file("missing.wz/structs/gate.pie"), false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<ArchivePath> archived = archivePathOf(c.path);
        // Asserted first, since the block below is skipped when there is no value and would hide a
        // missing split.
        ASSERT_EQ(archived.has_value(), c.isArchived);
        if (archived) {
            EXPECT_EQ(archived->archive, c.archive);
            EXPECT_EQ(archived->entry, c.entry);
        }
    }
}

// A model inside an archive loads as the file would, its format by its suffix or else its
// content; what cannot be loaded says why, and nothing is ever written into an archive.
TEST(ArchivedModel, LoadsAModelInsideAnArchiveAndNeverSavesIntoOne)
{
    TempDir dir;
    dir.write("mod.wz", modArchive());
    for (const char* entry : {"structs/gate.pie", "components/bodies/body1.pie", "components/bodies/noSuffix"}) {
        SCOPED_TRACE(entry);
        KXM model;
        LoadReport report;
        EXPECT_TRUE(loadModelFile(qt(dir.file("mod.wz/") + entry), model, report)) << report.oneLine();
        // Asserted, because getMesh(0) needs a mesh to be there.
        ASSERT_EQ(model.meshCount(), 1);
        EXPECT_EQ(model.getMesh(0).faceCount(), 1);
        EXPECT_EQ(model.getTexture(TexDiffuse), "page-7.png");
    }
    struct Refusal {
        std::string path;
        std::string error;
    };
    const Refusal refusals[] = {
        {dir.file("mod.wz/structs/missing.pie"), "is not in the archive"},
        {dir.file("mod.wz/texpages/page-7.png"), "the file holds no model ORVA knows"},
        {dir.file("mod.wz"), "is an archive: name a model inside it (mod.wz/structs/gate.pie)"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.path);
        KXM model;
        LoadReport report;
        EXPECT_FALSE(loadModelFile(qt(refusal.path), model, report));
        EXPECT_NE(report.oneLine().find(refusal.error), std::string::npos) << report.oneLine();
        EXPECT_EQ(model.meshCount(), 0);
    }

    KXM model;
    LoadReport report;
    ASSERT_TRUE(loadModelFile(qt(dir.file("mod.wz/structs/gate.pie")), model, report));
    const std::string before = readFile(dir.file("mod.wz"));
    // The model loaded well just above, so the refusal comes from the path and not from the model.
    const SaveResult saved = saveModelFile(qt(dir.file("mod.wz/structs/gate.pie")), model);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, QStringLiteral("lies inside the archive %1, and ORVA writes no archives").arg(qt(dir.file("mod.wz"))));
    EXPECT_EQ(readFile(dir.file("mod.wz")), before);
}

// A model inside an archive finds a page in the archive's texpages/, then beside itself in the
// archive, then in the search folders; a model on disk never looks into an archive beside it.
TEST(ArchivedModel, FindsPagesInTheArchiveThenTheSearchFolders)
{
    TempDir dir;
    dir.write("mod.wz", modArchive());
    std::filesystem::create_directory(dir.file("search"));
    for (const char* page : {"page-7.png", "page-8.png", "page-9.png"})
        dir.write(std::string("search/") + page, std::string("the search folder's ") + page);
    const QStringList textures = searchFolderTextures({qt(dir.file("search"))});
    const QString archivedFolder = qt(dir.file("mod.wz/structs"));

    struct Case {
        const char* page;
        std::string path;
        std::string bytes;
    };
    // One page for each place in the order: page-7.png is in all three and comes from texpages/,
    // page-8.png is in the last two and comes from beside the model, page-9.png is in the search
    // folder alone.
    const Case cases[] = {
        {"page-7.png", dir.file("mod.wz/texpages/page-7.png"), "the archive's page"},
        {"page-8.png", dir.file("mod.wz/structs/page-8.png"), "a page only beside the gate"},
        {"page-9.png", dir.file("search/page-9.png"), "the search folder's page-9.png"},
    };
    const TextureImageReader read = textureImageReader(textures, archivedFolder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Finder and reader are asked for the same page, so a difference between their search
        // orders would show.
        EXPECT_EQ(findTextureFile(textures, archivedFolder, QLatin1String(c.page)), qt(c.path));
        std::string bytes;
        std::string problem;
        EXPECT_TRUE(read(c.page, 1 << 20, bytes, problem)) << problem;
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_TRUE(isArchivedFile(qt(cases[0].path)));
    EXPECT_EQ(archivedFileBytes(qt(cases[0].path), 1 << 20), QByteArray("the archive's page"));
    EXPECT_FALSE(isArchivedFile(qt(cases[2].path)));
    EXPECT_EQ(findTextureFile(textures, archivedFolder, QStringLiteral("page-10.png")), QString());

    std::string bytes;
    std::string problem;
    EXPECT_FALSE(read("page-10.png", 1 << 20, bytes, problem));
    EXPECT_EQ(problem, "it is not in the archive's texpages/, not beside the model in the archive and in no texture "
                       "search folder");
    // The page is 18 bytes long, so a limit of 4 refuses it: the limit counts unpacked bytes.
    EXPECT_FALSE(read("page-7.png", 4, bytes, problem));
    EXPECT_EQ(problem.rfind("the page in the archive unpacks to 18 bytes, more than the 4", 0), 0u) << problem;

    // On disk the search folders come first, as ever.
    dir.write("page-7.png", "beside the model on disk");
    // For a model on disk the page beside it loses to the search folder's copy, while for the
    // archived model above the archive's copies came before the search folder.
    EXPECT_EQ(findTextureFile(textures, qt(dir.path().string()), QStringLiteral("page-7.png")), qt(dir.file("search/page-7.png")));
}

// The archive read last stays open for the next read, but an archive changed or replaced in
// between is read again.
TEST(ArchivedModel, ReadsAnArchiveAgainOnceItChanged)
{
    TempDir dir;
    const std::string path = dir.write("mod.wz", makeZip({{"structs/gate.pie", kGate, true}}));
    // Split once and used for all three reads, so a changed result comes from the file on disk and
    // not from a new path.
    const std::optional<ArchivePath> gate = archivePathOf(path + "/structs/gate.pie");
    ASSERT_TRUE(gate);
    std::string bytes;
    std::string problem;
    ASSERT_TRUE(readArchivedFile(*gate, 1 << 20, bytes, problem)) << problem;
    EXPECT_EQ(bytes, kGate);

    dir.write("mod.wz", makeZip({{"structs/gate.pie", "rewritten in place", false}}));
    ASSERT_TRUE(readArchivedFile(*gate, 1 << 20, bytes, problem)) << problem;
    EXPECT_EQ(bytes, "rewritten in place");

    dir.write("new.wz", makeZip({{"structs/wall.pie", kGate, false}}));
    // The rename puts another file at the same path instead of writing into the old one. The new
    // archive holds just wall.pie, so a reader still using the old one would find gate.pie and
    // succeed.
    std::filesystem::rename(dir.file("new.wz"), path);
    EXPECT_FALSE(readArchivedFile(*gate, 1 << 20, bytes, problem));
    EXPECT_EQ(problem, "is not in the archive");
    // The new archive's own entry is found, so the failed read above does not come from an archive
    // that cannot be opened.
    EXPECT_TRUE(isInArchive({path, "structs/wall.pie"}));
}
