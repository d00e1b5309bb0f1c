#pragma once

#include "loadreport.h"

#include "gltf/gltfdocument.h"

#include "kxm.h"

#include <cstdint>
#include <string>
#include <vector>

// Builds model (a fresh one) from a parsed glTF document, as gltfreader.h describes, from a
// file of inputBytes with its external buffers, which bound what it may decode. False
// with the one-line reason on the first thing it cannot use; warnings gets a line for each of:
// points or lines skipped, an image without a file name, no texture name at all, and ORVA's
// names without its extras (kNoGameDataWarning). The views that the file holds compressed are
// decoded in the document first (gltfmeshopt.h).
bool modelFromGltf(GltfDocument& document, std::uint64_t inputBytes, KXM& model, std::string& problem,
                   std::vector<std::string>& warnings);
// The same from a document whose buffers it lets go of as it builds the meshes
// (gltfbufferrelease.h): for a document whose geometry lies in accessors alone.
bool modelFromGltfLettingGo(GltfDocument& document, std::uint64_t inputBytes, KXM& model, std::string& problem,
                            std::vector<std::string>& warnings);
