#pragma once

#include <cstddef>
#include <string>

// The checks a glTF file passes before the library sees it: the library trusts the lengths of
// a .glb's chunks further than they reach, and parses nested JSON values by recursion.

// The largest .gltf or .glb file, and the most bytes of external buffers with it, that ORVA
// reads: far beyond any model of the game, well below what would exhaust memory (the library
// holds a few copies of a buffer while it parses).
constexpr std::size_t kMaxGltfBytes = std::size_t{16} << 20;
// The most values the JSON text may hold. The library and its JSON parser spend a few hundred
// bytes on each, so a few megabytes of "[0,0,0,...]" would otherwise take gigabytes; a model
// of the game needs a few thousand, and ORVA writes some 50 for each of the most meshes a
// model may have.
constexpr std::size_t kMaxGltfJsonValues = 1000000;
// The deepest nesting of JSON arrays and objects: glTF itself needs five levels, ORVA's extras
// three more.
constexpr int kMaxGltfJsonDepth = 64;

// The reason why the bytes (a whole .gltf or .glb file) may not be parsed, or "".
// A .glb must be version 2, its length field must be its size, its first chunk JSON and every
// chunk must lie inside the file on 4-byte boundaries; the JSON text (of a .gltf, or the first
// chunk) nests at most kMaxGltfJsonDepth deep and holds at most kMaxGltfJsonValues values.
std::string gltfInputProblem(const std::string& bytes);
