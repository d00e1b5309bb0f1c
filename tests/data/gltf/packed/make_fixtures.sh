#!/bin/sh
# How the fixtures of this folder were made, from ORVA's own glTF of orva-anim.pie and its page
# (the tools embed the page they find beside the file):
#   orva-convert orva-anim.pie orva-anim.gltf
# filters-lines.gltf is written by hand: two triangles on the page with normals, an animation
# of their node (rotation, translation, scale) and a line list over the same vertices, so that
# gltfpack -cc compresses with every mode (ATTRIBUTES, TRIANGLES, INDICES) and filter (NONE,
# OCTAHEDRAL for the normals, QUATERNION for the rotations, EXPONENTIAL for the translations and
# scales) it has.
set -e
cd "$(dirname "$0")"
keep="-kn -km -ke"
gltfpack -i orva-anim.gltf -o gltfpack-default.glb
gltfpack -i orva-anim.gltf -o gltfpack-kept.glb $keep
gltfpack -i orva-anim.gltf -o gltfpack-vpn.glb -vpn $keep
gltfpack -i orva-anim.gltf -o gltfpack-meshopt.glb -c $keep
gltfpack -i orva-anim.gltf -o gltfpack-meshopt-cc.glb -cc $keep
# As text: the compressed bytes in gltfpack-meshopt.bin, the fallback buffer without a uri.
gltfpack -i orva-anim.gltf -o gltfpack-meshopt.gltf -c $keep
gltfpack -i orva-anim.gltf -o gltfpack-meshopt-noq.glb -cc -noq $keep
# -cf: the extension not required, the fallback in a file of its own, which is left out here.
gltfpack -i orva-anim.gltf -o gltfpack-meshopt-cf.glb -cf $keep
rm gltfpack-meshopt-cf.fallback.bin
gltfpack -i filters-lines.gltf -o gltfpack-meshopt-filters.glb -cc -kn
# Without the page beside the file gltfpack writes its image with neither uri nor bufferView.
lost=$(mktemp -d)
cp orva-anim.gltf "$lost/"
gltfpack -i "$lost/orva-anim.gltf" -o gltfpack-lost-page.glb
gltfpack -i "$lost/orva-anim.gltf" -o gltfpack-lost-page-kept.glb $keep
rm -r "$lost"
