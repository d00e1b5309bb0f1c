#!/usr/bin/env python3
"""Writes the seed files of the 3DS fuzzer into corpus/threeds: small valid files that reach
every record the import reads, and a few that lib3ds writes differently (matrix, smoothing).
written-by-orva.3ds beside them is two-materials.3ds converted to KXM and back by orva-convert,
so lib3ds' own writer (viewports, keyframer) is in the corpus too."""
import os
import struct

def chunk(ident, payload):
    return struct.pack('<HI', ident, len(payload) + 6) + payload

def text(name):
    return name.encode() + b'\0'

def points(pts):
    return chunk(0x4110, struct.pack('<H', len(pts)) + b''.join(struct.pack('<3f', *p) for p in pts))

def texels(uvs):
    return chunk(0x4140, struct.pack('<H', len(uvs)) + b''.join(struct.pack('<2f', *t) for t in uvs))

def faces(fs, sub=b''):
    return chunk(0x4120, struct.pack('<H', len(fs)) + b''.join(struct.pack('<4H', *f, 7) for f in fs) + sub)

def mesh(name, body):
    return chunk(0x4000, text(name) + chunk(0x4100, body))

def material(name, texture):
    return chunk(0xAFFF, chunk(0xA000, text(name)) + chunk(0xA200, chunk(0xA300, text(texture))))

def model(data, extra=b''):
    return chunk(0x4D4D, chunk(0x0002, struct.pack('<I', 3)) + chunk(0x3D3D, data) + extra)

tri = points([(0, 0, 0), (1, 0, 0), (0, 1, 0)])
seeds = {
    'triangle.3ds': model(mesh('Tri', tri + faces([(0, 1, 2)]))),
    'textured.3ds': model(material('skin', 'skin.png') + mesh('Tex', tri + texels([(0, 0), (1, 0), (0, 1)]) + faces([(0, 1, 2)]))),
    'two-materials.3ds': model(material('zz', 'a.png') + material('aa', 'b.png') + mesh('b', tri + faces([(0, 1, 2)])) + mesh('a', tri)),
    'matrix-smoothing.3ds': model(mesh('M', tri + faces([(0, 1, 2), (2, 1, 0)], chunk(0x4150, struct.pack('<2I', 1, 1))
                                                         + chunk(0x4130, text('skin') + struct.pack('<2H', 1, 0)))
                                           + chunk(0x4160, struct.pack('<12f', -1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0))),
                                  chunk(0xB000, chunk(0xB00A, struct.pack('<H', 5) + text('file') + struct.pack('<I', 100)))),
    'empty.3ds': model(b''),
}
folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'threeds')
os.makedirs(folder, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)
