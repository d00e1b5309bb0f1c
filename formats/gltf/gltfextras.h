#pragma once

#include "gltf/gltfdocument.h"

#include "kxm.h"

#include <string>

// What ORVA keeps in glTF's extras, for the parts of a model glTF has no place for. The
// names explain themselves to a person who sees them as custom properties in a 3D editor:
//   scene: "teamColourMask" (texture name), "specularMap" (texture name), "pieTypeBits"
//          (number), "pieEvents" ([{"type": number, "file": name}])
//   mesh:  "teamColours" (true), "pieTextureAnimations" ([{"triangles": [index, ...],
//          "frames", "playbackRate", "frameWidth", "frameHeight"}])
//   node:  "pieAnimationObject" ({"time", "cycles", "keyframes": [[10 numbers], ...]}), and
//          "emptyMesh" (true) on the node of a mesh without triangles (gltfwriter.h)
// Each is written only when the model has it; a file without them reads as a plain model.
// The asset of every file ORVA writes has the generator "ORVA" and "connectorFrame": "points":
// connectors lie in the frame of the points. Files ORVA wrote before had no such mark and
// placed connectors as a PIE file's line stands, x, depth, height.

void markOrvaAsset(GltfDocument& document);
// Whether the document is ORVA's own from before the mark, its connectors' height and depth
// swapped.
bool holdsConnectorsAsPieLines(const GltfDocument& document);

GltfValue sceneExtrasOf(const KXM& model);
GltfValue meshExtrasOf(const Mesh& mesh);
GltfValue nodeExtrasOf(const Mesh& mesh);

// Restores what the scene's extras hold into model. False with the reason when one of ORVA's
// names holds a value of another shape; other names are left alone.
bool applySceneExtras(const GltfValue& extras, KXM& model, std::string& problem);
// The same for a mesh whose triangles are in place, from its glTF mesh's and node's extras
// (a name on the mesh wins over the same name on the node, so custom properties work on
// either).
bool applyMeshExtras(const GltfValue& meshExtras, const GltfValue& nodeExtras, Mesh& mesh, std::string& problem);
