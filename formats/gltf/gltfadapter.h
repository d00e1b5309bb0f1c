#pragma once

#include "gltf/gltfdocument.h"

#include <cstddef>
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

// A .glb of the plain shape (one buffer, the binary chunk; every buffer view inside it, none
// empty and none overlapping another; no extensions on the buffer, the views or the
// primitives) can be read with each view's bytes apart, in a buffer of its own, so that no
// copy of the whole chunk is ever made and each can be let go of once it is used.
struct GltfByteRange {
    std::size_t offset = 0;
    std::size_t length = 0;
};
struct GlbViewPlan {
    // Of each view in the binary chunk, in the views' order.
    std::vector<GltfByteRange> ranges;
    // The JSON text with one buffer per view, each view at the start of its own.
    std::string jsonText;
};
// False when the .glb's JSON text [begin, end) (which passed gltfJsonTextProblem) is not of that
// shape, or does not parse or pass its shape check: such a file is read whole.
bool planGlbViews(const char* begin, const char* end, std::size_t chunkBytes, GlbViewPlan& plan);
// Parses the plan's JSON text with views[v] the bytes of view v, each moved into the document.
bool parseGlbViews(const std::string& jsonText, std::vector<std::vector<unsigned char>> views, GltfDocument& document,
                   std::string& problem);

// Writes document as a .glb (its first buffer in the binary chunk) or as a .gltf text whose
// buffers are data: URIs, so that either is one self-contained file. False with a one-line
// reason when the library or out fails.
bool writeGltfDocument(GltfDocument document, bool binary, std::ostream& out, std::string& problem);
