#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The parts of a glTF 2.0 asset that ORVA reads and writes, in glTF's own terms but in ORVA's
// own records, so that only the adapter (gltfadapter.h) knows the library that parses and
// writes the JSON. Indices into the document's arrays are -1 when absent; nothing here is
// checked: the reader checks every index and length before it uses one.
// Format knowledge: Khronos' glTF 2.0 reference, its chapters on buffers, accessors,
// meshes, nodes, materials and the binary container.

// A JSON value as glTF's extras hold it. Numbers are doubles (which hold every 32-bit
// integer exactly).
struct GltfValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<GltfValue> items;
    std::map<std::string, GltfValue> members;

    GltfValue() = default;
    static GltfValue ofBool(bool value);
    static GltfValue ofNumber(double value);
    static GltfValue ofText(std::string value);
    static GltfValue ofArray(std::vector<GltfValue> values);
    static GltfValue object();

    bool isObject() const { return kind == Kind::Object; }
    // The member's value, or null when this is no object or has no such member.
    const GltfValue* member(const std::string& key) const;
    void set(const std::string& key, GltfValue value);
};

// glTF's component types (accessor.componentType) and primitive modes.
enum GltfComponentType {
    kGltfByte = 5120,
    kGltfUnsignedByte = 5121,
    kGltfShort = 5122,
    kGltfUnsignedShort = 5123,
    kGltfUnsignedInt = 5125,
    kGltfFloat = 5126,
};
enum GltfPrimitiveMode {
    kGltfPoints = 0,
    kGltfLines = 1,
    kGltfLineLoop = 2,
    kGltfLineStrip = 3,
    kGltfTriangles = 4,
    kGltfTriangleStrip = 5,
    kGltfTriangleFan = 6,
};

struct GltfBufferView {
    int buffer = -1;
    std::size_t byteOffset = 0;
    std::size_t byteLength = 0;
    // 0: the elements lie tightly packed.
    std::size_t byteStride = 0;
    // The view's extensions object (one that holds the view compressed), or null.
    GltfValue extensions = GltfValue();
};

struct GltfSparse {
    std::size_t count = 0;
    int indicesView = -1;
    std::size_t indicesOffset = 0;
    int indicesComponentType = 0;
    int valuesView = -1;
    std::size_t valuesOffset = 0;
};

struct GltfAccessor {
    // -1: every element is zero before the sparse substitution.
    int bufferView = -1;
    std::size_t byteOffset = 0;
    int componentType = 0;
    bool normalized = false;
    std::size_t count = 0;
    // 1 for SCALAR, 2 for VEC2, 3 for VEC3 ...; 0 for a type ORVA does not know.
    int components = 0;
    bool isSparse = false;
    GltfSparse sparse;
    // Per component; glTF asks them of every POSITION accessor.
    std::vector<double> minValues;
    std::vector<double> maxValues;
};

// KHR_draco_mesh_compression of a primitive: its attributes and indices lie in one compressed
// stream; the accessors keep their counts (and their buffer views only as a fallback).
struct GltfDracoStream {
    bool isCompressed = false;
    // The view of the stream.
    int bufferView = -1;
    // "POSITION", "TEXCOORD_0", ... to the stream's ids of them.
    std::map<std::string, int> attributes;
};

struct GltfPrimitive {
    int mode = kGltfTriangles;
    int indices = -1;
    int material = -1;
    // "POSITION", "TEXCOORD_0", ... to accessor indices.
    std::map<std::string, int> attributes;
    GltfValue extras;
    GltfDracoStream draco;
};

struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
    GltfValue extras;
};

struct GltfNode {
    std::string name;
    int mesh = -1;
    std::vector<int> children;
    // Either a column-major matrix of 16 numbers or translation (3), rotation (a quaternion
    // x, y, z, w) and scale (3); each empty when the file leaves it out.
    std::vector<double> matrix;
    std::vector<double> translation;
    std::vector<double> rotation;
    std::vector<double> scale;
    GltfValue extras;
};

struct GltfScene {
    std::string name;
    std::vector<int> nodes;
    GltfValue extras;
};

// KHR_texture_transform of a texture: the texture coordinates (u, v) it is shown at are
// offset + rotate(rotation) * (scale * (u, v)), the rotation turning u toward -v.
struct GltfTextureTransform {
    double offset[2] = {0.0, 0.0};
    double rotation = 0.0;
    double scale[2] = {1.0, 1.0};
    // The set of texture coordinates it uses instead of the texture's own, or -1.
    int texCoord = -1;
};

struct GltfMaterial {
    std::string name;
    // Indices into textures.
    int baseColorTexture = -1;
    // The set of texture coordinates the base colour texture uses, and how it moves them.
    int baseColorTexCoord = 0;
    GltfTextureTransform baseColorTransform;
    int normalTexture = -1;
    // pbrMetallicRoughness' factors; glTF's default for both is 1, a fully metallic surface.
    double metallicFactor = 1.0;
    double roughnessFactor = 1.0;
    GltfValue extras;
};

struct GltfImage {
    // The reference as the file spells it (percent-encoded); empty for an image held in a
    // buffer view or a data: URI.
    std::string uri;
    bool isEmbedded = false;
    // The view that holds the image's bytes, or -1.
    int bufferView = -1;
    // Of an embedded image: its name in the file (editors use the image's own) and its
    // "image/png" or "image/jpeg".
    std::string name;
    std::string mimeType;
    // The bytes of an image held as a data: URI (one in a buffer view lies in its buffer).
    std::shared_ptr<const std::vector<unsigned char>> dataUriBytes;
};

struct GltfDocument {
    // The asset's "generator" and its extras.
    std::string generator;
    GltfValue assetExtras;
    // Buffer bytes in a shared holder, so that copying a document never copies them.
    std::vector<std::shared_ptr<const std::vector<unsigned char>>> buffers;
    std::vector<GltfBufferView> bufferViews;
    std::vector<GltfAccessor> accessors;
    std::vector<GltfMesh> meshes;
    std::vector<GltfNode> nodes;
    std::vector<GltfScene> scenes;
    // -1: the file names no default scene.
    int scene = -1;
    std::vector<GltfMaterial> materials;
    // Per texture the image it shows (textures[i] is an index into images, or -1).
    std::vector<int> textures;
    std::vector<GltfImage> images;
    std::vector<std::string> extensionsRequired;
};
