// Files that other tools made smaller: quantized positions and texture coordinates (scaled back
// by the node and by the texture transform), and texture transforms that move the coordinates.
// Each is read as the same model as ORVA's own file of it.

#include "gltfdocumenttesting.h"

#include "modelbuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Two triangles on a textured page.
KXM pageModel()
{
    KXM model;
    Mesh hull = makeMesh("1", {{-1, 0, 0}, {1, 0, 0}, {1, 2, 0.5f}, {-1, 2, 0}}, {{0, 1, 2}, {0, 2, 3}});
    model.addMesh(hull);
    model.setTexture(TexDiffuse, "page-3.png");
    return model;
}

// The float values of an accessor of ORVA's own file (tightly packed, in its first buffer).
std::vector<float> floatsOf(const GltfDocument& document, int accessor)
{
    const GltfAccessor& a = document.accessors[accessor];
    const GltfBufferView& view = document.bufferViews[a.bufferView];
    std::vector<float> values(a.count * a.components);
    std::memcpy(values.data(), document.buffers[view.buffer]->data() + view.byteOffset + a.byteOffset,
                values.size() * sizeof(float));
    return values;
}

std::size_t bytesOfComponent(int type)
{
    return type == kGltfByte || type == kGltfUnsignedByte ? 1 : 2;
}

// The integer a quantizing tool stores for value in [lowest, lowest + range]: the whole span of
// the type, or of its positive half when signed.
long quantized(double value, double lowest, double range, int type)
{
    const double most = type == kGltfByte ? 127 : type == kGltfUnsignedByte ? 255 : type == kGltfShort ? 32767 : 65535;
    return std::lround((value - lowest) / range * most);
}

double largest(int type)
{
    return type == kGltfByte ? 127 : type == kGltfUnsignedByte ? 255 : type == kGltfShort ? 32767 : 65535;
}

// Replaces the accessor's floats by integers of type in a buffer of their own, mapping
// [lowest, lowest + range] onto the type's span; normalized or not. Returns the factor that
// scales the stored values back: range over the span (or over 1 when normalized).
double quantize(GltfDocument& document, int accessor, int type, bool normalized, const std::vector<double>& lowest,
                double range)
{
    GltfAccessor& a = document.accessors[accessor];
    const std::vector<float> values = floatsOf(document, accessor);
    const std::size_t bytes = bytesOfComponent(type);
    // Elements on 4-byte boundaries, as glTF asks of vertex attributes.
    const std::size_t stride = (bytes * a.components + 3) / 4 * 4;
    auto buffer = std::make_shared<std::vector<unsigned char>>(stride * a.count, 0);
    for (std::size_t i = 0; i < a.count; ++i) {
        for (int c = 0; c < a.components; ++c) {
            const long q = quantized(values[i * a.components + c], lowest[c], range, type);
            if (bytes == 1) {
                const auto b = static_cast<std::uint8_t>(q);
                std::memcpy(buffer->data() + i * stride + c, &b, 1);
            } else {
                const auto s = static_cast<std::uint16_t>(q);
                std::memcpy(buffer->data() + i * stride + 2 * c, &s, 2);
            }
        }
    }
    document.buffers.push_back(buffer);
    document.bufferViews.push_back({static_cast<int>(document.buffers.size()) - 1, 0, buffer->size(), stride});
    a.bufferView = static_cast<int>(document.bufferViews.size()) - 1;
    a.byteOffset = 0;
    a.componentType = type;
    a.normalized = normalized;
    a.minValues.clear();
    a.maxValues.clear();
    return range / (normalized ? 1.0 : largest(type));
}

// Every corner of every triangle: its position and first texture coordinate.
struct Corners {
    std::vector<Vertex<float>> positions;
    std::vector<UV<float>> uvs;
};

Corners cornersOf(const KXM& model)
{
    Corners corners;
    for (int m = 0; m < model.meshCount(); ++m) {
        const Mesh& mesh = model.getMesh(m);
        for (const TriangleIndices& t : mesh.getIndices()) {
            for (const std::uint16_t v : {t.a, t.b, t.c}) {
                corners.positions.push_back(mesh.getVertices()[v]);
                corners.uvs.push_back(mesh.getTextureArrays()[0][v]);
            }
        }
    }
    return corners;
}

void expectSameCorners(const KXM& read, const KXM& original, float tolerance)
{
    const Corners a = cornersOf(read);
    const Corners b = cornersOf(original);
    ASSERT_EQ(a.positions.size(), b.positions.size());
    for (std::size_t i = 0; i < a.positions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(a.positions[i].x, b.positions[i].x, tolerance);
        EXPECT_NEAR(a.positions[i].y, b.positions[i].y, tolerance);
        EXPECT_NEAR(a.positions[i].z, b.positions[i].z, tolerance);
        EXPECT_NEAR(a.uvs[i].u, b.uvs[i].u, tolerance);
        EXPECT_NEAR(a.uvs[i].v, b.uvs[i].v, tolerance);
    }
}

int meshNode(const GltfDocument& document)
{
    for (std::size_t n = 0; n < document.nodes.size(); ++n) {
        if (document.nodes[n].mesh >= 0)
            return static_cast<int>(n);
    }
    return -1;
}

} // namespace

// Positions of every integer type, normalized or not, scaled back by their node; texture
// coordinates likewise, scaled back by the texture transform.
TEST(GltfExtensions, QuantizedPositionsAndTextureCoordinatesReadAsTheModel)
{
    const KXM model = pageModel();
    const int types[] = {kGltfByte, kGltfUnsignedByte, kGltfShort, kGltfUnsignedShort};
    for (const int type : types) {
        for (const bool normalized : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (normalized ? " normalized" : ""));
            GltfDocument document = gltfDocumentOf(model);
            document.extensionsRequired = {"KHR_mesh_quantization"};
            const GltfPrimitive& primitive = document.meshes[0].primitives[0];
            // The positions span [-1, 1] x [0, 2] x [0, 0.5] within a cube of 2 from (-1, 0, 0).
            const double positionScale =
                quantize(document, primitive.attributes.at("POSITION"), type, normalized, {-1, 0, 0}, 2.0);
            GltfNode& node = document.nodes[meshNode(document)];
            node.translation = {-1, 0, 0};
            node.scale = {positionScale, positionScale, positionScale};
            const double uvScale = quantize(document, primitive.attributes.at("TEXCOORD_0"), type, normalized, {0, 0}, 1.0);
            // ORVA's records write no texture transform: it is put in by hand.
            std::ostringstream scale;
            scale.precision(17);
            scale << uvScale << ", " << uvScale;
            const GltfRead read = readGltfBytes(replaced(gltfDocumentBytes(document, false), "\"index\": 0\n",
                                                         "\"index\": 0, \"extensions\": {\"KHR_texture_transform\": "
                                                         "{\"scale\": [" + scale.str() + "]}}\n"));
            ASSERT_TRUE(read.ok) << read.errors;
            // Within a step of the coarsest type.
            expectSameCorners(read.model, model, 2.0f / 127 + 1e-4f);
        }
    }
}

// uv' = offset + rotate(r) * (scale * uv), on the set the transform names.
TEST(GltfExtensions, ATextureTransformMovesTheCoordinatesOfTheSetItNames)
{
    const KXM model = pageModel();
    GltfDocument document = gltfDocumentOf(model);
    GltfPrimitive& primitive = document.meshes[0].primitives[0];
    const std::vector<float> uvs = floatsOf(document, primitive.attributes.at("TEXCOORD_0"));
    // The coordinates stored before the transform: the inverse of a turn by 90 degrees, a
    // scale of 2 and 4 and an offset of (0.5, 0.25). The turn takes (u, v) to (v, -u).
    std::vector<float> stored;
    for (std::size_t i = 0; i < uvs.size(); i += 2) {
        const float u = uvs[i] - 0.5f;
        const float v = uvs[i + 1] - 0.25f;
        stored.push_back(-v / 2.0f);
        stored.push_back(u / 4.0f);
    }
    auto buffer = std::make_shared<std::vector<unsigned char>>(stored.size() * sizeof(float));
    std::memcpy(buffer->data(), stored.data(), buffer->size());
    document.buffers.push_back(buffer);
    document.bufferViews.push_back({static_cast<int>(document.buffers.size()) - 1, 0, buffer->size(), 0});
    GltfAccessor moved = document.accessors[primitive.attributes.at("TEXCOORD_0")];
    moved.bufferView = static_cast<int>(document.bufferViews.size()) - 1;
    moved.byteOffset = 0;
    document.accessors.push_back(moved);
    // TEXCOORD_0 is left as a decoy that holds other values.
    primitive.attributes["TEXCOORD_1"] = static_cast<int>(document.accessors.size()) - 1;
    const std::string transform = "\"index\": 0, \"extensions\": {\"KHR_texture_transform\": {\"offset\": [0.5, 0.25], "
                                  "\"rotation\": 1.5707963267948966, \"scale\": [2, 4], \"texCoord\": 1}}\n";
    const GltfRead read = readGltfBytes(replaced(gltfDocumentBytes(document, false), "\"index\": 0\n", transform));
    ASSERT_TRUE(read.ok) << read.errors;
    expectSameCorners(read.model, model, 1e-5f);
    // The other set follows.
    ASSERT_EQ(read.model.getMesh(0).textureArrayCount(), 2u);

    // A transform whose numbers are not pairs is refused.
    const GltfRead refused = readGltfBytes(replaced(gltfDocumentBytes(document, false), "\"index\": 0\n",
                                                    "\"index\": 0, \"extensions\": {\"KHR_texture_transform\": "
                                                    "{\"offset\": [0.5]}}\n"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errors, "materials[0].pbrMetallicRoughness.baseColorTexture has a KHR_texture_transform whose "
                              "offset or scale is not two numbers");
}

// What Debian's gltfpack makes of ORVA's own glTF: by default quantized (integer positions
// scaled by the node, normalized texture coordinates scaled by a texture transform), with -vpn
// normalized positions, with -c and -cc meshopt-compressed buffer views (in a .glb, and in a
// .gltf with its .bin; -noq: float positions), whose fallback buffer has no bytes (with -cf it
// names a file, which is not needed and not here); -kn -km -ke
// keep the names, the materials and the extras, without them only the triangles and the page
// stay. Without the page beside it gltfpack writes an image with neither uri nor bufferView.
TEST(GltfExtensions, GltfpacksFilesReadAsOrvasOwn)
{
    const std::string folder = std::string(ORVA_TEST_DATA_DIR) + "/gltf/packed/";
    const GltfRead original = loadGltfFile(folder + "orva-anim.gltf");
    ASSERT_TRUE(original.ok) << original.errors;
    const std::string lostPage = "image 0 is lost: the file holds neither its bytes nor its file name; ";
    const struct {
        const char* file;
        bool keepsMaterials;
        std::string warning;
    } cases[] = {
        {"gltfpack-default.glb", false,
         "image 0 is held in the file without a name; the Diffuse texture is taken to be the material's name, "
         "page-3-fire.png"},
        {"gltfpack-kept.glb", true, ""},
        {"gltfpack-vpn.glb", true, ""},
        {"gltfpack-meshopt.glb", true, ""},
        {"gltfpack-meshopt-cc.glb", true, ""},
        {"gltfpack-meshopt.gltf", true, ""},
        {"gltfpack-meshopt-noq.glb", true, ""},
        {"gltfpack-meshopt-cf.glb", true, ""},
        {"gltfpack-lost-page.glb", false, lostPage + "the Diffuse texture is taken to be the material's name, page-3-fire.png"},
        {"gltfpack-lost-page-kept.glb", true,
         lostPage + "the Diffuse texture is page-3-fire.png, as ORVA's data in the file names it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const GltfRead read = loadGltfFile(folder + c.file);
        ASSERT_TRUE(read.ok) << read.errors;
        // gltfpack's default quantization: 14 bits for positions, 12 for texture coordinates.
        expectSameCorners(read.model, original.model, 1e-3f);
        EXPECT_EQ(read.model.getTexture(TexDiffuse), "page-3-fire.png");
        if (c.keepsMaterials) {
            EXPECT_EQ(read.model.getMesh(0).gameData().triangleAnimations,
                      original.model.getMesh(0).gameData().triangleAnimations);
            EXPECT_EQ(read.model.gameData().typeBits, original.model.gameData().typeBits);
        }
        // The image is held without its name, or lost: the material or ORVA's data tells the page.
        if (c.warning.empty())
            EXPECT_EQ(read.output.find("image 0"), std::string::npos) << read.output;
        else
            EXPECT_NE(read.output.find(c.warning), std::string::npos) << read.output;
    }
}

// gltfpack -cc of a model with normals, an animation and lines uses every mode and filter of
// its compression: the triangles read as those of the uncompressed file.
TEST(GltfExtensions, GltfpacksEveryModeAndFilterReadsAsTheUncompressedFile)
{
    const std::string folder = std::string(ORVA_TEST_DATA_DIR) + "/gltf/packed/";
    const GltfRead original = loadGltfFile(folder + "filters-lines.gltf");
    ASSERT_TRUE(original.ok) << original.errors;
    const GltfRead read = loadGltfFile(folder + "gltfpack-meshopt-filters.glb");
    ASSERT_TRUE(read.ok) << read.errors;
    expectSameCorners(read.model, original.model, 1e-3f);
    EXPECT_NE(read.output.find("points and lines skipped"), std::string::npos) << read.output;
}

// An image the file lost, in a file whose material names no page, leaves the model without a
// texture name, and says so.
TEST(GltfExtensions, ALostImageWithoutAPageNameLeavesTheModelWithoutTexture)
{
    GltfDocument document = gltfDocumentOf(pageModel());
    document.materials[0].extras = GltfValue();
    document.materials[0].name = "Red Paint";
    const GltfRead read =
        readGltfBytes(replaced(gltfDocumentBytes(document, false), "\"uri\": \"page-3.png\"", "\"name\": \"\""));
    ASSERT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.model.getTexture(TexDiffuse), "");
    EXPECT_NE(read.output.find("image 0 is lost: the file holds neither its bytes nor its file name; the model gets no "
                               "Diffuse texture name"),
              std::string::npos)
        << read.output;
}
