#pragma once

#include "kxm.h"
#include "loadreport.h"

#include <istream>
#include <string>
#include <vector>

// glTF 2.0 import: a .gltf text or a .glb container, told apart by their first bytes.
// Every node of the shown scene that has a mesh becomes one mesh of the model, its triangle
// primitives (strips and fans made triangles; points and lines skipped with one warning) placed
// by the node's world matrix, its TEXCOORD_n the texture-coordinate sets; the first material's
// base-colour and normal images name the diffuse texture and the normal map (an image held in
// the file by its own name, with a warning); nodes without a mesh named as connectors
// (gltfconnectornames.h) are the connectors of the nearest mesh above them, in the order of
// their numbers; ORVA's extras (gltfextras.h) restore the rest. Of a unit (gltfunitparts.h) the
// model is read, and a warning names the parts it leaves out. The error and warnings go to
// report; on failure model is left without meshes.

// All of in: external buffers are refused, since a stream has no folder to find them in.
bool readGltf(std::istream& in, KXM& model, LoadReport& report);
// A file's bytes in `in`: external buffers are read from folder, the file's own (references
// inside it only).
bool readGltfFile(std::istream& in, const std::string& folder, KXM& model, LoadReport& report);

// An image a glTF file holds for one of the model's textures, its bytes as stored.
struct HeldTextureImage {
    kxm_texture_type_t slot = TexDiffuse;
    // "image/png" or "image/jpeg", as the file says.
    std::string mimeType;
    std::vector<unsigned char> bytes;
};

// The images the file holds (in a buffer view or a data: URI) for the textures the reader names:
// the first material's base-colour and normal images, each once. The file is read as
// readGltfFile reads it; false with the reason in report when it cannot be.
bool readGltfFileImages(std::istream& in, const std::string& folder, std::vector<HeldTextureImage>& images,
                        LoadReport& report);
