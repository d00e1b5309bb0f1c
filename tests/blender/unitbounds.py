# Imports a unit's glTF as a modder would (Shading "Flat": Debian 12's Blender fails on the
# default) and prints what Blender made of it, then exports it again with Include > Custom
# Properties:
#   ORVA-NODE name|parent           every object, "-" for no parent
#   ORVA-BOX part minx miny minz maxx maxy maxz
#   ORVA-PAGE part image            each image file a material of the part's meshes names
# one box per model of the unit: the world box of its meshes in glTF's axes (y up), the part
# named by the "unitPart" property of the mount above it, "model" for the unit's own model.
#
#   blender -b --factory-startup --python unitbounds.py -- UNIT.glb EXPORT.glb
import sys

import bpy

arguments = sys.argv[sys.argv.index("--") + 1:]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=arguments[0], import_shading="FLAT")


def part_of(o):
    while o is not None:
        if "unitPart" in o.keys():
            return o["unitPart"]["file"]
        o = o.parent
    return "model"


boxes = {}
pages = set()
for o in bpy.data.objects:
    print("ORVA-NODE", o.name + "|" + (o.parent.name if o.parent else "-"))
    if o.type != "MESH":
        continue
    box = boxes.setdefault(part_of(o), [[float("inf")] * 3, [float("-inf")] * 3])
    for material in o.data.materials:
        if material is None or not material.use_nodes:
            continue
        for node in material.node_tree.nodes:
            if node.type == "TEX_IMAGE" and node.image is not None:
                pages.add((part_of(o), bpy.path.basename(node.image.filepath)))
    for v in o.data.vertices:
        w = o.matrix_world @ v.co
        # Blender is z up: glTF's (x, y, z) is Blender's (x, -z, y).
        for axis, value in enumerate((w.x, w.z, -w.y)):
            box[0][axis] = min(box[0][axis], value)
            box[1][axis] = max(box[1][axis], value)
for part, (low, high) in sorted(boxes.items()):
    print("ORVA-BOX", part, *["%.6f" % value for value in low + high])
for part, page in sorted(pages):
    print("ORVA-PAGE", part, page)
bpy.ops.export_scene.gltf(filepath=arguments[1], export_format="GLB", export_extras=True)
print("ORVA-UNIT-DONE")
