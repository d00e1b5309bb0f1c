#!/usr/bin/env python3
"""Writes the seed files of the archive fuzzer into archives/ (no format's folder of fuzz/corpus): small zip archives of a
mod's tree, with stored and deflated entries, nested folders, a folder entry, a model of each
text format and a page, so that the fuzzer starts from every kind of entry a mod has."""
import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'archives')

PIE = (b'PIE 3\nTYPE 200\nTEXTURE 0 page-7.png 0 0\nLEVELS 1\nLEVEL 1\nPOINTS 3\n\t0 0 0\n\t10 0 0\n'
       b'\t0 10 0\nPOLYGONS 1\n\t200 3 0 1 2 0 0 1 0 0 1\nCONNECTORS 1\n\t0 0 5\n')
OBJ = b'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n'
PNG = bytes.fromhex('89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de'
                    '0000000c4944415408d763f8cfc00000030101001 8dd8db00000000049454e44ae426082'.replace(' ', ''))


def write(name, entries):
    with zipfile.ZipFile(os.path.join(OUT, name), 'w') as archive:
        for entry, data, method in entries:
            info = zipfile.ZipInfo(entry, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = method
            archive.writestr(info, data)


os.makedirs(OUT, exist_ok=True)
write('mod.zip', [
    ('components/', b'', zipfile.ZIP_STORED),
    ('components/bodies/body1.pie', PIE, zipfile.ZIP_DEFLATED),
    ('structs/gate.pie', PIE, zipfile.ZIP_STORED),
    ('texpages/page-7.png', PNG, zipfile.ZIP_STORED),
    ('stats/body.json', b'{}', zipfile.ZIP_DEFLATED),
])
write('one-obj.zip', [('models/box.obj', OBJ, zipfile.ZIP_DEFLATED)])
write('empty.zip', [])
