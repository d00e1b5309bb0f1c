# Drives Blender as a modder would: for each job, an empty scene, the glTF imports (Shading
# "Flat": Debian 12's Blender fails on the default), optionally a scale and a move of one object,
# and an export with the defaults or with Include > Custom Properties (an export named .obj is
# Blender's OBJ export with its defaults).
#
#   blender -b --factory-startup --python roundtrip.py -- JOBS.json
#
# JOBS.json is a list of {"imports": [file, ...], "export": file, "customProperties": bool,
# "exportOnly": index of the import whose objects alone are exported (optional),
# "transform": {"object": name, "scale": [x, y, z], "move": [x, y, z]} (optional),
# "reportImages": bool (optional: print "ORVA-IMAGE name width height" for each image Blender
# has pixels of after the import)}.
import json
import sys

import bpy


def run(job):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    imported = []
    for path in job["imports"]:
        before = set(bpy.data.objects)
        bpy.ops.import_scene.gltf(filepath=path, import_shading="FLAT")
        imported.append([o for o in bpy.data.objects if o not in before])
    if job.get("reportImages"):
        for image in bpy.data.images:
            # Blender loads the pixels when asked for the size.
            width, height = image.size
            if image.has_data:
                print("ORVA-IMAGE", image.name, width, height)
    transform = job.get("transform")
    if transform:
        target = next(o for o in imported[0] if o.name == transform["object"])
        target.scale = [a * b for a, b in zip(target.scale, transform["scale"])]
        target.location = [a + b for a, b in zip(target.location, transform["move"])]
    only = job.get("exportOnly")
    for o in bpy.data.objects:
        o.select_set(only is None or o in imported[only])
    if job["export"].endswith(".obj"):
        bpy.ops.wm.obj_export(filepath=job["export"], export_selected_objects=only is not None)
    else:
        bpy.ops.export_scene.gltf(filepath=job["export"], export_format="GLB",
                                  export_extras=job["customProperties"], use_selection=only is not None)


jobs = json.load(open(sys.argv[sys.argv.index("--") + 1]))
for job in jobs:
    run(job)
print("ORVA-JOBS-DONE", len(jobs))
