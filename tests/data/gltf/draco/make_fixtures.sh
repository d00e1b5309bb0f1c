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
