#pragma once

#include "gltf/gltfunitwriter.h"
#include "modelfiles.h"

#include <QString>

// Writes the unit as one glTF file, binary for a name ending in .glb and text for .gltf, through
// the safe save every model file goes through (modelfiles.h). Any other name is refused.
SaveResult saveGltfUnitFile(const QString& fileName, const GltfUnit& unit);
