/*
 * Turns a parsed glTF document into a model: meshes with triangles, texture coordinates and
 * animations, then connectors and texture names. Both public functions run buildModel, which
 * checks the required extensions, places the nodes and reads the materials' meanings. It then
 * walks the placed nodes, handing those with a mesh to one MeshBuilder and setting connectors
 * aside until the meshes are known. A single decode budget is shared by the view decoding and the
 * primitives, so work adds up over the whole file. A failing step puts its reason in problem and
 * returns false, and the caller's model is assigned only at the very end.
 */
#include "gltf/gltfimport.h"

#include "gltf/gltfaccessors.h"
#include "gltf/gltfbufferrelease.h"
#include "gltf/gltfconnectornames.h"
#include "gltf/gltfdracoprimitive.h"
#include "gltf/gltfextras.h"
#include "gltf/gltfinputcheck.h"
#include "gltf/gltfmeshopt.h"
#include "gltf/gltfscenegraph.h"
#include "gltf/gltfunitparts.h"
#include "materialname.h"
#include "texturename.h"
#include "textureframes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>
#include <optional>
#include <sstream>

namespace {

// The extensions a file may require: what they change is read.
const std::string kReadExtensions[] = {"KHR_draco_mesh_compression", "KHR_mesh_quantization", "KHR_texture_transform",
                                       kGltfMeshoptExtension};

// The primitive's triangles as index triples into its own vertices; strips and fans as glTF
// defines them (Khronos glTF 2.0 reference, primitive topologies), their degenerate joins dropped.
std::vector<std::uint32_t> triangleCorners(int mode, const std::vector<std::uint32_t>& indices)
{
    // Three entries per triangle, still numbered within the primitive; build adds the offset of
    // the primitive's first vertex later.
    std::vector<std::uint32_t> corners;
    auto add = [&corners](std::uint32_t a, std::uint32_t b, std::uint32_t c, bool dropDegenerate) {
        // Strips repeat an index to jump from one run of triangles to the next, and those joins
        // have no area. Triangles of a plain list are kept even when degenerate, so their count
        // still matches numbers stored for them.
        if (dropDegenerate && (a == b || b == c || a == c))
            return;
        corners.insert(corners.end(), {a, b, c});
    };
    if (mode == kGltfTriangles) {
        // The bound i + 2 < size leaves out an incomplete last triangle and cannot wrap for an
        // empty list: 7 indices give two triangles.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            add(indices[i], indices[i + 1], indices[i + 2], false);
    } else if (mode == kGltfTriangleStrip) {
        for (std::size_t i = 0; i + 2 < indices.size(); ++i) {
            // Each second triangle of a strip runs the other way round, so its last two corners
            // are exchanged to keep one facing. The indices 0 1 2 3 give (0, 1, 2), then with odd
            // = 1 (1, 3, 2).
            const std::size_t odd = i % 2;
            add(indices[i], indices[i + 1 + odd], indices[i + 2 - odd], true);
        }
    } else {
        // The fan turns around its first index, which is put last in each triangle: 0 1 2 3 gives
        // (1, 2, 0) and (2, 3, 0). The loop bound keeps indices[0] from being read when the list
        // is empty.
        for (std::size_t i = 1; i + 1 < indices.size(); ++i)
            add(indices[i], indices[i + 1], indices[0], true);
    }
    return corners;
}

// What a material means to ORVA: its texture name and texture animation, each when it gives one.
struct MaterialMeaning {
    // Unset when the extras give no texture; set but empty when they say that the model has none.
    // applyDiffuseTexture treats the two differently.
    std::optional<std::string> texture;
    std::optional<TextureAnimation> animation;
    // The name spells an animation the ORVA way.
    bool isNamedByOrva = false;
};

// ORVA's extras win over the name, which a copy in an editor may have changed.
bool meaningsOf(const GltfDocument& document, std::vector<MaterialMeaning>& meanings, std::string& problem)
{
    // One meaning is appended per material, in order, so that a primitive's material number is an
    // index into meanings as well.
    for (std::size_t m = 0; m < document.materials.size(); ++m) {
        const GltfMaterial& material = document.materials[m];
        const MaterialNameMeaning named = materialNameMeaning(material.name);
        MaterialMeaning meaning;
        if (!readMaterialExtras(material.extras, meaning.texture, meaning.animation, problem)) {
            problem = "material " + std::to_string(m) + ": " + problem;
            return false;
        }
        // The name fills in just the animation. A texture spelled in the name is left to
        // applyDiffuseTexture, which tries the image before it.
        if (!meaning.animation)
            meaning.animation = named.animation;
        // Taken from the name even when the extras decided the animation, since
        // showsOrvaNamingWithoutExtras asks how the material is named.
        meaning.isNamedByOrva = named.animation.has_value();
        meanings.push_back(std::move(meaning));
    }
    return true;
}

// The triangles of one primitive within its mesh.
struct PrimitiveSpan {
    // Index into the mesh's triangles in the order they are built, before originalOrder moves
    // them.
    std::size_t first = 0;
    std::size_t count = 0;
    std::optional<TextureAnimation> animation;
    // ORVA's own numbers of the triangles, in its extras.
    std::optional<std::vector<std::uint32_t>> numbers;
};

// The spans' triangle numbers when they number the mesh's triangles once each, else none: an
// editor that kept them through a change of the faces would put them in the wrong places.
std::optional<std::vector<std::uint32_t>> originalOrder(const std::vector<PrimitiveSpan>& spans, std::size_t triangleCount)
{
    // order[n] is the place, as built, of the triangle that belongs at n. Two spans numbered {0,
    // 2} and {1} give order {0, 2, 1}: triangle 1 is the third one built.
    std::vector<std::uint32_t> order(triangleCount);
    std::vector<bool> isTaken(triangleCount, false);
    for (const PrimitiveSpan& span : spans) {
        // One primitive without numbers, or with another count than its triangles, gives up the
        // order of the whole mesh, because the rest could not be placed without gaps.
        if (!span.numbers || span.numbers->size() != span.count)
            return std::nullopt;
        for (std::size_t i = 0; i < span.count; ++i) {
            const std::uint32_t number = (*span.numbers)[i];
            // The range test comes first, as it guards the index into isTaken. The spans together
            // hold triangleCount triangles, so with no number past the end and none twice, every
            // place is filled.
            if (number >= triangleCount || isTaken[number])
                return std::nullopt;
            isTaken[number] = true;
            order[number] = static_cast<std::uint32_t>(span.first + i);
        }
    }
    return order;
}

// The texture-coordinate sets of a primitive in ORVA's order: the one its material's diffuse
// texture shows first, then the others by their numbers.
std::vector<int> textureSetOrder(const GltfPrimitive& primitive, const GltfMaterial* material)
{
    const auto has = [&primitive](int set) { return primitive.attributes.count("TEXCOORD_" + std::to_string(set)) > 0; };
    // Without a material, set 0 counts as shown. The set named by the texture transform, when it
    // names one, replaces the one of the texture itself.
    int shown = 0;
    if (material)
        shown = material->baseColorTransform.texCoord >= 0 ? material->baseColorTransform.texCoord
                                                            : material->baseColorTexCoord;
    std::vector<int> order;
    if (shown >= 0 && has(shown))
        order.push_back(shown);
    // Counts up until the first missing number, so sets past a gap are not found here, though a
    // shown set past it is already in the list. With sets 0, 1, 2 and set 1 shown the order is 1,
    // 0, 2.
    for (int set = 0; has(set); ++set) {
        if (set != shown)
            order.push_back(set);
    }
    return order;
}

// The coordinates (u, v pairs) where the texture shows them.
void transformTextureCoordinates(const GltfTextureTransform& transform, std::vector<float>& uvs)
{
    const double c = std::cos(transform.rotation);
    const double s = std::sin(transform.rotation);
    // A transform that changes nothing leaves the floats exactly as they were read.
    if (transform.offset[0] == 0 && transform.offset[1] == 0 && s == 0 && c == 1 && transform.scale[0] == 1 &&
        transform.scale[1] == 1)
        return;
    for (std::size_t i = 0; i + 1 < uvs.size(); i += 2) {
        // The order is scale, then rotation, then offset, and another order gives other
        // coordinates. With scale 2, no rotation and offset 0.5, u = 0.25 becomes 0.5 and then
        // 1.0. Both u and v are computed before either is written back, since each result needs
        // both.
        const double u = uvs[i] * transform.scale[0];
        const double v = uvs[i + 1] * transform.scale[1];
        uvs[i] = static_cast<float>(c * u + s * v + transform.offset[0]);
        uvs[i + 1] = static_cast<float>(-s * u + c * v + transform.offset[1]);
    }
}

// Builds one mesh per call from the document's primitives. It keeps references to the document,
// the meanings and the budget, which must outlive it. The budget and the note of skipped
// primitives carry over from call to call, so a mesh shown by several nodes is decoded and charged
// again for each.
class MeshBuilder {
public:
    MeshBuilder(const GltfDocument& document, const std::vector<MaterialMeaning>& meanings, GltfDecodeBudget& budget)
        : m_document(document), m_meanings(meanings), m_budget(budget)
    {
    }

    bool skippedPointsOrLines() const { return m_skipped; }

    // Adds the primitives of the document's mesh, placed by world, to mesh.
    bool build(int meshIndex, const GltfMatrix& world, Mesh& mesh, std::string& problem)
    {
        const GltfMesh& source = m_document.meshes[meshIndex];
        // The sets, positions and triangles gather the primitives of the mesh into shared arrays;
        // they go into mesh at the end, once nothing can fail any more.
        std::vector<Mesh::TextureArray> sets;
        std::vector<Vertex<float>> positions;
        std::vector<TriangleIndices> triangles;
        std::vector<PrimitiveSpan> spans;
        // A transform with a negative determinant mirrors the mesh and so turns its triangles
        // inside out; their corners are exchanged below to make up for it.
        const bool mirrors = linearDeterminant(world) < 0;
        for (std::size_t p = 0; p < source.primitives.size(); ++p) {
            const GltfPrimitive& primitive = source.primitives[p];
            const std::string where = "primitive " + std::to_string(p) + " of mesh " + std::to_string(meshIndex);
            // Points and the line modes add no vertices and no span, so the numbering of the
            // remaining triangles is not disturbed.
            if (primitive.mode >= kGltfPoints && primitive.mode <= kGltfLineStrip) {
                m_skipped = true;
                continue;
            }
            if (primitive.mode < kGltfTriangles || primitive.mode > kGltfTriangleFan) {
                problem = where + " has the unknown mode " + std::to_string(primitive.mode);
                return false;
            }
            const auto position = primitive.attributes.find("POSITION");
            if (position == primitive.attributes.end()) {
                problem = where + " has no positions";
                return false;
            }
            // Told before anything is decoded, so that a count no buffer backs allocates nothing.
            const std::size_t base = positions.size();
            const int accessor = position->second;
            // Compared with the room left rather than as a sum, which a huge count could wrap.
            // With 65000 vertices placed, 536 remain and a primitive of 600 is refused. The limit
            // lets every vertex number fit the 16 bits of TriangleIndices.
            if (accessor >= 0 && static_cast<std::size_t>(accessor) < m_document.accessors.size() &&
                m_document.accessors[accessor].count > kMaxMeshVertices - base) {
                problem = "mesh " + std::to_string(meshIndex) + " has more than 65536 vertices";
                return false;
            }
            // Decoded once per primitive, before the reads of positions, coordinates and indices,
            // which are all handed the result.
            GltfDracoValues draco;
            if (!decodeGltfDraco(m_document, primitive, m_budget, draco, problem)) {
                problem = where + " " + problem;
                return false;
            }
            std::vector<float> values;
            if (!readPrimitiveFloats(m_document, draco, accessor, 3, kGltfQuantizedTypes, m_budget, values, problem))
                return false;
            const std::size_t count = values.size() / 3;
            positions.reserve(base + count);
            for (std::size_t i = 0; i < count; ++i)
                positions.push_back(transformedPoint(world, {values[3 * i], values[3 * i + 1], values[3 * i + 2]}));

            // Null when the primitive names no material or one that is not there; its coordinates
            // are then left untransformed.
            const GltfMaterial* material =
                primitive.material >= 0 && static_cast<std::size_t>(primitive.material) < m_document.materials.size()
                    ? &m_document.materials[primitive.material]
                    : nullptr;
            const std::vector<int> order = textureSetOrder(primitive, material);
            for (std::size_t set = 0; set < order.size(); ++set) {
                const int coordinates = primitive.attributes.at("TEXCOORD_" + std::to_string(order[set]));
                std::vector<float> uvs;
                if (!readPrimitiveFloats(m_document, draco, coordinates, 2, kGltfQuantizedTypes, m_budget, uvs, problem))
                    return false;
                // Only the set put first gets the transform of the base colour texture; the others
                // keep the file's coordinates.
                if (set == 0 && material)
                    transformTextureCoordinates(material->baseColorTransform, uvs);
                // The loop below reads a pair for each of the count positions, so fewer would be
                // read past the end, and more would shift the vertices of later primitives.
                if (uvs.size() != 2 * count) {
                    problem = where + " has other numbers of positions and texture coordinates";
                    return false;
                }
                // A set first met in a later primitive starts with zeros for the vertices before
                // base, which have no coordinates in it.
                if (set == sets.size())
                    sets.emplace_back(base, UV<float>{0.0f, 0.0f});
                sets[set].reserve(base + count);
                sets[set].resize(base);
                for (std::size_t i = 0; i < count; ++i)
                    sets[set].push_back({uvs[2 * i], uvs[2 * i + 1]});
            }
            // Gives zeros to the sets this primitive lacks, so that every set has one entry per
            // vertex before the next primitive starts. If the first has 4 vertices in two sets and
            // the second has 3 in one, the second set ends with 3 zeros.
            for (Mesh::TextureArray& set : sets)
                set.resize(positions.size(), UV<float>{0.0f, 0.0f});

            std::vector<std::uint32_t> indices;
            // Draco data brings its own indices, so they are read from it even when the primitive
            // names no index accessor. With neither, the vertices are used in their order.
            if (primitive.indices >= 0 || draco.isDecoded) {
                if (!readPrimitiveIndices(m_document, draco, primitive.indices, m_budget, indices, problem))
                    return false;
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    indices.push_back(static_cast<std::uint32_t>(i));
            }
            // Checked before base is added: afterwards a bad index could land on a vertex of
            // another primitive, or wrap in the 16-bit cast, without being noticed.
            if (std::any_of(indices.begin(), indices.end(), [count](std::uint32_t i) { return i >= count; })) {
                problem = where + " has an index past its " + std::to_string(count) + " vertices";
                return false;
            }
            const std::vector<std::uint32_t> corners = triangleCorners(primitive.mode, indices);
            // Charged by corners to the budget that the decoding uses too, so many small
            // primitives count as much as one large one.
            if (!m_budget.take(corners.size())) {
                problem = where + " has more triangles than ORVA reads from one file";
                return false;
            }
            // The span is made before its triangles are appended, so triangles.size() is still the
            // place of the first of them.
            PrimitiveSpan span{triangles.size(), corners.size() / 3, std::nullopt, std::nullopt};
            if (primitive.material >= 0 && static_cast<std::size_t>(primitive.material) < m_meanings.size())
                span.animation = m_meanings[primitive.material].animation;
            if (!readPrimitiveTriangles(primitive.extras, span.numbers, problem)) {
                problem = where + ": " + problem;
                return false;
            }
            spans.push_back(std::move(span));
            triangles.reserve(triangles.size() + corners.size() / 3);
            // Corner numbers move from the primitive to the mesh by adding base. In a mirrored
            // mesh the last two are exchanged, (0, 1, 2) becoming (0, 2, 1).
            for (std::size_t i = 0; i < corners.size(); i += 3) {
                const auto at = [&](std::size_t k) { return static_cast<std::uint16_t>(base + corners[i + k]); };
                triangles.push_back(mirrors ? TriangleIndices{at(0), at(2), at(1)} : TriangleIndices{at(0), at(1), at(2)});
            }
        }
        // One entry per triangle, filled through the spans. This has to come before the
        // reordering, as the spans tell places in the order built.
        std::vector<std::optional<TextureAnimation>> animations(triangles.size());
        for (const PrimitiveSpan& span : spans)
            std::fill_n(animations.begin() + static_cast<std::ptrdiff_t>(span.first), span.count, span.animation);
        // Without ORVA's numbers (an editor's export) the triangles stay grouped by material,
        // which the game does not see.
        if (const auto order = originalOrder(spans, triangles.size())) {
            // Triangles and animations are moved by the same order, since they belong together by
            // index alone.
            std::vector<TriangleIndices> ordered;
            std::vector<std::optional<TextureAnimation>> orderedAnimations;
            ordered.reserve(order->size());
            orderedAnimations.reserve(order->size());
            for (const std::uint32_t at : *order) {
                ordered.push_back(triangles[at]);
                orderedAnimations.push_back(animations[at]);
            }
            triangles = std::move(ordered);
            animations = std::move(orderedAnimations);
        }
        // Needs the animations in step with the triangles, and the arrays still here: the lines
        // after it move them into the mesh.
        rebuildAnimationFrames(sets, triangles, animations);
        mesh.setVertices(std::move(positions));
        for (Mesh::TextureArray& set : sets)
            mesh.addTextureArray(std::move(set));
        mesh.setTriangles(std::move(triangles));
        if (std::any_of(animations.begin(), animations.end(), [](const auto& animation) { return animation.has_value(); }))
            mesh.gameData().triangleAnimations = std::move(animations);
        return true;
    }

private:
    const GltfDocument& m_document;
    const std::vector<MaterialMeaning>& m_meanings;
    GltfDecodeBudget& m_budget;
    // Set by any call of build and never cleared, so one warning at the end covers the whole file.
    bool m_skipped = false;
};

// "my%20page.png" becomes "my page.png". A percent sign without two hex digits after it stays as
// it is, as in "100%".
std::string percentDecoded(const std::string& uri)
{
    std::string decoded;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // The digits are tested first because std::stoi throws on text that is no number. The
        // casts are needed since std::isxdigit is undefined for negative char values.
        if (uri[i] == '%' && i + 2 < uri.size() && std::isxdigit(static_cast<unsigned char>(uri[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2]))) {
            decoded += static_cast<char>(std::stoi(uri.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += uri[i];
        }
    }
    return decoded;
}

// The image the texture shows when the file lost it: a tool that could not find the image file
// writes the image with neither its bytes nor a file name.
std::optional<int> lostImageOf(const GltfDocument& document, int texture)
{
    // A texture or image number out of range is not a lost image: applyTexture reports it as an
    // error of its own before it asks here.
    if (texture < 0 || static_cast<std::size_t>(texture) >= document.textures.size())
        return std::nullopt;
    const int image = document.textures[texture];
    if (image < 0 || static_cast<std::size_t>(image) >= document.images.size())
        return std::nullopt;
    const GltfImage& source = document.images[image];
    if (!source.uri.empty() || source.bufferView >= 0 || source.dataUriBytes)
        return std::nullopt;
    return image;
}

// The text holds no semicolon. Callers add their consequence after one, and applyDiffuseTexture
// cuts at the first to replace that consequence.
std::string lostImageWarning(int image)
{
    return "image " + std::to_string(image) + " is lost: the file holds neither its bytes nor its file name";
}

// The texture name an image of the first material gives a slot; false with the reason when the
// material names a texture or image the file does not have.
bool applyTexture(const GltfDocument& document, int texture, kxm_texture_type_t slot, KXM& model, std::string& problem,
                  std::string& warning)
{
    // A negative number means that the material names no texture, which is no error. The slot
    // stays empty, so the caller can look elsewhere for a name.
    if (texture < 0)
        return true;
    if (static_cast<std::size_t>(texture) >= document.textures.size()) {
        problem = "the first material names texture " + std::to_string(texture) + ", which the file does not have";
        return false;
    }
    const int image = document.textures[texture];
    if (image < 0)
        return true;
    if (static_cast<std::size_t>(image) >= document.images.size()) {
        problem = "texture " + std::to_string(texture) + " shows image " + std::to_string(image) +
                  ", which the file does not have";
        return false;
    }
    // The name stays unset here, with just the warning telling why, so that the material's name
    // can still serve for the diffuse slot.
    if (lostImageOf(document, texture)) {
        warning = lostImageWarning(image) + "; the model gets no " + KXM::textureTypeName(slot) + " texture name";
        return true;
    }
    const GltfImage& source = document.images[image];
    // An image beside the file is named by its URI, in which spaces and other characters may be
    // written as percent codes.
    if (!source.isEmbedded) {
        model.setTexture(slot, bareTextureName(percentDecoded(source.uri)));
        return true;
    }
    // ORVA names the images it holds after their textures.
    if (isOrvaDocument(document)) {
        model.setTexture(slot, bareTextureName(source.name));
        return true;
    }
    // A .glb from an editor holds its images, named after the image files they came from:
    // the name, with the suffix of its type when it has none, is the best guess at the file.
    const std::string name = bareTextureName(source.name);
    if (name.empty()) {
        warning = "image " + std::to_string(image) + " is held in the file without a name; the model gets no " +
                  KXM::textureTypeName(slot) + " texture name";
        return true;
    }
    // Any type but JPEG gets .png. An image/jpeg named "wood" becomes "wood.jpg", while a name
    // with a dot anywhere in it is kept unchanged.
    const std::string suffix = source.mimeType == "image/jpeg" ? ".jpg" : ".png";
    const std::string fileName = name.find('.') == std::string::npos ? name + suffix : name;
    warning = "image " + std::to_string(image) + " is held in the file; the " + KXM::textureTypeName(slot) +
              " texture is taken to be its name, " + fileName;
    model.setTexture(slot, fileName);
    return true;
}

// A connector found while the nodes are walked. It waits because its level may point to a mesh
// that comes later, and because connectors are added in the order of their numbers.
struct PendingConnector {
    GltfConnectorName name;
    // The mesh above it, or -1.
    int mesh;
    // The node's place in the world; y and z are exchanged when it is added if the file holds
    // connectors as pie lines.
    KXMConnector position;
};

// A Blender export with Include > Custom Properties off keeps ORVA's names but no extras.
bool showsOrvaNamingWithoutExtras(const GltfDocument& document, const std::vector<MaterialMeaning>& meanings)
{
    // Three signs count: a material name that spells an animation, a node without mesh named as a
    // connector with a level of at least 1, or such a node with the model root's name, copy suffix
    // aside.
    const bool isNamedByOrva =
        std::any_of(meanings.begin(), meanings.end(), [](const MaterialMeaning& m) { return m.isNamedByOrva; }) ||
        std::any_of(document.nodes.begin(), document.nodes.end(), [](const GltfNode& node) {
            const auto connector = parseGltfConnectorName(node.name);
            return node.mesh < 0 &&
                   ((connector && connector->level >= 1) || withoutCopySuffix(node.name) == kGltfModelRootName);
        });
    if (!isNamedByOrva)
        return false;
    // Extras found on a single node, material, scene, mesh or primitive show that the export kept
    // them, and there is nothing to warn of.
    const auto holds = [](const auto& things) {
        return std::any_of(things.begin(), things.end(), [](const auto& thing) { return holdsOrvaExtras(thing.extras); });
    };
    if (holds(document.nodes) || holds(document.materials) || holds(document.scenes) || holds(document.meshes))
        return false;
    return !std::any_of(document.meshes.begin(), document.meshes.end(), [&](const GltfMesh& mesh) { return holds(mesh.primitives); });
}

// The diffuse texture name: ORVA's extras, then the image's name or file, then the material's name.
bool applyDiffuseTexture(const GltfDocument& document, const std::vector<MaterialMeaning>& meanings, KXM& model,
                         std::string& problem, std::vector<std::string>& warnings)
{
    // ORVA writes the empty name of a model without texture too: that is no loss to warn of.
    if (!meanings.empty() && meanings.front().texture) {
        // A set name ends the search, even an empty one. There is one meaning per material, so
        // materials.front() exists whenever meanings is not empty.
        const std::string& texture = *meanings.front().texture;
        if (texture.empty())
            return true;
        model.setTexture(TexDiffuse, texture);
        if (const auto lost = lostImageOf(document, document.materials.front().baseColorTexture))
            warnings.push_back(lostImageWarning(*lost) + "; the Diffuse texture is " + texture +
                               ", as ORVA's data in the file names it");
        return true;
    }
    std::string warning;
    if (!document.materials.empty()) {
        if (!applyTexture(document, document.materials.front().baseColorTexture, TexDiffuse, model, problem, warning))
            return false;
        // Reached with a name still missing when the material has no image, the image is lost, or
        // it is held without a name.
        if (model.getTexture(TexDiffuse).empty()) {
            // An editor's own name for a material ("Red Paint") is no page.
            const std::string named = bareTextureName(materialNameMeaning(document.materials.front().name).texture);
            // The material's name is taken only when it reads as a page name. Where a warning is
            // pending, its first half up to the semicolon is kept and the consequence replaced,
            // because the model does get a name now.
            if (isPageName(named)) {
                model.setTexture(TexDiffuse, named);
                // The image that was held without a name.
                if (!warning.empty())
                    warning = warning.substr(0, warning.find(';')) +
                              "; the Diffuse texture is taken to be the material's name, " + named;
            }
        }
        if (!warning.empty())
            warnings.push_back(warning);
    }
    // A file whose meshes have no primitives has nothing to show a texture on, so it gets no
    // warning.
    if (model.getTexture(TexDiffuse).empty() &&
        std::any_of(document.meshes.begin(), document.meshes.end(), [](const GltfMesh& m) { return !m.primitives.empty(); }))
        warnings.push_back("no material names a texture: the model has no Diffuse texture name");
    return true;
}

// lettingGo: its buffers may be let go of as the meshes are built.
bool buildModel(GltfDocument& document, bool lettingGo, std::uint64_t inputBytes, KXM& model, std::string& problem,
                std::vector<std::string>& warnings)
{
    // Done before any decoding: a required extension changes how the data is to be understood, so
    // reading on without it would give wrong meshes. Extensions that are merely used are not
    // looked at here.
    for (const std::string& extension : document.extensionsRequired) {
        if (extension.empty()) {
            problem = std::string(kGltfRequiredNotNames);
            return false;
        }
        if (std::find(std::begin(kReadExtensions), std::end(kReadExtensions), extension) == std::end(kReadExtensions)) {
            problem = "the file requires the extension " + extension + ", which ORVA does not read";
            return false;
        }
    }
    std::vector<GltfPlacedNode> placed;
    if (!placeGltfNodes(document, placed, problem))
        return false;
    std::vector<MaterialMeaning> meanings;
    if (!meaningsOf(document, meanings, problem))
        return false;

    // Everything is gathered in read, so a failure at any later step leaves the caller's model as
    // it was. The document, in contrast, may already be changed by then.
    KXM read;
    // One budget for the whole file, set up from the size of the input and passed to the view
    // decoding and to the builder.
    GltfDecodeBudget budget(inputBytes);
    if (!decodeGltfMeshoptViews(document, budget, problem))
        return false;
    // After the decoding, which points views at buffers of their own.
    std::optional<GltfBufferRelease> release;
    if (lettingGo)
        release.emplace(document, placed);
    MeshBuilder builder(document, meanings, budget);
    std::vector<Mesh> meshes;
    // For each placed node, the mesh it or its nearest ancestor became, or -1.
    std::vector<int> meshOfPlace(placed.size(), -1);
    std::vector<PendingConnector> connectors;
    bool hasModelExtras = false;
    // A unit's parts are models of their own: the model is read without them, and they are named.
    std::vector<bool> isPartOfUnit(placed.size(), false);
    std::vector<std::string> unitParts;
    // Each place reads the entries of its parent in meshOfPlace and isPartOfUnit, so a parent has
    // to stand before its children in placed.
    for (std::size_t place = 0; place < placed.size(); ++place) {
        const GltfPlacedNode& at = placed[place];
        const GltfNode& node = document.nodes[at.node];
        const std::optional<std::string> part = gltfUnitPartFile(node.extras);
        if (part)
            unitParts.push_back(part->empty() ? "a part without a name" : *part);
        // Inherited downwards, so a whole part is skipped with its meshes, connectors and extras,
        // while unitParts gets a name only from the nodes that carry the part's own extras.
        isPartOfUnit[place] = part || (at.parent >= 0 && isPartOfUnit[at.parent]);
        if (isPartOfUnit[place])
            continue;
        // Starts with the parent's mesh and is replaced further down if this node becomes one. A
        // connector below plain nodes thus still finds the nearest mesh above it.
        meshOfPlace[place] = at.parent < 0 ? -1 : meshOfPlace[at.parent];
        // The first node with the model's extras is its root; another model's root in the same
        // scene does not mix its data in.
        if (!hasModelExtras && holdsModelExtras(node.extras)) {
            hasModelExtras = true;
            if (!applyModelExtras(node.extras, read, problem)) {
                problem = "node " + std::to_string(at.node) + ": " + problem;
                return false;
            }
        }
        // A mesh without triangles cannot be told from a plain node by its geometry, so a flag in
        // the extras marks it. It still becomes a mesh of the model, which keeps the numbers of
        // the later ones.
        bool isEmptyMesh = false;
        if (!readEmptyMeshFlag(node.extras, isEmptyMesh, problem)) {
            problem = "node " + std::to_string(at.node) + ": " + problem;
            return false;
        }
        if (node.mesh < 0 && !isEmptyMesh) {
            // Elements 12 to 14 of the column-major world matrix are its translation. A node
            // without mesh whose name is no connector's adds nothing itself and just passes its
            // parent's mesh on.
            if (const auto name = parseGltfConnectorName(node.name))
                connectors.push_back({*name, meshOfPlace[place],
                                      {static_cast<float>(at.world[12]), static_cast<float>(at.world[13]),
                                       static_cast<float>(at.world[14])}});
            continue;
        }
        if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) >= document.meshes.size()) {
            problem = "node " + std::to_string(at.node) + " shows mesh " + std::to_string(node.mesh) +
                      ", which the file does not have";
            return false;
        }
        // Counts the meshes shown, not those stored: a mesh shown by three nodes becomes three
        // meshes, each placed by its own node.
        if (meshes.size() == kMaxModelMeshes) {
            problem = "the file shows more than " + std::to_string(kMaxModelMeshes) + " meshes";
            return false;
        }
        Mesh mesh;
        // Null for a mesh marked as empty, which then takes its name and extras from the node
        // alone.
        const GltfMesh* source = node.mesh < 0 ? nullptr : &document.meshes[node.mesh];
        if (source && !builder.build(node.mesh, at.world, mesh, problem))
            return false;
        // Told after build has read what it needs for this place, so that buffers are not let go
        // of too early.
        if (release)
            release->built(place);
        mesh.setName(node.name.empty() && source ? source->name : node.name);
        if (!applyMeshExtras(source ? source->extras : GltfValue(), node.extras, mesh, problem)) {
            problem = "node " + std::to_string(at.node) + ": " + problem;
            return false;
        }
        // Set before the push, when size() is the index the mesh is about to get.
        meshOfPlace[place] = static_cast<int>(meshes.size());
        meshes.push_back(std::move(mesh));
    }

    // Stable, so connectors with the same number keep the order of their nodes. Sorting the whole
    // list also sorts the connectors within each mesh.
    std::stable_sort(connectors.begin(), connectors.end(), [](const PendingConnector& a, const PendingConnector& b) {
        return a.name.number < b.name.number;
    });
    const bool isPieLineOrder = holdsConnectorsAsPieLines(document);
    for (PendingConnector& connector : connectors) {
        // A model without meshes has nowhere to put connectors, and they are dropped.
        if (meshes.empty())
            break;
        // A connector outside every mesh belongs to the level its name gives, else to the
        // model as a whole: to its first mesh.
        int mesh = connector.mesh;
        // Levels count from 1: level 2 goes to meshes[1]. In a model of three meshes, level 5 or
        // no level goes to meshes[0].
        if (mesh < 0)
            mesh = connector.name.level >= 1 && connector.name.level <= static_cast<long>(meshes.size())
                       ? static_cast<int>(connector.name.level - 1)
                       : 0;
        if (isPieLineOrder)
            std::swap(connector.position.y, connector.position.z);
        meshes[mesh].addConnector(connector.position);
    }

    if (!applyDiffuseTexture(document, meanings, read, problem, warnings))
        return false;
    // The normal map comes from the first material's image alone; neither the extras nor the
    // material's name are tried for it.
    if (!document.materials.empty()) {
        std::string warning;
        if (!applyTexture(document, document.materials.front().normalTexture, TexNormalMap, read, problem, warning))
            return false;
        if (!warning.empty())
            warnings.push_back(warning);
    }
    // Files of earlier versions keep the model's extras on the scene.
    const int scene = document.scene >= 0 ? document.scene : 0;
    if (!hasModelExtras && static_cast<std::size_t>(scene) < document.scenes.size() &&
        !applyModelExtras(document.scenes[scene].extras, read, problem)) {
        problem = "the scene: " + problem;
        return false;
    }
    // Done once the geometry and connectors are in place, and before the meshes are moved into the
    // model.
    for (Mesh& mesh : meshes)
        mesh.updateBounds();
    read.setMeshes(std::move(meshes));
    if (!unitParts.empty()) {
        std::string named;
        for (const std::string& part : unitParts)
            named += (named.empty() ? "" : ", ") + part;
        warnings.push_back("the file holds a unit; its model is read, its parts are left out: " + named);
    }
    if (builder.skippedPointsOrLines())
        warnings.push_back("points and lines skipped; ORVA keeps triangles only");
    if (showsOrvaNamingWithoutExtras(document, meanings))
        warnings.push_back(kNoGameDataWarning);
    // The one place where the caller's model changes; nothing after it can fail.
    model = std::move(read);
    return true;
}

} // namespace

// Keeps the document's buffers to the end, for a caller that still needs them after the model is
// built.
bool modelFromGltf(GltfDocument& document, std::uint64_t inputBytes, KXM& model, std::string& problem,
                   std::vector<std::string>& warnings)
{
    return buildModel(document, false, inputBytes, model, problem, warnings);
}

// Holds less memory at a time, as buffers may go while later meshes are still being built. The
// caller must not count on the document's buffer data afterwards, whether the call succeeds or
// fails.
bool modelFromGltfLettingGo(GltfDocument& document, std::uint64_t inputBytes, KXM& model, std::string& problem,
                            std::vector<std::string>& warnings)
{
    return buildModel(document, true, inputBytes, model, problem, warnings);
}
