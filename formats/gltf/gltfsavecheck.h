#pragma once

#include "gltf/gltfprimitives.h"
#include "kxm.h"

#include <cstdint>
#include <string>

// glTF's save preflight: the reason why the model cannot be written as glTF and read back
// whole, or the empty string. Besides the rules every format shares, mesh names must pass
// isValidName (the reader keeps no other), connectors and game data must be finite numbers,
// the text of extras must be UTF-8 (JSON's only encoding), every texture-coordinate set must
// have one entry per vertex (glTF's attributes are parallel), and a mesh cannot keep vertices
// without triangles (a glTF primitive without triangles holds no vertices ORVA reads), and
// the file it would make must be one the reader takes by its size and objects, told before
// the file is made. imageBytes are those of the image files the file is to hold.
std::string gltfSaveProblem(const KXM& model, std::uint64_t imageBytes = 0);

// The same check in two steps, so that a save works out the model's layout once and hands it
// on: the problem of the model itself, or the empty string and its layout in layout; then the
// problem of the file it makes with imageBytes of images.
std::string gltfModelSaveProblem(const KXM& model, GltfModelLayout& layout);
std::string gltfFileSaveProblem(const KXM& model, const GltfModelLayout& layout, std::uint64_t imageBytes);

// The fewest bytes the glTF file of the model (laid out as layout) takes, whichever form,
// without images: the size the save check holds to the reader's bound.
std::uint64_t gltfLeastFileBytes(const KXM& model, const GltfModelLayout& layout);
std::uint64_t gltfLeastFileBytes(const KXM& model);
