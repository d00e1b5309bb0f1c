#include "gltf/gltfadapter.h"

#include "gltf/gltfdracojson.h"
#include "gltf/gltfjsonmending.h"
#include "gltf/gltfjsonshape.h"

// ORVA needs the names of the textures, not their pixels, and reads no file on its own:
// tinygltf gets no image codec, no external images and no file system of its own.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
// The library's file writers need it even without its file system.
#include <fstream>
#include <tiny_gltf.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <algorithm>

namespace {

using Json = nlohmann::json;

// What the file-system callbacks share during one parse.
struct ExternalReads {
    // A reference to the caller's function, so this struct must not outlive the parse call. The
    // function may be empty, which readExternalFile tests.
    const GltfExternalBuffer& read;
    // The first refusal of readExternal, which says more than the library's own text.
    std::string problem;
};

// Says yes to everything so that the library goes on to readExternalFile, where the caller decides
// and a refusal gets a proper reason.
bool anyFileExists(const std::string&, void*)
{
    return true;
}

// Returns the path as it came, so that the caller's function is asked for that reference and not
// for an expanded form of it.
std::string unexpandedPath(const std::string& path, void*)
{
    return path;
}

bool readExternalFile(std::vector<unsigned char>* bytes, std::string* error, const std::string& reference, void* context)
{
    auto& reads = *static_cast<ExternalReads*>(context);
    // Set before the call, so there is a reason even when there is no function to ask or it
    // refuses without giving one.
    std::string problem = "the file refers to an external buffer \"" + reference + "\", which is not read from memory";
    if (reads.read && reads.read(reference, *bytes, problem))
        return true;
    // Only the first refusal is kept; a later one must not replace the reason shown to the user.
    if (reads.problem.empty())
        reads.problem = problem;
    *error = problem;
    return false;
}

// The loader is given a full set of callbacks but only parses, so a request to write is refused.
bool writeNoFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    return false;
}

// Accepts every image and decodes none. The bytes of an image held as a data: URI are kept
// (context is a map from the image's number to them): nothing else holds them.
bool keepImageData(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                   const unsigned char* bytes, int size, void* context)
{
    if (image->bufferView < 0 && size > 0) {
        auto& held = *static_cast<std::map<int, std::shared_ptr<const std::vector<unsigned char>>>*>(context);
        held[index] = std::make_shared<const std::vector<unsigned char>>(bytes, bytes + size);
    }
    return true;
}

std::string firstLine(const std::string& text)
{
    // Without a line break find gives npos and substr takes the whole text. An empty text, or one
    // that starts with a line break, gets the general message instead.
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "the library cannot read the file" : line;
}

// Sparse counts and offsets are ints in the library but sizes in the document. A negative one
// becomes the largest size, so that range checks refuse it: a sparse count of -1 ends up greater
// than the accessor's element count.
std::size_t sizeOrOutOfRange(int value)
{
    return value < 0 ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(value);
}

// Copies a JSON tree recursively. All three number kinds become doubles, so integers beyond 2^53
// may be rounded.
GltfValue valueOf(const Json& source)
{
    switch (source.type()) {
    case Json::value_t::boolean:
        return GltfValue::ofBool(source.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return GltfValue::ofNumber(source.get<double>());
    case Json::value_t::string:
        return GltfValue::ofText(source.get<std::string>());
    case Json::value_t::array: {
        std::vector<GltfValue> items;
        for (const Json& item : source)
            items.push_back(valueOf(item));
        return GltfValue::ofArray(std::move(items));
    }
    case Json::value_t::object: {
        GltfValue object = GltfValue::object();
        for (auto member = source.begin(); member != source.end(); ++member)
            object.set(member.key(), valueOf(member.value()));
        return object;
    }
    // Null comes here, and so does the discarded value that a failed parse gives.
    default:
        return GltfValue();
    }
}

// tinygltf's own extras drop nulls and empty arrays and cut large integers, so extras come from
// the original JSON text instead.
GltfValue extrasOf(const std::string& text)
{
    if (text.empty())
        return GltfValue();
    // The last argument turns exceptions off: text that does not parse gives a discarded value,
    // which valueOf turns into an empty GltfValue, so bad extras do not fail the whole file.
    return valueOf(Json::parse(text, nullptr, false));
}

// Takes value apart as it goes, so that ORVA's copy of a large value is let go while the
// library's is made, not held beside the whole of it.
tinygltf::Value libraryValue(GltfValue&& value)
{
    switch (value.kind) {
    case GltfValue::Kind::Bool:
        return tinygltf::Value(value.boolean);
    case GltfValue::Kind::Number:
        if (std::floor(value.number) == value.number && std::fabs(value.number) <= std::numeric_limits<int>::max())
            return tinygltf::Value(static_cast<int>(value.number));
        return tinygltf::Value(value.number);
    case GltfValue::Kind::String:
        return tinygltf::Value(std::move(value.text));
    case GltfValue::Kind::Array: {
        tinygltf::Value::Array items;
        items.reserve(value.items.size());
        for (GltfValue& item : value.items) {
            items.push_back(libraryValue(std::move(item)));
            item = GltfValue();
        }
        std::vector<GltfValue>().swap(value.items);
        return tinygltf::Value(std::move(items));
    }
    case GltfValue::Kind::Object: {
        tinygltf::Value::Object members;
        while (!value.members.empty()) {
            auto first = value.members.begin();
            members.emplace(first->first, libraryValue(std::move(first->second)));
            value.members.erase(first);
        }
        return tinygltf::Value(std::move(members));
    }
    case GltfValue::Kind::Null:
        break;
    }
    return tinygltf::Value();
}

// Gives 0 for matrices and unknown types. readGltfIndices asks for exactly 1 component and
// readGltfFloats for the number its caller names, so such an accessor is refused when it is read
// as scalars or vectors.
int componentsOf(int type)
{
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

// The inverse of componentsOf for 1 to 4 components.
int libraryTypeOf(int components)
{
    switch (components) {
    case 1:
        return TINYGLTF_TYPE_SCALAR;
    case 2:
        return TINYGLTF_TYPE_VEC2;
    case 3:
        return TINYGLTF_TYPE_VEC3;
    default:
        return TINYGLTF_TYPE_VEC4;
    }
}

// The shape of the extension's values is checked before (gltfjsonshape.h), not their counts.
bool takeTextureTransform(const tinygltf::Value& source, GltfTextureTransform& transform)
{
    const auto pair = [&source](const char* key, double (&values)[2]) {
        if (!source.Has(key))
            return true;
        const tinygltf::Value& list = source.Get(key);
        if (list.ArrayLen() != 2)
            return false;
        for (int i = 0; i < 2; ++i)
            values[i] = list.Get(i).GetNumberAsDouble();
        return true;
    };
    if (source.Has("rotation"))
        transform.rotation = source.Get("rotation").GetNumberAsDouble();
    if (source.Has("texCoord"))
        transform.texCoord = source.Get("texCoord").GetNumberAsInt();
    return pair("offset", transform.offset) && pair("scale", transform.scale);
}

bool takeDocument(tinygltf::Model& model, GltfDocument& document, std::string& problem)
{
    document.generator = model.asset.generator;
    document.assetExtras = extrasOf(model.asset.extras_json_string);
    for (tinygltf::Buffer& buffer : model.buffers)
        document.buffers.push_back(std::make_shared<const std::vector<unsigned char>>(std::move(buffer.data)));
    for (const tinygltf::BufferView& view : model.bufferViews)
        document.bufferViews.push_back(
            {view.buffer, view.byteOffset, view.byteLength, view.byteStride, extrasOf(view.extensions_json_string)});
    for (const tinygltf::Accessor& accessor : model.accessors) {
        GltfAccessor taken;
        taken.bufferView = accessor.bufferView;
        taken.byteOffset = accessor.byteOffset;
        taken.componentType = accessor.componentType;
        taken.normalized = accessor.normalized;
        taken.count = accessor.count;
        taken.components = componentsOf(accessor.type);
        taken.minValues = accessor.minValues;
        taken.maxValues = accessor.maxValues;
        taken.isSparse = accessor.sparse.isSparse;
        taken.sparse = {sizeOrOutOfRange(accessor.sparse.count),       accessor.sparse.indices.bufferView,
                        sizeOrOutOfRange(accessor.sparse.indices.byteOffset), accessor.sparse.indices.componentType,
                        accessor.sparse.values.bufferView,             sizeOrOutOfRange(accessor.sparse.values.byteOffset)};
        document.accessors.push_back(taken);
    }
    for (const tinygltf::Mesh& mesh : model.meshes) {
        GltfMesh taken{mesh.name, {}, extrasOf(mesh.extras_json_string)};
        for (const tinygltf::Primitive& primitive : mesh.primitives)
            taken.primitives.push_back({primitive.mode, primitive.indices, primitive.material, primitive.attributes,
                                        extrasOf(primitive.extras_json_string), {}});
        document.meshes.push_back(std::move(taken));
    }
    for (const tinygltf::Node& node : model.nodes) {
        document.nodes.push_back({node.name, node.mesh, node.children, node.matrix, node.translation, node.rotation,
                                  node.scale, extrasOf(node.extras_json_string)});
    }
    for (const tinygltf::Scene& scene : model.scenes)
        document.scenes.push_back({scene.name, scene.nodes, extrasOf(scene.extras_json_string)});
    document.scene = model.defaultScene;
    for (std::size_t m = 0; m < model.materials.size(); ++m) {
        const tinygltf::Material& material = model.materials[m];
        const tinygltf::TextureInfo& baseColor = material.pbrMetallicRoughness.baseColorTexture;
        GltfMaterial taken;
        taken.name = material.name;
        taken.baseColorTexture = baseColor.index;
        taken.baseColorTexCoord = baseColor.texCoord;
        taken.normalTexture = material.normalTexture.index;
        taken.metallicFactor = material.pbrMetallicRoughness.metallicFactor;
        taken.roughnessFactor = material.pbrMetallicRoughness.roughnessFactor;
        taken.extras = extrasOf(material.extras_json_string);
        const auto transform = baseColor.extensions.find("KHR_texture_transform");
        if (transform != baseColor.extensions.end() &&
            !takeTextureTransform(transform->second, taken.baseColorTransform)) {
            problem = "materials[" + std::to_string(m) +
                      "].pbrMetallicRoughness.baseColorTexture has a KHR_texture_transform whose offset or scale "
                      "is not two numbers";
            return false;
        }
        document.materials.push_back(std::move(taken));
    }
    for (const tinygltf::Texture& texture : model.textures)
        document.textures.push_back(texture.source);
    for (const tinygltf::Image& image : model.images)
        document.images.push_back({image.uri, image.uri.empty(), image.bufferView, image.name, image.mimeType, nullptr});
    document.extensionsRequired = model.extensionsRequired;
    return true;
}

// Takes the document apart as it goes (libraryValue).
tinygltf::Model libraryModel(GltfDocument& document)
{
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = document.generator;
    model.asset.extras = libraryValue(std::move(document.assetExtras));
    for (auto& buffer : document.buffers) {
        tinygltf::Buffer made;
        made.data = *buffer;
        buffer.reset();
        model.buffers.push_back(std::move(made));
    }
    for (const GltfBufferView& view : document.bufferViews) {
        tinygltf::BufferView made;
        made.buffer = view.buffer;
        made.byteOffset = view.byteOffset;
        made.byteLength = view.byteLength;
        made.byteStride = view.byteStride;
        model.bufferViews.push_back(made);
    }
    for (const GltfAccessor& accessor : document.accessors) {
        tinygltf::Accessor made;
        made.bufferView = accessor.bufferView;
        made.byteOffset = accessor.byteOffset;
        made.componentType = accessor.componentType;
        made.normalized = accessor.normalized;
        made.count = accessor.count;
        made.type = libraryTypeOf(accessor.components);
        made.minValues = accessor.minValues;
        made.maxValues = accessor.maxValues;
        model.accessors.push_back(made);
    }
    for (GltfMesh& mesh : document.meshes) {
        tinygltf::Mesh made;
        made.name = mesh.name;
        made.extras = libraryValue(std::move(mesh.extras));
        for (GltfPrimitive& primitive : mesh.primitives) {
            tinygltf::Primitive madePrimitive;
            madePrimitive.mode = primitive.mode;
            madePrimitive.indices = primitive.indices;
            madePrimitive.material = primitive.material;
            madePrimitive.attributes = primitive.attributes;
            madePrimitive.extras = libraryValue(std::move(primitive.extras));
            made.primitives.push_back(std::move(madePrimitive));
        }
        model.meshes.push_back(std::move(made));
    }
    for (GltfNode& node : document.nodes) {
        tinygltf::Node made;
        made.name = node.name;
        made.mesh = node.mesh;
        made.children = node.children;
        made.matrix = node.matrix;
        made.translation = node.translation;
        made.rotation = node.rotation;
        made.scale = node.scale;
        made.extras = libraryValue(std::move(node.extras));
        model.nodes.push_back(std::move(made));
    }
    for (GltfScene& scene : document.scenes) {
        tinygltf::Scene made;
        made.name = scene.name;
        made.nodes = scene.nodes;
        made.extras = libraryValue(std::move(scene.extras));
        model.scenes.push_back(std::move(made));
    }
    model.defaultScene = document.scene;
    for (GltfMaterial& material : document.materials) {
        tinygltf::Material made;
        made.name = material.name;
        made.pbrMetallicRoughness.baseColorTexture.index = material.baseColorTexture;
        made.normalTexture.index = material.normalTexture;
        made.pbrMetallicRoughness.metallicFactor = material.metallicFactor;
        made.pbrMetallicRoughness.roughnessFactor = material.roughnessFactor;
        made.extras = libraryValue(std::move(material.extras));
        model.materials.push_back(std::move(made));
    }
    for (const int source : document.textures) {
        tinygltf::Texture made;
        made.source = source;
        model.textures.push_back(std::move(made));
    }
    for (const GltfImage& image : document.images) {
        tinygltf::Image made;
        made.uri = image.uri;
        made.name = image.name;
        made.bufferView = image.bufferView;
        made.mimeType = image.mimeType;
        model.images.push_back(std::move(made));
    }
    model.extensionsRequired = document.extensionsRequired;
    return model;
}

// Binary glTF starts with these four bytes. Input shorter than that, even empty, compares unequal
// without an error and is treated as JSON text.
bool isBinaryContainer(const std::string& bytes)
{
    return bytes.compare(0, 4, "glTF") == 0;
}

// The JSON text of a .gltf, or of a .glb's first chunk (whose place the input check has
// checked): 12 bytes of header, then the chunk's length and type.
std::pair<const char*, const char*> jsonTextOf(const std::string& bytes)
{
    if (!isBinaryContainer(bytes))
        return {bytes.data(), bytes.data() + bytes.size()};
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t(static_cast<unsigned char>(bytes[12 + i])) << (8 * i);
    return {bytes.data() + 20, bytes.data() + 20 + length};
}

void putLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// The file with another JSON text: a .gltf is the text, a .glb keeps its header and the
// chunks after the JSON chunk, whose text is padded with spaces to 4 bytes.
std::string withJsonText(const std::string& bytes, std::string text)
{
    if (!isBinaryContainer(bytes))
        return text;
    const auto [begin, end] = jsonTextOf(bytes);
    const std::size_t rest = static_cast<std::size_t>(end - bytes.data());
    text.append((4 - text.size() % 4) % 4, ' ');
    std::string file = bytes.substr(0, 20);
    file += text;
    file.append(bytes, rest, std::string::npos);
    putLittleEndian(file, 8, static_cast<std::uint32_t>(file.size()));
    putLittleEndian(file, 12, static_cast<std::uint32_t>(text.size()));
    return file;
}

// Why the JSON text may not be read, or "": text the JSON library cannot parse is left to the
// glTF library, which says why. When the text needs mending before the library reads it
// (gltfjsonmending.h, gltfdracojson.h), mended gets the file with the mended text, and draco
// what was taken out of it.
std::string shapeProblem(const std::string& bytes, std::string& mended, GltfDracoPrimitives& draco)
{
    const auto [begin, end] = jsonTextOf(bytes);
    Json root = Json::parse(begin, end, nullptr, false);
    if (root.is_discarded())
        return {};
    std::string problem = gltfJsonShapeProblem(root);
    if (!problem.empty())
        return problem;
    draco = takeDracoPrimitives(root);
    if (mendGltfJsonForLibrary(root, isBinaryContainer(bytes)) || draco.isChanged)
        mended = withJsonText(bytes, root.dump(-1, ' ', false, Json::error_handler_t::replace));
    return problem;
}

// The name a view's own buffer gets in the JSON text handed to the library, and the number
// of the view it names, or -1.
const char kHeldViewPrefix[] = "glb-view-";

long heldViewOf(const std::string& reference)
{
    constexpr std::size_t prefix = sizeof kHeldViewPrefix - 1;
    if (reference.compare(0, prefix, kHeldViewPrefix) != 0 || reference.size() == prefix ||
        reference.find_first_not_of("0123456789", prefix) != std::string::npos || reference.size() > prefix + 9)
        return -1;
    return std::stol(reference.substr(prefix));
}

// Hands the library the bytes of each view read apart, as the file it takes a buffer to be:
// moved, not copied (the library swaps what it is given into its buffer).
bool takeHeldView(std::vector<unsigned char>* bytes, std::string* error, const std::string& reference, void* context)
{
    auto& views = *static_cast<std::vector<std::vector<unsigned char>>*>(context);
    const long view = heldViewOf(reference);
    if (view < 0 || static_cast<std::size_t>(view) >= views.size()) {
        *error = "the file refers to an external buffer \"" + reference + "\", which is not read from memory";
        return false;
    }
    bytes->swap(views[view]);
    return true;
}

// Runs the library's load on a loader set up for it and takes the document from its model.
// externalProblem: the first refusal of an external buffer during the load, which says more
// than the library's own text.
// draco: the Draco primitives taken out of the text the library reads, put back after it.
template <typename Load>
bool parseLoaded(tinygltf::TinyGLTF& loader, const Load& load, const GltfDracoPrimitives& draco, GltfDocument& document,
                 std::string& problem, const std::string& externalProblem)
{
    std::map<int, std::shared_ptr<const std::vector<unsigned char>>> dataUriImages;
    loader.SetImageLoader(keepImageData, &dataUriImages);
    loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
    tinygltf::Model model;
    std::string error;
    std::string warning;
    bool parsed = false;
    // The library throws on some damaged input (an empty embedded image, for one).
    try {
        parsed = load(model, error, warning);
        if (parsed && !takeDocument(model, document, problem))
            return false;
        putBackDracoPrimitives(draco, document);
        for (auto& [index, held] : dataUriImages) {
            if (index >= 0 && static_cast<std::size_t>(index) < document.images.size())
                document.images[index].dataUriBytes = std::move(held);
        }
    } catch (const std::exception& failure) {
        problem = std::string("the library cannot read the file: ") + failure.what();
        return false;
    }
    if (!parsed) {
        problem = externalProblem.empty() ? firstLine(error) : externalProblem;
        return false;
    }
    return true;
}

// A whole unsigned number of the JSON text, or none.
std::optional<std::uint64_t> wholeOf(const Json& object, const char* key, std::uint64_t absent)
{
    const auto member = object.find(key);
    if (member == object.end())
        return absent;
    if (!member->is_number_unsigned())
        return std::nullopt;
    return member->get<std::uint64_t>();
}

bool hasExtensions(const Json& object)
{
    return object.is_object() && object.contains("extensions");
}

// The views' ranges when the file has the plain shape whose views may each be read apart.
bool plainViewRanges(const Json& root, std::size_t chunkBytes, std::vector<GltfByteRange>& ranges)
{
    const auto buffers = root.find("buffers");
    const auto views = root.find("bufferViews");
    if (buffers == root.end() || !buffers->is_array() || buffers->size() != 1 || views == root.end() ||
        !views->is_array() || views->empty())
        return false;
    const Json& buffer = buffers->front();
    const std::optional<std::uint64_t> bufferBytes = wholeOf(buffer, "byteLength", 0);
    if (!buffer.is_object() || buffer.contains("uri") || hasExtensions(buffer) || !bufferBytes || *bufferBytes == 0 ||
        *bufferBytes > chunkBytes)
        return false;
    // Geometry an extension decodes from a view is read where the extension says, not by view.
    if (const auto meshes = root.find("meshes"); meshes != root.end()) {
        for (const Json& mesh : *meshes) {
            const auto primitives = mesh.find("primitives");
            if (primitives != mesh.end() &&
                std::any_of(primitives->begin(), primitives->end(), [](const Json& p) { return hasExtensions(p); }))
                return false;
        }
    }
    for (const Json& view : *views) {
        const std::optional<std::uint64_t> offset = wholeOf(view, "byteOffset", 0);
        const std::optional<std::uint64_t> length = wholeOf(view, "byteLength", 0);
        if (!view.is_object() || hasExtensions(view) || wholeOf(view, "buffer", 1) != std::uint64_t{0} || !offset ||
            !length || *length == 0 || *offset > *bufferBytes || *length > *bufferBytes - *offset)
            return false;
        ranges.push_back({static_cast<std::size_t>(*offset), static_cast<std::size_t>(*length)});
    }
    std::vector<GltfByteRange> sorted = ranges;
    std::sort(sorted.begin(), sorted.end(),
              [](const GltfByteRange& a, const GltfByteRange& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].offset < sorted[i - 1].offset + sorted[i - 1].length)
            return false;
    }
    return true;
}

} // namespace

bool planGlbViews(const char* begin, const char* end, std::size_t chunkBytes, GlbViewPlan& plan)
{
    plan = GlbViewPlan();
    Json root = Json::parse(begin, end, nullptr, false);
    if (root.is_discarded() || !gltfJsonShapeProblem(root).empty() ||
        !plainViewRanges(root, chunkBytes, plan.ranges)) {
        plan.ranges.clear();
        return false;
    }
    // Each view gets a buffer of its own, which it fills from its start.
    Json buffers = Json::array();
    Json& views = root["bufferViews"];
    for (std::size_t v = 0; v < views.size(); ++v) {
        buffers.push_back({{"uri", kHeldViewPrefix + std::to_string(v)}, {"byteLength", plan.ranges[v].length}});
        views[v]["buffer"] = v;
        views[v].erase("byteOffset");
    }
    root["buffers"] = std::move(buffers);
    // Every buffer now has a uri, as in a .gltf.
    mendGltfJsonForLibrary(root, false);
    plan.jsonText = root.dump(-1, ' ', false, Json::error_handler_t::replace);
    return true;
}

bool parseGlbViews(const std::string& jsonText, std::vector<std::vector<unsigned char>> views, GltfDocument& document,
                   std::string& problem)
{
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({anyFileExists, unexpandedPath, takeHeldView, writeNoFile, &views});
    const auto load = [&](tinygltf::Model& model, std::string& error, std::string& warning) {
        return loader.LoadASCIIFromString(&model, &error, &warning, jsonText.data(),
                                          static_cast<unsigned int>(jsonText.size()), "");
    };
    // The plan takes no file with extensions on its primitives, so none with Draco's.
    return parseLoaded(loader, load, GltfDracoPrimitives(), document, problem, {});
}

bool parseGltfDocument(const std::string& bytes, const GltfExternalBuffer& readExternal, GltfDocument& document,
                       std::string& problem)
{
    std::string mended;
    GltfDracoPrimitives draco;
    std::string shape = shapeProblem(bytes, mended, draco);
    if (!shape.empty()) {
        problem = std::move(shape);
        return false;
    }
    const std::string& input = mended.empty() ? bytes : mended;
    ExternalReads reads{readExternal, {}};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({anyFileExists, unexpandedPath, readExternalFile, writeNoFile, &reads});
    const auto load = [&](tinygltf::Model& model, std::string& error, std::string& warning) {
        const auto length = static_cast<unsigned int>(input.size());
        return isBinaryContainer(input)
                   ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                                 reinterpret_cast<const unsigned char*>(input.data()), length, "")
                   : loader.LoadASCIIFromString(&model, &error, &warning, input.data(), length, "");
    };
    return parseLoaded(loader, load, draco, document, problem, reads.problem);
}

bool writeGltfDocument(GltfDocument document, bool binary, std::ostream& out, std::string& problem)
{
    try {
        const tinygltf::Model model = libraryModel(document);
        document = GltfDocument();
        tinygltf::TinyGLTF writer;
        if (!writer.WriteGltfSceneToStream(&model, out, /*prettyPrint*/ true, binary)) {
            problem = "the library cannot write the model";
            return false;
        }
    } catch (const std::exception& failure) {
        problem = std::string("the library cannot write the model: ") + failure.what();
        return false;
    }
    return true;
}
