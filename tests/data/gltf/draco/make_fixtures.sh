#!/bin/sh
# How the fixtures of this folder were made: Debian's draco_transcoder (package draco) compresses
# ORVA's own glTF of orva-box.pie (two levels, a connector, a page) and of ../packed/orva-anim.pie
# (a texture animation). The tool stops on a page it cannot find, so each page lies beside its
# file. The model without texture coordinates is ORVA's glTF with them taken out (jq), compressed
# the same way.
#   orva-convert orva-box.pie orva-box.gltf
set -e
cd "$(dirname "$0")"
draco_transcoder -i orva-box.gltf -o draco-box.glb
draco_transcoder -i orva-box.gltf -o draco-box-fine.glb -qp 16 -qt 14
jq -c 'del(.meshes[].primitives[].attributes.TEXCOORD_0)' orva-box.gltf >orva-box-untextured.gltf
draco_transcoder -i orva-box-untextured.gltf -o draco-box-untextured.glb
draco_transcoder -i ../packed/orva-anim.gltf -o draco-anim.glb

# The sequential encoding with metadata, which draco_transcoder does not write: Debian's
# draco_encoder at compression level 0 of ORVA's OBJ of the same model (both levels in one
# mesh), in a glTF of one primitive written here around the stream (position id 0, texture
# coordinates id 1, the counts draco_decoder finds). OBJ counts v from the bottom of the page,
# glTF from the top: a texture transform turns the page over.
#   orva-convert orva-box.pie orva-box.obj
draco_encoder -i orva-box.obj -o sequential.drc -cl 0 --metadata >/dev/null
draco_decoder -i sequential.drc -o sequential.ply >/dev/null
python3 - <<'PY'
import base64, json, re
header = open("sequential.ply", "rb").read(400).decode("latin-1")
points = int(re.search(r"element vertex (\d+)", header).group(1))
faces = int(re.search(r"element face (\d+)", header).group(1))
stream = open("sequential.drc", "rb").read()
gltf = {
    "asset": {"version": "2.0"},
    "extensionsUsed": ["KHR_draco_mesh_compression", "KHR_texture_transform"],
    "extensionsRequired": ["KHR_draco_mesh_compression"],
    "scenes": [{"nodes": [0]}], "scene": 0,
    "nodes": [{"name": "1", "mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 1, "TEXCOORD_0": 2}, "indices": 0, "material": 0,
        "extensions": {"KHR_draco_mesh_compression": {"bufferView": 0,
                                                      "attributes": {"POSITION": 0, "TEXCOORD_0": 1}}}}]}],
    "materials": [{"name": "page-7-box.png", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0,
        "extensions": {"KHR_texture_transform": {"offset": [0, 1], "scale": [1, -1]}}}}}],
    "textures": [{"source": 0}],
    "images": [{"uri": "page-7-box.png"}],
    "accessors": [{"componentType": 5123, "count": 3 * faces, "type": "SCALAR"},
                  {"componentType": 5126, "count": points, "type": "VEC3",
                   "min": [-10, 0, -8], "max": [10, 9.5, 8]},
                  {"componentType": 5126, "count": points, "type": "VEC2"}],
    "bufferViews": [{"buffer": 0, "byteLength": len(stream)}],
    "buffers": [{"byteLength": len(stream),
                 "uri": "data:application/octet-stream;base64," + base64.b64encode(stream).decode()}],
}
open("draco-sequential.gltf", "w").write(json.dumps(gltf) + "\n")
PY
rm sequential.drc sequential.ply

# A modder's path: Debian's Blender exports ORVA's glTF (tests/blender/roundtrip.py, with
# Include > Custom Properties; its export adds normals and holds the page), and that file is
# compressed. Its stream numbers the normals first.
#   blender -b --factory-startup --python ../../../blender/roundtrip.py -- JOBS.json
#   (JOBS.json: [{"imports": ["orva-box.gltf"], "export": "blender-box.glb", "customProperties": true}])
draco_transcoder -i blender-box.glb -o draco-blender.glb
