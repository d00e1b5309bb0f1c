#pragma once

#include "gltf/gltfdocument.h"
#include "gltf/gltfimagefiles.h"
#include "gltf/gltfprimitives.h"
#include "kxm.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// glTF 2.0 export of a model that passed gltfSaveProblem(): one node and one mesh per mesh,
// both named after it, with one primitive of positions, one TEXCOORD_n per texture-coordinate
// set (frame 0 first) and 16-bit indices; one material whose base-colour texture names the
// diffuse file and whose normal texture the normal map (bare file names; of a texture in images,
// its image file's bytes in a buffer view, named after the texture); each
// connector a child node at its position, named gltfConnectorName; the rest in extras
// (gltfextras.h). A mesh without triangles is a node alone, marked "emptyMesh" in its extras.
// ORVA's texture coordinates already have glTF's origin, the image's top left corner: the
// renderer puts the first image row at v = 0, as glTF does, so they are written as they are.
// A .glb holds its buffer in its binary chunk; a .gltf text holds it as a data: URI, so that
// either is one file. False with the reason when the library or out fails.
bool writeGltf(const KXM& model, bool binary, GltfImageFiles images, std::ostream& out, std::string& problem);
// The same with the model's layout as the save check worked it out; the writer lets go of each
// mesh's share once the mesh is in the buffer.
bool writeGltf(const KXM& model, GltfModelLayout layout, bool binary, GltfImageFiles images, std::ostream& out,
               std::string& problem);

// One model of a scene of several, each written as writeGltf writes a model (its own root node,
// meshes and materials): its root below the root of the model numbered carrier (an earlier
// one; -1 for the scene itself), through the mount node when it has one.
struct GltfSceneModel {
    const KXM* model = nullptr;
    // As the save check worked it out for the model.
    GltfModelLayout layout;
    GltfImageFiles images;
    int carrier = -1;
    // Its name, transform and extras; the writer adds its child.
    std::optional<GltfNode> mount;
};
bool writeGltfScene(std::vector<GltfSceneModel> models, bool binary, std::ostream& out, std::string& problem);
