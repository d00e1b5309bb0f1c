/*
 * Words what a save loses or changes as one-line English phrases, without a capital or a final
 * full stop. One function puts the counts, names and limits of a single loss into its sentence;
 * the other gives the matching sentence for the kind alone, so that losses differing in their
 * facts share one text. Both switch over the same kinds, so a new kind needs a case in each, and a
 * change of wording in one usually belongs in the other too. Nothing is stored between calls.
 */
#include "losses.h"

#include "names.h"

#include <cstdio>

namespace {

// Only exactly 1 takes the singular, so 0 reads as a plural: "0 connectors".
const char* plural(std::size_t count, const char* one, const char* many)
{
    return count == 1 ? one : many;
}

// "the 1 connector" or "the 12 connectors".
std::string counted(std::size_t count, const char* one, const char* many)
{
    return "the " + std::to_string(count) + ' ' + plural(count, one, many);
}

// The longest result is "0x" with 16 digits and the closing null, 19 characters, so the buffer
// holds every 64-bit value. The cast matches %llx where std::uint64_t is another type than
// unsigned long long.
std::string hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

// Each case reads just the facts its kind has, so a fact left at its default does no harm in the
// other kinds. The format must not be a null pointer, since a std::string is made from it; the
// default is an empty text.
std::string lossMessage(const Loss& loss)
{
    const std::string format = loss.format;
    const std::size_t n = loss.count;
    // The verb brings its own leading space, so it can be added straight after a noun or a closing
    // bracket.
    const std::string isOrAre = plural(n, " is", " are");
    const std::string notKept = isOrAre + " not kept by " + format;
    // The subject is the animation, not the triangles, so the verb after it stays "is" for any
    // count: "the texture animation of 12 triangles is kept by...".
    const std::string animated = "the texture animation of " + std::to_string(n) + plural(n, " triangle", " triangles");
    switch (loss.kind) {
    case LossKind::TextureAnimationAsSets:
        return animated + " is kept by " + format
            + " as texture-coordinate sets, without its frame counts and playback rates";
    case LossKind::TextureAnimationFirstFrame:
        return animated + " is not kept by " + format + ": only the first frame is";
    // The verb agrees with the coordinates, so it is "are" even for 1 mesh.
    case LossKind::TextureCoordinates:
        return "the texture coordinates of " + std::to_string(n) + plural(n, " mesh are", " meshes are")
            + " not kept by " + format;
    case LossKind::TextureSetsAfterFirst:
        return counted(n, "texture-coordinate set", "texture-coordinate sets") + " after each mesh's first" + notKept;
    case LossKind::TextureSetsPastLimit:
        return counted(n, "texture-coordinate set", "texture-coordinate sets") + " past each mesh's "
            + std::to_string(loss.limit) + " (animation frames aside)" + notKept;
    case LossKind::Connectors:
        return counted(n, "connector", "connectors") + notKept;
    // This kind and the three after it concern one named map, so the count is not read.
    case LossKind::DiffuseTexture:
        return "the diffuse texture " + printableName(loss.name) + " is not kept by " + format;
    case LossKind::TeamColourMask:
        return "the team-colour mask " + printableName(loss.name) + " is not kept by " + format;
    case LossKind::NormalMap:
        return "the normal map " + printableName(loss.name) + " is not kept by " + format;
    case LossKind::SpecularMap:
        return "the specular map " + printableName(loss.name) + " is not kept by " + format;
    case LossKind::MeshesWithoutTriangles:
        return counted(n, "mesh without triangles", "meshes without triangles") + notKept;
    case LossKind::MeshesJoined:
        return "the " + std::to_string(n) + " meshes become one in " + format;
    // A single name is quoted alone. For several, the count leads and the name serves as the
    // example, so it has to be the first of them.
    case LossKind::MeshNamesChanged:
        if (n == 1)
            return "the mesh name " + printableName(loss.name) + " is not kept as it is by " + format;
        return std::to_string(n) + " mesh names are not kept as they are by " + format + " (the first is "
            + printableName(loss.name) + ")";
    case LossKind::DiffuseTextureNameChanged:
        return "the texture name " + printableName(loss.name) + " is not kept as it is by " + format;
    case LossKind::NormalMapNameChanged:
        return "the normal map name " + printableName(loss.name) + " is not kept as it is by " + format;
    case LossKind::TypeBits:
        return "the TYPE bits " + hex(loss.number) + " are not kept by " + format;
    case LossKind::Events:
        return counted(n, "EVENT line", "EVENT lines") + notKept;
    // Two numbers, each with its own plural, while the verb follows the blocks: count 1 and number
    // 30 give "the 1 ANIMOBJECT block (with 30 keyframes) is not kept by...".
    case LossKind::AnimationBlocks:
        return counted(n, "ANIMOBJECT block", "ANIMOBJECT blocks") + " (with " + std::to_string(loss.number)
            + plural(loss.number, " keyframe", " keyframes") + ")" + notKept;
    // The label goes in as it is, unlike the two names, so it must be printable already. One limit
    // stands for both vertices and triangles. With 700 vertices, 900 triangles, 2 parts and a
    // limit of 512 the text reads "(700 vertices, 900 triangles) is written as the 2 ... meshes",
    // then the first and last part's names and "at most 512 vertices and 512 triangles".
    case LossKind::MeshSplit:
        return loss.label + " (" + std::to_string(loss.number) + " vertices, " + std::to_string(loss.triangles)
            + " triangles) is written as the " + std::to_string(loss.parts) + ' ' + format + " meshes "
            + printableName(loss.name) + " to " + printableName(loss.last) + ", since a " + format
            + " mesh holds at most " + std::to_string(loss.limit) + " vertices and " + std::to_string(loss.limit)
            + " triangles";
    case LossKind::PositionsRounded:
        return std::to_string(n) + plural(n, " vertex has a position", " vertices have positions")
            + " off whole numbers: " + format + " rounds them";
    case LossKind::ConnectorPositionsRounded:
        return std::to_string(n) + plural(n, " connector has a position", " connectors have positions")
            + " off whole numbers: " + format + " rounds them";
    // The coordinates are moved rather than dropped, so this takes the bare verb instead of the
    // "not kept" ending. The limit is the page's side: 256 gives "256 x 256 page".
    case LossKind::CoordinatesOnPixelGrid:
        return counted(n, "texture coordinate", "texture coordinates") + isOrAre + " off the pixel grid of the "
            + std::to_string(loss.limit) + " x " + std::to_string(loss.limit) + " page: " + format
            + " moves them to the nearest pixel";
    case LossKind::FrameSizesRounded:
        return "the frame sizes of " + std::to_string(n) + plural(n, " animated triangle", " animated triangles")
            + " are off the pixel grid: " + format + " rounds them to whole pixels";
    }
    // Reached only by a value that has no case above. The switch has no default, so compilers that
    // check enum switches can point out a forgotten kind.
    return {};
}

// Takes the kind and the format rather than a loss, so no count or name can slip in: equal
// arguments give equal text, which makes the result fit to group by.
std::string lossKindMessage(LossKind kind, const std::string& format)
{
    // Holds no verb, unlike its namesake in lossMessage: with no count to agree with, each case
    // writes "is" or "are" itself.
    const std::string notKept = " not kept by " + format;
    switch (kind) {
    case LossKind::TextureAnimationAsSets:
        return "the texture animation is kept by " + format
            + " as texture-coordinate sets, without its frame counts and playback rates";
    case LossKind::TextureAnimationFirstFrame:
        return "the texture animation is" + notKept + ": only the first frame is";
    case LossKind::TextureCoordinates:
        return "the texture coordinates are" + notKept;
    case LossKind::TextureSetsAfterFirst:
        return "the texture-coordinate sets after each mesh's first are" + notKept;
    // The limit is a number of the single loss, so the word stands in its place.
    case LossKind::TextureSetsPastLimit:
        return "the texture-coordinate sets past each mesh's limit (animation frames aside) are" + notKept;
    case LossKind::Connectors:
        return "the connectors are" + notKept;
    case LossKind::DiffuseTexture:
        return "the diffuse texture is" + notKept;
    case LossKind::TeamColourMask:
        return "the team-colour mask is" + notKept;
    case LossKind::NormalMap:
        return "the normal map is" + notKept;
    case LossKind::SpecularMap:
        return "the specular map is" + notKept;
    case LossKind::MeshesWithoutTriangles:
        return "the meshes without triangles are" + notKept;
    case LossKind::MeshesJoined:
        return "the meshes become one in " + format;
    // One wording for what lossMessage splits into one name and several.
    case LossKind::MeshNamesChanged:
        return "mesh names are not kept as they are by " + format;
    case LossKind::DiffuseTextureNameChanged:
        return "the texture name is not kept as it is by " + format;
    case LossKind::NormalMapNameChanged:
        return "the normal map name is not kept as it is by " + format;
    case LossKind::TypeBits:
        return "the TYPE bits are" + notKept;
    case LossKind::Events:
        return "the EVENT lines are" + notKept;
    case LossKind::AnimationBlocks:
        return "the ANIMOBJECT blocks are" + notKept;
    case LossKind::MeshSplit:
        return "a mesh larger than a " + format + " mesh is written as several " + format + " meshes";
    case LossKind::PositionsRounded:
        return "vertices have positions off whole numbers: " + format + " rounds them";
    case LossKind::ConnectorPositionsRounded:
        return "connectors have positions off whole numbers: " + format + " rounds them";
    case LossKind::CoordinatesOnPixelGrid:
        return "texture coordinates are off the pixel grid of the page: " + format
            + " moves them to the nearest pixel";
    case LossKind::FrameSizesRounded:
        return "the frame sizes of animated triangles are off the pixel grid: " + format
            + " rounds them to whole pixels";
    }
    return {};
}
