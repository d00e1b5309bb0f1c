#include "isolatedrun.h"
#include "loadmessages.h"
#include "memorylimit.h"
#include "modelfiles.h"
#include "tempdir.h"
#include "texturesearch.h"
#include "threeds/threedsbytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr rlim_t kAllowedGrowth = rlim_t{256} << 20;

// Loads the file in a child process that may grow by at most 256 MiB; true when the load
// ended (loaded or refused) instead of dying of an allocation failure or anything else.
bool loadsWithinMemoryLimit(const std::string& path)
{
    const pid_t child = fork();
    if (child == 0) {
        limitAddressSpaceGrowth(kAllowedGrowth);
        exitWithResultOf([&path] {
            KXM model;
            std::string messages;
            loadWithMessages(QString::fromStdString(path), model, messages);
            return 0;
        });
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A Draco stream of 21 bytes claiming 2^30 - 1 triangles, with an index accessor that
// claims their corners.
std::string dracoClaiming(const std::string& corners)
{
    return R"({"asset": {"version": "2.0"}, "extensionsRequired": ["KHR_draco_mesh_compression"],
 "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 1}, "indices": 0,
   "extensions": {"KHR_draco_mesh_compression": {"bufferView": 0, "attributes": {"POSITION": 0}}}}]}],
 "accessors": [{"componentType": 5125, "count": )"
        + corners + R"(, "type": "SCALAR"}, {"componentType": 5126, "count": 3, "type": "VEC3"}],
 "bufferViews": [{"buffer": 0, "byteLength": 21}],
 "buffers": [{"byteLength": 21, "uri": "data:application/octet-stream;base64,RFJBQ08CAgEBAAAAA/////8DAQEA"}]})";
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
        {"glTF Draco triangles", "draco.gltf", dracoClaiming("3221225469")},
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
        limitAddressSpaceGrowth(kAllowedGrowth);
        exitWithResultOf([] {
            std::string huge(kAllowedGrowth + (rlim_t{64} << 20), 'x');
            return huge.empty() ? 1 : 0;
        });
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

namespace {

// The peak resident memory of work in a child process, less what the child held before it,
// in bytes; the peak is reset first, so that the parent's earlier peaks do not count.
std::uint64_t peakMemoryOf(const std::function<void()>& work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return ~std::uint64_t{0};
    const pid_t child = fork();
    if (child == 0) {
        auto residentKiB = [](const char* field) {
            std::ifstream status("/proc/self/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind(field, 0) == 0)
                    return static_cast<std::uint64_t>(std::stoull(line.substr(std::string(field).size())));
            }
            return std::uint64_t{0};
        };
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::uint64_t before = residentKiB("VmRSS:");
        exitWithResultOf([&] {
            work();
            const std::uint64_t peak = residentKiB("VmHWM:");
            const std::uint64_t grown = (peak - std::min(before, peak)) << 10;
            const ssize_t written = write(pipeEnds[1], &grown, sizeof grown);
            return written == sizeof grown ? 0 : 1;
        });
    }
    close(pipeEnds[1]);
    std::uint64_t grown = ~std::uint64_t{0};
    if (read(pipeEnds[0], &grown, sizeof grown) != sizeof grown)
        grown = ~std::uint64_t{0};
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);
    return grown;
}

std::uint64_t peakMemoryOfLoad(const std::string& path)
{
    return peakMemoryOf([&path] {
        KXM model;
        std::string messages;
        loadWithMessages(QString::fromStdString(path), model, messages);
    });
}

// Levels of many plain triangles, each with its own texture coordinates, and one polygon of
// 256 animation frames: every vertex of the level gets 256 coordinates.
std::string animatedPie(int levels, int triangles)
{
    std::string text = "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS " + std::to_string(levels) + "\n";
    for (int l = 0; l < levels; ++l) {
        text += "LEVEL " + std::to_string(l + 1) + "\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS " + std::to_string(triangles + 1)
                + "\n4200 3 0 1 2 256 1 0.001 0.001 0 0 0 0 0 0\n";
        for (int i = 0; i < triangles; ++i) {
            const std::string u = std::to_string(static_cast<float>(i) / 16384.0f);
            text += "200 3 0 1 2 " + u + " 0 " + u + " 0.5 " + u + " 1\n";
        }
    }
    return text;
}

// count copies of a JSON value, separated by commas.
std::string repeated(const std::string& element, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + element;
    return text;
}

// glTF text whose root holds kind, a list of count copies of element.
std::string gltfList(const std::string& kind, const std::string& element, int count)
{
    return "{\"asset\": {\"version\": \"2.0\"}, \"" + kind + "\": [" + repeated(element, count) + "]}";
}

// A chain of count nodes, each the child of the one before.
std::string gltfNodeChain(int count)
{
    std::string nodes;
    for (int i = 0; i + 1 < count; ++i)
        nodes += "{\"children\":[" + std::to_string(i + 1) + "]},";
    return "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [" + nodes + "{}]}";
}

std::string gltfExtrasKeys(int count)
{
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return "{\"asset\": {\"version\": \"2.0\"}, \"extras\": {" + keys + "}}";
}

// A .glb of one triangle list with count one-byte indices over three points, shown by nodes
// nodes: each byte of the file becomes an index and a corner, the most elements a byte may make
// ORVA decode, and each node decodes them again.
std::string glbOfIndices(std::uint32_t count, int nodes = 1)
{
    const std::string indices = [count] {
        std::string bytes(count + (4 - count % 4) % 4, '\0');
        for (std::uint32_t i = 0; i < count; ++i)
            bytes[i] = static_cast<char>(i % 3);
        return bytes;
    }();
    std::string roots;
    for (int i = 0; i < nodes; ++i)
        roots += (i ? "," : "") + std::to_string(i);
    std::string json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + roots
                       + "]}],\"nodes\":[" + repeated("{\"mesh\":0}", nodes)
                       + "],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
                         "\"buffers\":[{\"byteLength\":"
                       + std::to_string(indices.size()) + "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(count)
                       + "}],\"accessors\":[{\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"},"
                         "{\"componentType\":5121,\"count\":"
                       + std::to_string(count) + ",\"bufferView\":0,\"type\":\"SCALAR\"}]}";
    json.append((4 - json.size() % 4) % 4, ' ');
    using threeds::le32;
    const std::string chunks = le32(static_cast<std::uint32_t>(json.size())) + "JSON" + json
                               + le32(static_cast<std::uint32_t>(indices.size())) + std::string("BIN\0", 4) + indices;
    return "glTF" + le32(2) + le32(static_cast<std::uint32_t>(12 + chunks.size())) + chunks;
}

std::string fixtureBytes(const std::string& name)
{
    std::ifstream in(std::string(ORVA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(MemoryBound, APeakOfTenTimesTheFileAndOneHundredMiB)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "sanitizer builds hold shadow memory for everything";
    using namespace threeds;
    // A 3DS mesh of the most faces it may have, all on three points, many times over.
    std::string faceRecords = le16(0xFFFF);
    for (int i = 0; i < 0xFFFF; ++i)
        faceRecords += le16(0) + le16(1) + le16(2) + le16(0);
    const std::string faceMesh = points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}) + chunk(kFaceArray, faceRecords);
    std::string faceMeshes;
    for (int i = 0; i < 40; ++i)
        faceMeshes += mesh("m" + std::to_string(i), faceMesh);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"animated.pie", animatedPie(12, 16000)},
        {"faces.3ds", file(faceMeshes)},
        // Objects of every kind the glTF library builds, each far beyond what the file's bytes
        // would suggest, and a list just past a power of two, where the library's list is
        // held twice over as it grows.
        {"materials.gltf", gltfList("materials", "{}", 495000)},
        {"materials-edge.gltf", gltfList("materials", "{}", 16385)},
        {"nodes.gltf", gltfList("nodes", "{}", 495000)},
        {"chain.gltf", gltfNodeChain(300000)},
        {"extras.gltf", gltfExtrasKeys(990000)},
        {"images.gltf", gltfList("images", "{\"uri\":\"data:image/png;base64,AAAA\"}", 300000)},
        {"animations.gltf", gltfList("animations", "{}", 450000)},
        {"samplers.gltf", gltfList("samplers", "{}", 450000)},
        {"textures.gltf", gltfList("textures", "{}", 450000)},
        {"scenes.gltf", gltfList("scenes", "{}", 450000)},
        {"meshes.gltf", gltfList("meshes", "{\"primitives\":[]}", 70000)},
        {"cameras.gltf", gltfList("cameras", "{\"type\":\"perspective\",\"perspective\":{\"yfov\":1,\"znear\":1}}", 100000)},
        {"primitives.gltf", gltfList("meshes", "{\"primitives\":[" + repeated("{}", 300000) + "]}", 1)},
        // Just within what a file of its size may decode, and just past it (refused).
        {"indices.glb", glbOfIndices(6600000)},
        {"more-indices.glb", glbOfIndices(7000002)},
        {"shown-often.glb", glbOfIndices(3000, 10000)},
        // A Draco stream whose damaged table size deep inside would have the library make room
        // for 1.7 billion flags.
        {"draco-table.glb", fixtureBytes("gltf/regressions/draco-texcoord-orientations.glb")},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t bound = 10 * c.text.size() + (std::uint64_t{100} << 20);
        EXPECT_LE(peakMemoryOfLoad(dir.write(c.name, c.text)), bound) << "for " << c.text.size() << " bytes";
    }
}

TEST(MemoryBound, RunningOutOfMemoryIsAFailedReadThatSaysSo)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "address-space limits do not apply to sanitizer builds";
    KXM large;
    for (int i = 0; i < 400; ++i) {
        Mesh mesh;
        Mesh::TextureArray uvs;
        for (int v = 0; v < 3000; ++v) {
            mesh.addVertex({static_cast<float>(v), static_cast<float>(i), 0.5f});
            uvs.push_back({static_cast<float>(v % 7) / 7.0f, 0.25f});
        }
        mesh.addTextureArray(uvs);
        for (int v = 0; v + 2 < 3000; v += 3)
            mesh.addTriangle({static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v + 1), static_cast<std::uint16_t>(v + 2)});
        large.addMesh(mesh);
    }
    TempDir dir;
    for (const char* name : {"large.kxm", "large.pie", "large.obj", "large.3ds"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = saveModelFile(QString::fromStdString(dir.file(name)), large);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        // Far less room than the file itself: the read must end with the reason, not abort.
        const pid_t child = fork();
        if (child == 0) {
            limitAddressSpaceGrowth(rlim_t{4} << 20);
            exitWithResultOf([&dir, name] {
                KXM model;
                std::string messages;
                const bool loaded = loadWithMessages(QString::fromStdString(dir.file(name)), model, messages);
                const std::string said = "not enough memory";
                const bool saysSo = messages.size() >= said.size() && messages.compare(messages.size() - said.size(), said.size(), said) == 0;
                return !loaded && saysSo && model.meshCount() == 0 ? 0 : 1;
            });
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

namespace {

// A .gltf whose buffers all name the one file b.bin of bufferBytes, with meshes meshes each of
// a triangle list of positions over it, every mesh's accessor on a buffer of its own.
std::string gltfOfSharedBuffer(int buffers, int meshes, std::uint32_t bufferBytes, std::uint32_t vertices)
{
    std::string bufferList;
    std::string views;
    for (int i = 0; i < buffers; ++i) {
        bufferList += (i ? "," : "") + std::string("{\"uri\":\"b.bin\",\"byteLength\":") + std::to_string(bufferBytes) + "}";
        views += (i ? "," : "") + std::string("{\"buffer\":") + std::to_string(i)
                 + ",\"byteLength\":" + std::to_string(12 * vertices) + "}";
    }
    std::string accessors;
    std::string meshList;
    std::string nodes;
    std::string roots;
    for (int m = 0; m < meshes; ++m) {
        accessors += (m ? "," : "") + std::string("{\"bufferView\":") + std::to_string(m % buffers)
                     + ",\"componentType\":5126,\"count\":" + std::to_string(vertices)
                     + ",\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[0,0,0]}";
        meshList += (m ? "," : "") + std::string("{\"primitives\":[{\"attributes\":{\"POSITION\":") + std::to_string(m) + "}}]}";
        nodes += (m ? "," : "") + std::string("{\"mesh\":") + std::to_string(m) + "}";
        roots += (m ? "," : "") + std::to_string(m);
    }
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + roots + "]}],\"nodes\":[" + nodes
           + "],\"meshes\":[" + meshList + "],\"accessors\":[" + accessors + "],\"bufferViews\":[" + views
           + "],\"buffers\":[" + bufferList + "]}";
}

} // namespace

// The files a model names are input like the model file: read once however often they are
// named, counted once, and never the cause of more than the bound of all of them together.
TEST(MemoryBound, AFileNamedManyTimesIsInputOnce)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "sanitizer builds hold shadow memory for everything";
    constexpr std::uint32_t kBufferBytes = 1 << 20;
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"shared.gltf", gltfOfSharedBuffer(1000, 3000, kBufferBytes, 30000)},
        {"one-triangle.gltf", gltfOfSharedBuffer(1000, 1, kBufferBytes, 3)},
        {"named-twice.gltf", gltfOfSharedBuffer(2, 2, kBufferBytes, 30000)},
    };
    TempDir dir;
    dir.write("b.bin", std::string(kBufferBytes, '\0'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t bound = 10 * (c.text.size() + kBufferBytes) + (std::uint64_t{100} << 20);
        EXPECT_LE(peakMemoryOfLoad(dir.write(c.name, c.text)), bound) << "for " << c.text.size() << " bytes";
    }
    // A file that names its buffer twice is no attack: it reads.
    KXM model;
    std::string messages;
    EXPECT_TRUE(loadWithMessages(QString::fromStdString(dir.file("named-twice.gltf")), model, messages)) << messages;
    EXPECT_EQ(model.meshCount(), 2);
}

// Extras are held by the library, by ORVA's document and by the model: their tally counts
// every value and member they hold.
TEST(MemoryBound, ExtrasAreCountedWhereverTheyAre)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "sanitizer builds hold shadow memory for everything";
    const auto node = [](const std::string& extras) {
        return "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"name\":\"n\",\"extras\":" + extras + "}]}";
    };
    std::string members;
    for (int i = 0; i < 300000; ++i)
        members += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":\"" + std::to_string(i) + "\"";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"zeros.gltf", node("[" + repeated("0", 440000) + "]")},
        {"members.gltf", node("{" + members + "}")},
        {"nested.gltf", node("[" + repeated("[0,[0]]", 100000) + "]")},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t bound = 10 * c.text.size() + (std::uint64_t{100} << 20);
        EXPECT_LE(peakMemoryOfLoad(dir.write(c.name, c.text)), bound) << "for " << c.text.size() << " bytes";
    }
}

namespace {

// PIE 3 text of levels levels of one triangle, each with connectors connectors, the first
// level with an ANIMOBJECT block of keyframes keyframes.
std::string pieOfGameData(int levels, int connectors, int keyframes)
{
    std::string text = "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS " + std::to_string(levels) + "\n";
    for (int level = 1; level <= levels; ++level) {
        text += "LEVEL " + std::to_string(level) + "\nPOINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n200 3 0 1 2 0 0 1 0 0 1\n";
        if (connectors > 0) {
            text += "CONNECTORS " + std::to_string(connectors) + "\n";
            for (int c = 0; c < connectors; ++c)
                text += std::to_string(level) + " " + std::to_string(c) + " 5\n";
        }
        if (level == 1 && keyframes > 0) {
            text += "ANIMOBJECT 100 0 " + std::to_string(keyframes) + "\n";
            for (int k = 0; k < keyframes; ++k)
                text += std::to_string(k) + " 1 2 3 4 5 6 1000 1000 1000\n";
        }
    }
    return text;
}

// OBJ text of objects objects, each one face of corners corners on a circle of its own.
std::string objOfLargeFaces(int objects, int corners)
{
    std::string text;
    for (int o = 0; o < objects; ++o) {
        text += "o part" + std::to_string(o) + "\n";
        for (int c = 0; c < corners; ++c)
            text += "v " + std::to_string(c % 251) + " " + std::to_string(c / 251) + " " + std::to_string(o) + "\n";
        text += "f";
        for (int c = 0; c < corners; ++c)
            text += " " + std::to_string(o * corners + c + 1);
        text += "\n";
    }
    return text;
}

} // namespace

// A save builds its file from the model: it stays within the bound of the read the model came
// from, in every format, or refuses before it takes the memory.
TEST(MemoryBound, ASaveOfWhatWasReadStaysWithinTheReadsBound)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "sanitizer builds hold shadow memory for everything";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"keyframes.pie", pieOfGameData(1, 0, 25000)},
        {"connectors.pie", pieOfGameData(9000, 1, 0)},
        {"many-keyframes.pie", pieOfGameData(1, 0, 200000)},
        {"large-faces.obj", objOfLargeFaces(10, 60000)},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string input = dir.write(c.name, c.text);
        const std::uint64_t bound = 10 * c.text.size() + (std::uint64_t{100} << 20);
        for (const ModelFormat& format : modelFormats()) {
            const std::string output = dir.file(std::string("out.") + format.suffixes.front());
            SCOPED_TRACE(std::string(c.name) + " to " + format.name);
            const std::uint64_t peak = peakMemoryOf([&] {
                KXM model;
                std::string messages;
                if (loadWithMessages(QString::fromStdString(input), model, messages))
                    saveModelFile(QString::fromStdString(output), format.type, model);
            });
            EXPECT_LE(peak, bound) << "for " << c.text.size() << " bytes";
        }
    }
}

// The pages a save puts into the file are input too: holding one costs about its size a few
// times over, and a page that cannot fit the file's 1 GiB is refused before it is read.
TEST(MemoryBound, AnEmbeddedPageCostsAFewTimesItsSize)
{
    if (!kCanLimitAddressSpace)
        GTEST_SKIP() << "sanitizer builds hold shadow memory for everything";
    TempDir dir;
    const std::string model = dir.write("model.pie", "PIE 3\nTYPE 200\nTEXTURE 0 page-1.png 0 0\nLEVELS 1\nLEVEL 1\n"
                                                     "POINTS 3\n0 0 0\n1 0 0\n0 1 0\nPOLYGONS 1\n200 3 0 1 2 0 0 1 0 0 1\n");
    constexpr std::size_t kPageBytes = std::size_t{120} << 20;
    {
        std::ofstream page(dir.file("page-1.png"), std::ios::binary);
        const std::string head = "\x89PNG\r\n\x1a\n";
        page << head << std::string(kPageBytes - head.size(), '\x5a');
    }
    const std::uint64_t bound = 3 * (kPageBytes + readFile(model).size()) + (std::uint64_t{100} << 20);
    for (const char* output : {"out.glb", "out.gltf"}) {
        SCOPED_TRACE(output);
        const std::uint64_t peak = peakMemoryOf([&] {
            KXM loaded;
            std::string messages;
            if (!loadWithMessages(QString::fromStdString(model), loaded, messages))
                return;
            SaveOptions options;
            options.readTextureImage = textureImageReader({}, QString::fromStdString(dir.path().string()));
            saveModelFile(QString::fromStdString(dir.file(output)), modelFileType(QString::fromLatin1(output)), loaded, {},
                          options);
        });
        EXPECT_LE(peak, bound);
        // A .glb holds the page; a .gltf, whose text would hold it a third larger and more than
        // once while it is written, names it only.
        const bool isBinary = std::string(output) == "out.glb";
        EXPECT_EQ(std::filesystem::file_size(dir.file(output)) > kPageBytes, isBinary);
    }
}
