#include "gltf/gltfwriter.h"

#include "gltf/gltfadapter.h"
#include "gltf/gltfconnectornames.h"
#include "gltf/gltfextras.h"
#include "gltf/gltfinputcheck.h"
#include "materialname.h"
#include "gltf/gltfprimitives.h"
#include "gltf/gltfsavecheck.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstring>
#include <ostream>
#include <streambuf>

namespace {

// Appends the accessors of a mesh's arrays and the images held in the file to one buffer, each
// in its own view, every view starting on a 4-byte boundary.
class BufferFiller {
public:
    explicit BufferFiller(GltfDocument& document) : m_document(document) {}

    // count elements of components each, laid out as glTF's tightly packed elements.
    template <typename T>
    int add(const std::vector<T>& elements, int componentType, int components, std::size_t count)
    {
        GltfAccessor accessor;
        accessor.bufferView = addView(elements.data(), elements.size() * sizeof(T));
        accessor.componentType = componentType;
        accessor.components = components;
        accessor.count = count;
        m_document.accessors.push_back(accessor);
        return static_cast<int>(m_document.accessors.size()) - 1;
    }

    // The view of the bytes, appended as they are.
    int addView(const void* data, std::size_t length)
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
        const std::size_t offset = m_bytes.size();
        m_bytes.resize(offset + length);
        std::memcpy(m_bytes.data() + offset, data, length);
        m_document.bufferViews.push_back({0, offset, length, 0});
        return static_cast<int>(m_document.bufferViews.size()) - 1;
    }

    // Room that is never written costs no memory.
    void reserve(std::size_t bytes) { m_bytes.reserve(bytes); }

    // A model without triangles has no buffer: glTF has no buffer of no bytes.
    void finish()
    {
        if (!m_bytes.empty())
            m_document.buffers.push_back(std::make_shared<const std::vector<unsigned char>>(std::move(m_bytes)));
    }

private:
    GltfDocument& m_document;
    std::vector<unsigned char> m_bytes;
};

// Bare file names pass as they are; anything outside URI's unreserved characters is
// percent-encoded, so that the reader's decoding gives the name back byte for byte.
std::string uriOf(const std::string& name)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri;
    for (const unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri;
}

// An image held in the file keeps the texture's name as its own, where editors look for it.
// Its file's bytes are let go once they are in the buffer.
int addImage(GltfDocument& document, const std::string& name, GltfImageFiles& files, BufferFiller& buffer)
{
    if (name.empty())
        return -1;
    GltfImage image;
    const auto file = files.find(name);
    if (file == files.end()) {
        image.uri = uriOf(name);
    } else {
        image.bufferView = buffer.addView(file->second.bytes.data(), file->second.bytes.size());
        image.mimeType = file->second.mimeType;
        image.name = name;
        files.erase(file);
    }
    document.images.push_back(image);
    document.textures.push_back(static_cast<int>(document.images.size()) - 1);
    return static_cast<int>(document.textures.size()) - 1;
}

void setPositionBounds(GltfAccessor& accessor, const std::vector<Vertex<float>>& vertices)
{
    if (vertices.empty())
        return;
    accessor.minValues = {vertices[0].x, vertices[0].y, vertices[0].z};
    accessor.maxValues = accessor.minValues;
    for (const Vertex<float>& v : vertices) {
        const double values[3] = {v.x, v.y, v.z};
        for (int c = 0; c < 3; ++c) {
            accessor.minValues[c] = std::min(accessor.minValues[c], values[c]);
            accessor.maxValues[c] = std::max(accessor.maxValues[c], values[c]);
        }
    }
}

// A model's materials, one per texture animation (and one for the static triangles),
// made as the meshes first need them; all show the model's diffuse texture and normal map. The
// game lights its models as diffuse surfaces, so every material is matte and not metal (glTF's
// default metal makes a textured model dark in every viewer).
class MaterialTable {
public:
    MaterialTable(GltfDocument& document, const KXM& model, GltfImageFiles& images, BufferFiller& buffer)
        : m_document(document), m_model(model), m_images(images), m_buffer(buffer), m_first(document.materials.size())
    {
    }

    int materialOf(const std::optional<TextureAnimation>& animation)
    {
        const auto known = std::find(m_animations.begin(), m_animations.end(), animation);
        if (known != m_animations.end())
            return static_cast<int>(m_first + static_cast<std::size_t>(known - m_animations.begin()));
        if (m_animations.empty()) {
            m_diffuse = addImage(m_document, m_model.getTexture(TexDiffuse), m_images, m_buffer);
            m_normal = addImage(m_document, m_model.getTexture(TexNormalMap), m_images, m_buffer);
        }
        const std::string texture = m_model.getTexture(TexDiffuse);
        GltfMaterial material;
        material.name = materialNameOf(texture, animation);
        material.baseColorTexture = m_diffuse;
        material.normalTexture = m_normal;
        material.metallicFactor = 0.0;
        material.roughnessFactor = 1.0;
        material.extras = materialExtrasOf(texture, animation);
        m_document.materials.push_back(material);
        m_animations.push_back(animation);
        return static_cast<int>(m_document.materials.size()) - 1;
    }

private:
    GltfDocument& m_document;
    const KXM& m_model;
    GltfImageFiles& m_images;
    BufferFiller& m_buffer;
    std::vector<std::optional<TextureAnimation>> m_animations;
    // The document's materials before this model's.
    std::size_t m_first;
    int m_diffuse = -1;
    int m_normal = -1;
};

template <typename T>
std::vector<T> copiesOf(const std::vector<T>& values, const std::vector<std::uint32_t>& sources)
{
    std::vector<T> copies;
    copies.reserve(sources.size());
    for (const std::uint32_t source : sources)
        copies.push_back(values[source]);
    return copies;
}

GltfPrimitive primitiveOf(const Mesh& mesh, const GltfPrimitiveLayout& layout, const std::vector<std::size_t>& sets,
                          bool isNumbered, BufferFiller& buffer, MaterialTable& materials, GltfDocument& document)
{
    GltfPrimitive primitive;
    primitive.material = materials.materialOf(layout.animation);
    const std::size_t count = layout.sourceVertices.size();
    const std::vector<Vertex<float>> positions = copiesOf(mesh.getVertices(), layout.sourceVertices);
    primitive.attributes["POSITION"] = buffer.add(positions, kGltfFloat, 3, count);
    setPositionBounds(document.accessors.back(), positions);
    for (std::size_t written = 0; written < sets.size(); ++written) {
        primitive.attributes["TEXCOORD_" + std::to_string(written)] =
            buffer.add(copiesOf(mesh.getTextureArrays()[sets[written]], layout.sourceVertices), kGltfFloat, 2, count);
    }
    primitive.indices = buffer.add(layout.corners, kGltfUnsignedShort, 1, layout.corners.size());
    if (isNumbered) {
        std::vector<GltfValue> triangles;
        for (const std::uint32_t t : layout.triangles)
            triangles.push_back(GltfValue::ofNumber(t));
        primitive.extras.set("pieTriangles", GltfValue::ofArray(std::move(triangles)));
    }
    return primitive;
}

// Gathers the file into one string, without the copy an ostringstream's str() makes of a file
// that may be hundreds of megabytes.
class StringSink : public std::streambuf {
public:
    explicit StringSink(std::string& bytes) : m_bytes(bytes) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            m_bytes.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override
    {
        m_bytes.append(data, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string& m_bytes;
};

// The model's nodes, meshes and materials, its root (returned) left for the caller to hang in
// the scene. Each model gets materials of its own, showing its own textures.
int appendModel(const KXM& model, GltfModelLayout& modelLayout, GltfImageFiles& images, BufferFiller& buffer,
                GltfDocument& document)
{
    MaterialTable materials(document, model, images, buffer);
    const std::size_t materialsBefore = document.materials.size();
    // The model's own root carries what belongs to the model as a whole, so that several models
    // in one editor's scene each keep theirs.
    GltfNode root;
    root.name = kGltfModelRootName;
    root.extras = modelExtrasOf(model);
    const int rootIndex = static_cast<int>(document.nodes.size());
    document.nodes.push_back(root);
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        GltfNode node;
        node.name = mesh.getName();
        node.extras = nodeExtrasOf(mesh);
        if (mesh.faceCount() == 0) {
            node.extras.set("emptyMesh", GltfValue::ofBool(true));
        } else {
            GltfMesh written{mesh.getName(), {}, meshExtrasOf(mesh)};
            const std::vector<std::size_t> sets = gltfTextureSets(mesh);
            const std::vector<GltfPrimitiveLayout> layouts = std::move(modelLayout[static_cast<std::size_t>(i)]);
            // Numbers only where the primitives change the order: a reader without them (ORVA's
            // earlier ones too) keeps the primitives' order, and JSON numbers cost memory.
            const bool isNumbered = !isInMeshOrder(layouts);
            for (const GltfPrimitiveLayout& layout : layouts)
                written.primitives.push_back(primitiveOf(mesh, layout, sets, isNumbered, buffer, materials, document));
            document.meshes.push_back(std::move(written));
            node.mesh = static_cast<int>(document.meshes.size()) - 1;
        }
        const int nodeIndex = static_cast<int>(document.nodes.size());
        document.nodes.push_back(node);
        document.nodes[rootIndex].children.push_back(nodeIndex);
        const auto& connectors = mesh.getConnectors();
        for (std::size_t c = 0; c < connectors.size(); ++c) {
            GltfNode connector;
            connector.name = gltfConnectorName(i, c);
            connector.translation = {connectors[c].x, connectors[c].y, connectors[c].z};
            document.nodes[nodeIndex].children.push_back(static_cast<int>(document.nodes.size()));
            document.nodes.push_back(connector);
        }
    }
    // A model without triangles still names its pages: in a material no primitive uses, where
    // the reader finds them.
    if (document.materials.size() == materialsBefore &&
        (!model.getTexture(TexDiffuse).empty() || !model.getTexture(TexNormalMap).empty()))
        materials.materialOf(std::nullopt);
    return rootIndex;
}

GltfDocument documentOf(std::vector<GltfSceneModel>& models, std::uint64_t leastFileBytes)
{
    GltfDocument document;
    markOrvaAsset(document);
    BufferFiller buffer(document);
    // Room enough that the buffer is not moved as it grows: a move holds a large image twice.
    std::uint64_t imageBytes = 0;
    for (const GltfSceneModel& placed : models)
        imageBytes += gltfImageBytes(placed.images);
    buffer.reserve(imageBytes + 2 * leastFileBytes + (std::size_t{1} << 20));
    GltfScene scene;
    // Named, so that a scene without nodes is still written as an object.
    scene.name = "scene";
    std::vector<int> roots;
    for (std::size_t m = 0; m < models.size(); ++m) {
        GltfSceneModel& placed = models[m];
        assert(placed.carrier < static_cast<int>(m));
        int parent = placed.carrier < 0 ? -1 : roots[static_cast<std::size_t>(placed.carrier)];
        if (placed.mount) {
            const int mount = static_cast<int>(document.nodes.size());
            document.nodes.push_back(*placed.mount);
            if (parent < 0)
                scene.nodes.push_back(mount);
            else
                document.nodes[static_cast<std::size_t>(parent)].children.push_back(mount);
            parent = mount;
        }
        const int root = appendModel(*placed.model, placed.layout, placed.images, buffer, document);
        if (parent < 0)
            scene.nodes.push_back(root);
        else
            document.nodes[static_cast<std::size_t>(parent)].children.push_back(root);
        roots.push_back(root);
    }
    buffer.finish();
    document.scenes.push_back(std::move(scene));
    document.scene = 0;
    return document;
}

} // namespace

bool writeGltf(const KXM& model, bool binary, GltfImageFiles images, std::ostream& out, std::string& problem)
{
    return writeGltf(model, gltfModelLayout(model), binary, std::move(images), out, problem);
}

bool writeGltf(const KXM& model, GltfModelLayout layout, bool binary, GltfImageFiles images, std::ostream& out,
               std::string& problem)
{
    std::vector<GltfSceneModel> models(1);
    models[0].model = &model;
    models[0].layout = std::move(layout);
    models[0].images = std::move(images);
    return writeGltfScene(std::move(models), binary, out, problem);
}

bool writeGltfScene(std::vector<GltfSceneModel> models, bool binary, std::ostream& out, std::string& problem)
{
    // The file is made whole first and held to the reader's own limits: what ORVA writes, it
    // reads back. Its room is reserved, so that it is not moved as it grows (a data: URI holds
    // the buffer a third larger).
    std::uint64_t imageBytes = 0;
    std::uint64_t leastFileBytes = 0;
    for (const GltfSceneModel& placed : models) {
        imageBytes += gltfImageBytes(placed.images);
        leastFileBytes += gltfLeastFileBytes(*placed.model, placed.layout);
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(2 * (imageBytes + leastFileBytes) + (std::uint64_t{4} << 20)));
    StringSink sink(bytes);
    std::ostream made(&sink);
    if (!writeGltfDocument(documentOf(models, leastFileBytes), binary, made, problem))
        return false;
    const std::string unreadable = gltfInputProblem(bytes);
    if (!unreadable.empty()) {
        problem = "ORVA would not read the glTF file back: " + unreadable;
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        problem = "the file cannot be written";
        return false;
    }
    return true;
}
