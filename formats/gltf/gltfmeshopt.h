#pragma once

#include "gltf/gltfaccessors.h"
#include "gltf/gltfdocument.h"

#include <string>

// The one door to meshoptimizer's decoders: no other file includes meshoptimizer.h.
//
// A buffer view that EXT_meshopt_compression holds compressed names, in its extension, the
// compressed bytes (a range of another buffer) and what they decode to: count elements of
// byteStride bytes, vertex attributes (mode ATTRIBUTES, with a filter NONE, OCTAHEDRAL,
// QUATERNION or EXPONENTIAL), a triangle list (TRIANGLES) or other indices (INDICES). The
// view's own buffer is only a fallback, which the file may leave without bytes.
// Format knowledge: Khronos' EXT_meshopt_compression extension reference.

// The name under which files require the extension.
constexpr const char* kGltfMeshoptExtension = "EXT_meshopt_compression";

// Decodes every compressed view of the document into a buffer of its own, and points the view
// at it, so that its accessors read the decoded elements. What a view claims to decode to
// (count * byteStride) is taken from budget before anything is allocated. False with the
// one-line reason naming the view (`bufferViews[2].extensions.EXT_meshopt_compression.mode is
// not a mode of the extension`) on the first view that cannot be decoded; the document is then
// left part decoded.
bool decodeGltfMeshoptViews(GltfDocument& document, GltfDecodeBudget& budget, std::string& problem);
