#pragma once

#include "kxm.h"

#include <string>

// Placing a whole model: pure functions that return the placed copy. Connectors follow the
// points in every edit. A level's ANIMOBJECT keyframes are relative to the level, so moves
// leave them as they are; turns turn their translations with the points (and swap their scale
// factors as the axes swap). Bounds are fresh afterwards.

// The box around the vertices of every mesh; false for a model without vertices.
bool modelBounds(const KXM& model, Vertex<float>& min, Vertex<float>& max);

KXM translated(const KXM& model, const Vertex<float>& offset);

// Why the model cannot be turned ("" when it can): its keyframes rotate, and a rotation seen
// from turned axes is no longer a rotation about the axes the game reads it in.
std::string turnProblem(const KXM& model);
// quarterTurns times +90 degrees about axis, exactly, by permuting and negating coordinates:
// (x, y, z) becomes (x, -z, y) about x, (z, y, -x) about y and (-y, x, z) about z. A negative
// count turns the other way. Windings stay. The model must have no turnProblem.
KXM turned(const KXM& model, MeshAxis axis, int quarterTurns);
// For models from tools that use z as the height: -90 degrees about x, (x, y, z) to (x, z, -y).
KXM zUpToYUp(const KXM& model);

// Moved so that the middle of its bounds lies on the origin in x and z, and in y too when
// alsoHeight; a model without vertices stays as it is.
KXM centred(const KXM& model, bool alsoHeight);
// Moved up or down so that its lowest point is at height 0.
KXM floored(const KXM& model);

// Every factor above 0: a mirror is mirrored().
KXM scaled(const KXM& model, const Vertex<float>& factors);
// Across the plane through the origin at right angles to axis; windings turned back so that
// faces keep pointing outwards.
KXM mirrored(const KXM& model, MeshAxis axis);
