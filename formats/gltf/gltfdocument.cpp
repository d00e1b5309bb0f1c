/*
 * Builds JSON values, each factory filling the one field that belongs to its kind, and looks up
 * the members of objects. A default value is Null until set() is called on it, so extras can be
 * filled without calling object() first.
 */
#include "gltf/gltfdocument.h"

GltfValue GltfValue::ofBool(bool value)
{
    GltfValue made;
    made.kind = Kind::Bool;
    made.boolean = value;
    return made;
}

GltfValue GltfValue::ofNumber(double value)
{
    GltfValue made;
    made.kind = Kind::Number;
    made.number = value;
    return made;
}

GltfValue GltfValue::ofText(std::string value)
{
    GltfValue made;
    made.kind = Kind::String;
    made.text = std::move(value);
    return made;
}

GltfValue GltfValue::ofArray(std::vector<GltfValue> values)
{
    GltfValue made;
    made.kind = Kind::Array;
    made.items = std::move(values);
    return made;
}

GltfValue GltfValue::object()
{
    GltfValue made;
    made.kind = Kind::Object;
    return made;
}

const GltfValue* GltfValue::member(const std::string& key) const
{
    if (kind != Kind::Object)
        return nullptr;
    const auto found = members.find(key);
    return found == members.end() ? nullptr : &found->second;
}

// Whatever the kind was, the value becomes an object; an existing member of the same key is
// replaced.
void GltfValue::set(const std::string& key, GltfValue value)
{
    kind = Kind::Object;
    members[key] = std::move(value);
}
