/*
 * Turns the game data of a model, its meshes and its materials into glTF extras and back. The
 * writing functions build GltfValue trees and leave out what the model lacks. The reading
 * functions look a name up with member() and pass the result, null included, to an ExtrasReader,
 * which checks kind and range and puts the reason for a refusal into the caller's problem string.
 * A missing optional name is no error, but a name with a value of the wrong shape ends the
 * reading, and what was applied before it stays.
 */
#include "gltf/gltfextras.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const char* const kOrvaGenerator = "ORVA";
const char* const kConnectorFrame = "connectorFrame";

GltfValue numbers(const float* values, std::size_t count)
{
    std::vector<GltfValue> items;
    for (std::size_t i = 0; i < count; ++i)
        items.push_back(GltfValue::ofNumber(values[i]));
    return GltfValue::ofArray(std::move(items));
}

// Reading: each function leaves problem naming what does not fit, and returns false.
class ExtrasReader {
public:
    explicit ExtrasReader(std::string& problem) : m_problem(problem) {}

    bool fail(const std::string& name, const std::string& shape)
    {
        m_problem = "the extras \"" + name + "\" are not " + shape;
        return false;
    }

    // A null value is refused like a wrong kind, so callers can pass the result of member()
    // unchecked. 3.0 passes and 3.5 does not; NaN fails because it never equals itself. The range
    // is tested before the cast, since converting a double that does not fit the integer is
    // undefined. On failure result keeps its old value.
    bool whole(const GltfValue* value, const std::string& name, std::uint32_t& result)
    {
        if (!value || value->kind != GltfValue::Kind::Number || std::floor(value->number) != value->number ||
            value->number < 0 || value->number > std::numeric_limits<std::uint32_t>::max())
            return fail(name, "a whole number from 0 to 4294967295");
        result = static_cast<std::uint32_t>(value->number);
        return true;
    }

    bool integer(const GltfValue* value, const std::string& name, int& result)
    {
        if (!value || value->kind != GltfValue::Kind::Number || std::floor(value->number) != value->number ||
            value->number < std::numeric_limits<int>::min() || value->number > std::numeric_limits<int>::max())
            return fail(name, "a whole number");
        result = static_cast<int>(value->number);
        return true;
    }

    bool real(const GltfValue* value, const std::string& name, float& result)
    {
        // Finiteness is tested after narrowing: 1e39 is a finite double but too large for a float.
        if (!value || value->kind != GltfValue::Kind::Number || !std::isfinite(static_cast<float>(value->number)))
            return fail(name, "a finite number");
        result = static_cast<float>(value->number);
        return true;
    }

    bool text(const GltfValue* value, const std::string& name, std::string& result)
    {
        if (!value || value->kind != GltfValue::Kind::String)
            return fail(name, "text");
        result = value->text;
        return true;
    }

    bool array(const GltfValue* value, const std::string& name)
    {
        // fail() runs only when the kind is wrong, and its false becomes the result.
        return (value && value->kind == GltfValue::Kind::Array) || fail(name, "a list");
    }

    bool flag(const GltfValue* value, const std::string& name, bool& result)
    {
        if (value && value->kind == GltfValue::Kind::Bool) {
            result = value->boolean;
            return true;
        }
        // Other numbers, such as 2 or 0.5, are refused rather than taken as true.
        if (value && value->kind == GltfValue::Kind::Number && (value->number == 0 || value->number == 1)) {
            result = value->number == 1;
            return true;
        }
        return fail(name, "true or false");
    }

    // Stops at the first member that does not fit, so read may be partly filled on failure. The
    // reason names the extras entry passed as name, not the member.
    bool textureAnimation(const GltfValue& animation, const std::string& name, TextureAnimation& read)
    {
        return whole(animation.member("frames"), name, read.frames) &&
               whole(animation.member("playbackRate"), name, read.playbackRate) &&
               real(animation.member("frameWidth"), name, read.frameWidth) &&
               real(animation.member("frameHeight"), name, read.frameHeight);
    }

private:
    std::string& m_problem;
};

// Appends to the events data already holds. An entry that is no object has no members, so it is
// refused through its missing "type".
bool readEvents(const GltfValue& events, ModelGameData& data, ExtrasReader& reader)
{
    if (!reader.array(&events, "pieEvents"))
        return false;
    for (const GltfValue& event : events.items) {
        GameEvent read;
        if (!reader.integer(event.member("type"), "pieEvents", read.type) ||
            !reader.text(event.member("file"), "pieEvents", read.fileName))
            return false;
        data.events.push_back(std::move(read));
    }
    return true;
}

// Spreads a list of animations, each with its triangle numbers, into one slot per triangle. In a
// mesh of 4 faces an entry with triangles [1, 3] fills slots 1 and 3 and leaves 0 and 2 empty;
// when two entries name the same triangle, the later one wins.
bool readTextureAnimations(const GltfValue& animations, Mesh& mesh, ExtrasReader& reader)
{
    const std::string name = "pieTextureAnimations";
    if (!reader.array(&animations, name))
        return false;
    auto& perTriangle = mesh.gameData().triangleAnimations;
    // The table takes its size from the mesh's current faces, so the triangles must be in place
    // before this runs.
    perTriangle.assign(mesh.faceCount(), std::nullopt);
    for (const GltfValue& animation : animations.items) {
        TextureAnimation read;
        if (!reader.textureAnimation(animation, name, read) || !reader.array(animation.member("triangles"), name))
            return false;
        // The array check above has already ruled out a null "triangles", so it can be
        // dereferenced here.
        for (const GltfValue& triangle : animation.member("triangles")->items) {
            std::uint32_t index = 0;
            if (!reader.whole(&triangle, name, index))
                return false;
            // With 4 faces the highest number accepted is 3; a larger one would write past the
            // table.
            if (index >= perTriangle.size())
                return reader.fail(name, "triangle numbers of the mesh");
            perTriangle[index] = read;
        }
    }
    // An empty list leaves no table at all instead of one made up of empty slots.
    if (animations.items.empty())
        perTriangle.clear();
    return true;
}

// Everything is gathered in a local object and moved into the mesh at the end, so a refused block
// leaves the mesh's animation as it was.
bool readAnimationObject(const GltfValue& object, Mesh& mesh, ExtrasReader& reader)
{
    const std::string name = "pieAnimationObject";
    AnimationObject read;
    if (!reader.real(object.member("time"), name, read.time) || !reader.real(object.member("cycles"), name, read.cycles))
        return false;
    // A block without keyframes is written without the list: the library writes an empty list
    // as null, and the editors drop empty values.
    const GltfValue* keyframes = object.member("keyframes");
    if (keyframes && !reader.array(keyframes, name))
        return false;
    // Gives the loop an empty list to refer to when there are no keyframes. Both sides of the
    // choice are const vectors that outlive the loop, so nothing is copied.
    static const std::vector<GltfValue> none;
    for (const GltfValue& keyframe : keyframes ? keyframes->items : none) {
        // The length comes from the keyframe type and is checked first, because the loop below
        // indexes items by it.
        if (keyframe.kind != GltfValue::Kind::Array || keyframe.items.size() != AnimationKeyframe().size())
            return reader.fail(name, "keyframes of 10 numbers");
        AnimationKeyframe values;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!reader.real(&keyframe.items[i], name, values[i]))
                return false;
        }
        read.keyframes.push_back(values);
    }
    mesh.gameData().animation = std::move(read);
    return true;
}

// The member names must match those ExtrasReader::textureAnimation() asks for, all four of which
// it requires.
GltfValue animationExtrasOf(const TextureAnimation& animation)
{
    GltfValue entry = GltfValue::object();
    entry.set("frames", GltfValue::ofNumber(animation.frames));
    entry.set("playbackRate", GltfValue::ofNumber(animation.playbackRate));
    entry.set("frameWidth", GltfValue::ofNumber(animation.frameWidth));
    entry.set("frameHeight", GltfValue::ofNumber(animation.frameHeight));
    return entry;
}

// The names that holdsModelExtras() and holdsOrvaExtras() look for. A name newly written to the
// extras must be added to one of these lists, or extras holding only that name go unrecognised.
const char* const kModelNames[] = {"teamColourMask", "specularMap", "pieTypeBits", "pieEvents"};
const char* const kOtherNames[] = {"teamColours",  "pieTextureAnimations", "pieAnimationObject", "emptyMesh",
                                   "pieTexture",   "pieTextureAnimation",  "pieTriangles"};

} // namespace

// The value stays Null when the model has none of these parts; the first set() turns it into an
// object.
GltfValue modelExtrasOf(const KXM& model)
{
    GltfValue extras;
    const auto& textures = model.getTextures();
    if (textures.count(TexTCMask))
        extras.set("teamColourMask", GltfValue::ofText(textures.at(TexTCMask)));
    if (textures.count(TexSpecularMap))
        extras.set("specularMap", GltfValue::ofText(textures.at(TexSpecularMap)));
    const ModelGameData& data = model.gameData();
    // Zero is not written, and applyModelExtras() leaves the bits untouched when the name is
    // missing.
    if (data.typeBits != 0)
        extras.set("pieTypeBits", GltfValue::ofNumber(data.typeBits));
    if (!data.events.empty()) {
        std::vector<GltfValue> events;
        for (const GameEvent& event : data.events) {
            GltfValue written = GltfValue::object();
            written.set("type", GltfValue::ofNumber(event.type));
            written.set("file", GltfValue::ofText(event.fileName));
            events.push_back(std::move(written));
        }
        extras.set("pieEvents", GltfValue::ofArray(std::move(events)));
    }
    return extras;
}

GltfValue meshExtrasOf(const Mesh& mesh)
{
    GltfValue extras;
    if (mesh.teamColours())
        extras.set("teamColours", GltfValue::ofBool(true));
    return extras;
}

// The animation object goes on the node, where applyMeshExtras() finds it when the mesh's extras
// do not hold the name.
GltfValue nodeExtrasOf(const Mesh& mesh)
{
    GltfValue extras;
    const auto& animation = mesh.gameData().animation;
    if (animation) {
        GltfValue object = GltfValue::object();
        object.set("time", GltfValue::ofNumber(animation->time));
        object.set("cycles", GltfValue::ofNumber(animation->cycles));
        std::vector<GltfValue> keyframes;
        for (const AnimationKeyframe& keyframe : animation->keyframes)
            keyframes.push_back(numbers(keyframe.data(), keyframe.size()));
        if (!keyframes.empty())
            object.set("keyframes", GltfValue::ofArray(std::move(keyframes)));
        extras.set("pieAnimationObject", std::move(object));
    }
    return extras;
}

// Unlike the other writers this one always returns an object, since the texture name is written
// even when empty.
GltfValue materialExtrasOf(const std::string& texture, const std::optional<TextureAnimation>& animation)
{
    GltfValue extras = GltfValue::object();
    extras.set("pieTexture", GltfValue::ofText(texture));
    if (animation)
        extras.set("pieTextureAnimation", animationExtrasOf(*animation));
    return extras;
}

// Only the presence of a name counts, not the shape of its value. Null extras hold nothing, as
// member() finds no members in them.
bool holdsModelExtras(const GltfValue& extras)
{
    return std::any_of(std::begin(kModelNames), std::end(kModelNames),
                       [&](const char* name) { return extras.member(name) != nullptr; });
}

bool holdsOrvaExtras(const GltfValue& extras)
{
    return holdsModelExtras(extras) || std::any_of(std::begin(kOtherNames), std::end(kOtherNames), [&](const char* name) {
               return extras.member(name) != nullptr;
           });
}

bool readEmptyMeshFlag(const GltfValue& nodeExtras, bool& isEmptyMesh, std::string& problem)
{
    // Reset first, so that a node without the mark reads as false whatever the caller passed in.
    isEmptyMesh = false;
    const GltfValue* mark = nodeExtras.member("emptyMesh");
    ExtrasReader reader(problem);
    return !mark || reader.flag(mark, "emptyMesh", isEmptyMesh);
}

bool readMaterialExtras(const GltfValue& extras, std::optional<std::string>& texture,
                        std::optional<TextureAnimation>& animation, std::string& problem)
{
    ExtrasReader reader(problem);
    if (const GltfValue* name = extras.member("pieTexture")) {
        std::string read;
        if (!reader.text(name, "pieTexture", read))
            return false;
        texture = read;
    }
    if (const GltfValue* numbers = extras.member("pieTextureAnimation")) {
        TextureAnimation read;
        // Without this check a value of another kind would still be refused, but with a reason
        // about a missing whole number.
        if (!numbers->isObject())
            return reader.fail("pieTextureAnimation", "an object");
        if (!reader.textureAnimation(*numbers, "pieTextureAnimation", read))
            return false;
        animation = read;
    }
    return true;
}

// A missing list succeeds and leaves triangles as passed in, while an empty list sets it to an
// empty vector. The numbers are not compared with a mesh here, so the caller has to check their
// range.
bool readPrimitiveTriangles(const GltfValue& extras, std::optional<std::vector<std::uint32_t>>& triangles,
                            std::string& problem)
{
    const GltfValue* list = extras.member("pieTriangles");
    if (!list)
        return true;
    ExtrasReader reader(problem);
    if (!reader.array(list, "pieTriangles"))
        return false;
    std::vector<std::uint32_t> read;
    for (const GltfValue& item : list->items) {
        std::uint32_t index = 0;
        if (!reader.whole(&item, "pieTriangles", index))
            return false;
        read.push_back(index);
    }
    triangles = std::move(read);
    return true;
}

bool applyModelExtras(const GltfValue& extras, KXM& model, std::string& problem)
{
    ExtrasReader reader(problem);
    std::string name;
    if (const GltfValue* mask = extras.member("teamColourMask")) {
        if (!reader.text(mask, "teamColourMask", name))
            return false;
        model.setTexture(TexTCMask, name);
    }
    if (const GltfValue* specular = extras.member("specularMap")) {
        if (!reader.text(specular, "specularMap", name))
            return false;
        model.setTexture(TexSpecularMap, name);
    }
    if (const GltfValue* bits = extras.member("pieTypeBits")) {
        // Written straight into the model, which works because whole() assigns only on success.
        if (!reader.whole(bits, "pieTypeBits", model.gameData().typeBits))
            return false;
    }
    if (const GltfValue* events = extras.member("pieEvents"))
        return readEvents(*events, model.gameData(), reader);
    return true;
}

bool applyMeshExtras(const GltfValue& meshExtras, const GltfValue& nodeExtras, Mesh& mesh, std::string& problem)
{
    ExtrasReader reader(problem);
    // The choice is made for each name apart, so the team colours may come from the mesh and the
    // animation object from the node. A misshapen value on the mesh is refused even if the node
    // holds a good one.
    auto find = [&](const std::string& name) {
        const GltfValue* onMesh = meshExtras.member(name);
        return onMesh ? onMesh : nodeExtras.member(name);
    };
    if (const GltfValue* teamColours = find("teamColours")) {
        bool enabled = false;
        if (!reader.flag(teamColours, "teamColours", enabled))
            return false;
        mesh.setTeamColours(enabled);
    }
    if (const GltfValue* animations = find("pieTextureAnimations")) {
        if (!readTextureAnimations(*animations, mesh, reader))
            return false;
    }
    if (const GltfValue* object = find("pieAnimationObject")) {
        if (!object->isObject())
            return reader.fail("pieAnimationObject", "an object");
        return readAnimationObject(*object, mesh, reader);
    }
    return true;
}

// Replaces the generator but adds to the asset's extras, so other members already there stay.
void markOrvaAsset(GltfDocument& document)
{
    document.generator = kOrvaGenerator;
    document.assetExtras.set(kConnectorFrame, GltfValue::ofText("points"));
}

bool isOrvaDocument(const GltfDocument& document)
{
    return document.generator == kOrvaGenerator;
}

// True only for ORVA's generator without the text "points" under the mark. A mark of another kind
// or text counts as none, and a document from another generator gives false with or without it.
bool holdsConnectorsAsPieLines(const GltfDocument& document)
{
    const GltfValue* frame = document.assetExtras.member(kConnectorFrame);
    return isOrvaDocument(document) && !(frame && frame->kind == GltfValue::Kind::String && frame->text == "points");
}
