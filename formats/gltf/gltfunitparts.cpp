/*
 * Makes the name and extras that mark a glTF node as the mount of a unit's part, and finds that
 * mark again in a node's extras through the same key.
 */
#include "gltf/gltfunitparts.h"

namespace {

constexpr const char* kUnitPartKey = "unitPart";

} // namespace

std::string gltfMountNodeName(const GltfUnitMount& mount)
{
    if (mount.isAtOrigin)
        return mount.file + " at the origin";
    return mount.file + " at level " + std::to_string(mount.level + 1) + ", connector " + std::to_string(mount.connector);
}

GltfValue gltfMountExtras(const GltfUnitMount& mount)
{
    GltfValue part = GltfValue::object();
    part.set("file", GltfValue::ofText(mount.file));
    if (mount.isAtOrigin) {
        part.set("origin", GltfValue::ofBool(true));
    } else {
        // The stored level 0 is written as 1, as in the node's name, while connector 0 stays 0.
        part.set("level", GltfValue::ofNumber(mount.level + 1));
        part.set("connector", GltfValue::ofNumber(mount.connector));
    }
    GltfValue extras = GltfValue::object();
    extras.set(kUnitPartKey, std::move(part));
    return extras;
}

std::optional<std::string> gltfUnitPartFile(const GltfValue& nodeExtras)
{
    const GltfValue* part = nodeExtras.member(kUnitPartKey);
    if (!part || !part->isObject())
        return std::nullopt;
    // An editor may have emptied the name: the part is still one.
    const GltfValue* file = part->member("file");
    // A missing or non-text name gives an empty string, so callers must test the optional, not the
    // text.
    return file && file->kind == GltfValue::Kind::String ? file->text : std::string();
}
