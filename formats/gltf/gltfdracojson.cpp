/*
 * Carries Draco data around the glTF library's own reading of the JSON, in two steps.
 * takeDracoPrimitives walks the meshes and primitives, copies what the extension says into
 * records, and edits root where an index accessor has no buffer view; putBackDracoPrimitives
 * writes those records into the parsed document. The two meet through mesh and primitive positions
 * alone, so the order of both arrays must not change in between. JSON of an unexpected shape is
 * passed over here without an error.
 */
#include "gltf/gltfdracojson.h"

#include <limits>

namespace {

using Json = nlohmann::json;

// A whole number as an int; one beyond int's range stays beyond every array of the file.
int indexOf(const Json& value)
{
    // A value that is no number gives -1, the same as an absent index.
    if (!value.is_number())
        return -1;
    // Taken as a double and compared with both limits before the cast, since casting a number such
    // as 1e12 to int is undefined. A fraction is cut off: 2.7 gives 2.
    const double number = value.get<double>();
    if (number >= std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (number <= std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}

// An index that names no accessor gives false too, so the primitive's indices then stay in the
// text.
bool lacksBufferView(const Json& root, int accessor)
{
    const auto accessors = root.find("accessors");
    if (accessors == root.end() || !accessors->is_array() || accessor < 0
        || static_cast<std::size_t>(accessor) >= accessors->size())
        return false;
    const Json& taken = (*accessors)[static_cast<std::size_t>(accessor)];
    return taken.is_object() && !taken.contains("bufferView");
}

} // namespace

GltfDracoPrimitives takeDracoPrimitives(Json& root)
{
    GltfDracoPrimitives taken;
    const auto meshes = root.find("meshes");
    if (meshes == root.end() || !meshes->is_array())
        return taken;
    // m and p count the skipped entries as well, because they must match the positions in the
    // parsed document.
    for (std::size_t m = 0; m < meshes->size(); ++m) {
        Json& mesh = (*meshes)[m];
        const auto primitives = mesh.is_object() ? mesh.find("primitives") : mesh.end();
        if (!mesh.is_object() || primitives == mesh.end() || !primitives->is_array())
            continue;
        for (std::size_t p = 0; p < primitives->size(); ++p) {
            Json& primitive = (*primitives)[p];
            if (!primitive.is_object() || !primitive.contains("extensions") || !primitive["extensions"].is_object())
                continue;
            const Json& extensions = primitive["extensions"];
            const auto draco = extensions.find("KHR_draco_mesh_compression");
            if (draco == extensions.end() || !draco->is_object())
                continue;
            GltfDracoPrimitive found;
            found.mesh = m;
            found.primitive = p;
            found.stream.isCompressed = true;
            if (draco->contains("bufferView"))
                found.stream.bufferView = indexOf((*draco)["bufferView"]);
            const auto attributes = draco->find("attributes");
            if (attributes != draco->end() && attributes->is_object()) {
                for (auto attribute = attributes->begin(); attribute != attributes->end(); ++attribute)
                    found.stream.attributes[attribute.key()] = indexOf(attribute.value());
            }
            const auto indices = primitive.find("indices");
            if (indices != primitive.end()) {
                // Copied before the erase below, which leaves the iterator invalid.
                found.indices = indexOf(*indices);
                if (lacksBufferView(root, found.indices)) {
                    primitive.erase("indices");
                    taken.isChanged = true;
                }
            }
            taken.primitives.push_back(std::move(found));
        }
    }
    return taken;
}

void putBackDracoPrimitives(const GltfDracoPrimitives& taken, GltfDocument& document)
{
    for (const GltfDracoPrimitive& found : taken.primitives) {
        if (found.mesh >= document.meshes.size() || found.primitive >= document.meshes[found.mesh].primitives.size())
            continue;
        GltfPrimitive& primitive = document.meshes[found.mesh].primitives[found.primitive];
        // Also set where the text kept its indices; it is -1 where the primitive had none.
        primitive.indices = found.indices;
        primitive.draco = found.stream;
    }
}
