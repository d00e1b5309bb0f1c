#pragma once

#include "edits/modelchange.h"
#include "geometry.h"
#include "kxm.h"

// Editing the connectors of a level, the points where the game mounts turrets, weapons and
// propulsion. Positions are in the model's units and axes (x, height, depth), as the view and
// `orva-convert --info` show them; the game numbers a level's connectors from 0 in their
// order, so that order is part of what is edited. A position must be finite.

// Appends a connector to the level.
EditResult addConnector(KXM& model, int level, const Vertex<float>& position);
EditResult moveConnector(KXM& model, int level, int connector, const Vertex<float>& position);
// The connectors behind it move up by one number.
EditResult removeConnector(KXM& model, int level, int connector);
// Swaps the connector with the one before it (offset -1) or after it (offset +1).
EditResult shiftConnector(KXM& model, int level, int connector, int offset);

// The problem of naming connector (from 0) of level (from 0): "" when the level has it, else
// what the level has ("level 2 has no connector 5: it has connectors 0 to 3").
std::string connectorProblem(const KXM& model, int level, int connector);
