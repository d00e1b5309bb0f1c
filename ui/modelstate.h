#pragma once

#include "kxm.h"
#include "qkxm.h"

#include <QMap>
#include <QString>

#include <string>
#include <vector>

// The parts of the edited model that the undoable changes touch, as values to put back.

// Every mesh of the model, in order.
using MeshList = std::vector<Mesh>;
MeshList meshesOf(const KXM& model);
MeshList meshesOf(const QKXM& model);
// Same mesh count, and every mesh has the same positions and triangles: what the transforms
// change.
bool hasSameGeometry(const MeshList& a, const MeshList& b);
// Replaces the model's meshes with the list and announces the new list once; the texture
// slots, materials and scale preview stay.
void restoreMeshes(QKXM& model, const MeshList& meshes);

// One texture slot: the name the model stores and, when the file was found, the file the
// renderer loads. A name without a path is a texture the model names but that is not shown.
struct SlotTexture {
    std::string name;
    QString path;

    bool operator==(const SlotTexture& other) const { return name == other.name && path == other.path; }
};
using TextureSlots = QMap<kxm_texture_type_t, SlotTexture>;
// Replaces all texture names and loaded textures of the model with the slots.
void applyTextureSlots(QKXM& model, const TextureSlots& slotTextures);
