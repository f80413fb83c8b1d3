"""The town's art: the isometric ground under the map and the pictures of the town objects, taken
from the isometric tiles of lincity-ng-data (one tile is 128 pixels a cell on a 2:1 grid; the
town's cell is 64 by 40 units, so the pictures are scaled to half their width and to the cell's
height)."""

import os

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
    """The size and centre of a picture on the map (read once)."""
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
