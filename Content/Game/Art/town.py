"""The town's art: the isometric ground under the map and the pictures of the town objects, taken
from the isometric tiles of lincity-ng-data (one tile is 128 pixels a cell on a 2:1 grid; the
town's cell is 64 by 40 units, so the pictures are scaled to half their width and to the cell's
height); and what the town's screens draw from them: the states' smoke, the rising numbers' digits
and tags, the storage tabs, the round button faces and the areas' cards."""

import math
import os

import icons
import pictures

# The map's cell: one step on x is (32, 20), one on y (32, -20), so a cell's diamond is 64 by 40.
CELL_W = 64
CELL_H = 40
# The ground's texture holds two by two lattice periods, 256 texels for 128 by 80 units.
GROUND_TEXTURE = "TownGround"
GROUND_SIZE = 256
GROUND_PERIODS = 2
# The ground covers the map (200 by 200 cells: x from -6400 to 6400, y from -4000 to 4000) and lies
# just inside the town camera's far plane, behind every object.
GROUND_EXTENT = (12800, 8000)
GROUND_DEPTH = 1990
GROUND_SOURCES = ["green.png"]


def ground_material():
    repeats = (GROUND_EXTENT[0] / (GROUND_PERIODS * CELL_W), GROUND_EXTENT[1] / (GROUND_PERIODS * CELL_H))
    return [{"class": "Texture2D", "name": GROUND_TEXTURE + "Texture", "file": "../../Textures/%s.png" % GROUND_TEXTURE,
             "m_TextureSettings": {"m_FilterMode": "Bilinear", "m_WrapMode": "Repeat"}},
            {"class": "Material", "name": GROUND_TEXTURE, "m_Shader": "TownArt#Ground",
             "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": GROUND_TEXTURE + "Texture",
                                                              "m_Scale": {"x": repeats[0], "y": repeats[1]}}}}}]


def ground_assets():
    return {"objects": ground_material()}


def ground_object(names, layer):
    return {
        "name": names.get("objects", "TownGround"),
        "layer": layer,
        "components": [
            {"class": "Transform", "m_LocalPosition": {"x": 0, "y": 0, "z": GROUND_DEPTH},
             "m_LocalScale": {"x": GROUND_EXTENT[0], "y": GROUND_EXTENT[1], "z": 1}},
            {"class": "MeshFilter", "m_Mesh": "duroz default resources#Quad.fbx"},
            {"class": "MeshRenderer", "m_Materials": ["TownGround#" + GROUND_TEXTURE]},
        ],
    }


PREDRAWN_GROUND = []


def ground_rows():
    if PREDRAWN_GROUND:
        return PREDRAWN_GROUND[0]
    tiles = [pictures.lincity(name) for name in GROUND_SOURCES]
    return pictures.ground_lattice(tiles, GROUND_SIZE, GROUND_SIZE, GROUND_PERIODS, GROUND_PERIODS, CELL_W, CELL_H, 128, 70)


# The town objects' pictures: texture key, lincity file, the cells of the picture's footprint in
# the file (its width is 128 pixels a cell). Each is scaled so its footprint is one town cell.
OBJECT_PICTURES = {
    "TownKindIncome0": ("reslowlow.png", 3), "TownKindIncome1": ("resmedlow.png", 3),
    "TownKindShop0": ("market-full.png", 2), "TownKindShop1": ("market-low.png", 2),
    "TownKindBakery0": ("pottery0.png", 2), "TownKindBakery1": ("pottery5.png", 2),
    "TownKindGate0": ("monument5.png", 2), "TownKindGate1": ("monument4.png", 2),
    "Site": ("monument0.png", 2),
    "Garden0": ("parkland-lake.png", 1), "Garden1": ("parkland-plane.png", 1),
}
# The road's piece for each neighbour mask (bits 0 to 3: the neighbours up-left, up-right,
# down-right and down-left on the screen, which the tiles' names call l, u, r and d).
ROAD_LETTERS = "lurd"


def road_file(mask):
    letters = [ROAD_LETTERS[bit] for bit in range(4) if mask & (1 << bit)]
    if not letters:
        return "roadludr.png"
    if len(letters) == 1:
        return "roadlr.png" if letters[0] in "lr" else "roadud.png"
    return "road" + "".join(c for c in "ludr" if c in letters) + ".png"


for _mask in range(16):
    OBJECT_PICTURES.setdefault("Road" + road_file(_mask)[4:-4], (road_file(_mask), 1))
# The attachments: trees, a front one and a back one each.
ATTACHMENT_PICTURES = {0x150000: ("tree.png", "tree2.png"), 0x150001: ("tree3.png", "tree.png"), 0: ("tree2.png", "tree3.png")}
for _id, (_front, _back) in ATTACHMENT_PICTURES.items():
    OBJECT_PICTURES["Attachment%07dFront" % _id] = (_front, 1)
    OBJECT_PICTURES["Attachment%07dBack" % _id] = (_back, 1)
# The pictures' resolution: texels a unit (twice the reference frame's, once the full frame's).
PICTURE_TEXELS = 2


def bounds(rows):
    ys = [y for y in range(len(rows)) if any(p[3] for p in rows[y])]
    xs = [x for x in range(len(rows[0])) if any(rows[y][x][3] for y in ys)]
    return xs[0], xs[-1] + 1, ys[0], ys[-1] + 1


_pictures = {}


def object_picture(key):
    if key not in _pictures:
        _pictures[key] = _object_picture(key)
    return _pictures[key]


def _object_picture(key):
    """The picture's pixels at PICTURE_TEXELS a unit, its size on the map and the place of its
    centre from the object's origin (the middle of its cell): the file's bottom row is the
    footprint's lowest corner, half a cell below the middle."""
    name, cells = OBJECT_PICTURES[key]
    rows = pictures.lincity(name)
    x0, x1, y0, y1 = bounds(rows)
    ux, uy = CELL_W / (128.0 * cells), CELL_H / (64.0 * cells)
    size = ((x1 - x0) * ux, (y1 - y0) * uy)
    centre = (((x0 + x1) / 2.0 - 64.0 * cells) * ux, (len(rows) - (y0 + y1) / 2.0) * uy - CELL_H / 2.0)
    cropped = [row[x0:x1] for row in rows[y0:y1]]
    texels = pictures.scale(cropped, max(1, int(round(size[0] * PICTURE_TEXELS))), max(1, int(round(size[1] * PICTURE_TEXELS))))
    return texels, size, centre


_placed = {}


def placement(key):
    """The size and centre of a picture on the map (read once, or taken from its drawn picture)."""
    if key not in _placed and key in _pictures:
        _placed[key] = _pictures[key][1:]
    if key not in _placed:
        name, cells = OBJECT_PICTURES[key]
        rows = pictures.lincity(name)
        x0, x1, y0, y1 = bounds(rows)
        ux, uy = CELL_W / (128.0 * cells), CELL_H / (64.0 * cells)
        _placed[key] = (((x1 - x0) * ux, (y1 - y0) * uy),
                        (((x0 + x1) / 2.0 - 64.0 * cells) * ux, (len(rows) - (y0 + y1) / 2.0) * uy - CELL_H / 2.0))
    return _placed[key]


def write_object_pictures(folder, texture_name):
    from make_atlas import write_png
    for key in sorted(OBJECT_PICTURES):
        rows, size, centre = object_picture(key)
        _placed[key] = (size, centre)
        write_png(os.path.join(folder, texture_name(key) + ".png"), len(rows[0]), len(rows), rows)


def road_picture(mask):
    return "Road" + road_file(mask)[4:-4]


def item_picture(name, cell):
    """A lincity picture fitted into a square cell of the item icons (its drawn pixels, scaled by
    area average to the cell less a margin, centred, standing on the cell's bottom)."""
    rows = pictures.lincity(name)
    x0, x1, y0, y1 = bounds(rows)
    cropped = [row[x0:x1] for row in rows[y0:y1]]
    w, h = x1 - x0, y1 - y0
    inner = cell - 4
    k = min(inner / float(w), inner / float(h))
    tw, th = max(1, int(round(w * k))), max(1, int(round(h * k)))
    scaled = pictures.scale(cropped, tw, th)
    out = [[(0, 0, 0, 0)] * cell for _ in range(cell)]
    left, top = (cell - tw) // 2, cell - 2 - th
    for j in range(th):
        out[top + j][left:left + tw] = scaled[j]
    return out


def item_atlas(sprites, cell, size):
    """Item icons (name, lincity file) in cells left to right, top to bottom: rows and entries."""
    per_row = size // cell
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    entries = []
    for n, (sprite, name) in enumerate(sprites):
        x0, y0 = (n % per_row) * cell, (n // per_row) * cell
        picture = item_picture(name, cell)
        for j in range(cell):
            rows[y0 + j][x0:x0 + cell] = picture[j]
        rect = {"x": x0, "y": y0, "width": cell, "height": cell}
        entries.append({"name": sprite, "frameRect": rect, "centerRect": dict(rect),
                        "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0})
    return rows, entries


# --- The objects' states, the town's numbers and the screens' pictures --------------------------


# A working building's smoke (lincity's smoke plumes, a thin one early in the run and a thick one
# late), drawn above the roof by the state's overlay.
OBJECT_PICTURES["SmokeEarly"] = ("industryl-smoke0084.png", 1)
OBJECT_PICTURES["SmokeLate"] = ("powerscoal-smoke0090.png", 1)


def glow_rows(width, height, colour):
    """A soft warm glow on the ground: an ellipse whose light fades from the middle out."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            u, v = (x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1
            d = u * u + v * v
            a = 0 if d >= 1 else int(150 * (1 - d) ** 1.5 + 0.5)
            k = 1.0 + 0.15 * (1 - min(d, 1.0))
            row.append((min(255, int(colour[0] * k)), min(255, int(colour[1] * k)), min(255, int(colour[2] * k)), a))
        rows.append(row)
    return rows


def blit(rows, picture, left, top):
    """Lays a picture over the rows (its alpha over what is there)."""
    for j, line in enumerate(picture):
        if not 0 <= top + j < len(rows):
            continue
        target = rows[top + j]
        for i, p in enumerate(line):
            if p[3] == 0 or not 0 <= left + i < len(target):
                continue
            q = target[left + i]
            if p[3] == 255 or q[3] == 0:
                target[left + i] = p
                continue
            a, b = p[3], q[3] * (255 - p[3]) // 255
            t = a + b
            target[left + i] = tuple((p[c] * a + q[c] * b) // t for c in range(3)) + (t,)


def button_face(colour, symbol, cell):
    """A round button of the colour with an icon on it, lit from the upper left, rimmed darker
    and outlined."""
    rows = []
    dark = tuple(int(c * 0.65) for c in colour)
    r = cell / 2.0
    for y in range(cell):
        row = []
        for x in range(cell):
            d = r - ((x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2) ** 0.5
            if d <= 0:
                row.append((0, 0, 0, 0))
                continue
            if d < 1.5:
                c = icons.OUTLINE
            elif d < 4.0:
                c = dark
            else:
                k = 1.18 - 0.36 * (x + y) / (2.0 * cell)
                c = tuple(min(255, int(v * k)) for v in colour)
            row.append(c + (int(255 * min(1.0, d)),))
        rows.append(row)
    inset = cell // 5
    blit(rows, icons.icon_cell(symbol, cell - 2 * inset), inset, inset)
    return rows


# The storage tabs: a tab's face (cream when chosen, slate otherwise), its kind's icon on it.
TAB_SIZE = (56, 20)


def tab_face(icon, on):
    face, rim = ((250, 236, 200), (215, 170, 95)) if on else ((85, 95, 120), (60, 68, 90))
    rows = icons.panel_rows(TAB_SIZE[0], TAB_SIZE[1], 7.0, 2.0, rim, face)
    picture = icons.icon_cell(icon + ("" if on else ":grey"), 16)
    blit(rows, picture, (TAB_SIZE[0] - 16) // 2, 2)
    return rows


# The town's rising numbers: white digits with a dark rim, drawn by strokes in a cell of
# FONT_CELL pixels (the strokes' points in units of the cell's height).
FONT_CELL = (16, 20)
FONT_TEXTURE = (128, 64)
FONT_ORDER = "0123456789+-"
FONT_STROKE = 1.4


def _arc(cx, cy, rx, ry, a0, a1, steps=10):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * k / steps)), cy + ry * math.sin(math.radians(a0 + (a1 - a0) * k / steps)))
            for k in range(steps + 1)]


def _glyph_strokes(c):
    if c == "0":
        return [_arc(0.4, 0.5, 0.22, 0.34, 0, 360, 24)]
    if c == "1":
        return [[(0.24, 0.3), (0.42, 0.16), (0.42, 0.84)], [(0.24, 0.84), (0.6, 0.84)]]
    if c == "2":
        return [_arc(0.4, 0.34, 0.2, 0.18, 190, 400) + [(0.2, 0.84), (0.62, 0.84)]]
    if c == "3":
        return [_arc(0.39, 0.33, 0.19, 0.17, 200, 450), _arc(0.39, 0.67, 0.21, 0.17, 270, 520)]
    if c == "4":
        return [[(0.52, 0.84), (0.52, 0.16), (0.16, 0.62), (0.66, 0.62)]]
    if c == "5":
        return [[(0.6, 0.16), (0.26, 0.16), (0.23, 0.46)] + _arc(0.4, 0.63, 0.21, 0.2, 235, 500)]
    if c == "6":
        return [_arc(0.4, 0.65, 0.2, 0.19, 0, 360, 20), _arc(0.56, 0.64, 0.36, 0.48, 182, 262)]
    if c == "7":
        return [[(0.18, 0.16), (0.62, 0.16), (0.32, 0.84)]]
    if c == "8":
        return [_arc(0.4, 0.32, 0.17, 0.16, 0, 360, 20), _arc(0.4, 0.67, 0.21, 0.18, 0, 360, 20)]
    if c == "9":
        return [_arc(0.4, 0.35, 0.2, 0.19, 0, 360, 20), _arc(0.24, 0.36, 0.36, 0.48, 2, 82)]
    if c == "+":
        return [[(0.4, 0.3), (0.4, 0.74)], [(0.18, 0.52), (0.62, 0.52)]]
    return [[(0.18, 0.52), (0.62, 0.52)]]


def _segment_distance(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / n))
    ex, ey = x0 + dx * t - px, y0 + dy * t - py
    return (ex * ex + ey * ey) ** 0.5


def glyph_rows(c):
    """A glyph's strokes in pixels: white within FONT_STROKE of a stroke, a dark rim a pixel and a
    half round it, each edge smoothed over a pixel."""
    h = FONT_CELL[1]
    segments = [(x0 * h, y0 * h, x1 * h, y1 * h) for points in _glyph_strokes(c) for (x0, y0), (x1, y1) in zip(points, points[1:])]
    rows = []
    for y in range(FONT_CELL[1]):
        row = []
        for x in range(FONT_CELL[0]):
            d = min(_segment_distance(x + 0.5, y + 0.5, *s) for s in segments)
            outer = FONT_STROKE + 1.8
            if d >= outer:
                row.append((0, 0, 0, 0))
                continue
            ink = max(0.0, min(1.0, FONT_STROKE + 0.5 - d))
            c_ = tuple(int(255 * ink + 30 * (1 - ink)) for _ in range(3))
            row.append(c_ + (int(255 * min(1.0, outer - d)),))
        rows.append(row)
    return rows


def font_rows():
    rows = [[(0, 0, 0, 0)] * FONT_TEXTURE[0] for _ in range(FONT_TEXTURE[1])]
    per_row = FONT_TEXTURE[0] // FONT_CELL[0]
    for n, c in enumerate(FONT_ORDER):
        blit(rows, glyph_rows(c), (n % per_row) * FONT_CELL[0], (n // per_row) * FONT_CELL[1])
    return rows


def font_description():
    """The number font as the toolkit's bitmap font reads it."""
    per_row = FONT_TEXTURE[0] // FONT_CELL[0]
    glyphs = [{"index": ord(c), "x": (n % per_row) * FONT_CELL[0], "y": (n // per_row) * FONT_CELL[1],
               "width": FONT_CELL[0], "height": FONT_CELL[1], "offsetX": 0, "offsetY": 0, "advance": FONT_CELL[0] - 3,
               "channel": 0, "kerning": []} for n, c in enumerate(FONT_ORDER)]
    return {"size": FONT_CELL[1], "baseOffset": FONT_CELL[1], "textureWidth": FONT_TEXTURE[0], "textureHeight": FONT_TEXTURE[1],
            "spriteName": "", "glyphs": glyphs, "symbols": []}


def number_tag(icon, colour, width, height):
    """The pill behind a rising number: the reward's colour, rimmed, its icon on the left."""
    rows = icons.panel_rows(width, height, height / 2.0, 2.0, tuple(int(c * 0.6) for c in colour), colour)
    side = height - 2
    blit(rows, icons.icon_cell(icon, side), 1, 1)
    return rows


def fitted(key, cell):
    """A town picture fitted into a square cell (scaled by area average to the cell less a
    margin, centred, standing on the cell's bottom)."""
    rows = object_picture(key)[0]
    w, h = len(rows[0]), len(rows)
    inner = cell - 4
    k = min(inner / float(w), inner / float(h))
    tw, th = max(1, int(round(w * k))), max(1, int(round(h * k)))
    out = [[(0, 0, 0, 0)] * cell for _ in range(cell)]
    blit(out, pictures.scale(rows, tw, th), (cell - tw) // 2, cell - 2 - th)
    return out


def area_picture(keys, width, height, sky, ground):
    """An area's card: its ground under a sky, framed, and its buildings (town pictures, each
    fitted into a 64 pixel cell) standing on it."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            t = y / float(height)
            if t < 0.34:
                c = tuple(int(sky[i] * (0.8 + 0.5 * t)) for i in range(3))
            else:
                # The ground's isometric lattice, lit a little differently per cell.
                cu, cv = int((x / 32.0 + y / 16.0)), int((x / 32.0 - y / 16.0) + 100)
                k = 0.92 + 0.08 * ((cu * 7 + cv * 3) % 4) / 3.0 - 0.15 * (1 - t)
                c = tuple(int(ground[i] * k) for i in range(3))
            row.append(c + (255,))
        rows.append(row)
    for n, (key, dx) in enumerate(keys):
        picture = fitted(key, 64)
        blit(rows, picture, width // 2 - 32 + dx, height - 66 + 4 * n)
    border = icons.panel_rows(width, height, 6.0, 2.0)
    for y in range(height):
        for x in range(width):
            inner = 4 <= x < width - 4 and 4 <= y < height - 4
            if not inner:
                rows[y][x] = border[y][x]
            elif x in (4, width - 5) or y in (4, height - 5):
                rows[y][x] = (60, 45, 30, 255)
    return rows
