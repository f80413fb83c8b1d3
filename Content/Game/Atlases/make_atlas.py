#!/usr/bin/python3
"""Writes the toolkit's test atlas: a 128 x 128 PNG of cells, each a flat colour of its own (a
nine-part sprite with coloured bands, a two-colour tile and sprites with margins among them), and
its sprite entries, once in texture pixels and once in texture coordinates. Standard library
only, the same bytes on every run.

    /usr/bin/python3 Content/Game/Atlases/make_atlas.py [SCENE ...]

Writes TestAtlas.png and TestAtlas.json here; each SCENE file named gets the entries written into
its sprite atlas components: "entries" of the object "Atlas" in pixels, of "AtlasUV" in texture
coordinates (an "Atlases" folder holding TestAtlas.png beside the scene's folder is updated too).
"""

import json
import os
import shutil
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 128

RED = (255, 0, 0)
GREEN = (0, 255, 0)
BLUE = (0, 0, 255)
WHITE = (255, 255, 255)

# name, x, y, width, height (pixels from the top left), colour or painter, margins (l, r, t, b),
# inner rectangle (x, y, w, h) or None. The first cell is the fallback of a missing name.
def nine(x, y):
    """24 x 24: corners red, top and bottom edges green, left and right edges blue, centre white."""
    edge_x = x < 8 or x >= 16
    edge_y = y < 8 or y >= 16
    if edge_x and edge_y:
        return RED
    if edge_y:
        return GREEN
    if edge_x:
        return BLUE
    return WHITE


def tile(x, y):
    """30 x 30: the left half one colour, the right half another."""
    return (230, 120, 20) if x < 15 else (20, 120, 230)


CELLS = [
    ("first", 0, 0, 16, 16, (200, 40, 160), (0, 0, 0, 0), None),
    ("bar", 16, 0, 31, 20, (40, 200, 90), (0, 0, 0, 0), None),
    ("trim", 48, 0, 20, 10, (250, 210, 30), (0.5, 0, 0.2, 0.6), None),
    ("nine", 72, 0, 24, 24, nine, (0, 0, 0, 0), (80, 8, 8, 8)),
    ("tile", 0, 32, 30, 30, tile, (0, 0, 0, 0), None),
    ("walk1", 32, 32, 8, 8, (10, 20, 30), (0, 0, 0, 0), None),
    ("walk2", 40, 32, 8, 8, (40, 50, 60), (0, 0, 0, 0), None),
    ("walk10", 48, 32, 8, 8, (70, 80, 90), (0, 0, 0, 0), None),
    ("run1", 56, 32, 8, 8, (100, 110, 120), (0, 0, 0, 0), None),
]


def write_png(path, width, height, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw.extend(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def image():
    rows = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for name, x0, y0, w, h, paint, _, _ in CELLS:
        for y in range(h):
            for x in range(w):
                colour = paint(x, y) if callable(paint) else paint
                rows[y0 + y][x0 + x] = colour + (255,)
    return rows


def rect(x, y, w, h):
    return {"x": x, "y": y, "width": w, "height": h}


def entries(in_uv):
    out = []
    for name, x, y, w, h, _, margins, inner in CELLS:
        inner = inner or (x, y, w, h)
        frame, centre = (x, y, w, h), inner
        if in_uv:
            # v counts up from the bottom.
            frame = (x / SIZE, 1 - (y + h) / SIZE, w / SIZE, h / SIZE)
            centre = (inner[0] / SIZE, 1 - (inner[1] + inner[3]) / SIZE, inner[2] / SIZE, inner[3] / SIZE)
        out.append({
            "name": name,
            "frameRect": rect(*frame),
            "centerRect": rect(*centre),
            "marginLeft": margins[0], "marginRight": margins[1], "marginTop": margins[2], "marginBottom": margins[3],
        })
    return out


def update_scene(path, pixels, uv):
    with open(path) as f:
        scene = json.load(f)

    def visit(objects):
        for go in objects:
            for component in go.get("components", []):
                if component.get("script") == "UISpriteAtlas":
                    if go["name"] == "Atlas":
                        component["entries"] = pixels
                    elif go["name"] == "AtlasUV":
                        component["entries"] = uv
            visit(go.get("children", []))

    visit(scene["gameObjects"])
    with open(path, "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


def main():
    png = os.path.join(HERE, "TestAtlas.png")
    write_png(png, SIZE, SIZE, image())
    pixels, uv = entries(False), entries(True)
    with open(os.path.join(HERE, "TestAtlas.json"), "w") as f:
        json.dump({"pixels": pixels, "uv": uv}, f, indent=2)
        f.write("\n")
    for scene in sys.argv[1:]:
        update_scene(scene, pixels, uv)
        textures = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(scene))), "Atlases")
        if os.path.isdir(textures):
            shutil.copyfile(png, os.path.join(textures, "TestAtlas.png"))


if __name__ == "__main__":
    main()
