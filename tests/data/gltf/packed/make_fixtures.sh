#!/bin/sh
# How the fixtures of this folder were made, from ORVA's own glTF of orva-anim.pie and its page
# (the tools embed the page they find beside the file):
#   orva-convert orva-anim.pie orva-anim.gltf
set -e
cd "$(dirname "$0")"
keep="-kn -km -ke"
gltfpack -i orva-anim.gltf -o gltfpack-default.glb
gltfpack -i orva-anim.gltf -o gltfpack-kept.glb $keep
gltfpack -i orva-anim.gltf -o gltfpack-vpn.glb -vpn $keep
gltfpack -i orva-anim.gltf -o gltfpack-meshopt.glb -c $keep
gltfpack -i orva-anim.gltf -o gltfpack-meshopt-cc.glb -cc $keep
