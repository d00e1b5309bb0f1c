/*
 * Tests of ZipArchive from opening to reading. An open, from bytes or from a file, lists usable
 * entries in files() under cleaned names and keeps others in refused() under their stored names
 * with a reason; read then unpacks one entry by name. Failures return false and put the reason
 * into the caller's problem string, which a missing file leaves empty. The archives come from
 * makeZip, whose ZipEntry fields can make an entry claim or hold something wrong.
 */
#include "archive/ziparchive.h"

#include "tempdir.h"
#include "zipmaker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<std::string> fileNames(const ZipArchive& archive)
{
    std::vector<std::string> names;
    for (const ArchiveEntry& entry : archive.files())
        names.push_back(entry.name);
    return names;
}

// Looks an entry up by its name as stored, not as cleaned. When there is none, the text returned
// matches no expected reason, so the check fails and prints it.
std::string refusalOf(const ZipArchive& archive, const std::string& stored)
{
    for (const RefusedEntry& refused : archive.refused()) {
        if (refused.name == stored)
            return refused.reason;
    }
    return "(not refused)";
}

// 52 bytes of PIE text without geometry; these tests compare its bytes and load no model from it.
const std::string kGate = "PIE 3\nTYPE 200\nLEVELS 1\nLEVEL 1\nPOINTS 0\nPOLYGONS 0\n";

} // namespace

// Stored and deflated entries in nested folders read back as they went in; folder entries are
// not files, and "./" parts and doubled separators drop out of the names.
TEST(ZipArchive, ReadsStoredAndDeflatedEntriesOfNestedFolders)
{
    const std::string body(5000, 'b');
    const std::string archiveBytes = makeZip({
        {"components/", "", false},
        {"components/bodies/body1.pie", body, true},
        {"structs/gate.pie", kGate, false},
        {"./stats//body.json", "{}", true},
        {"texpages\\page-7.png", "\x89PNG", false},
    });
    ZipArchive archive;
    std::string problem;
    ASSERT_TRUE(archive.openBytes(archiveBytes, problem)) << problem;
    // The list keeps the archive's order, structs/ before stats/, and has four names for five
    // entries because components/ is a folder. The backslash in the stored page name has become a
    // slash.
    EXPECT_EQ(fileNames(archive), (std::vector<std::string>{"components/bodies/body1.pie", "structs/gate.pie",
                                                            "stats/body.json", "texpages/page-7.png"}));
    EXPECT_TRUE(archive.refused().empty());
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"components/bodies/body1.pie", body},
        {"structs/gate.pie", kGate},
        {"stats/body.json", "{}"},
        {"texpages/page-7.png", "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        EXPECT_TRUE(archive.read(c.name, bytes, problem)) << problem;
        EXPECT_EQ(bytes, c.bytes);
        ASSERT_NE(archive.find(c.name), nullptr);
        // The size is the unpacked one: 5000 for body1.pie, though its run of one letter deflates
        // to far less.
        EXPECT_EQ(archive.find(c.name)->size, c.bytes.size());
    }
    std::string bytes;
    EXPECT_FALSE(archive.read("structs/missing.pie", bytes, problem));
    EXPECT_EQ(problem, "is not in the archive");
}

// No name an archive holds can lead to a path outside it, and a link is never followed: such
// entries are not listed as files and cannot be read.
TEST(ZipArchive, RefusesNamesThatLeadOutAndLinks)
{
    ZipEntry link{"structs/link.pie", "../../etc/passwd"};
    link.isLink = true;
    // The order of the last two matters: both names clean to structs/gate.pie, the first entry
    // keeps it and the second is refused. The read at the end tells them apart by their bytes.
    const std::string archiveBytes = makeZip({
        {"../outside.pie", kGate},
        {"structs/../../up.pie", kGate},
        {"/etc/absolute.pie", kGate},
        {"C:\\windows\\drive.pie", kGate},
        link,
        {"structs/gate.pie", kGate},
        {"structs//gate.pie", "a second gate"},
    });
    ZipArchive archive;
    std::string problem;
    ASSERT_TRUE(archive.openBytes(archiveBytes, problem)) << problem;
    EXPECT_EQ(fileNames(archive), std::vector<std::string>{"structs/gate.pie"});
    struct Case {
        const char* stored;
        const char* reason;
    };
    // structs/../../up.pie goes one folder down and two up, so it ends above the archive's root. A
    // drive letter makes a name absolute just as a leading slash does.
    const Case cases[] = {
        {"../outside.pie", "its name leads out of the archive"},
        {"structs/../../up.pie", "its name leads out of the archive"},
        {"/etc/absolute.pie", "its name is an absolute path"},
        {"C:\\windows\\drive.pie", "its name is an absolute path"},
        {"structs/link.pie", "is a link"},
        {"structs//gate.pie", "is a second entry of that name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(refusalOf(archive, c.stored), c.reason);
        std::string bytes;
        EXPECT_FALSE(archive.read(c.stored, bytes, problem));
        EXPECT_EQ(problem, c.reason);
        EXPECT_TRUE(bytes.empty());
    }
    std::string bytes;
    ASSERT_TRUE(archive.read("structs/gate.pie", bytes, problem));
    EXPECT_EQ(bytes, kGate);
}

// An entry is read only when it is what it claims: not encrypted, within the archive's bound
// whatever it claims, and unpacking to its size and checksum. Each refusal says why.
TEST(ZipArchive, RefusesEntriesThatAreEncryptedTooLargeOrDamaged)
{
    ZipEntry encrypted{"encrypted.pie", kGate};
    encrypted.isEncrypted = true;
    ZipEntry claimsFourGiB{"claims-4gib.pie", kGate};
    claimsFourGiB.claimedSize = std::int64_t{1} << 32;
    // 64 MiB of zeros deflate to some 64 KiB: an archive far smaller than what it unpacks to.
    ZipEntry bomb{"bomb.pie", std::string(std::size_t{64} << 20, '\0'), true};
    // Its 16 MiB would fit the bound checked below, which is 16 MiB plus twice the archive's size.
    // The claim of 100 bytes passes the size check too, so the mismatch shows when the entry is
    // unpacked.
    ZipEntry lyingBomb{"lying-bomb.pie", std::string(std::size_t{16} << 20, 'x'), true};
    lyingBomb.claimedSize = 100;
    ZipEntry badChecksum{"bad-checksum.pie", kGate, true};
    badChecksum.wrongChecksum = true;
    ZipEntry cutShort{"cut-short.pie", kGate};
    // Stored plainly, with 52 bytes present and 62 claimed.
    cutShort.claimedSize = static_cast<std::int64_t>(kGate.size()) + 10;
    const std::string archiveBytes =
        makeZip({encrypted, claimsFourGiB, bomb, lyingBomb, badChecksum, cutShort, {"fine.pie", kGate, true}});

    ZipArchive archive;
    std::string problem;
    ASSERT_TRUE(archive.openBytes(archiveBytes, problem)) << problem;
    // The bound grows with the archive. Both bombs are runs of one byte and pack very small, so
    // the bound here is a little over 16 MiB, far below the 64 MiB bomb.
    EXPECT_EQ(archive.maxEntryBytes(), 2 * archiveBytes.size() + (std::uint64_t{16} << 20));
    struct Case {
        const char* name;
        const char* reasonStart;
    };
    // The size refusals are compared up to the bound, which changes with the packed size of the
    // archive.
    const Case cases[] = {
        {"encrypted.pie", "is encrypted, and ORVA reads no encrypted entries"},
        {"claims-4gib.pie", "unpacks to 4294967296 bytes, more than the "},
        {"bomb.pie", "unpacks to 67108864 bytes, more than the "},
        {"lying-bomb.pie", "is damaged: "},
        {"bad-checksum.pie", "is damaged: CRC error"},
        {"cut-short.pie", "is damaged: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so the check below shows that a failed read empties the buffer and
        // leaves no old bytes in it.
        std::string bytes = "left over";
        EXPECT_FALSE(archive.read(c.name, bytes, problem));
        EXPECT_EQ(problem.substr(0, std::string(c.reasonStart).size()), c.reasonStart) << problem;
        EXPECT_TRUE(bytes.empty());
    }
    std::string bytes;
    EXPECT_TRUE(archive.read("fine.pie", bytes, problem)) << problem;
    EXPECT_EQ(bytes, kGate);
    // A bound of the caller's own is kept too.
    EXPECT_FALSE(archive.read("fine.pie", 10, bytes, problem));
    EXPECT_EQ(problem, "unpacks to " + std::to_string(kGate.size()) + " bytes, more than the 10 ORVA takes from this archive");
}

// What is no zip archive, or a damaged one, is refused whole with the reason.
TEST(ZipArchive, RefusesDamagedArchives)
{
    const std::string good = makeZip({{"structs/gate.pie", kGate, true}, {"structs/wall.pie", kGate}});
    std::string badDirectory = good;
    // rfind lands on the last record of the zip's central directory and the K of its PK signature
    // is overwritten. The record before it stays whole, yet the open must fail and list no files.
    badDirectory[good.rfind("PK\x01\x02") + 1] = 'X';
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a zip header and nothing more", "PK\x03\x04"},
        {"cut short", good.substr(0, good.size() - 30)},
        {"a damaged directory", badDirectory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipArchive archive;
        std::string problem;
        EXPECT_FALSE(archive.openBytes(c.bytes, problem));
        EXPECT_EQ(problem.rfind("the archive is damaged: ", 0), 0u) << problem;
        EXPECT_TRUE(archive.files().empty());
    }
    // Neither input starts with the zip signature that the cases above begin with, so the message
    // is that this is no archive, not that it is damaged.
    for (const std::string& notAnArchive : {std::string(), kGate}) {
        ZipArchive archive;
        std::string problem;
        EXPECT_FALSE(archive.openBytes(notAnArchive, problem));
        EXPECT_EQ(problem, "is not a zip archive");
    }
}

TEST(ZipArchive, RefusesMoreEntriesThanTheBound)
{
    std::vector<ZipEntry> entries(kMaxArchiveEntries + 1);
    // The names must differ: a repeated one would be refused as a second entry and spoil the count
    // at the end.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].name = std::to_string(i);
    ZipArchive archive;
    std::string problem;
    EXPECT_FALSE(archive.openBytes(makeZip(entries), problem));
    EXPECT_EQ(problem, "the archive has 100001 entries, more than the 100000 ORVA reads");
    EXPECT_TRUE(archive.files().empty());

    // One entry fewer is exactly the bound, which is still accepted, and the same object can open
    // an archive after a refusal.
    entries.pop_back();
    EXPECT_TRUE(archive.openBytes(makeZip(entries), problem)) << problem;
    EXPECT_EQ(archive.files().size(), kMaxArchiveEntries);
}

// An archive file is opened as a model file is: a regular file only, told by its content.
TEST(ZipArchive, OpensOnlyARegularFileThatIsAnArchive)
{
    TempDir dir;
    const std::string archivePath = dir.write("mod.wz", makeZip({{"structs/gate.pie", kGate, true}}));
    const std::string modelPath = dir.write("gate.zip", kGate);
    ZipArchive archive;
    std::string problem;
    ASSERT_TRUE(archive.open(archivePath, problem)) << problem;
    std::string bytes;
    EXPECT_TRUE(archive.read("structs/gate.pie", bytes, problem)) << problem;
    EXPECT_EQ(bytes, kGate);

    EXPECT_FALSE(archive.open(modelPath, problem));
    EXPECT_EQ(problem, "is not a zip archive");
    EXPECT_FALSE(archive.open(dir.path().string(), problem));
    EXPECT_EQ(problem, "is a folder");
    // problem still holds "is a folder" from the call before, so the open has to clear it.
    EXPECT_FALSE(archive.open(dir.file("missing.wz"), problem));
    EXPECT_EQ(problem, "");
    // The first open listed one file, so an empty list shows that failed opens drop what the
    // object held.
    EXPECT_TRUE(archive.files().empty());
}
