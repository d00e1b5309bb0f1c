#include "modelbuilders.h"
#include "modelfiles.h"
#include "obj/objmaterials.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

KXM texturedTriangle(const std::string& diffuse, const std::string& normalMap = std::string())
{
    KXM model;
    model.setTexture(TexDiffuse, diffuse);
    if (!normalMap.empty())
        model.setTexture(TexNormalMap, normalMap);
    model.addMesh(makeTriangle("body"));
    return model;
}

const std::string kOldMaterial = std::string(kOrvaMaterialFileComment) + "\n\nnewmtl orva\nmap_Kd old.png\n";

std::size_t filesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

} // namespace

// The disk filling up while the material file is written fails the save and keeps the old
// pair, instead of committing an empty material file under a new OBJ file.
TEST(SideFiles, FullDiskWhileTheMaterialFileIsWrittenKeepsTheOldPair)
{
    TempDir dir;
    const std::string obj = dir.write("tank.obj", "old obj\n");
    const std::string mtl = dir.write("tank.mtl", kOldMaterial);
    // The OBJ file names only the diffuse texture; the material file holds the normal map
    // twice, so only it is larger than the limit.
    const KXM model = texturedTriangle("a.png", std::string(2000, 'n') + ".png");
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limited);
    const SaveResult saved = saveModelFile(qpath(obj), model);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.error.startsWith("the material file tank.mtl: ")) << saved.error.toStdString();
    EXPECT_EQ(readFile(mtl), kOldMaterial);
    EXPECT_EQ(readFile(obj), "old obj\n");
    EXPECT_EQ(filesIn(dir.path()), 2u);
}

// A material file that is a link is never written through, whether it points at another
// model's material file or at nothing.
TEST(SideFiles, AMaterialFileThatIsALinkIsLeftAlone)
{
    TempDir dir;
    fs::create_directory(dir.path() / "out");
    fs::create_directory(dir.path() / "other");
    const std::string otherMaterial = dir.write("other/y.mtl", kOldMaterial);
    struct Case {
        const char* name;
        fs::path target;
    };
    const Case cases[] = {
        {"to another model's material file", otherMaterial},
        {"dangling", dir.path() / "other" / "none.mtl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path link = dir.path() / "out" / "x.mtl";
        fs::remove(link);
        fs::create_symlink(c.target, link);
        const SaveResult saved = saveModelFile(qpath(dir.file("out/x.obj")), texturedTriangle("new.png"));
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        EXPECT_EQ(saved.warnings, QStringList(QStringLiteral(
                                      "the material file x.mtl is a link, so the OBJ file names no material file and its "
                                      "texture names are not kept")));
        EXPECT_EQ(readFile(dir.file("out/x.obj")).find("mtllib"), std::string::npos);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(readFile(otherMaterial), kOldMaterial);
        EXPECT_FALSE(fs::exists(dir.path() / "other" / "none.mtl"));
    }
}

// A save by name to a file whose name no format has is refused, the file untouched; only a
// device or FIFO may go without a model suffix.
TEST(SideFiles, ANameWithoutAModelSuffixIsRefused)
{
    TempDir dir;
    const std::string png = dir.write("page-7.png", "PNG bytes");
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {png, "no model format has the suffix .png; name the output "},
        {dir.file("notes.txt"), "no model format has the suffix .txt; name the output "},
        {dir.file("tank.mtl"), "no model format has the suffix .mtl; name the output "},
        {dir.file("README"), "the name has no model suffix; name the output "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SaveResult saved = saveModelFile(qpath(c.path), texturedTriangle("a.png"));
        EXPECT_FALSE(saved.ok);
        const std::string error = saved.error.toStdString();
        ASSERT_EQ(error.substr(0, c.error.size()), c.error);
        // Every format's suffix once, the formats of one suffix together: ".pie, .kxm, ... or .glb".
        const std::string suffixes = error.substr(c.error.size());
        std::vector<std::string> listed;
        for (const ModelFormat& format : modelFormats()) {
            const std::string suffix = std::string(".") + format.suffixes.front();
            if (std::find(listed.begin(), listed.end(), suffix) == listed.end())
                listed.push_back(suffix);
        }
        std::string expected = listed.front();
        for (std::size_t i = 1; i < listed.size(); ++i)
            expected += (i + 1 < listed.size() ? ", " : " or ") + listed[i];
        EXPECT_EQ(suffixes, expected);
        EXPECT_EQ(suffixes.substr(0, 17), ".pie, .kxm, .3ds,");
    }
    EXPECT_EQ(readFile(png), "PNG bytes");
    EXPECT_EQ(filesIn(dir.path()), 1u);

    // A FIFO still gets the default format.
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t reader = fork();
    if (reader == 0) {
        const std::string text = readFile(fifo);
        _exit(text.rfind("PIE 3", 0) == 0 ? 0 : 1);
    }
    ModelFileType type = ModelFileType::Kxm;
    QString problem;
    EXPECT_TRUE(modelFileTypeForSaving(qpath(fifo), type, problem)) << problem.toStdString();
    EXPECT_EQ(type, kDefaultSaveFormat);
    // Let the reader open its end first: the save refuses a FIFO that nobody reads.
    SaveResult saved;
    for (int attempt = 0; attempt < 200 && !saved.ok; ++attempt) {
        saved = saveModelFile(qpath(fifo), texturedTriangle("a.png"));
        if (!saved.ok)
            usleep(10000);
    }
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Saves of the same OBJ file at once leave an OBJ file and a material file of the same save.
TEST(SideFiles, ConcurrentSavesLeaveAMatchingPair)
{
    TempDir dir;
    const std::string obj = dir.file("out.obj");
    constexpr int kRounds = 15;
    constexpr int kWriters = 4;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<pid_t> writers;
        for (int writer = 0; writer < kWriters; ++writer) {
            const pid_t child = fork();
            if (child == 0) {
                const std::string texture = "t" + std::to_string(writer) + ".png";
                _exit(saveModelFile(qpath(obj), texturedTriangle(texture)).ok ? 0 : 1);
            }
            writers.push_back(child);
        }
        for (const pid_t child : writers) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string objText = readFile(obj);
        const std::string mtlText = readFile(dir.file("out.mtl"));
        const std::size_t named = objText.find("# texture: ");
        ASSERT_NE(named, std::string::npos);
        const std::string texture = objText.substr(named + 11, objText.find('\n', named) - named - 11);
        ASSERT_NE(mtlText.find("map_Kd " + texture + "\n"), std::string::npos) << "round " << round << ": " << texture;
    }
}
