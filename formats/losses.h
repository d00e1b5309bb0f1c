#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a save drops of a model, or stores otherwise than the model has it, told as a kind and
// its facts; lossMessage words every kind, and is the one place that does. A list of losses can
// so be grouped by kind, the numbers and names aside.
enum class LossKind {
    // The texture animation of some triangles kept as plain texture-coordinate sets.
    TextureAnimationAsSets,
    // The texture animation of some triangles, only the first frame kept.
    TextureAnimationFirstFrame,
    TextureCoordinates,
    TextureSetsAfterFirst,
    TextureSetsPastLimit,
    Connectors,
    DiffuseTexture,
    TeamColourMask,
    NormalMap,
    SpecularMap,
    MeshesWithoutTriangles,
    // Several meshes written as one.
    MeshesJoined,
    MeshNamesChanged,
    DiffuseTextureNameChanged,
    NormalMapNameChanged,
    TypeBits,
    Events,
    AnimationBlocks,
    // One mesh written as several of the format's.
    MeshSplit,
    PositionsRounded,
    ConnectorPositionsRounded,
    CoordinatesOnPixelGrid,
    FrameSizesRounded,
};

// One loss of a save in the format named format ("OBJ"). Which facts a kind has lossMessage
// says; the others stay as they are.
struct Loss {
    explicit Loss(LossKind lossKind, std::size_t lost = 0)
        : kind(lossKind)
        , count(lost)
    {
    }

    LossKind kind;
    const char* format = "";
    // How many things are lost: connectors, triangles, names...
    std::size_t count = 0;
    // A second number: the keyframes of the ANIMOBJECT blocks, the TYPE bits, a split mesh's
    // vertices.
    std::uint64_t number = 0;
    // The format's bound: the texture-coordinate sets a mesh keeps, the vertices and triangles
    // of one of its meshes, the pixels of its page's side.
    std::size_t limit = 0;
    // A split mesh's triangles and the format's meshes it becomes.
    std::size_t triangles = 0;
    std::size_t parts = 0;
    // The name concerned (as stored: lossMessage makes it printable), or the first of several;
    // last the last one of a split mesh's parts. A split mesh's label ("mesh 2 \"body\"").
    std::string name;
    std::string last;
    std::string label;
};

// "the 12 connectors are not kept by OBJ", "3 vertices have positions off whole numbers: PIE 2
// rounds them".
std::string lossMessage(const Loss& loss);

// The kind of loss as lossMessage words it, its numbers and names taken out, the same for
// every loss of the kind in the format named format: "the connectors are not kept by OBJ".
// What a batch's losses of one kind are listed under.
std::string lossKindMessage(LossKind kind, const std::string& format);
