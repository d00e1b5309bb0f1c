// Draco-compressed meshes (KHR_draco_mesh_compression): the files Debian's draco_transcoder makes
// of ORVA's own glTF read as that glTF does, within the quantization's error; a stream that
// disagrees with its accessors, or claims more than the file can hold, is refused before it is
// decoded.

#include "gltftesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string dracoFixture(const std::string& name)
{
    return gltfFixture("draco/" + name);
}

// One corner of a triangle: where it is and where it shows the page.
struct Corner {
    Vertex<float> position;
    UV<float> uv;
};
using Triangle = std::array<Corner, 3>;

std::vector<Triangle> trianglesOf(const Mesh& mesh)
{
    std::vector<Triangle> triangles;
    for (const TriangleIndices& t : mesh.getIndices()) {
        Triangle triangle;
        const std::uint16_t corners[] = {t.a, t.b, t.c};
        for (int k = 0; k < 3; ++k) {
            triangle[k].position = mesh.getVertices()[corners[k]];
            triangle[k].uv = mesh.textureArrayCount() ? mesh.getTextureArrays()[0][corners[k]] : UV<float>{0, 0};
        }
        triangles.push_back(triangle);
    }
    return triangles;
}

bool near(const Corner& a, const Corner& b, float positionError, float uvError)
{
    return std::fabs(a.position.x - b.position.x) <= positionError
        && std::fabs(a.position.y - b.position.y) <= positionError
        && std::fabs(a.position.z - b.position.z) <= positionError && std::fabs(a.uv.u - b.uv.u) <= uvError
        && std::fabs(a.uv.v - b.uv.v) <= uvError;
}

// The same triangle: the same corners in the same turn (the winding kept), from any first corner.
bool sameTriangle(const Triangle& a, const Triangle& b, float positionError, float uvError)
{
    for (int first = 0; first < 3; ++first) {
        if (near(a[0], b[first], positionError, uvError) && near(a[1], b[(first + 1) % 3], positionError, uvError)
            && near(a[2], b[(first + 2) % 3], positionError, uvError))
            return true;
    }
    return false;
}

// The triangles of the original, each once, in any order (the compression orders them anew),
// every corner within the errors.
void expectSameTriangles(const std::vector<Triangle>& triangles, std::vector<Triangle> original, float positionError,
                         float uvError)
{
    ASSERT_EQ(triangles.size(), original.size());
    for (std::size_t t = 0; t < triangles.size(); ++t) {
        const auto match = std::find_if(original.begin(), original.end(), [&](const Triangle& candidate) {
            return sameTriangle(triangles[t], candidate, positionError, uvError);
        });
        ASSERT_NE(match, original.end()) << "triangle " << t << " is none of the original's";
        original.erase(match);
    }
}

// Each mesh as the original's, with its name and connectors.
void expectSameMeshes(const KXM& read, const KXM& original, float positionError, float uvError)
{
    ASSERT_EQ(read.meshCount(), original.meshCount());
    for (int m = 0; m < read.meshCount(); ++m) {
        SCOPED_TRACE("mesh " + std::to_string(m));
        const Mesh& mesh = read.getMesh(m);
        EXPECT_EQ(mesh.getName(), original.getMesh(m).getName());
        EXPECT_EQ(mesh.getConnectors(), original.getMesh(m).getConnectors());
        expectSameTriangles(trianglesOf(mesh), trianglesOf(original.getMesh(m)), positionError, uvError);
    }
}

// The .glb's JSON text, and the .glb with another (its binary chunk as it was).
std::string jsonOf(const std::string& glb)
{
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t(static_cast<unsigned char>(glb[12 + i])) << (8 * i);
    return glb.substr(20, length);
}

std::string withJson(const std::string& glb, std::string json)
{
    const std::size_t rest = 20 + jsonOf(glb).size();
    json.resize((json.size() + 3) / 4 * 4, ' ');
    std::string made = glb.substr(0, 20) + json + glb.substr(rest);
    const auto put = [&made](std::size_t at, std::size_t value) {
        for (int i = 0; i < 4; ++i)
            made[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(8, made.size());
    put(12, json.size());
    return made;
}

// The .glb with the byte at offset within its first Draco stream set to value.
std::string withStreamByte(std::string glb, std::size_t offset, char value)
{
    const std::size_t stream = glb.find("DRACO");
    EXPECT_NE(stream, std::string::npos);
    glb[stream + offset] = value;
    return glb;
}

// A triangle whose positions and indices lie in a stream of a data: URI; counts are the index
// and the position accessors' counts.
std::string handMadeFile(
    const std::string& stream, std::size_t streamBytes, const std::string& indexCount, const std::string& pointCount)
{
    return R"({"asset": {"version": "2.0"}, "extensionsUsed": ["KHR_draco_mesh_compression"],
 "extensionsRequired": ["KHR_draco_mesh_compression"],
 "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 1}, "indices": 0,
   "extensions": {"KHR_draco_mesh_compression": {"bufferView": 0, "attributes": {"POSITION": 0}}}}]}],
 "accessors": [{"componentType": 5125, "count": )"
        + indexCount + R"(, "type": "SCALAR"},
   {"componentType": 5126, "count": )"
        + pointCount + R"(, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 1]}],
 "bufferViews": [{"buffer": 0, "byteLength": )"
        + std::to_string(streamBytes) + R"(}],
 "buffers": [{"byteLength": )"
        + std::to_string(streamBytes) + R"(, "uri": "data:application/octet-stream;base64,)" + stream + R"("}]})";
}

} // namespace

// Each compressed file against ORVA's own glTF it was made from: positions within one step of
// the quantization over the model's largest extent, texture coordinates within one step over 1.
TEST(GltfDraco, TranscodersFilesReadAsOrvasOwn)
{
    const struct {
        const char* compressed;
        const char* original;
        float positionError;
        float uvError;
    } cases[] = {
        // draco_transcoder's defaults: 11 bits for positions, 10 for texture coordinates.
        {"draco/draco-box.glb", "draco/orva-box.gltf", 20.0f / 2047, 1.0f / 1023},
        {"draco/draco-box-fine.glb", "draco/orva-box.gltf", 20.0f / 65535, 1.0f / 16383},
        {"draco/draco-box-untextured.glb", "draco/orva-box-untextured.gltf", 20.0f / 2047, 0},
        {"draco/draco-anim.glb", "packed/orva-anim.gltf", 2.0f / 2047, 1.0f / 1023},
        // Blender's export of ORVA's glTF, with normals (which the model does not keep).
        {"draco/draco-blender.glb", "draco/blender-box.glb", 20.0f / 2047, 1.0f / 1023},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compressed);
        const GltfRead original = loadGltfFile(gltfFixturePath(c.original));
        ASSERT_TRUE(original.ok) << original.errors;
        const GltfRead read = loadGltfFile(gltfFixturePath(c.compressed));
        ASSERT_TRUE(read.ok) << read.errors;
        expectSameMeshes(read.model, original.model, c.positionError, c.uvError);
        EXPECT_EQ(read.model.getTexture(TexDiffuse), original.model.getTexture(TexDiffuse));
    }
}

// Draco's other encoding, with metadata before the mesh: all of the model's triangles in one mesh.
TEST(GltfDraco, TheSequentialEncodingWithMetadataReadsAsTheModel)
{
    const GltfRead original = loadGltfFile(gltfFixturePath("draco/orva-box.gltf"));
    ASSERT_TRUE(original.ok) << original.errors;
    const GltfRead read = loadGltfFile(gltfFixturePath("draco/draco-sequential.gltf"));
    ASSERT_TRUE(read.ok) << read.errors;
    ASSERT_EQ(read.model.meshCount(), 1);
    std::vector<Triangle> all;
    for (int m = 0; m < original.model.meshCount(); ++m) {
        const std::vector<Triangle> triangles = trianglesOf(original.model.getMesh(m));
        all.insert(all.end(), triangles.begin(), triangles.end());
    }
    expectSameTriangles(trianglesOf(read.model.getMesh(0)), all, 20.0f / 2047, 1.0f / 1023);
    EXPECT_EQ(read.model.getTexture(TexDiffuse), "page-7-box.png");
}

// The material that names a texture animation still gives it to its triangles.
TEST(GltfDraco, AnimatedTrianglesKeepTheirAnimation)
{
    const GltfRead read = loadGltfFile(gltfFixturePath("draco/draco-anim.glb"));
    ASSERT_TRUE(read.ok) << read.errors;
    const GltfRead original = loadGltfFile(gltfFixturePath("packed/orva-anim.gltf"));
    ASSERT_TRUE(original.ok) << original.errors;
    const auto animated = [](const KXM& model) {
        std::vector<TextureAnimation> found;
        for (const auto& animation : model.getMesh(0).gameData().triangleAnimations) {
            if (animation)
                found.push_back(*animation);
        }
        return found;
    };
    ASSERT_EQ(animated(original.model).size(), 1u);
    EXPECT_EQ(animated(read.model), animated(original.model));
}

TEST(GltfDraco, AStreamThatDisagreesWithItsAccessorsIsRefused)
{
    const std::string glb = dracoFixture("draco-box.glb");
    const std::string json = jsonOf(glb);
    const auto edited
        = [&](const std::string& from, const std::string& to) { return withJson(glb, replaced(json, from, to)); };
    // The first primitive's positions and texture coordinates declared as count points.
    const auto points = [&](const std::string& count) {
        const std::string both = replaced(replaced(json, R"("count":22,"max")", R"("count":)" + count + R"(,"max")"),
            R"("count":22,"type":"VEC2")", R"("count":)" + count + R"(,"type":"VEC2")");
        return withJson(glb, both);
    };
    const std::string sequential = dracoFixture("draco-sequential.gltf");
    const std::string where = "primitive 0 of mesh 0 has a Draco stream that ";
    const struct {
        const char* name;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"more indices declared", edited(R"("count":36,)", R"("count":39,)"),
            where + "claims 12 triangles where the index accessor counts 39 corners"},
        {"fewer points than it numbers", points("7"), where + "claims 8 vertices for 7 points"},
        {"fewer points than it decodes", points("21"),
            where + "decodes to 22 points where the attribute accessors count 21"},
        {"attributes of two counts", edited(R"("count":22,"max")", R"("count":21,"max")"),
            "primitive 0 of mesh 0 has Draco attributes of different counts"},
        {"a view the file lacks", edited(R"("bufferView":0,"attributes")", R"("bufferView":9,"attributes")"),
            where + "names buffer view 9, which the file does not have"},
        {"an attribute the stream lacks", edited(R"("TEXCOORD_0":1}}})", R"("TEXCOORD_0":7}}})"),
            where + "has no attribute 7"},
        {"an attribute without its accessor",
            edited(R"("POSITION":0,"TEXCOORD_0":1}}})", R"("POSITION":0,"TEXCOORD_3":1}}})"),
            "primitive 0 of mesh 0 has a Draco attribute TEXCOORD_3 without its accessor"},
        {"positions of two components",
            edited(R"("count":22,"max":[10,6,8],"min":[-10,0,-8],"type":"VEC3")", R"("count":22,"type":"VEC2")"),
            where + "has attribute 0 of 3 components where its accessor has 2"},
        {"a strip",
            edited(R"("mode":4,"material":0,"extensions":{"KHR_draco_mesh_compression":{"bufferView":0)",
                R"("mode":5,"material":0,"extensions":{"KHR_draco_mesh_compression":{"bufferView":0)"),
            "primitive 0 of mesh 0 is Draco-compressed with mode 5, not as triangles (mode 4)"},
        {"another version", withStreamByte(glb, 6, 1), where + "is of version 2.1; ORVA reads version 2.2"},
        {"a point cloud", withStreamByte(glb, 7, 0), where + "holds a point cloud, not a mesh"},
        {"no Draco data", withStreamByte(glb, 0, 'X'), where + "is not Draco data"},
        {"an unknown encoding", withStreamByte(glb, 8, 5), where + "uses the encoding 5, which ORVA does not know"},
        // The sequential encoding tells its points before anything is decoded.
        {"other points in sequence",
            replaced(replaced(sequential, R"("count": 35, "type": "VEC3")", R"("count": 34, "type": "VEC3")"),
                R"("count": 35, "type": "VEC2")", R"("count": 34, "type": "VEC2")"),
            where + "claims 35 points where the attribute accessors count 34"},
        {"other corners in sequence", replaced(sequential, R"("count": 54,)", R"("count": 57,)"),
            where + "claims 18 triangles where the index accessor counts 57 corners"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GltfRead read = readGltfBytes(c.bytes);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.errors, c.error);
        EXPECT_EQ(read.model.meshCount(), 0);
    }
}

// A stream of a few bytes that claims a billion triangles: refused on its claims when they are
// not its accessors', and on the reader's bounds when they are, in either case before the
// library makes room for them.
TEST(GltfDraco, HugeClaimsAreRefusedBeforeTheyAreDecoded)
{
    // The header of a mesh by edgebreaker, 3 vertices, 2^30 - 1 faces, then little else.
    const std::string huge = "RFJBQ08CAgEBAAAAA/////8DAQEA";
    EXPECT_EQ(readGltfBytes(handMadeFile(huge, 21, "3", "3")).errors,
        "primitive 0 of mesh 0 has a Draco stream that claims 1073741823 triangles where the index accessor "
        "counts 3 corners");
    EXPECT_EQ(readGltfBytes(handMadeFile(huge, 21, "3221225469", "3")).errors,
        "primitive 0 of mesh 0 has more elements than ORVA reads from one file");
    // The same header with one face: its counts agree, and the library finds the rest missing.
    const GltfRead cut = readGltfBytes(handMadeFile("RFJBQ08CAgEBAAAAAwEBAQA=", 17, "3", "3"));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.errors.rfind("primitive 0 of mesh 0 has a Draco stream that is damaged (", 0), 0u) << cut.errors;
}

// Every shorter view of the stream is refused with the reason, or (when only the padding after
// the stream is cut) read as the whole.
TEST(GltfDraco, EveryCutOfTheStreamFailsCleanly)
{
    const std::string glb = dracoFixture("draco-box.glb");
    const GltfRead whole = readGltfBytes(glb);
    ASSERT_TRUE(whole.ok) << whole.errors;
    const std::string json = jsonOf(glb);
    int readWhole = 0;
    for (int length = 0; length < 228; ++length) {
        SCOPED_TRACE(length);
        const GltfRead read = readGltfBytes(withJson(glb,
            replaced(json, R"("byteOffset":0,"byteLength":228)",
                R"("byteOffset":0,"byteLength":)" + std::to_string(length))));
        if (read.ok) {
            expectSameMeshes(read.model, whole.model, 0, 0);
            ++readWhole;
        } else {
            EXPECT_EQ(read.errors.rfind("primitive 0 of mesh 0 has a Draco stream that ", 0), 0u) << read.errors;
        }
    }
    // The stream is 225 bytes long, padded to 228.
    EXPECT_EQ(readWhole, 3);
}

// A stream whose counts agree with its accessors, but whose texture-coordinate prediction sizes a
// table of flags from a damaged int32 deep inside it (1.7 billion of them, a fuzzer's find): the
// library is stopped at the memory its counts allow, in every build, and the stream is refused as
// damaged.
TEST(GltfDraco, AStreamThatAsksTheLibraryForTooMuchIsRefused)
{
    const GltfRead read = loadGltfFile(gltfFixturePath("regressions/draco-texcoord-orientations.glb"));
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.model.meshCount(), 0);
    EXPECT_EQ(read.errors,
        "primitive 0 of mesh 0 has a Draco stream that is damaged (its tables would need more than the 16 MiB its "
        "counts allow)");
    // The stream it was made from decodes within the same allowance.
    EXPECT_TRUE(readGltfBytes(dracoFixture("draco-box.glb")).ok);
}
