#pragma once

#include <nlohmann/json.hpp>

// What real tools write that the library refuses, put into a form it reads, with as few
// changes as there are such values. Part of the glTF adapter (gltfadapter.h): only it
// includes the JSON library.
//
// - A buffer without a uri that only views compressed with EXT_meshopt_compression use (their
//   fallback, which the file may leave without bytes; sometimes marked "fallback": true) gets a
//   single byte of its own: the library would take the bytes of the .glb's binary chunk for it,
//   or refuse it for having no uri. Its views are decoded from their compressed data. One
//   marked "fallback": true that names a file of its own is given the byte instead of it.
// - An image with neither a uri nor a bufferView (gltfpack writes one when it could not find
//   the image file) gets an empty uri, which the reader takes for a lost image.
// The first buffer of a .glb (isBinary), which the binary chunk holds, is left alone.
// Returns whether it changed anything.
bool mendGltfJsonForLibrary(nlohmann::json& root, bool isBinary);
