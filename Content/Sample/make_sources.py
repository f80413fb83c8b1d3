#!/usr/bin/python3
"""Writes the sample's images, models and sound: the pattern, sprite, particle and 2D block textures (PNG),
the house, the walking figure and the tree (glTF 2.0 with binary buffers), a short tone (WAV), the
terrain's heights (text), layer textures, weight image and asset file, and the baked navigation
tiles over the terrain's level front with their asset file. Run it after changing a shape here; the
files it writes are the sources the data builder reads, and they are kept in the repository so
that a person can edit them as they are. Standard library only, the same bytes on every run.

    /usr/bin/python3 Content/Sample/make_sources.py
"""

import json
import math
import os
import struct
import sys
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Tests", "Fixtures"))
import navgen  # noqa: E402  (the tile writer the navigation tests use)


# --- PNG ---------------------------------------------------------------------------------

def write_png(path, width, height, rows, alpha):
    """rows: height lists of width (r, g, b[, a]) tuples, top row first."""
    channels = 4 if alpha else 3
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw.extend(pixel[:channels])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def pattern_pixel(x, y):
    """64 x 64, top row y = 0. A checker of 8-pixel cells, four corner squares of four colours
    and an arrow pointing up: no flip or turn of the image looks like the image itself."""
    corners = {
        (0, 0): (214, 48, 49),     # top left: red
        (1, 0): (46, 160, 67),     # top right: green
        (0, 1): (38, 84, 196),     # bottom left: blue
        (1, 1): (242, 196, 36),    # bottom right: yellow
    }
    if (x < 14 or x >= 50) and (y < 14 or y >= 50):
        return corners[(1 if x >= 50 else 0, 1 if y >= 50 else 0)]
    # The arrow: a head from y 12 to 28 widening downwards, a shaft to y 54.
    ink = (34, 36, 58)
    if 12 <= y < 28 and abs(x - 31.5) <= (y - 12) * 0.75 + 0.5:
        return ink
    if 28 <= y < 54 and 27 <= x < 37:
        return ink
    if ((x // 8) + (y // 8)) % 2 == 0:
        return (238, 228, 204)
    return (198, 186, 160)


def sprite_pixel(x, y):
    """32 x 32 with alpha: a diamond, lighter on its upper left half, on a clear ground."""
    cx, cy = 15.5, 15.5
    d = abs(x - cx) + abs(y - cy)
    if d > 14.5:
        return (0, 0, 0, 0)
    if d > 12.5:
        return (120, 28, 90, 255)
    if (x - cx) + (y - cy) < 0:
        return (248, 120, 200, 255)
    return (206, 60, 150, 255)


def crate_pixel(x, y):
    """12 x 12: an orange tile with a dark rim and a lighter top row, the falling 2D body."""
    if x in (0, 11) or y in (0, 11):
        return (120, 60, 20)
    if y == 1:
        return (255, 190, 110)
    return (232, 128, 40)


def slab_pixel(x, y):
    """32 x 8: a grey stone slab with a lighter top edge and joints every 8 pixels, the 2D ground."""
    if y == 0:
        return (200, 200, 196)
    if y == 7 or x % 8 == 7:
        return (90, 90, 96)
    return (150, 150, 154)


# --- Stage 9's terrain ---------------------------------------------------------------------

TERRAIN_SIDE = 129
TERRAIN_SIZE = (16.0, 4.0, 16.0)
WEIGHTS_SIDE = 64
# Where the three trees stand, as fractions of the terrain's width (x) and length (z).
TREE_SPOTS = [(0.22, 0.62), (0.7, 0.55), (0.48, 0.82)]


def smoothstep(low, high, t):
    t = min(1.0, max(0.0, (t - low) / (high - low)))
    return t * t * (3 - 2 * t)


def terrain_height(u, v):
    """The ground's height over the terrain's size.y at (u, v), both 0 to 1: level at 0.1 on
    the near part (v below 0.35), rising into two rounded hills towards the back."""
    hills = 0.6 + 0.4 * math.sin(2 * math.pi * (2 * u - 0.25))
    return round(0.1 + 0.35 * smoothstep(0.35, 1.0, v) * hills, 4)


def rock_weight(u, v):
    """The second layer's share: the steep back and a worn strip across the level part."""
    strip = 1.0 - smoothstep(0.0, 0.04, abs(v - 0.16))
    return max(smoothstep(0.5, 0.85, v), 0.8 * strip)


def grass_pixel(x, y):
    """16 x 16: green with darker blades in a fixed pattern."""
    return (70, 140, 60) if (x * 7 + y * 3) % 11 < 3 else (96, 170, 76)


def rock_pixel(x, y):
    """16 x 16: grey-brown stones with dark joints every 8 pixels, offset every other row."""
    if y % 8 == 7 or (x + (4 if (y // 8) % 2 else 0)) % 8 == 7:
        return (92, 80, 70)
    return (150, 136, 118)


def write_terrain():
    """The heights (a text grid, one line a row from the near edge back), the two layer
    textures, the weight image (red the grass, green the rock) and the tree."""
    n = TERRAIN_SIDE - 1
    with open(os.path.join(HERE, "Terrain", "Heights.txt"), "w") as out:
        out.write("\n".join(" ".join("%.4f" % terrain_height(i / n, j / n) for i in range(TERRAIN_SIDE)) for j in range(TERRAIN_SIDE)) + "\n")
    write_png(os.path.join(HERE, "Textures", "Grass.png"), 16, 16, [[grass_pixel(x, y) for x in range(16)] for y in range(16)], alpha=False)
    write_png(os.path.join(HERE, "Textures", "Rock.png"), 16, 16, [[rock_pixel(x, y) for x in range(16)] for y in range(16)], alpha=False)
    w = WEIGHTS_SIDE - 1
    rows = []
    # PNG rows run top down; the weight image's bottom row is the terrain's near edge.
    for y in range(WEIGHTS_SIDE):
        row = []
        for x in range(WEIGHTS_SIDE):
            rock = int(round(255 * rock_weight(x / w, (w - y) / w)))
            row.append((255 - rock, rock, 0, 0))
        rows.append(row)
    write_png(os.path.join(HERE, "Terrain", "Weights.png"), WEIGHTS_SIDE, WEIGHTS_SIDE, rows, alpha=False)
    writer = GltfWriter("Tree")
    tree = new_mesh()
    add_box(tree, (-0.08, 0.0, -0.08), (0.08, 0.5, 0.08), (1, 1, 1, 1))
    add_box(tree, (-0.35, 0.5, -0.35), (0.35, 1.1, 0.35), (1, 1, 1, 1))
    add_box(tree, (-0.22, 1.1, -0.22), (0.22, 1.5, 0.22), (1, 1, 1, 1))
    writer.write({"scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Tree", "mesh": 0}],
                  "meshes": [{"name": "Tree", "primitives": [primitive(writer, tree)]}]})
    # The asset: the trees stand on the ground the formula gives under them.
    white = {"rgba": 0xFFFFFFFF}
    trees = [{"position": {"x": u, "y": terrain_height(u, v), "z": v}, "widthScale": 1, "heightScale": 1, "color": white,
              "lightmapColor": white, "index": 0} for u, v in TREE_SPOTS]
    asset = {"objects": [
        {"class": "Texture2D", "name": "Grass", "file": "../Textures/Grass.png", "m_TextureSettings": {"m_FilterMode": "Bilinear", "m_WrapMode": "Repeat"}},
        {"class": "Texture2D", "name": "Rock", "file": "../Textures/Rock.png", "m_TextureSettings": {"m_FilterMode": "Bilinear", "m_WrapMode": "Repeat"}},
        {"class": "TerrainData", "name": "Hills", "heights": "../Terrain/Heights.txt", "weights": "../Terrain/Weights.png",
         "size": dict(zip("xyz", TERRAIN_SIZE)),
         "m_SplatDatabase": {"m_Splats": [{"texture": "Grass", "tileSize": {"x": 2, "y": 2}}, {"texture": "Rock", "tileSize": {"x": 3, "y": 3}}]},
         "m_DetailDatabase": {"m_TreePrototypes": [{"prefab": "Trees#Tree"}], "m_TreeInstances": trees}}]}
    with open(os.path.join(HERE, "Assets", "Terrain.json"), "w") as out:
        json.dump(asset, out, indent=1, sort_keys=True)
        out.write("\n")


# --- Stage 10's walkable ground -------------------------------------------------------------

# The terrain's transform in the scene (stage 9's "Hills").
TERRAIN_ORIGIN = (-8.0, -5.2, 3.0)
# Half-unit quads over the terrain's left front, x -8 to -3 and z 3 to 11, level with the
# terrain's level part (its heights come from the terrain itself).
WALK_QUAD = 0.5
WALK_COLUMNS, WALK_ROWS = 10, 16
# The wall's gap: row 8 (z 7 to 7.5) from column 5 (x -5.5) to the tile's right rim, closed off by
# walls all round, so that the way from the front to the back goes round the wall's left end.
WALL_ROW, WALL_FIRST_COLUMN = 8, 5


def walk_tiles():
    """The tile set's bytes: one tile without detail triangles (so the terrain gives the heights)."""
    level = TERRAIN_ORIGIN[1] + TERRAIN_SIZE[1] * terrain_height(0.0, 0.0)
    walls = []
    for c in range(WALL_FIRST_COLUMN, WALK_COLUMNS):
        below, gap, above = (WALL_ROW - 1) * WALK_COLUMNS + c, WALL_ROW * WALK_COLUMNS + c, (WALL_ROW + 1) * WALK_COLUMNS + c
        walls += [(below, 1), (gap, 3), (gap, 1), (above, 3)]
    left = WALL_ROW * WALK_COLUMNS + WALL_FIRST_COLUMN
    walls += [(left, 0), (left - 1, 2)]
    tile = navgen.Tile(columns=WALK_COLUMNS, rows=WALK_ROWS, size=WALK_QUAD, origin=(TERRAIN_ORIGIN[0], TERRAIN_ORIGIN[2]),
                       plane=(level, 0.0, 0.0), open_sides=(), walls=walls, detail=False, bounds_tree=True)
    return navgen.tile_set([tile.build()], (TERRAIN_ORIGIN[0], level, TERRAIN_ORIGIN[2], 8.0, 8.0, 4, 256))


def write_navigation():
    with open(os.path.join(HERE, "Navigation", "Walk.bytes"), "wb") as out:
        out.write(walk_tiles())
    asset = {"objects": [
        {"class": "NavMesh", "name": "Walk", "file": "../Navigation/Walk.bytes",
         "m_Heightmaps": [{"position": dict(zip("xyz", TERRAIN_ORIGIN)), "terrainData": "Terrain#Hills"}]}]}
    with open(os.path.join(HERE, "Assets", "Navigation.json"), "w") as out:
        json.dump(asset, out, indent=1, sort_keys=True)
        out.write("\n")


# --- glTF --------------------------------------------------------------------------------

class GltfWriter:
    """One buffer file, its views and accessors; everything little-endian and 4-byte aligned."""

    FLOAT, UBYTE, USHORT = 5126, 5121, 5123

    def __init__(self, name):
        self.name = name
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def _view(self, blob):
        while len(self.data) % 4:
            self.data.append(0)
        self.views.append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(blob)})
        self.data.extend(blob)
        return len(self.views) - 1

    def floats(self, values, kind, with_bounds=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = [float(v) for value in values for v in (value if isinstance(value, (list, tuple)) else [value])]
        accessor = {"bufferView": self._view(struct.pack("<%df" % len(flat), *flat)), "componentType": self.FLOAT,
                    "count": len(flat) // width, "type": kind}
        if with_bounds:
            columns = [flat[i::width] for i in range(width)]
            accessor["min"] = [min(c) for c in columns]
            accessor["max"] = [max(c) for c in columns]
        self.accessors.append(accessor)
        return len(self.accessors) - 1

    def integers(self, values, kind, component):
        width = {"SCALAR": 1, "VEC4": 4}[kind]
        flat = [v for value in values for v in (value if isinstance(value, (list, tuple)) else [value])]
        code = "B" if component == self.UBYTE else "H"
        self.accessors.append({"bufferView": self._view(struct.pack("<%d%s" % (len(flat), code), *flat)),
                               "componentType": component, "count": len(flat) // width, "type": kind})
        return len(self.accessors) - 1

    def write(self, document):
        document["asset"] = {"version": "2.0", "generator": "Content/Sample/make_sources.py"}
        document["buffers"] = [{"uri": self.name + ".bin", "byteLength": len(self.data)}]
        document["bufferViews"] = self.views
        document["accessors"] = self.accessors
        with open(os.path.join(HERE, "Models", self.name + ".bin"), "wb") as out:
            out.write(bytes(self.data))
        with open(os.path.join(HERE, "Models", self.name + ".gltf"), "w") as out:
            json.dump(document, out, indent=1, sort_keys=True)
            out.write("\n")


def add_box(mesh, low, high, color, joint=None):
    """Six faces with their own normals, counter-clockwise seen from outside (glTF's front)."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    faces = [
        ((1, 0, 0), [(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)]),
        ((-1, 0, 0), [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)]),
        ((0, 1, 0), [(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)]),
        ((0, -1, 0), [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]),
        ((0, 0, 1), [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]),
        ((0, 0, -1), [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)]),
    ]
    for normal, corners in faces:
        add_quad(mesh, corners, normal, color, joint)


def add_quad(mesh, corners, normal, color, joint=None):
    base = len(mesh["positions"])
    for corner, uv in zip(corners, [(0, 1), (1, 1), (1, 0), (0, 0)]):
        mesh["positions"].append(corner)
        mesh["normals"].append(normal)
        mesh["uvs"].append(uv)
        mesh["colors"].append(color)
        if joint is not None:
            mesh["joints"].append((joint, 0, 0, 0))
            mesh["weights"].append((1.0, 0.0, 0.0, 0.0))
    mesh["indices"].extend([base, base + 1, base + 2, base, base + 2, base + 3])


def new_mesh():
    return {"positions": [], "normals": [], "uvs": [], "colors": [], "joints": [], "weights": [], "indices": []}


def normalize(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


def primitive(writer, mesh):
    attributes = {
        "POSITION": writer.floats(mesh["positions"], "VEC3", with_bounds=True),
        "NORMAL": writer.floats(mesh["normals"], "VEC3"),
        "TEXCOORD_0": writer.floats(mesh["uvs"], "VEC2"),
        "COLOR_0": writer.floats(mesh["colors"], "VEC4"),
    }
    if mesh["joints"]:
        attributes["JOINTS_0"] = writer.integers(mesh["joints"], "VEC4", GltfWriter.UBYTE)
        attributes["WEIGHTS_0"] = writer.floats(mesh["weights"], "VEC4")
    return {"attributes": attributes, "indices": writer.integers(mesh["indices"], "SCALAR", GltfWriter.USHORT), "mode": 4}


def write_house():
    """A small house, 2 wide, 1.6 deep, front towards -z: walls with a door, and a roof. Two
    primitives, so two sub-meshes for two materials."""
    writer = GltfWriter("House")
    walls = new_mesh()
    add_box(walls, (-1.0, 0.0, -0.8), (1.0, 1.2, 0.8), (0.93, 0.87, 0.74, 1.0))
    # The door, just in front of the front wall.
    add_quad(walls, [(-0.2, 0.0, -0.81), (-0.55, 0.0, -0.81), (-0.55, 0.75, -0.81), (-0.2, 0.75, -0.81)], (0, 0, -1), (0.42, 0.27, 0.16, 1.0))
    # A window beside it.
    add_quad(walls, [(0.7, 0.45, -0.81), (0.2, 0.45, -0.81), (0.2, 0.9, -0.81), (0.7, 0.9, -0.81)], (0, 0, -1), (0.55, 0.75, 0.9, 1.0))
    roof = new_mesh()
    red = (0.72, 0.22, 0.18, 1.0)
    # Two slopes over the ridge at y 2 along z, and the two gables.
    left = normalize((-0.8, 1.1, 0.0))
    right = normalize((0.8, 1.1, 0.0))
    add_quad(roof, [(-1.15, 1.2, -0.9), (-1.15, 1.2, 0.9), (0.0, 2.0, 0.9), (0.0, 2.0, -0.9)], left, red)
    add_quad(roof, [(1.15, 1.2, 0.9), (1.15, 1.2, -0.9), (0.0, 2.0, -0.9), (0.0, 2.0, 0.9)], right, red)
    for z, normal in ((-0.8, (0, 0, -1)), (0.8, (0, 0, 1))):
        base = len(roof["positions"])
        corners = [(1.0, 1.2, z), (-1.0, 1.2, z), (0.0, 2.0, z)] if z < 0 else [(-1.0, 1.2, z), (1.0, 1.2, z), (0.0, 2.0, z)]
        for corner, uv in zip(corners, [(0, 1), (1, 1), (0.5, 0)]):
            roof["positions"].append(corner)
            roof["normals"].append(normal)
            roof["uvs"].append(uv)
            roof["colors"].append((0.93, 0.87, 0.74, 1.0))
        roof["indices"].extend([base, base + 1, base + 2])
    writer.write({
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "House", "mesh": 0}],
        "meshes": [{"name": "House", "primitives": [primitive(writer, walls), primitive(writer, roof)]}],
    })


# The figure's joints: name, parent, position in the model (bind pose, no rotation).
JOINTS = [
    ("Hips", None, (0.0, 1.0, 0.0)),
    ("Spine", "Hips", (0.0, 1.2, 0.0)),
    ("Head", "Spine", (0.0, 1.75, 0.0)),
    ("LeftLeg", "Hips", (0.14, 0.95, 0.0)),
    ("RightLeg", "Hips", (-0.14, 0.95, 0.0)),
    ("LeftArm", "Spine", (0.34, 1.65, 0.0)),
    ("RightArm", "Spine", (-0.34, 1.65, 0.0)),
]


def axis_angle_x(degrees):
    half = math.radians(degrees) / 2.0
    return (math.sin(half), 0.0, 0.0, math.cos(half))


def write_figure():
    """A figure of boxes, 2.1 tall, each box bound to one joint, "Walk": one second of walking
    in place (legs and arms swing about x, the hips sink and rise), and "Idle": one second of
    standing (the arms sway a little, the hips rise and fall)."""
    writer = GltfWriter("Figure")
    index = {name: i for i, (name, _, _) in enumerate(JOINTS)}
    body = new_mesh()
    shirt, skin, trousers = (0.98, 0.72, 0.26, 1.0), (1.0, 0.86, 0.72, 1.0), (0.36, 0.42, 0.72, 1.0)
    add_box(body, (-0.26, 0.95, -0.13), (0.26, 1.7, 0.13), shirt, index["Spine"])
    add_box(body, (-0.16, 1.74, -0.15), (0.16, 2.1, 0.15), skin, index["Head"])
    add_box(body, (0.05, 0.0, -0.08), (0.23, 0.95, 0.08), trousers, index["LeftLeg"])
    add_box(body, (-0.23, 0.0, -0.08), (-0.05, 0.95, 0.08), trousers, index["RightLeg"])
    add_box(body, (0.27, 1.05, -0.06), (0.41, 1.7, 0.06), shirt, index["LeftArm"])
    add_box(body, (-0.41, 1.05, -0.06), (-0.27, 1.7, 0.06), shirt, index["RightArm"])

    nodes = [{"name": "Body", "mesh": 0, "skin": 0}]
    for name, parent, position in JOINTS:
        origin = (0.0, 0.0, 0.0) if parent is None else dict((n, p) for n, _, p in JOINTS)[parent]
        node = {"name": name, "translation": [position[i] - origin[i] for i in range(3)]}
        children = [1 + index[child] for child, p, _ in JOINTS if p == name]
        if children:
            node["children"] = children
        nodes.append(node)
    inverse_binds = []
    for _, _, (x, y, z) in JOINTS:
        # Column-major: the translation is the last column.
        inverse_binds.append([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1])

    # The cycle starts at a stride, legs and arms furthest apart, and passes them at a quarter
    # and three quarters; the hips sink as the legs spread, so the feet stay on the ground.
    times = [i / 8.0 for i in range(9)]
    swing = [28.0 * math.cos(math.pi * 2 * t) for t in times]
    time_accessor = writer.floats(times, "SCALAR", with_bounds=True)
    samplers, channels = [], []

    def animate(joint, path, values):
        samplers.append({"input": time_accessor, "output": writer.floats(values, "VEC4" if path == "rotation" else "VEC3"),
                         "interpolation": "LINEAR"})
        channels.append({"sampler": len(samplers) - 1, "target": {"node": 1 + index[joint], "path": path}})

    leg = 0.95
    animate("LeftLeg", "rotation", [axis_angle_x(a) for a in swing])
    animate("RightLeg", "rotation", [axis_angle_x(-a) for a in swing])
    animate("LeftArm", "rotation", [axis_angle_x(-a * 0.8) for a in swing])
    animate("RightArm", "rotation", [axis_angle_x(a * 0.8) for a in swing])
    animate("Hips", "translation", [(0.0, 1.0 - leg * (1.0 - math.cos(math.radians(a))), 0.0) for a in swing])

    # "Idle": one second of standing; the arms sway a little, the hips rise and fall.
    idle_samplers, idle_channels = [], []

    def idle(joint, path, values):
        idle_samplers.append({"input": time_accessor, "output": writer.floats(values, "VEC4" if path == "rotation" else "VEC3"),
                              "interpolation": "LINEAR"})
        idle_channels.append({"sampler": len(idle_samplers) - 1, "target": {"node": 1 + index[joint], "path": path}})

    sway = [6.0 * math.sin(math.pi * 2 * t) for t in times]
    idle("LeftArm", "rotation", [axis_angle_x(a) for a in sway])
    idle("RightArm", "rotation", [axis_angle_x(-a) for a in sway])
    idle("Hips", "translation", [(0.0, 1.0 + 0.03 * math.cos(math.pi * 2 * t), 0.0) for t in times])

    writer.write({
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "nodes": nodes,
        "meshes": [{"name": "Figure", "primitives": [primitive(writer, body)]}],
        "skins": [{"name": "Figure", "joints": [1 + i for i in range(len(JOINTS))], "skeleton": 1,
                   "inverseBindMatrices": writer.floats(inverse_binds, "MAT4")}],
        "animations": [{"name": "Walk", "samplers": samplers, "channels": channels},
                       {"name": "Idle", "samplers": idle_samplers, "channels": idle_channels}],
    })


def particle_pixel(x, y):
    """A soft white dot on a 16 x 16 tile in four coloured quarters, so that which part of the
    texture a particle shows can be told; alpha is the dot."""
    d = math.hypot(x - 7.5, y - 7.5) / 8.0
    a = max(0.0, 1.0 - d * d)
    quarter = (y >= 8) * 2 + (x >= 8)
    tint = ((255, 230, 120), (255, 150, 90), (140, 220, 255), (200, 255, 150))[quarter]
    return tuple(int(round(c * a)) for c in tint) + (int(round(255 * a)),)


# --- WAV ---------------------------------------------------------------------------------

TONE_RATE = 44100


def write_tone(path):
    """Half a second of a 440 Hz tone, 16-bit mono at the output rate, fading in and out over
    10 ms so that it starts and ends without a click."""
    frames = TONE_RATE // 2
    fade = TONE_RATE // 100
    samples = bytearray()
    for i in range(frames):
        envelope = min(1.0, i / fade, (frames - 1 - i) / fade)
        samples.extend(struct.pack("<h", int(round(12000 * envelope * math.sin(2 * math.pi * 440 * i / TONE_RATE)))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(TONE_RATE)
        out.writeframes(bytes(samples))


def main():
    write_png(os.path.join(HERE, "Textures", "Pattern.png"), 64, 64,
              [[pattern_pixel(x, y) for x in range(64)] for y in range(64)], alpha=False)
    write_png(os.path.join(HERE, "Textures", "Gem.png"), 32, 32,
              [[sprite_pixel(x, y) for x in range(32)] for y in range(32)], alpha=True)
    write_png(os.path.join(HERE, "Textures", "Particle.png"), 16, 16,
              [[particle_pixel(x, y) for x in range(16)] for y in range(16)], True)
    write_png(os.path.join(HERE, "Textures", "Crate2D.png"), 12, 12,
              [[crate_pixel(x, y) for x in range(12)] for y in range(12)], alpha=False)
    write_png(os.path.join(HERE, "Textures", "Slab.png"), 32, 8,
              [[slab_pixel(x, y) for x in range(32)] for y in range(8)], alpha=False)
    os.makedirs(os.path.join(HERE, "Sounds"), exist_ok=True)
    write_tone(os.path.join(HERE, "Sounds", "Tone.wav"))
    write_house()
    os.makedirs(os.path.join(HERE, "Terrain"), exist_ok=True)
    write_terrain()
    os.makedirs(os.path.join(HERE, "Navigation"), exist_ok=True)
    write_navigation()
    write_figure()


if __name__ == "__main__":
    main()
