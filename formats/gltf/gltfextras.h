#pragma once

#include "gltf/gltfdocument.h"

#include "kxm.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What ORVA keeps in glTF's extras, for the parts of a model glTF has no place for. The
// names explain themselves to a person who sees them as custom properties in a 3D editor:
//   the model's root node: "teamColourMask" (texture name), "specularMap" (texture name),
//          "pieTypeBits" (number), "pieEvents" ([{"type": number, "file": name}]); files of
//          earlier versions have them on the scene
//   mesh:  "teamColours" (true); files of earlier versions also "pieTextureAnimations"
//          ([{"triangles": [index, ...], "frames", "playbackRate", "frameWidth", "frameHeight"}])
//   node:  "pieAnimationObject" ({"time", "cycles", "keyframes": [[10 numbers], ...]}), and
//          "emptyMesh" (true) on the node of a mesh without triangles (gltfwriter.h)
//   material: "pieTexture" (texture name), "pieTextureAnimation" ({"frames", "playbackRate",
//          "frameWidth", "frameHeight"}), which the material's name also spells (materialname.h)
//   primitive: "pieTriangles" ([index, ...]), the mesh's triangle numbers of its triangles, on
//          every primitive of a mesh whose primitives do not hold its triangles in its order
// Each is written only when the model has it; a file without them reads as a plain model.
// The asset of every file ORVA writes has the generator "ORVA" and "connectorFrame": "points":
// connectors lie in the frame of the points. Files ORVA wrote before had no such mark and
// placed connectors as a PIE file's line stands, x, depth, height.

void markOrvaAsset(GltfDocument& document);
// Whether ORVA wrote the document, so that its names are those of the model.
bool isOrvaDocument(const GltfDocument& document);
// Whether the document is ORVA's own from before the mark, its connectors' height and depth
// swapped.
bool holdsConnectorsAsPieLines(const GltfDocument& document);
// Editors without a true/false property type store flags as 1 and 0, and some store whole
// numbers as floats: both read as the value they spell.

GltfValue modelExtrasOf(const KXM& model);
GltfValue meshExtrasOf(const Mesh& mesh);
GltfValue nodeExtrasOf(const Mesh& mesh);
GltfValue materialExtrasOf(const std::string& texture, const std::optional<TextureAnimation>& animation);

// Whether the extras hold any of the names above.
bool holdsOrvaExtras(const GltfValue& extras);
// Whether the extras hold what the model's root node carries.
bool holdsModelExtras(const GltfValue& extras);

// Restores what the root node's (or an earlier file's scene's) extras hold into model. False
// with the reason when one of ORVA's names holds a value of another shape; other names are
// left alone.
bool applyModelExtras(const GltfValue& extras, KXM& model, std::string& problem);
// The flag "emptyMesh" of a node; false with the reason when it is no flag.
bool readEmptyMeshFlag(const GltfValue& nodeExtras, bool& isEmptyMesh, std::string& problem);
// A material's texture name and animation, each set only when the extras hold it.
bool readMaterialExtras(const GltfValue& extras, std::optional<std::string>& texture,
                        std::optional<TextureAnimation>& animation, std::string& problem);
// A primitive's "pieTriangles", or nothing when it has none.
bool readPrimitiveTriangles(const GltfValue& extras, std::optional<std::vector<std::uint32_t>>& triangles,
                            std::string& problem);
// The same for a mesh whose triangles are in place, from its glTF mesh's and node's extras
// (a name on the mesh wins over the same name on the node, so custom properties work on
// either).
bool applyMeshExtras(const GltfValue& meshExtras, const GltfValue& nodeExtras, Mesh& mesh, std::string& problem);
