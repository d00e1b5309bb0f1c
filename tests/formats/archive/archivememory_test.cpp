#include "archive/ziparchive.h"
#include "isolatedrun.h"
#include "memorylimit.h"
#include "modelfiles.h"
#include "tempdir.h"
#include "zipmaker.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A PIE model of ten levels of many points and triangles, its numbers varied so that it packs
// as real models do: some 8 MB of text in a 2.4 MB archive.
std::string largePie()
{
    constexpr int kLevels = 10;
    constexpr int kPoints = 30000;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-500, 500);
    std::string text = "PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS " + std::to_string(kLevels) + "\n";
    for (int level = 1; level <= kLevels; ++level) {
        text += "LEVEL " + std::to_string(level) + "\nPOINTS " + std::to_string(kPoints) + "\n";
        for (int i = 0; i < kPoints; ++i)
            text += "\t" + std::to_string(coordinate(random)) + " " + std::to_string(coordinate(random)) + " "
                    + std::to_string(coordinate(random)) + "\n";
        text += "POLYGONS " + std::to_string(kPoints / 3) + "\n";
        for (int i = 0; i < kPoints / 3; ++i)
            text += "\t200 3 " + std::to_string(3 * i) + " " + std::to_string(3 * i + 1) + " " + std::to_string(3 * i + 2)
                    + " 0 0 1 0 0 1\n";
    }
    return text;
}

// Lists the archive and loads every model in it in a child process that may grow by at most
// 10 x the archive's size + 100 MiB; "" when it ended so, each model loaded or refused for a
// reason other than memory.
std::string readsWithinBound(const std::string& archivePath, std::uint64_t archiveBytes)
{
    return runIsolated(
        [&] {
            limitAddressSpaceGrowth(static_cast<rlim_t>(10 * archiveBytes + (std::uint64_t{100} << 20)));
            ZipArchive archive;
            std::string problem;
            if (!archive.open(archivePath, problem))
                return 0;
            // A read that ran out of memory ends too, with its reason: that is a failure here.
            for (const ArchiveEntry& entry : archive.files()) {
                KXM model;
                LoadReport report;
                loadModelFile(QString::fromStdString(archivePath + "/" + entry.name), model, report);
                if (report.oneLine().find("not enough memory") != std::string::npos)
                    return 2;
            }
            return 0;
        },
        120);
}

} // namespace

// However an archive is made, reading it and every model in it stays within 10 x its size and
// 100 MiB: a bomb, entries that claim huge sizes, the most entries an archive may have, and a
// large model packed well.
TEST(ArchiveMemory, ReadingAnyArchiveStaysWithinItsBound)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "address-space limits do not apply to sanitizer builds";
    ZipEntry claimsFourGiB{"claims.pie", "PIE 3\n"};
    claimsFourGiB.claimedSize = std::int64_t{4} << 30;
    ZipEntry lyingBomb{"lying.pie", std::string(std::size_t{64} << 20, ' '), true};
    lyingBomb.claimedSize = 1000;
    std::vector<ZipEntry> manyEntries(kMaxArchiveEntries);
    for (std::size_t i = 0; i < manyEntries.size(); ++i)
        manyEntries[i].name = "structs/" + std::to_string(i) + ".pie";
    struct Case {
        const char* what;
        std::vector<ZipEntry> entries;
    };
    const Case cases[] = {
        {"a bomb", {{"bomb.pie", std::string(std::size_t{128} << 20, '\0'), true}}},
        {"a lying bomb", {lyingBomb}},
        {"an entry that claims 4 GiB", {claimsFourGiB}},
        {"the most entries", manyEntries},
        {"a large model", {{"structs/large.pie", largePie(), true}}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = makeZip(c.entries);
        const std::string path = dir.write("mod.wz", bytes);
        EXPECT_EQ(readsWithinBound(path, bytes.size()), "");
    }
}
