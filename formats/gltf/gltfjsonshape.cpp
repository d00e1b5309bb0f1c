/*
 * Checks the kinds of the values in a parsed glTF root against a fixed table of shapes, and gives
 * back a one-line reason that names the first misfit by its path, or an empty string.
 * gltfJsonShapeProblem settles the root and the version first, then hands the root to problemIn.
 * From there problemIn and problemInMembers call each other down the table, lengthening the path
 * at each step. Only kinds are judged: array lengths, index ranges and missing members below the
 * root pass here.
 */
#include "gltf/gltfjsonshape.h"

#include <cmath>
#include <vector>

// Format knowledge: Khronos' glTF 2.0 reference (its JSON schema) and the reference of each
// extension ORVA reads.

namespace {

using Json = nlohmann::json;

enum class Kind { Any, Object, Array, String, Number, WholeNumber, Boolean };

// Shape and Member contain each other, so one has to be declared first; a std::vector member may
// name a type that is still incomplete, as long as it is complete before the vector is used.
struct Member;

// A value's kind; an array's items are of the kind items (with members when they are objects),
// an object's members are listed.
struct Shape {
    Kind kind = Kind::Any;
    // For an object this is the kind that every one of its members must have, and Any means that
    // only the listed members are looked at.
    Kind items = Kind::Any;
    std::vector<Member> members;
};

struct Member {
    const char* name;
    Shape shape;
};

// For a value whose kind is all that matters; with no members and items left at Any, nothing
// inside it is looked at.
Shape of(Kind kind)
{
    return {kind, Kind::Any, {}};
}

Shape object(std::vector<Member> members)
{
    return {Kind::Object, Kind::Any, std::move(members)};
}

// The items are checked one by one, but not how many there are: a translation of two numbers
// passes, while [1, "x", 0] fails at translation[1].
Shape arrayOf(Kind items)
{
    return {Kind::Array, items, {}};
}

// The members describe each item, not the array itself, which is why problemIn passes this same
// shape on to problemInMembers for every item.
Shape arrayOfObjects(std::vector<Member> members)
{
    return {Kind::Array, Kind::Object, std::move(members)};
}

// Every member of the object is of the kind (the attributes of a primitive).
Shape objectOf(Kind kind)
{
    return {Kind::Object, kind, {}};
}

const Kind kWhole = Kind::WholeNumber;
const Kind kNumber = Kind::Number;
const Kind kString = Kind::String;

// The members that every texture reference shares, with more appended for a use that has others:
// normalTexture adds scale, baseColorTexture nothing.
Shape textureInfo(std::vector<Member> more = {})
{
    std::vector<Member> members = {
        {"index", of(kWhole)},
        {"texCoord", of(kWhole)},
        {"extensions", object({{"KHR_texture_transform", object({{"offset", arrayOf(kNumber)},
                                                                  {"rotation", of(kNumber)},
                                                                  {"scale", arrayOf(kNumber)},
                                                                  {"texCoord", of(kWhole)}})}})},
    };
    members.insert(members.end(), more.begin(), more.end());
    return object(std::move(members));
}

// The table the walk follows. A member that is not listed passes whatever it holds, and a listed
// one may be absent. A new entry makes files with another kind there be refused.
const Shape& gltfShape()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid.
    static const Shape shape = object({
        {"asset", object({{"version", of(kString)}, {"minVersion", of(kString)}, {"generator", of(kString)}})},
        {"extensionsUsed", arrayOf(kString)},
        {"extensionsRequired", arrayOf(kString)},
        {"scene", of(kWhole)},
        {"scenes", arrayOfObjects({{"name", of(kString)}, {"nodes", arrayOf(kWhole)}})},
        {"nodes", arrayOfObjects({{"name", of(kString)},
                                  {"mesh", of(kWhole)},
                                  {"children", arrayOf(kWhole)},
                                  {"matrix", arrayOf(kNumber)},
                                  {"translation", arrayOf(kNumber)},
                                  {"rotation", arrayOf(kNumber)},
                                  {"scale", arrayOf(kNumber)}})},
        {"meshes", arrayOfObjects({{"name", of(kString)},
                                   {"primitives", arrayOfObjects({
                                                      {"attributes", objectOf(kWhole)},
                                                      {"indices", of(kWhole)},
                                                      {"material", of(kWhole)},
                                                      {"mode", of(kWhole)},
                                                      {"extensions", object({{"KHR_draco_mesh_compression",
                                                                              object({{"bufferView", of(kWhole)},
                                                                                      {"attributes", objectOf(kWhole)}})}})},
                                                  })}})},
        {"accessors", arrayOfObjects({{"bufferView", of(kWhole)},
                                      {"byteOffset", of(kWhole)},
                                      {"componentType", of(kWhole)},
                                      {"normalized", of(Kind::Boolean)},
                                      {"count", of(kWhole)},
                                      {"type", of(kString)},
                                      {"min", arrayOf(kNumber)},
                                      {"max", arrayOf(kNumber)},
                                      {"sparse", object({{"count", of(kWhole)},
                                                         {"indices", object({{"bufferView", of(kWhole)},
                                                                             {"byteOffset", of(kWhole)},
                                                                             {"componentType", of(kWhole)}})},
                                                         {"values", object({{"bufferView", of(kWhole)},
                                                                            {"byteOffset", of(kWhole)}})}})}})},
        {"bufferViews", arrayOfObjects({{"buffer", of(kWhole)},
                                        {"byteOffset", of(kWhole)},
                                        {"byteLength", of(kWhole)},
                                        {"byteStride", of(kWhole)},
                                        {"extensions", object({{"EXT_meshopt_compression",
                                                                object({{"buffer", of(kWhole)},
                                                                        {"byteOffset", of(kWhole)},
                                                                        {"byteLength", of(kWhole)},
                                                                        {"byteStride", of(kWhole)},
                                                                        {"count", of(kWhole)},
                                                                        {"mode", of(kString)},
                                                                        {"filter", of(kString)}})}})}})},
        {"buffers", arrayOfObjects({{"uri", of(kString)}, {"byteLength", of(kWhole)}})},
        {"materials", arrayOfObjects({{"name", of(kString)},
                                      {"pbrMetallicRoughness", object({{"baseColorTexture", textureInfo()},
                                                                       {"baseColorFactor", arrayOf(kNumber)},
                                                                       {"metallicFactor", of(kNumber)},
                                                                       {"roughnessFactor", of(kNumber)}})},
                                      {"normalTexture", textureInfo({{"scale", of(kNumber)}})}})},
        {"textures", arrayOfObjects({{"source", of(kWhole)}, {"sampler", of(kWhole)}})},
        {"images", arrayOfObjects({{"uri", of(kString)},
                                   {"bufferView", of(kWhole)},
                                   {"mimeType", of(kString)},
                                   {"name", of(kString)}})},
    });
    return shape;
}

bool isKind(const Json& value, Kind kind)
{
    switch (kind) {
    case Kind::Any:
        return true;
    case Kind::Object:
        return value.is_object();
    case Kind::Array:
        return value.is_array();
    case Kind::String:
        return value.is_string();
    case Kind::Number:
        return value.is_number();
    case Kind::WholeNumber:
        // A whole number may be written as a float: 2.0 passes as 2 does, 2.5 does not. Code that
        // reads such a value later has to accept the float form too. The sign plays no part, so -1
        // is whole as well.
        return value.is_number_integer() ||
               (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
    case Kind::Boolean:
        return value.is_boolean();
    }
    return false;
}

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Object:
        return "an object";
    case Kind::Array:
        return "an array";
    case Kind::String:
        return "a string";
    case Kind::Number:
        return "a number";
    case Kind::WholeNumber:
        return "a whole number";
    case Kind::Boolean:
        return "true or false";
    // isKind accepts everything for Any, so no message is made for it; the case completes the
    // switch.
    case Kind::Any:
        break;
    }
    return "a value";
}

std::string wrongKind(const std::string& path, Kind kind)
{
    return path + " is not " + kindName(kind);
}

// Declared ahead because problemInMembers calls it and it calls problemInMembers. The recursion
// goes only as deep as the table, however deep the file nests.
std::string problemIn(const Json& value, const Shape& shape, const std::string& path);

// The listed members of an object, or when none are listed, each member against every.
std::string problemInMembers(const Json& value, const Shape& shape, const std::string& path)
{
    // Goes through the table's members, not the file's, so with several misfits the one listed
    // first in the table is reported. The callers have already made sure that value is an object.
    for (const Member& member : shape.members) {
        const auto found = value.find(member.name);
        if (found == value.end())
            continue;
        // The root's path is empty, so its members are named without a leading dot: "scene", but
        // "asset.version".
        std::string problem = problemIn(*found, member.shape, path.empty() ? member.name : path + "." + member.name);
        if (!problem.empty())
            return problem;
    }
    // The test for Object matters: the shape of an array of objects also arrives here, with items
    // set to Object, and without the test each member of an item would have to be an object
    // itself.
    if (shape.kind == Kind::Object && shape.items != Kind::Any) {
        for (auto member = value.begin(); member != value.end(); ++member) {
            if (!isKind(member.value(), shape.items))
                return wrongKind(path + "." + member.key(), shape.items);
        }
    }
    return {};
}

// For a root whose first mesh has a first primitive with indices 1.5, the path grows from "" to
// "meshes", "meshes[0]", "meshes[0].primitives", "meshes[0].primitives[0]" and
// "meshes[0].primitives[0].indices", where isKind fails and the reason ends in "is not a whole
// number".
std::string problemIn(const Json& value, const Shape& shape, const std::string& path)
{
    if (!isKind(value, shape.kind))
        return wrongKind(path, shape.kind);
    if (shape.kind == Kind::Object)
        return problemInMembers(value, shape, path);
    if (shape.kind != Kind::Array)
        return {};
    std::size_t index = 0;
    // An empty array has nothing to refuse and passes.
    for (const Json& item : value) {
        const std::string at = path + "[" + std::to_string(index++) + "]";
        if (!isKind(item, shape.items))
            return wrongKind(at, shape.items);
        if (shape.items == Kind::Object) {
            std::string problem = problemInMembers(item, shape, at);
            if (!problem.empty())
                return problem;
        }
    }
    return {};
}

} // namespace

std::string gltfJsonShapeProblem(const Json& root)
{
    if (!root.is_object())
        return "the JSON text is not an object";
    const auto asset = root.find("asset");
    // Looked at before the table, because glTF 1.0 lays out its top level differently and the walk
    // would report some wrong kind instead of the version. An asset or version of the wrong kind
    // is left to the walk, which names it.
    if (asset != root.end() && asset->is_object()) {
        const auto version = asset->find("version");
        // rfind from position 0 tests only the start of the text: "2.0" and "2.1" pass, "1.0" is
        // refused.
        if (version != asset->end() && version->is_string() && version->get<std::string>().rfind("2.", 0) != 0)
            return "the file is glTF " + version->get<std::string>() + ", which ORVA does not read: save it as glTF 2.0";
    }
    // The table cannot catch this, since the walk skips members that are absent.
    if (asset == root.end())
        return "the file has no asset: it is no glTF 2.0 file";
    return problemIn(root, gltfShape(), "");
}
