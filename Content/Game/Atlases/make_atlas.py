#!/usr/bin/python3
"""Writes the toolkit's test atlas: a 128 x 128 PNG of cells, each a flat colour of its own (a
nine-part sprite with coloured bands, a two-colour tile and sprites with margins among them), and
its sprite entries, once in texture pixels and once in texture coordinates. Standard library
only, the same bytes on every run.

    /usr/bin/python3 Content/Game/Atlases/make_atlas.py [SCENE ...]

Writes TestAtlas.png, TestAtlas.json and TestImage.png (a 256 x 128 picture) here; each SCENE file named gets the entries written into
its sprite atlas components: "entries" of the object "Atlas" in pixels, of "AtlasUV" in texture
coordinates (an "Atlases" folder beside the scene's folder gets a copy of TestAtlas.png, and of
TestImage.png where the content's assets name it).

It also writes the test font: TestFont.png (128 x 64) and its description TestFont.json, a block
font of size 10 (letters a to z 8 x 10 with advance 10, a space of 4, kerning a-b -2 and b-a -1,
the symbols "ab" and "abc", the glyphs 1, 2, 4 and 8 packed in those channels). A scene's bitmap
font component on an object "Font" gets the description as its "fontData" (and its folder's
"Atlases" a copy of TestFont.png where the content's assets name it).
"""

import itertools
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


def sides(x, y):
    """24 x 24: a red band 10 wide on the left, a blue one on the right, white between."""
    return RED if x < 10 else BLUE if x >= 14 else WHITE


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
    ("sides", 100, 0, 24, 24, sides, (0, 0, 0, 0), (110, 0, 4, 24)),
    ("white", 64, 32, 16, 16, WHITE, (0, 0, 0, 0), None),
]

IMAGE_SIZE = (256, 128)


def image_pixel(x, y):
    """256 x 128, top row y = 0: the bottom-left 128 x 32 teal, the rest grey, so that a
    rectangle of (0, 0, 0.5, 0.25) in texture coordinates shows teal only."""
    return (0, 160, 160, 255) if x < 128 and y >= 96 else (90, 90, 90, 255)


def write_png(path, width, height, rows):
    # Each row's filter byte (none), then its pixels' bytes, joined in C rather than byte by byte.
    flat = itertools.chain.from_iterable
    raw = b"".join([b"\0" + bytes(flat(row)) for row in rows])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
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


def has_atlas(path):
    with open(path) as f:
        return '"UISpriteAtlas"' in f.read()


def uses_picture(content):
    """Whether an asset file of the content folder names the picture."""
    assets = os.path.join(content, "Assets")
    for name in os.listdir(assets) if os.path.isdir(assets) else []:
        with open(os.path.join(assets, name)) as f:
            if "TestImage.png" in f.read():
                return True
    return False


FONT_SIZE = (128, 64)
# Channel bits: 1 blue, 2 green, 4 red, 8 alpha.
CHANNEL_PIXELS = {1: (0, 0, 255, 0), 2: (0, 255, 0, 0), 4: (255, 0, 0, 0), 8: (0, 0, 0, 255)}


def font_glyphs():
    """(code, x, y, width, height, advance, channel) of every glyph, on a 10 x 12 cell grid."""
    glyphs = []
    for i in range(26):
        glyphs.append((ord("a") + i, (i % 12) * 10, (i // 12) * 12, 8, 10, 10, 0))
    glyphs.append((ord(" "), 0, 0, 0, 0, 4, 0))
    for i, channel in enumerate((1, 2, 4, 8)):
        glyphs.append((ord(str(channel)), 60 + i * 10, 24, 8, 10, 10, channel))
    return glyphs


# sequence, x, y, width, height, colour
FONT_SYMBOLS = [("ab", 0, 40, 12, 10, (250, 210, 30)), ("abc", 20, 40, 16, 10, (30, 210, 250))]
# (glyph, previous character, amount)
FONT_KERNING = [("b", "a", -2), ("a", "b", -1)]


def font_image():
    width, height = FONT_SIZE
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for code, x0, y0, w, h, _, channel in font_glyphs():
        pixel = CHANNEL_PIXELS.get(channel, (255, 255, 255, 255))
        for y in range(h):
            for x in range(w):
                rows[y0 + y][x0 + x] = pixel
    for _, x0, y0, w, h, colour in FONT_SYMBOLS:
        for y in range(h):
            for x in range(w):
                rows[y0 + y][x0 + x] = colour + (255,)
    return rows


def font_data():
    kerning = {}
    for glyph, previous, amount in FONT_KERNING:
        kerning.setdefault(ord(glyph), []).append({"previousChar": ord(previous), "amount": amount})
    glyphs = []
    for code, x, y, w, h, advance, channel in font_glyphs():
        glyphs.append({"index": code, "x": x, "y": y, "width": w, "height": h, "offsetX": 0, "offsetY": 0,
                       "advance": advance, "channel": channel, "kerning": kerning.get(code, [])})
    symbols = [{"sequence": seq, "x": x, "y": y, "width": w, "height": h} for seq, x, y, w, h, _ in FONT_SYMBOLS]
    return {"size": 10, "baseOffset": 10, "textureWidth": FONT_SIZE[0], "textureHeight": FONT_SIZE[1], "spriteName": "",
            "glyphs": glyphs, "symbols": symbols}


def update_font_scene(path, data):
    """Writes the description into the scene's fonts; whether it had one."""
    with open(path) as f:
        scene = json.load(f)
    found = []

    def visit(objects):
        for go in objects:
            for component in go.get("components", []):
                if component.get("script") == "UIBitmapFont" and go["name"] == "Font":
                    component["fontData"] = data
                    found.append(go)
            visit(go.get("children", []))

    visit(scene["gameObjects"])
    if found:
        with open(path, "w") as f:
            json.dump(scene, f, indent=2)
            f.write("\n")
    return bool(found)


def write_font(scenes):
    png = os.path.join(HERE, "TestFont.png")
    write_png(png, FONT_SIZE[0], FONT_SIZE[1], font_image())
    data = font_data()
    with open(os.path.join(HERE, "TestFont.json"), "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")
    for scene in scenes:
        if update_font_scene(scene, data):
            textures = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(scene))), "Atlases")
            if os.path.isdir(textures):
                shutil.copyfile(png, os.path.join(textures, "TestFont.png"))


def main():
    png = os.path.join(HERE, "TestAtlas.png")
    write_png(png, SIZE, SIZE, image())
    picture = os.path.join(HERE, "TestImage.png")
    width, height = IMAGE_SIZE
    write_png(picture, width, height, [[image_pixel(x, y) for x in range(width)] for y in range(height)])
    pixels, uv = entries(False), entries(True)
    with open(os.path.join(HERE, "TestAtlas.json"), "w") as f:
        json.dump({"pixels": pixels, "uv": uv}, f, indent=2)
        f.write("\n")
    for scene in sys.argv[1:]:
        if not has_atlas(scene):
            continue
        update_scene(scene, pixels, uv)
        textures = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(scene))), "Atlases")
        if os.path.isdir(textures):
            shutil.copyfile(png, os.path.join(textures, "TestAtlas.png"))
            if uses_picture(os.path.dirname(textures)):
                shutil.copyfile(picture, os.path.join(textures, "TestImage.png"))


if __name__ == "__main__":
    main()
    write_font(sys.argv[1:])
