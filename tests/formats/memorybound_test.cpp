#include "modelfiles.h"
#include "tempdir.h"
#include "threeds/threedsbytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sanitizer builds reserve terabytes of shadow address space, so an address-space limit
// says nothing there; these checks run in the plain builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCanLimitAddressSpace = false;
#else
constexpr bool kCanLimitAddressSpace = true;
#endif

constexpr rlim_t kAllowedGrowth = rlim_t{256} << 20;

rlim_t currentAddressSpace()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Loads the file in a child process that may grow by at most 256 MiB; true when the load
// ended (loaded or refused) instead of dying of an allocation failure or anything else.
bool loadsWithinMemoryLimit(const std::string& path)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{currentAddressSpace() + kAllowedGrowth, currentAddressSpace() + kAllowedGrowth};
        setrlimit(RLIMIT_AS, &limit);
        KXM model;
        std::string messages;
        loadModelFile(QString::fromStdString(path), model, messages);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(MemoryBound, AbsurdCountsDoNotDriveAllocation)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "address-space limits do not apply to sanitizer builds";
    struct Case {
        const char* name;
        const char* file;
        std::string text;
    };
    const std::string kxmHead = "KXM 2\nTEXTURE a.png\nMESHES 1\nMESH m\nTEAMCOLOURS 0\n";
    using namespace threeds;
    const std::string triangle = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + faces({{0, 1, 2}});
    const auto threeDsWithMesh = [](const std::string& meshChunks) { return file(mesh("m", meshChunks)); };
    // The most meshes a file may hold, in well under 1 MB.
    std::string manyMeshes;
    for (int i = 0; i < 10000; ++i)
        manyMeshes += mesh("m" + std::to_string(i), triangle);
    const std::string pieHead = "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\n";
    const Case cases[] = {
        {"KXM meshes", "meshes.kxm", "KXM 2\nTEXTURE a.png\nMESHES 2000000000\n"},
        {"KXM faces", "faces.kxm", kxmHead + "VERTICES 3\nFACES 4000000000\nVERTEXARRAY\n0 0 0 1 0 0 0 1 0\n"},
        {"KXM texture sets", "sets.kxm", kxmHead + "VERTICES 0\nFACES 0\nVERTEXARRAY\nTEXTUREARRAYS 4000000000\n"},
        {"PIE levels", "levels.pie", pieHead + "LEVELS 4000000000\nLEVEL 1\n"},
        {"PIE points", "points.pie", pieHead + "LEVELS 1\nLEVEL 1\nPOINTS 4000000000\n0 0 0\n"},
        {"PIE polygons", "polygons.pie", pieHead + "LEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 4000000000\n"},
        {"PIE connectors", "connectors.pie",
         pieHead + "LEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n200 3 0 1 2 0 0 1 0 0 1\nCONNECTORS 4000000000\n"},
        {"PIE animation frames", "frames.pie",
         pieHead + "LEVELS 1\nLEVEL 1\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n"
                   "4200 3 0 1 2 4000000000 1 16 16 0 0 1 0 0 1\n"},
        {"OBJ huge index", "index.obj", "v 0 0 0\nf 1 2 4000000000\n"},
        {"3DS points", "points.3ds", threeDsWithMesh(chunk(kPointArray, le16(0xFFFF) + f32(0) + f32(0) + f32(0)))},
        {"3DS faces", "faces.3ds", threeDsWithMesh(triangle + chunk(kFaceArray, le16(0xFFFF) + le16(0) + le16(1) + le16(2) + le16(0)))},
        {"3DS texels", "texels.3ds", threeDsWithMesh(triangle + chunk(kTexelArray, le16(0xFFFF) + f32(0) + f32(0)))},
        {"3DS chunk length", "length.3ds", std::string(threeDsWithMesh(triangle)).replace(2, 4, le32(0xFFFFFFFF))},
        {"3DS meshes", "meshes.3ds", file(manyMeshes)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(loadsWithinMemoryLimit(dir.write(c.file, c.text)));
    }
}

TEST(MemoryBound, TheLimitCatchesAnAllocationThatIgnoresIt)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "address-space limits do not apply to sanitizer builds";
    // The harness itself must be able to fail: a child that allocates past the limit dies.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{currentAddressSpace() + kAllowedGrowth, currentAddressSpace() + kAllowedGrowth};
        setrlimit(RLIMIT_AS, &limit);
        std::string huge(kAllowedGrowth + (rlim_t{64} << 20), 'x');
        _exit(huge.empty() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
