// What loading and saving do with names that are not plain model files: devices, FIFOs,
// folders, links, names too long, files too large, text in another encoding.

#include "loadmessages.h"
#include "isolatedrun.h"
#include "memorylimit.h"
#include "modelbuilders.h"
#include "modelfiles.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QString qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

// Builds the same model on each call, so a test can save one and compare with the text of another.
KXM smallModel()
{
    KXM model;
    model.setTexture(TexDiffuse, "page-7.png");
    model.addMesh(makeTriangle("body"));
    return model;
}

// The memory devices, made as nodes in the test's own folder: the real ones stay untouched.
constexpr unsigned kMemoryMajor = 1;
// On Linux the memory devices have major number 1. Minor 3 swallows what is written, 5 gives zero
// bytes without end, and 7 fails each write as if the disk were full.
constexpr unsigned kNullMinor = 3;
constexpr unsigned kZeroMinor = 5;
constexpr unsigned kFullMinor = 7;

// False when the test may not make device nodes (not root).
bool makeCharacterDevice(const std::string& path, unsigned minor)
{
    // One test is skipped when this fails, while the input test drops a single case.
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(kMemoryMajor, minor)) == 0;
}

// stat follows links, so a link to a device counts as one; a missing name gives false.
bool isCharacterDevice(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

bool isFifo(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

struct LoadOutcome {
    bool ok;
    std::string messages;
};

// Keeps the result and the messages and drops the model, since these tests ask just whether and
// why a load fails.
LoadOutcome load(const std::string& path)
{
    KXM model;
    std::string messages;
    const bool ok = loadWithMessages(qpath(path), model, messages);
    return {ok, messages};
}

} // namespace

TEST(SpecialFileOutput, DevicesAreWrittenIntoAndNeverReplaced)
{
    TempDir dir;
    if (!makeCharacterDevice(dir.file("null"), kNullMinor) || !makeCharacterDevice(dir.file("full"), kFullMinor))
        GTEST_SKIP() << "device nodes need root";
    // Links whose names pick the other formats.
    for (const char* name : {"null.3ds", "null.obj"})
        fs::create_symlink(dir.file("null"), dir.file(name));
    for (const char* name : {"full.kxm", "full.obj", "full.3ds"})
        fs::create_symlink(dir.file("full"), dir.file(name));
    struct Case {
        const char* name;
        bool ok;
        const char* error;
    };
    // The small model's text may sit in a buffer until the file is closed, so "full" also checks
    // that an error of the last flush reaches the result.
    const Case cases[] = {
        {"null", true, ""},
        {"null.3ds", true, ""},
        {"null.obj", true, ""},
        {"full", false, "No space left on device"},
        {"full.kxm", false, "No space left on device"},
        {"full.obj", false, "No space left on device"},
        {"full.3ds", false, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SaveResult saved = saveModelFile(qpath(dir.file(c.name)), smallModel());
        EXPECT_EQ(saved.ok, c.ok);
        EXPECT_EQ(saved.error.toStdString(), c.error);
    }
    // Still the devices and the links to them: nothing was renamed over them or left beside.
    EXPECT_TRUE(isCharacterDevice(dir.file("null")));
    EXPECT_TRUE(isCharacterDevice(dir.file("full")));
    // symlink_status looks at the link and not at its target. A link replaced by a saved file, or
    // a temporary file left beside it, would turn up here as a regular file.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(entry.path()))) << entry.path();
}

TEST(SpecialFileOutput, AFifoGetsTheBytesOrIsRefusedWithoutAReader)
{
    TempDir dir;
    const std::string fifo = dir.file("model.kxm");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Opening a FIFO for writing normally waits until someone reads, so a save that did this would
    // hang here.
    const SaveResult unread = saveModelFile(qpath(fifo), smallModel());
    EXPECT_FALSE(unread.ok);
    EXPECT_EQ(unread.error.toStdString(), "no program reads from the FIFO");

    // A reader that is there before the save; the model fits the pipe's buffer.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // Without O_NONBLOCK the open above would wait for a writer, and the writer is the save that
    // follows on this same thread.
    ASSERT_GE(reader, 0);
    const SaveResult saved = saveModelFile(qpath(fifo), smallModel());
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    std::string received(1 << 16, '\0');
    // The save is over by now and its bytes wait in the pipe, so one read takes them all; the
    // buffer is as large as a Linux pipe usually is, 64 KiB.
    const ssize_t got = read(reader, received.data(), received.size());
    close(reader);
    // read gives -1 on an error, which as a size would be enormous. It becomes an empty text here
    // and fails the comparison.
    received.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_EQ(received, writeKxm(smallModel()));
    EXPECT_TRUE(isFifo(fifo));
}

TEST(SpecialFileOutput, AReaderThatGoesAwayIsABrokenPipeNotTheEndOfTheProgram)
{
    TempDir dir;
    const std::string fifo = dir.file("model.obj");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Far more text than the pipe holds, so that the save is still writing when the reader,
    // having taken one byte, goes away.
    KXM large;
    for (int i = 0; i < 3000; ++i)
        large.addMesh(makeTriangle("m" + std::to_string(i), static_cast<float>(i)));
    // Waits until the save has written something, then closes the only reading end. A write to a
    // pipe without a reader raises SIGPIPE, which by default ends the process, and fails with
    // EPIPE when the signal is held off. The ten seconds bound the wait, so the join below returns
    // even if the save writes nothing.
    std::thread goesAway([reader] {
        pollfd waiting{reader, POLLIN, 0};
        poll(&waiting, 1, 10000);
        char byte = 0;
        // The result goes into a variable because some system headers have the compiler warn about
        // an unused read even behind a cast to void.
        const ssize_t ignored = read(reader, &byte, 1);
        static_cast<void>(ignored);
        close(reader);
    });
    const SaveResult saved = saveModelFile(qpath(fifo), large);
    // A std::thread that is still joinable when destroyed ends the program, so the join comes
    // before the checks.
    goesAway.join();
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error.toStdString(), "Broken pipe");
}

TEST(SpecialFileOutput, AFolderIsRefused)
{
    TempDir dir;
    fs::create_directory(dir.file("models.pie"));
    // The link's name looks like a model file, so the refusal has to go by what the link leads to.
    fs::create_symlink(dir.file("models.pie"), dir.file("link.obj"));
    for (const char* name : {"models.pie", "link.obj"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = saveModelFile(qpath(dir.file(name)), smallModel());
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error.toStdString(), "is a folder");
        EXPECT_TRUE(fs::is_directory(dir.file("models.pie")));
        // Nothing may be left inside the folder either, such as a temporary file.
        EXPECT_TRUE(fs::is_empty(dir.file("models.pie")));
    }
}

TEST(SaveFailure, GivesTheSystemsReason)
{
    TempDir dir;
    // Longer than the 255 bytes that the usual Linux file systems allow for a name.
    const std::string longName(300, 'n');
    struct Case {
        const char* label;
        std::string path;
        const char* error;
    };
    // The third path goes through a regular file, written while the table is built, as if it were
    // a folder.
    const Case cases[] = {
        {"name too long", dir.file(longName + ".pie"), "File name too long"},
        {"folder missing", dir.file("absent/model.pie"), "No such file or directory"},
        {"folder is a file", dir.write("plain", "x") + "/model.pie", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SaveResult saved = saveModelFile(qpath(c.path), smallModel());
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error.toStdString(), c.error);
    }
}

TEST(SaveFailure, AFileSizeLimitReportsFileTooLargeInEveryFormat)
{
    // Many meshes, so that every format's text is well past the limit.
    KXM large;
    for (int i = 0; i < 200; ++i)
        large.addMesh(makeTriangle("m" + std::to_string(i), static_cast<float>(i)));
    for (const char* name : {"keep.kxm", "keep.pie", "keep.obj", "keep.3ds"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string target = dir.write(name, "old contents");
        rlimit previous {};
        getrlimit(RLIMIT_FSIZE, &previous);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // leaves the write to fail with EFBIG, the error expected below. It must be ignored before
        // the limit goes down.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        // Only the soft limit changes: it may be raised again up to the hard one without
        // privileges, while a lowered hard limit could not.
        limited.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limited);
        const SaveResult saved = saveModelFile(qpath(target), large);
        // The limit holds for the whole process, so it is lifted straight after the save, before
        // anything else, such as the test's own report, writes to a file.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.error.toStdString(), "File too large");
        // A save that emptied the target before the new text was complete would fail here.
        EXPECT_EQ(readFile(target), "old contents");
    }
}

TEST(SpecialFileInput, IsRefusedBeforeAnythingIsRead)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo.pie").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder.obj"));
    const bool hasDevice = makeCharacterDevice(dir.file("zero"), kZeroMinor);
    struct Case {
        std::string name;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"fifo.pie", "is a FIFO, not a regular file"},
        {"folder.obj", "is a folder"},
    };
    // The system's own endless input, through links that name every reader.
    for (const char* name : {"zero.obj", "zero.pie", "zero.kxm", "zero.3ds", "zero"}) {
        // The plain name is the node made above, and create_symlink throws when a name is already
        // taken.
        if (std::string(name) != "zero")
            fs::create_symlink("/dev/zero", dir.file(name));
        if (std::string(name) != "zero" || hasDevice)
            cases.push_back({name, "is a character device, not a regular file"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In a child with a time and a memory limit: a reader that waits on the FIFO or reads
        // on for ever fails the case instead of hanging the test or exhausting the machine.
        EXPECT_EQ(runIsolated([&] {
                      // 256 << 20 is 256 MiB. The limit is set inside the child and ends with it,
                      // so later tests run without it.
                      limitAddressSpaceGrowth(rlim_t{256} << 20);
                      const LoadOutcome outcome = load(dir.file(c.name));
                      // A gtest check in the child would not be counted in the parent, so both
                      // conditions are folded into the returned number, 0 when both hold.
                      return !outcome.ok && outcome.messages == std::string(c.reason) ? 0 : 1;
                  }, 10),
                  "");
    }
}

TEST(LoadFailure, SaysWhy)
{
    TempDir dir;
    const std::string longName(300, 'n');
    // Made one byte longer than the bound, 2^30 + 1 = 1073741825 bytes, so a limit that is off by
    // one shows.
    const std::string huge = dir.file("huge.pie");
    // Sparse: it takes no room on disk.
    ASSERT_EQ(truncate(dir.write("huge.pie", "").c_str(), (off_t{1} << 30) + 1), 0);
    std::string utf16;
    // Puts a zero byte after each ASCII character, which makes little-endian UTF-16: 'v' becomes
    // 76 00. The zero is added as a char, since a "\0" literal would count as an empty string and
    // add nothing.
    for (const char c : std::string("v 0 0 0\nv 1 0 0\n"))
        utf16 += std::string(1, c) + '\0';
    struct Case {
        const char* label;
        std::string path;
        std::string messages;
    };
    // A missing file is the one case here that fails without a message, so a caller cannot take
    // empty messages for success.
    const Case cases[] = {
        {"missing", dir.file("absent.pie"), ""},
        {"name too long", dir.file(longName + ".pie"), "File name too long"},
        {"too large", huge, "the file is larger than 1 GiB, the most ORVA reads"},
        {"UTF-16 OBJ", dir.write("wide.obj", "\xFF\xFE" + utf16), "the file is UTF-16 text: save it as UTF-8"},
        {"UTF-16 without a mark", dir.write("wide.kxm", utf16), "the file is UTF-16 text: save it as UTF-8"},
        {"UTF-16 without a suffix", dir.write("wide", "\xFE\xFF" + utf16),
         "the file is UTF-16 text: save it as UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const LoadOutcome outcome = load(c.path);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.messages, c.messages);
    }
}
