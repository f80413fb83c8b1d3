#!/usr/bin/python3
"""The stored forms of a canvas and of a rect transform, laid out field by field without the
engine's writer. Prints the bytes as hex.

    canvas_stored_gen.py canvas ALPHA RENDER_MODE NORMALS POSITION_UVS PIXEL_PERFECT
    canvas_stored_gen.py rect AMINX AMINY AMAXX AMAXY POSX POSY SIZEX SIZEY PIVOTX PIVOTY

Binary transfer: little-endian, natural widths, a bool as one byte, an object reference as two
ints ((0, 0) for none). Both objects are detached: no game object, no camera. A canvas is its
behaviour's base (game object, enabled byte padded to 4), alpha, render mode, camera, then three
bools with no padding after them. A rect transform is a plain
component beside the game object's transform: its game object, then anchor min, anchor max,
position, size delta and pivot.
"""

import struct
import sys


def canvas(alpha, mode, normals, uvs, pixel_perfect):
    out = struct.pack("<ii", 0, 0) + struct.pack("<B", 1) + b"\0\0\0"
    out += struct.pack("<fi", float(alpha), int(mode)) + struct.pack("<ii", 0, 0)
    return out + struct.pack("<BBB", int(normals), int(uvs), int(pixel_perfect))


def rect(values):
    return struct.pack("<ii", 0, 0) + struct.pack("<10f", *[float(v) for v in values])


def main(argv):
    if len(argv) == 6 and argv[0] == "canvas":
        data = canvas(*argv[1:])
    elif len(argv) == 11 and argv[0] == "rect":
        data = rect(argv[1:])
    else:
        sys.stderr.write(__doc__)
        return 2
    print(data.hex())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
