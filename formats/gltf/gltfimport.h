#pragma once

#include "gltf/gltfdocument.h"

#include "kxm.h"

#include <string>

// Builds model (a fresh one) from a parsed glTF document, as gltfreader.h describes. False
// with the one-line reason on the first thing it cannot use; warning is set (at most one
// line) when points or lines were skipped or an image has no file name.
bool modelFromGltf(const GltfDocument& document, KXM& model, std::string& problem, std::string& warning);
