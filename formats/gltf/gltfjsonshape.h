#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The shape a glTF 2.0 file's JSON text must have where ORVA or the library reads it: the type
// of each property (an array, an object, a string, a number, a whole number, true or false),
// and the version of the asset. The library takes a value of the wrong type as absent, so
// that a mesh whose "primitives" is an object reads as a mesh without triangles: each such
// value is a refusal here instead, naming its place in the file. Properties neither reads are
// not looked at, nor is anything inside extras. Part of the glTF adapter (gltfadapter.h):
// only it includes the JSON library.

// Why the root of a glTF file's JSON text may not be read, or "": "the file is glTF 1.0, ..."
// for an asset of another version, "meshes[0].primitives is not an array" for a value of the
// wrong type.
std::string gltfJsonShapeProblem(const nlohmann::json& root);
