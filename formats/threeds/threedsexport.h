#pragma once

#include "kxm.h"
#include "geometry/meshparts.h"
#include "losses.h"

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// A 3DS mesh counts its points and faces in 16 bits.
constexpr std::size_t kMaxThreeDsMeshRecords = std::numeric_limits<std::uint16_t>::max();

// One mesh of the 3DS file: a mesh of the model written whole under its own name, or for a
// mesh over 65,535 vertices or triangles, one of its parts NAME.1, NAME.2, ... in order.
struct ThreeDsMeshRecord {
    int meshIndex = 0;
    std::string name;
    std::optional<MeshPart> part;
};
std::vector<ThreeDsMeshRecord> threeDsMeshRecords(const KXM& model);

// One loss per mesh written in parts, naming them, for the save's warnings.
std::vector<Loss> threeDsSplitMeshes(const KXM& model);

// Save preflight for 3DS: the reason why the model cannot be written as a 3DS file and read
// back whole, or the empty string. Besides geometrySaveProblem's rules, texture coordinates are
// written per point, so the first set must have one entry per vertex, and the parts of large
// meshes must not take the file past the meshes a model may have.
std::string threeDsSaveProblem(const KXM& model);

// Writes a model that passed threeDsSaveProblem as a 3DS file; false when lib3ds or out fails.
// KXM::exportTo3DS checks the model first.
bool writeThreeDsModel(const KXM& model, std::ostream& out);

// Whether a mesh or texture name is written whole: lib3ds keeps 63 bytes of a name, up to its
// first zero byte.
bool threeDsKeepsName(const std::string& name);
