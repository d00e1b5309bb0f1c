// Saves made durable together: a group's files reach the disk with one sync and replace the old
// files only after it, so that a crash at any moment leaves each file old or new, whole.

#include "modelbuilders.h"
#include "modelfiles.h"
#include "savegroup.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

// Two models that differ, each textured so that OBJ writes a material file beside it.
KXM model(const std::string& texture, float shift)
{
    KXM result;
    result.setTexture(TexDiffuse, texture);
    result.addMesh(makeTriangle("body", shift));
    return result;
}

// The outputs of a group: a model file with a side file, and one without.
const char* const kOutputs[] = {"tank.obj", "tank.pie"};
const char* const kFiles[] = {"tank.obj", "tank.mtl", "tank.pie"};

// Every file of folder by name, with its bytes.
std::map<std::string, std::string> filesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = readFile(entry.path().string());
    return files;
}

void saveEach(const TempDir& dir, const KXM& saved, SaveGroup* group)
{
    for (const char* output : kOutputs) {
        const QString name = qpath(dir.file(output));
        const SaveResult result = saveModelFile(name, modelFileType(name), saved, {}, SaveOptions(), group);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
    }
}

// The files as a save without a group writes them.
std::map<std::string, std::string> savedAlone(const KXM& saved)
{
    TempDir dir;
    saveEach(dir, saved, nullptr);
    return filesIn(dir.path());
}

mode_t modeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

} // namespace

TEST(SaveGroup, CommittedFilesAreThoseOfASaveAloneWithTheOldFilesPermissions)
{
    const KXM oldModel = model("page-1.png", 0.0f);
    const KXM newModel = model("page-2.png", 4.0f);
    const std::map<std::string, std::string> expected = savedAlone(newModel);
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_NE(expected, savedAlone(oldModel));

    // Over old files, one of which has permissions of its own; and into an empty folder.
    TempDir over;
    saveEach(over, oldModel, nullptr);
    ASSERT_EQ(chmod(over.file("tank.pie").c_str(), 0640), 0);
    TempDir fresh;
    for (const TempDir* dir : {&over, &fresh}) {
        SaveGroup group;
        saveEach(*dir, newModel, &group);
        EXPECT_EQ(group.size(), 2u);
        EXPECT_TRUE(group.commit().empty());
        EXPECT_EQ(filesIn(dir->path()), expected);
    }
    EXPECT_EQ(modeOf(over.file("tank.pie")), 0640u);
    const mode_t mask = umask(0);
    umask(mask);
    for (const char* file : kFiles)
        EXPECT_EQ(modeOf(fresh.file(file)), 0666u & ~mask) << file;
}

TEST(SaveGroup, AStopBeforeTheFilesAreReplacedLeavesTheOldFilesWhole)
{
    const KXM oldModel = model("page-1.png", 0.0f);
    const KXM newModel = model("page-2.png", 4.0f);
    const std::map<std::string, std::string> expectedNew = savedAlone(newModel);

    // Killed between the two steps: the old files as they were, and beside them the new ones,
    // already whole on the disk, under their temporary names.
    {
        TempDir dir;
        saveEach(dir, oldModel, nullptr);
        const std::map<std::string, std::string> old = filesIn(dir.path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SaveGroup group;
            saveEach(dir, newModel, &group);
            if (group.size() == 2 && group.sync().empty())
                raise(SIGKILL);
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed before the sync";
        std::map<std::string, std::string> left = filesIn(dir.path());
        for (const char* file : kFiles) {
            EXPECT_EQ(left[file], old.at(file)) << file;
            left.erase(file);
        }
        std::map<std::string, std::string> temporaries;
        for (const auto& [name, bytes] : left) {
            const std::string target = name.substr(0, name.rfind('.'));
            EXPECT_EQ(bytes, expectedNew.at(target)) << name;
            temporaries[target] = bytes;
        }
        EXPECT_EQ(temporaries, expectedNew);
    }
    // A group given up before its files replace the old ones takes its temporary files away.
    {
        TempDir dir;
        saveEach(dir, oldModel, nullptr);
        const std::map<std::string, std::string> old = filesIn(dir.path());
        {
            SaveGroup group;
            saveEach(dir, newModel, &group);
            EXPECT_TRUE(group.sync().empty());
        }
        EXPECT_EQ(filesIn(dir.path()), old);
    }
}
