#include "gltf/gltfsavecheck.h"

#include "gltf/gltfinputcheck.h"
#include "gltf/gltfprimitives.h"
#include "names.h"
#include "savecheck.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool isUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, with 0 for a byte that cannot start one, such
        // as a stray continuation byte. C0 and C1 are refused because they could only spell ASCII
        // in two bytes. The size test keeps a sequence cut off at the end from being read past the
        // text.
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || (length == 2 && lead < 0xC2) || text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        }
        i += length;
    }
    return true;
}

// JSON has no notation for infinity or NaN, so one such number in a triangle's or the mesh's
// animation is enough to refuse.
bool isFiniteAnimation(const MeshGameData& data)
{
    const auto finite = [](float value) { return std::isfinite(value); };
    for (const auto& animation : data.triangleAnimations) {
        if (animation && !(finite(animation->frameWidth) && finite(animation->frameHeight)))
            return false;
    }
    if (!data.animation)
        return true;
    if (!finite(data.animation->time) || !finite(data.animation->cycles))
        return false;
    return std::all_of(data.animation->keyframes.begin(), data.animation->keyframes.end(),
                       [&](const AnimationKeyframe& keyframe) { return std::all_of(keyframe.begin(), keyframe.end(), finite); });
}

std::size_t writtenVertexCount(const std::vector<GltfPrimitiveLayout>& primitives)
{
    std::size_t vertices = 0;
    for (const GltfPrimitiveLayout& primitive : primitives)
        vertices += primitive.sourceVertices.size();
    return vertices;
}

// At least what the writer would put into the file for the model: its bytes (returned) and
// its JSON objects (into tally), so that a model the reader would refuse is refused before
// the document is built.
// The model's root and each connector are a node, each mesh a node and a mesh, and each of its
// primitives an accessor and view for each of its arrays (the frames of a texture animation
// are not written, as they follow from the animation numbers) and, when they change the
// mesh's order, its triangle numbers. Each image held in the file is a view of its bytes.
std::uint64_t leastDocumentOf(const KXM& model, const GltfModelLayout& layout, std::uint64_t imageBytes,
                              GltfJsonTally& tally)
{
    constexpr std::uint64_t kLeastConnectorBytes = 64;
    constexpr std::uint64_t kLeastMeshBytes = 256;
    constexpr std::uint64_t kLeastKeyframeBytes = 22;
    tally.objects["nodes"] += 1;
    std::uint64_t bytes = imageBytes;
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        const std::uint64_t connectors = mesh.connectorCount();
        tally.objects["nodes"] += 1 + connectors;
        tally.values += 6 * connectors;
        tally.members += 2 * connectors;
        bytes += kLeastMeshBytes + kLeastConnectorBytes * connectors;
        // An ANIMOBJECT block: each keyframe a list of ten numbers in the node's extras.
        if (const std::optional<AnimationObject>& animation = mesh.gameData().animation) {
            const std::uint64_t keyframes = animation->keyframes.size();
            tally.extrasValues += 4 + 11 * keyframes;
            tally.extrasMembers += 4;
            bytes += kLeastKeyframeBytes * keyframes;
        }
        if (mesh.faceCount() == 0)
            continue;
        const std::vector<GltfPrimitiveLayout>& primitives = layout[static_cast<std::size_t>(i)];
        const std::uint64_t sets = gltfTextureSets(mesh).size();
        const std::uint64_t arrays = (2 + sets) * primitives.size();
        tally.objects["meshes"] += 1;
        tally.objects["accessors"] += arrays;
        tally.objects["bufferViews"] += arrays;
        tally.nestedObjects += 2 * primitives.size();
        tally.values += 12 * arrays;
        tally.members += 5 * arrays;
        if (!isInMeshOrder(primitives)) {
            tally.extrasValues += primitives.size() + mesh.faceCount();
            tally.extrasMembers += primitives.size();
        }
        bytes += writtenVertexCount(primitives) * (12 + 8 * sets) + 6 * mesh.faceCount();
    }
    return bytes;
}

// What writing takes per byte of the file beside what the reader's tally reckons, as measured
// on models of many keyframes, levels and connectors.
constexpr std::uint64_t kWritingPerFileByte = 3;

} // namespace

std::string gltfFileSaveProblem(const KXM& model, const GltfModelLayout& layout, std::uint64_t imageBytes)
{
    GltfJsonTally tally;
    const std::uint64_t bytes = leastDocumentOf(model, layout, imageBytes, tally);
    if (bytes > kMaxInputBytes)
        return "the glTF file would be larger than 1 GiB, the most ORVA reads";
    const std::string unreadable = gltfTallyProblem(tally, bytes);
    if (!unreadable.empty())
        return "ORVA would not read the glTF file back: " + unreadable;
    // The writer holds the library's model, its JSON and the text at once: it may take what
    // reading the file back may. Extras it holds once more, as the library's values.
    GltfJsonTally extras;
    extras.extrasValues = tally.extrasValues;
    extras.extrasMembers = tally.extrasMembers;
    extras.extrasStrings = tally.extrasStrings;
    const std::uint64_t writing = gltfParseBytes(tally) + gltfParseBytes(extras) + kWritingPerFileByte * bytes;
    const std::uint64_t budget = gltfParseBudget(bytes);
    if (writing > budget) {
        return "the glTF file would take " + std::to_string(writing >> 20) + " MiB to write, more than the " +
               std::to_string(budget >> 20) + " MiB a file of its size may take";
    }
    return {};
}

std::uint64_t gltfLeastFileBytes(const KXM& model, const GltfModelLayout& layout)
{
    GltfJsonTally tally;
    return leastDocumentOf(model, layout, 0, tally);
}

std::uint64_t gltfLeastFileBytes(const KXM& model)
{
    return gltfLeastFileBytes(model, gltfModelLayout(model));
}

std::string gltfSaveProblem(const KXM& model, std::uint64_t imageBytes)
{
    GltfModelLayout layout;
    const std::string problem = gltfModelSaveProblem(model, layout);
    return problem.empty() ? gltfFileSaveProblem(model, layout, imageBytes) : problem;
}

std::string gltfModelSaveProblem(const KXM& model, GltfModelLayout& layout)
{
    layout.clear();
    const std::string names = meshNameSaveProblem(model);
    if (!names.empty())
        return names;
    const std::string geometry = geometrySaveProblem(model);
    if (!geometry.empty())
        return geometry;
    for (int i = 0; i < model.meshCount(); ++i) {
        const Mesh& mesh = model.getMesh(i);
        if (mesh.faceCount() == 0 && mesh.vertexCount() > 0)
            return meshLabel(i, mesh) + " has vertices but no triangles, which glTF cannot hold";
        for (const Mesh::TextureArray& set : mesh.getTextureArrays()) {
            if (set.size() != mesh.vertexCount())
                return meshLabel(i, mesh) + " has a texture-coordinate set that does not match its vertices";
        }
        layout.push_back(gltfPrimitiveLayout(mesh));
        const std::size_t writtenVertices = writtenVertexCount(layout.back());
        if (writtenVertices > kMaxMeshVertices)
            return meshLabel(i, mesh) + " would need " + std::to_string(writtenVertices) +
                   " vertices in glTF, more than 65536, since each texture animation and each twin or degenerate "
                   "triangle has vertices of its own there";
        if (!isFiniteAnimation(mesh.gameData()))
            return meshLabel(i, mesh) + " has animation numbers that are not finite";
    }
    for (const kxm_texture_type_t slot : {TexTCMask, TexSpecularMap}) {
        if (!isUtf8(model.getTexture(slot)))
            return "the " + KXM::textureTypeName(slot) + " texture name \"" + printableName(model.getTexture(slot)) +
                   "\" is not UTF-8 text";
    }
    for (const GameEvent& event : model.gameData().events) {
        if (!isUtf8(event.fileName))
            return "the event file name \"" + printableName(event.fileName) + "\" is not UTF-8 text";
    }
    return {};
}
