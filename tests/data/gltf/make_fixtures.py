#!/usr/bin/env python3
"""Writes the glTF fixtures of this folder. Run it here after a change; the files are committed.

quad.gltf + quad.bin   a quad of two triangles, one UV set, base-colour and normal images
quad.glb               the same as one binary file
quad-datauri.gltf      the same with its buffer as a data: URI
strips.gltf            a triangle strip, a fan and a line primitive in one mesh
hierarchy.gltf         a mesh two nodes down, placed by scales, translations and a rotation
blender.gltf           written the way Blender's exporter writes: a named object and mesh,
                       two UV maps (the second as normalised shorts), normals, an empty as a
                       connector, custom properties on the object and the scene
"""
import base64
import json
import struct


def pack(fmt, values):
    return b"".join(struct.pack("<" + fmt, *v) if isinstance(v, tuple) else struct.pack("<" + fmt, v)
                    for v in values)


class Buffer:
    def __init__(self):
        self.data = b""
        self.views = []
        self.accessors = []

    def add(self, payload, component_type, type_name, count, **extra):
        while len(self.data) % 4:
            self.data += b"\0"
        self.views.append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(payload)})
        self.data += payload
        accessor = {"bufferView": len(self.views) - 1, "componentType": component_type, "count": count,
                    "type": type_name}
        accessor.update(extra)
        self.accessors.append(accessor)
        return len(self.accessors) - 1


FLOAT, USHORT, UBYTE = 5126, 5123, 5121
QUAD_POSITIONS = [(0.0, 0.0, 0.0), (2.0, 0.0, 0.0), (2.0, 3.0, 0.0), (0.0, 3.0, 0.0)]
QUAD_UVS = [(0.0, 1.0), (1.0, 1.0), (1.0, 0.0), (0.0, 0.0)]
QUAD_INDICES = [0, 1, 2, 0, 2, 3]


def quad_document():
    b = Buffer()
    position = b.add(pack("fff", QUAD_POSITIONS), FLOAT, "VEC3", 4, min=[0, 0, 0], max=[2, 3, 0])
    uv = b.add(pack("ff", QUAD_UVS), FLOAT, "VEC2", 4)
    indices = b.add(pack("H", QUAD_INDICES), USHORT, "SCALAR", 6)
    document = {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "quad", "mesh": 0}],
        "meshes": [{"name": "quad", "primitives": [
            {"attributes": {"POSITION": position, "TEXCOORD_0": uv}, "indices": indices, "material": 0}]}],
        "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}}, "normalTexture": {"index": 1}}],
        "textures": [{"source": 0}, {"source": 1}],
        "images": [{"uri": "textures/quad-diffuse.png"}, {"uri": "quad_normal.png"}],
        "accessors": b.accessors,
        "bufferViews": b.views,
    }
    return document, b.data


def data_uri(data):
    return "data:application/octet-stream;base64," + base64.b64encode(data).decode()


def write_json(name, document):
    with open(name, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def write_glb(name, document, data):
    text = json.dumps(document).encode()
    text += b" " * (-len(text) % 4)
    data += b"\0" * (-len(data) % 4)
    body = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(data), 0x004E4942) + data
    with open(name, "wb") as out:
        out.write(struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body)


def quads():
    document, data = quad_document()
    write_json("quad.gltf", dict(document, buffers=[{"uri": "quad.bin", "byteLength": len(data)}]))
    with open("quad.bin", "wb") as out:
        out.write(data)
    write_glb("quad.glb", dict(document, buffers=[{"byteLength": len(data)}]), data)
    write_json("quad-datauri.gltf", dict(document, buffers=[{"uri": data_uri(data), "byteLength": len(data)}]))


def strips():
    b = Buffer()
    # A strip over 0..4 (triangles 0 1 2, 2 1 3, 2 3 4), a fan round 5 over 6..8.
    points = [(0, 0, 0), (0, 1, 0), (1, 0, 0), (1, 1, 0), (2, 0, 0), (5, 5, 0), (6, 5, 0), (6, 6, 0), (5, 6, 0)]
    position = b.add(pack("fff", points), FLOAT, "VEC3", 9, min=[0, 0, 0], max=[6, 6, 0])
    strip = b.add(pack("B", [0, 1, 2, 3, 4]), UBYTE, "SCALAR", 5)
    fan = b.add(pack("I", [5, 6, 7, 8]), 5125, "SCALAR", 4)
    line = b.add(pack("H", [0, 4]), USHORT, "SCALAR", 2)
    write_json("strips.gltf", {
        "asset": {"version": "2.0"},
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}],
        "meshes": [{"name": "strips", "primitives": [
            {"attributes": {"POSITION": position}, "indices": strip, "mode": 5},
            {"attributes": {"POSITION": position}, "indices": fan, "mode": 6},
            {"attributes": {"POSITION": position}, "indices": line, "mode": 1}]}],
        "accessors": b.accessors,
        "bufferViews": b.views,
        "buffers": [{"uri": data_uri(b.data), "byteLength": len(b.data)}],
    })


def hierarchy():
    b = Buffer()
    position = b.add(pack("fff", [(1, 0, 0), (0, 1, 0), (0, 0, 1)]), FLOAT, "VEC3", 3, min=[0, 0, 0], max=[1, 1, 1])
    indices = b.add(pack("H", [0, 1, 2]), USHORT, "SCALAR", 3)
    # root: scale 2, then translation (10, 0, 0); child: rotation 90 degrees about z, then
    # translation (0, 1, 0); the grandchild holds the mesh, mirrored in x by its matrix.
    half = 0.5 ** 0.5
    write_json("hierarchy.gltf", {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [
            {"name": "root", "translation": [10, 0, 0], "scale": [2, 2, 2], "children": [1]},
            {"name": "arm", "translation": [0, 1, 0], "rotation": [0, 0, half, half], "children": [2]},
            {"name": "hand", "mesh": 0, "matrix": [-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]},
        ],
        "meshes": [{"primitives": [{"attributes": {"POSITION": position}, "indices": indices}]}],
        "accessors": b.accessors,
        "bufferViews": b.views,
        "buffers": [{"uri": data_uri(b.data), "byteLength": len(b.data)}],
    })


def blender():
    b = Buffer()
    points = [(-1, 0, 1), (1, 0, 1), (1, 0, -1), (-1, 0, -1)]
    position = b.add(pack("fff", points), FLOAT, "VEC3", 4, min=[-1, 0, -1], max=[1, 0, 1])
    normal = b.add(pack("fff", [(0, 1, 0)] * 4), FLOAT, "VEC3", 4)
    uv0 = b.add(pack("ff", [(0.0, 0.0), (0.5, 0.0), (0.5, 0.5), (0.0, 0.5)]), FLOAT, "VEC2", 4)
    uv1 = b.add(pack("HH", [(0, 0), (65535, 0), (65535, 65535), (0, 65535)]), USHORT, "VEC2", 4, normalized=True)
    indices = b.add(pack("H", [0, 1, 2, 0, 2, 3]), USHORT, "SCALAR", 6)
    for view, target in zip(b.views, [34962, 34962, 34962, 34962, 34963]):
        view["target"] = target
    write_json("blender.gltf", {
        "asset": {"generator": "Khronos glTF Blender I/O v3.4.50", "version": "2.0"},
        "extensionsUsed": ["KHR_materials_specular"],
        "scene": 0,
        "scenes": [{"name": "Scene", "nodes": [1], "extras": {"teamColourMask": "hull_tcmask.png",
                                                              "author": "someone"}}],
        "nodes": [
            {"name": "connector.001", "translation": [0.25, 2.0, -0.5]},
            {"name": "Hull", "mesh": 0, "children": [0], "translation": [0, 1, 0],
             "extras": {"teamColours": 1, "note": "custom property"}},
        ],
        "materials": [{"name": "Hull paint", "doubleSided": True,
                       "extensions": {"KHR_materials_specular": {"specularFactor": 0.5}},
                       "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "metallicFactor": 0}}],
        "meshes": [{"name": "HullMesh", "primitives": [
            {"attributes": {"POSITION": position, "NORMAL": normal, "TEXCOORD_0": uv0, "TEXCOORD_1": uv1},
             "indices": indices, "material": 0}]}],
        "textures": [{"sampler": 0, "source": 0}],
        "samplers": [{"magFilter": 9729, "minFilter": 9987}],
        "images": [{"mimeType": "image/png", "name": "hull_diffuse", "uri": "hull_diffuse.png"}],
        "accessors": b.accessors,
        "bufferViews": b.views,
        "buffers": [{"byteLength": len(b.data), "uri": "blender.bin"}],
    })
    with open("blender.bin", "wb") as out:
        out.write(b.data)


quads()
strips()
hierarchy()
blender()
