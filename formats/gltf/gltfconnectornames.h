#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The name of the node at the root of each model, which carries the model's game data: a file
// that has it (or an editor's copy of it) comes from ORVA.
constexpr const char* kGltfModelRootName = "PIE model";

// The names of connector nodes. ORVA writes "connector.L.N", unique within the model: level L
// from 1 (the mesh's place in the model), connector N from 0 in the mesh's order, as a PIE file
// lists them. Read too: "connector" and "connector.N" (files ORVA wrote before, and Blender's
// copies "connector.001", ...).

std::string gltfConnectorName(int meshIndex, std::size_t connectorIndex);

struct GltfConnectorName {
    // 0 when the name gives none.
    long level = 0;
    // What orders a mesh's connectors.
    long number = 0;
};

// Empty for a name that is no connector's.
std::optional<GltfConnectorName> parseGltfConnectorName(const std::string& name);
