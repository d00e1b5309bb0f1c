#pragma once

#include "gltf/gltfdocument.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The one door to tinygltf (and the JSON library under it): everything else in ORVA reads and
// writes glTF through these two functions and the records of gltfdocument.h, so no other file
// includes a tinygltf header. Images are never decoded or encoded: ORVA keeps their names, and
// writes the bytes of an image file as they are.
//
// tinygltf is not safe on every damaged input: only hand parseGltfDocument() bytes that passed
// gltfInputProblem() (gltfinputcheck.h).

// Reads the buffer a .gltf names by a relative reference (already percent-decoded); false with
// the one-line reason when it cannot or may not.
using GltfExternalBuffer =
    std::function<bool(const std::string& reference, std::vector<unsigned char>& bytes, std::string& problem)>;

// Parses a .gltf (JSON text) or a .glb (binary container), told apart by the .glb magic.
// External buffers come through readExternal; an empty one refuses them. False with a one-line
// reason when the library refuses the asset.
bool parseGltfDocument(const std::string& bytes, const GltfExternalBuffer& readExternal, GltfDocument& document,
                       std::string& problem);

// Writes document as a .glb (its first buffer in the binary chunk) or as a .gltf text whose
// buffers are data: URIs, so that either is one self-contained file. False with a one-line
// reason when the library or out fails.
bool writeGltfDocument(GltfDocument document, bool binary, std::ostream& out, std::string& problem);
