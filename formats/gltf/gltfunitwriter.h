#pragma once

#include "gltf/gltfunitparts.h"
#include "formatrow.h"
#include "kxm.h"

#include <vector>

// A unit's glTF export: the model and the parts mounted on it, as one scene of their models
// (gltfunitparts.h), each model written as a save of it alone writes it, with its own
// materials. The models are the caller's, made as the view shows them.

struct GltfUnitPart {
    KXM model;
    GltfUnitMount mount;
    // The part that carries it, an earlier one; -1 for the unit's model.
    int carrier = -1;
    // Where the mount lies in the carrier's frame, in model units: the connector as the
    // carrier shows it, or the carrier's origin.
    Vertex<float> offset{0.0f, 0.0f, 0.0f};
};

struct GltfUnit {
    KXM model;
    std::vector<GltfUnitPart> parts;
};

// The save check and the writer of the unit as one file, a .glb when binary; no writer, with
// the reason in report ("part 2, weapon.pie: ..."), when a model of it cannot be written as
// glTF. The writer refers to the unit.
ModelWriter prepareGltfUnitWriter(const GltfUnit& unit, bool binary, SaveReport& report);
