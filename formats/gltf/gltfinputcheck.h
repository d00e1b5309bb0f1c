#pragma once

#include "io/inputlimits.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The checks a glTF file passes before the library sees it: the library trusts the lengths of
// a .glb's chunks further than they reach, and parses nested JSON values by recursion.

// A .gltf or .glb file and its external buffers together are at most kMaxInputBytes, as
// every model file: what reading them builds is bounded by counting (the JSON text's objects
// here, the accessors' elements in gltfaccessors.h), not by a smaller size.

// The most values the JSON text may hold. The library and its JSON parser spend a few hundred
// bytes on each, so a few megabytes of "[0,0,0,...]" would otherwise take gigabytes; a model
// of the game needs a few thousand, and ORVA writes some 50 for each of the most meshes a
// model may have.
constexpr std::size_t kMaxGltfJsonValues = 1000000;
// The deepest nesting of JSON arrays and objects: glTF itself needs five levels, ORVA's extras
// three more.
constexpr int kMaxGltfJsonDepth = 64;

// The reason why the bytes (a whole .gltf or .glb file) may not be parsed, or "".
// The bytes are at most kMaxInputBytes; a .glb must be version 2, its length field must be its
// size, its first chunk JSON and every chunk must lie inside the file on 4-byte boundaries; the
// JSON text (of a .gltf, or the first chunk) nests at most kMaxGltfJsonDepth deep and passes
// gltfTallyProblem.
// apart: where the data of a .glb's binary chunk was left out of bytes, read elsewhere; the
// chunk's header stays in bytes, and the chunk must be the second.
struct GltfHeldApart {
    std::size_t at = 0;
    std::size_t length = 0;
};
std::string gltfInputProblem(const std::string& bytes, GltfHeldApart apart = {});

// The same checks of the JSON text alone, bytes [begin, end) of a file of fileBytes.
std::string gltfJsonTextProblem(const std::string& bytes, std::size_t begin, std::size_t end, std::uint64_t fileBytes);

// The library skips extensionsRequired when it is no list, and holds anything but a name in it
// as an empty name: either is this refusal, never a file read without the extensions it needs.
constexpr const char* kGltfRequiredNotNames = "the extensionsRequired of the file are not a list of extension names";

// What parsing a glTF file's JSON text builds, counted before anything is built.
struct GltfJsonTally {
    std::uint64_t values = 0;
    std::uint64_t members = 0;
    // Those inside extras and extensions, which are held more than once.
    std::uint64_t extrasValues = 0;
    std::uint64_t extrasMembers = 0;
    // Their strings, keys too, each held on the heap in every copy.
    std::uint64_t extrasStrings = 0;
    // The objects in each list of the root ("nodes", "materials", ...), and the objects below
    // those (primitives, animation channels ...) but in extras.
    std::map<std::string, std::uint64_t> objects;
    std::uint64_t nestedObjects = 0;
};

// What reading the JSON text of a file of fileBytes may take beside the file: a read of n bytes stays within
// 10 n + 100 MiB at its peak.
std::uint64_t gltfParseBudget(std::uint64_t fileBytes);

// The most memory the library and ORVA's records take to read JSON text with this tally.
std::uint64_t gltfParseBytes(const GltfJsonTally& tally);

// Why the JSON text of a file of fileBytes with this tally may not be parsed, or "": more than
// kMaxGltfJsonValues values, or more memory to read than a file of its size may take.
std::string gltfTallyProblem(const GltfJsonTally& tally, std::uint64_t fileBytes);
