#pragma once

#include "gltf/gltfdocument.h"

#include <optional>
#include <string>

// How a unit (a model with parts mounted on it, as the game assembles a tank) lies in a glTF
// file: the model's root node ("PIE model") at the top, and each part's own root below a mount
// node, which hangs below the root of what carries the part. The mount node stands at the
// mount (the carrier's connector as the view showed it, or its origin), and its extras name the
// part: "unitPart": {"file": "weapon.pie", "level": 1, "connector": 0}, or {"file":
// "tracks.pie", "origin": true}; levels from 1 and connectors from 0, as the window shows them.

struct GltfUnitMount {
    // The part's file name.
    std::string file;
    bool isAtOrigin = false;
    // From 0.
    int level = 0;
    int connector = 0;
};

// The mount node's name, for people who see it in an editor: "weapon.pie at level 1, connector
// 0", "tracks.pie at the origin".
std::string gltfMountNodeName(const GltfUnitMount& mount);
GltfValue gltfMountExtras(const GltfUnitMount& mount);
// The file of the part a node's extras name as a unit's part; nothing for any other node.
std::optional<std::string> gltfUnitPartFile(const GltfValue& nodeExtras);
