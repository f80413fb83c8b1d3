"""Writes the source files the data builder reads for its tests: PNG images (built from the
format's own rules), JPEG images (a PPM made here, compressed by cjpeg), glTF 2.0 models with
their buffers, and Wavefront OBJ models; good ones and ones broken on purpose. The manifest
lists each file and, for the good ones, what a reader must find in it.

Usage: asset_source_gen.py --out DIR
"""
import argparse
import base64
import json
import os
import struct
import subprocess
import tempfile
import zlib

CJPEG = "/usr/bin/cjpeg"


# --- PNG ---

def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, color_type, rows, idat=None):
    """rows: one bytes object per scanline, top row first, 8 bits a sample."""
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    if idat is None:
        idat = zlib.compress(b"".join(b"\x00" + row for row in rows))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat) + chunk(b"IEND", b"")


# Files naming their gamma (gAMA, gamma times 100000): both the builder and the run-time loader
# correct them for a display gamma of 2.0 unless the product is within 0.05 of 1.
SCREEN_GAMMA = 2.0
GAMMA_LEVELS = [0, 1, 17, 64, 100, 128, 160, 200, 230, 254, 255]


def gamma_corrected(value, file_gamma, maximum=255):
    if abs(file_gamma * SCREEN_GAMMA - 1.0) <= 0.05:
        return value
    return int(round(maximum * (value / maximum) ** (1.0 / (file_gamma * SCREEN_GAMMA))))


def gamma_png(color_type, bit_depth, gamma, palette=False):
    """One row of the levels; RGB channels carry the level, its two neighbours (so a swap shows)."""
    levels = GAMMA_LEVELS
    width = len(levels)
    extra = chunk(b"gAMA", struct.pack(">I", int(round(gamma * 100000))))
    expected = []
    for x, v in enumerate(levels):
        r, g, b = v, levels[(x + 1) % width], levels[(x + 2) % width]
        alpha = 255 - x * 20
        expected.append([gamma_corrected(c, gamma) for c in (r, g, b)] +
                        [alpha if color_type in (4, 6) or palette else 255])
    if palette:
        entries = b"".join(bytes([v, levels[(x + 1) % width], levels[(x + 2) % width]]) for x, v in enumerate(levels))
        extra += chunk(b"PLTE", entries) + chunk(b"tRNS", bytes(255 - x * 20 for x in range(width)))
        row = bytes(range(width))
        color_type = 3
    elif color_type in (0, 4):
        # Grey: every channel the level.
        expected = [[gamma_corrected(v, gamma)] * 3 + [255 - x * 20 if color_type == 4 else 255] for x, v in enumerate(levels)]
        row = b"".join(bytes([v] + ([255 - x * 20] if color_type == 4 else [])) for x, v in enumerate(levels))
    else:
        samples = []
        for x, v in enumerate(levels):
            pixel = [v, levels[(x + 1) % width], levels[(x + 2) % width]] + ([255 - x * 20] if color_type == 6 else [])
            samples += pixel
        if bit_depth == 16:
            row = b"".join(struct.pack(">H", c * 257) for c in samples)
        else:
            row = bytes(samples)
    header = struct.pack(">IIBBBBB", width, 1, bit_depth, color_type, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(b"\x00" + row)) + chunk(b"IEND", b"")
    return data, {"width": width, "height": 1, "gamma": gamma, "rows": [expected]}


GAMMA_CASES = {
    "gamma_045455_rgb.png": (2, 8, 0.45455, False),
    "gamma_100000_rgba.png": (6, 8, 1.0, False),
    "gamma_050000_grey.png": (0, 8, 0.5, False),
    "gamma_100000_grey_alpha.png": (4, 8, 1.0, False),
    "gamma_100000_palette.png": (3, 8, 1.0, True),
    "gamma_045455_rgb16.png": (2, 16, 0.45455, False),
}


def rgba_pattern(x, y):
    return [x * 32, y * 64, 255 - x * 16, 255 - y * 40]


def rgb_pattern(x, y):
    return [x * 50, y * 100, 77]


# Four 4 x 4 blocks, each one colour: red, green / blue, half-transparent white (top row first).
BLOCK_COLOURS = [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [255, 255, 255, 128]]


def block_pattern(x, y):
    return BLOCK_COLOURS[(y // 4) * 2 + x // 4]


def image_rows(width, height, pixel):
    return [bytes(sum((pixel(x, y) for x in range(width)), [])) for y in range(height)]


def image_case(width, height, color_type, pixel):
    rows = image_rows(width, height, pixel)
    return png(width, height, color_type, rows), {
        "width": width, "height": height, "hasAlpha": color_type == 6,
        "rows": [[pixel(x, y) for x in range(width)] for y in range(height)]}


# --- JPEG ---

JPEG_QUADRANTS = [[255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 255, 255]]


def jpeg_pixel(x, y):
    return JPEG_QUADRANTS[(y // 8) * 2 + x // 8]


def jpeg_image():
    ppm = b"P6\n16 16\n255\n" + b"".join(bytes(jpeg_pixel(x, y)) for y in range(16) for x in range(16))
    return cjpeg(ppm, "-quality", "100", "-sample", "1x1,1x1,1x1")


def cjpeg(netpbm, *options):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.pnm")
        with open(source, "wb") as f:
            f.write(netpbm)
        result = subprocess.run([CJPEG] + list(options) + [source], check=True, capture_output=True)
    return result.stdout


# A 37 x 23 gradient (odd sides: partial blocks and rows) as the coders and subsamplings that
# decode differently: the builder's rows must match the run-time decoder's.
def gradient_ppm(width=37, height=23):
    return b"P6\n%d %d\n255\n" % (width, height) + b"".join(
        bytes([(x * 7) % 256, (y * 11) % 256, (x * y) % 256]) for y in range(height) for x in range(width))


JPEG_CODINGS = {
    "gradient_baseline.jpg": ("-quality", "90"),
    "gradient_progressive.jpg": ("-quality", "90", "-progressive"),
    "gradient_arithmetic.jpg": ("-quality", "90", "-arithmetic"),
    "gradient_arithmetic_444.jpg": ("-quality", "95", "-arithmetic", "-sample", "1x1,1x1,1x1"),
    "gradient_grey.jpg": ("-quality", "90", "-grayscale"),
}


def bad_marker(jpeg):
    """The first quantisation-table marker (FF DB) becomes FF 4E, a marker no decoder knows."""
    at = jpeg.index(b"\xff\xdb")
    return jpeg[:at] + b"\xff\x4e" + jpeg[at + 2:]


# --- glTF ---

class Buffer:
    def __init__(self):
        self.data = b""
        self.views = []
        self.accessors = []

    def add(self, fmt, values, component_type, kind, count, normalized=False):
        while len(self.data) % 4:
            self.data += b"\x00"
        payload = struct.pack("<" + fmt * len(values), *values)
        self.views.append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(payload)})
        self.data += payload
        accessor = {"bufferView": len(self.views) - 1, "componentType": component_type, "count": count, "type": kind}
        if normalized:
            accessor["normalized"] = True
        self.accessors.append(accessor)
        return len(self.accessors) - 1


FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125


def flat(rows):
    return [v for row in rows for v in row]


# The figure: a quad and a triangle (two sub-meshes), skinned to two joints, with two animations.
FIGURE = {
    "positions": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0, 2, 0], [1, 2, 0], [0, 3, 0]],
    "normals": [[0, 0, 1]] * 7,
    "tangents": [[1, 0, 0, 1]] * 7,
    "colors": [[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 255], [255, 255, 255, 255]],
    "uv0": [[0, 0], [1, 0], [1, 1], [0, 1], [0, 0], [1, 0], [0, 1]],
    "uv1": [[0.5, 0.25]] * 7,
    "joints": [[0, 1, 0, 0]] * 4 + [[1, 0, 0, 0]] * 3,
    "weights": [[1, 0, 0, 0], [1, 0, 0, 0], [0.25, 0.75, 0, 0], [0.25, 0.75, 0, 0], [1, 0, 0, 0], [1, 0, 0, 0], [1, 0, 0, 0]],
    "indices": [[0, 1, 2, 0, 2, 3], [0, 1, 2]],
    # Column-major: the second joint's inverse bind pose moves by (0.5, -1, 0).
    "inverseBindMatrices": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, -1, 0, 1]],
}


def figure_gltf():
    b = Buffer()
    p = FIGURE
    prim0 = {
        "POSITION": b.add("f", flat(p["positions"][:4]), FLOAT, "VEC3", 4),
        "NORMAL": b.add("f", flat(p["normals"][:4]), FLOAT, "VEC3", 4),
        "TANGENT": b.add("f", flat(p["tangents"][:4]), FLOAT, "VEC4", 4),
        "COLOR_0": b.add("B", flat(p["colors"]), UBYTE, "VEC4", 4, normalized=True),
        "TEXCOORD_0": b.add("f", flat(p["uv0"][:4]), FLOAT, "VEC2", 4),
        "TEXCOORD_1": b.add("f", flat(p["uv1"][:4]), FLOAT, "VEC2", 4),
        "JOINTS_0": b.add("B", flat(p["joints"][:4]), UBYTE, "VEC4", 4),
        "WEIGHTS_0": b.add("f", flat(p["weights"][:4]), FLOAT, "VEC4", 4),
    }
    indices0 = b.add("H", p["indices"][0], USHORT, "SCALAR", 6)
    # The triangle has no colours (they default to white), byte indices and short joints.
    prim1 = {
        "POSITION": b.add("f", flat(p["positions"][4:]), FLOAT, "VEC3", 3),
        "NORMAL": b.add("f", flat(p["normals"][4:]), FLOAT, "VEC3", 3),
        "TANGENT": b.add("f", flat(p["tangents"][4:]), FLOAT, "VEC4", 3),
        "TEXCOORD_0": b.add("f", flat(p["uv0"][4:]), FLOAT, "VEC2", 3),
        "TEXCOORD_1": b.add("f", flat(p["uv1"][4:]), FLOAT, "VEC2", 3),
        "JOINTS_0": b.add("H", flat(p["joints"][4:]), USHORT, "VEC4", 3),
        "WEIGHTS_0": b.add("f", flat(p["weights"][4:]), FLOAT, "VEC4", 3),
    }
    indices1 = b.add("B", p["indices"][1], UBYTE, "SCALAR", 3)
    bind = b.add("f", flat(p["inverseBindMatrices"]), FLOAT, "MAT4", 2)

    walk_times = b.add("f", [0, 0.5, 1], FLOAT, "SCALAR", 3)
    walk_move = b.add("f", [0, 1, 0, 0.5, 1, 0, 0, 1, 0], FLOAT, "VEC3", 3)
    turn_times = b.add("f", [0, 1], FLOAT, "SCALAR", 2)
    turn = b.add("f", [0, 0, 0, 1, 0, 0.7071068, 0, 0.7071068], FLOAT, "VEC4", 2)
    grow = b.add("f", [0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0], FLOAT, "VEC3", 6)
    idle_move = b.add("f", [0, 1, 0, 0, 1.5, 0], FLOAT, "VEC3", 2)
    gltf = {
        "asset": {"version": "2.0", "generator": "asset_source_gen.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [
            {"name": "Figure", "children": [1, 3]},
            {"name": "Hips", "children": [2], "translation": [0, 1, 0]},
            {"name": "Spine", "translation": [0, 1, 0]},
            {"name": "Body", "mesh": 0, "skin": 0},
        ],
        "meshes": [
            {"name": "Floor", "primitives": [{"attributes": {"POSITION": prim1["POSITION"]}, "indices": indices1}]},
            {"name": "Body", "primitives": [{"attributes": prim0, "indices": indices0}, {"attributes": prim1, "indices": indices1}]},
        ],
        "skins": [{"name": "Rig", "joints": [1, 2], "inverseBindMatrices": bind, "skeleton": 1}],
        "animations": [
            {"name": "Walk",
             "samplers": [{"input": walk_times, "output": walk_move, "interpolation": "LINEAR"},
                          {"input": turn_times, "output": turn, "interpolation": "STEP"},
                          {"input": turn_times, "output": grow, "interpolation": "CUBICSPLINE"}],
             "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}},
                          {"sampler": 1, "target": {"node": 2, "path": "rotation"}},
                          {"sampler": 2, "target": {"node": 3, "path": "scale"}}]},
            {"name": "Idle",
             "samplers": [{"input": turn_times, "output": idle_move}],
             "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]},
        ],
        "buffers": [{"uri": "figure.bin", "byteLength": len(b.data)}],
        "bufferViews": b.views,
        "accessors": b.accessors,
    }
    # The body is mesh 1; the node shows it.
    gltf["nodes"][3]["mesh"] = 1
    return json.dumps(gltf, indent=1, sort_keys=True).encode(), b.data


# A strip of two quads skinned to a chain of two joints, with nodes left unnamed as exporters
# leave them: a path names an unnamed node "node<index>". Its animation's keys start at 1.25 s.
UNNAMED = {
    # Bottom row on the first joint, the middle and top rows on the second.
    "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0], [0, 2, 0], [1, 2, 0]],
    "joints": [[0, 0, 0, 0]] * 2 + [[1, 0, 0, 0]] * 4,
    "indices": [0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4],
    "times": [1.25, 2.5],
    # The tip turns a quarter about z between the keys; the joint moves up by 1.
    "tipTurn": [[0, 0, 0, 1], [0, 0, 0.7071068, 0.7071068]],
    "jointMove": [[0, 0, 0], [0, 1, 0]],
}


def unnamed_gltf():
    b = Buffer()
    u = UNNAMED
    count = len(u["positions"])
    attributes = {
        "POSITION": b.add("f", flat(u["positions"]), FLOAT, "VEC3", count),
        "JOINTS_0": b.add("B", flat(u["joints"]), UBYTE, "VEC4", count),
        "WEIGHTS_0": b.add("f", [1, 0, 0, 0] * count, FLOAT, "VEC4", count),
    }
    indices = b.add("H", u["indices"], USHORT, "SCALAR", len(u["indices"]))
    times = b.add("f", u["times"], FLOAT, "SCALAR", 2)
    turn = b.add("f", flat(u["tipTurn"]), FLOAT, "VEC4", 2)
    move = b.add("f", flat(u["jointMove"]), FLOAT, "VEC3", 2)
    gltf = {
        "asset": {"version": "2.0", "generator": "asset_source_gen.py"},
        "scenes": [{"nodes": [0]}],
        # 0: the model's root, 1: the first joint, 2: the tip (named), 3: the mesh's node.
        "nodes": [
            {"children": [1, 3]},
            {"children": [2]},
            {"name": "Tip", "translation": [0, 1, 0]},
            {"mesh": 0, "skin": 0},
        ],
        "meshes": [{"primitives": [{"attributes": attributes, "indices": indices}]}],
        "skins": [{"joints": [1, 2]}],
        "animations": [{
            "samplers": [{"input": times, "output": turn}, {"input": times, "output": move, "interpolation": "STEP"}],
            "channels": [{"sampler": 0, "target": {"node": 2, "path": "rotation"}},
                         {"sampler": 1, "target": {"node": 1, "path": "translation"}}]}],
        "buffers": [{"uri": embedded(b.data), "byteLength": len(b.data)}],
        "bufferViews": b.views,
        "accessors": b.accessors,
    }
    return json.dumps(gltf, indent=1, sort_keys=True).encode()


def sparse_accessor(b, count, kind, indices, values, base_view=None):
    """An accessor of `count` elements whose listed indices take the values; zeros elsewhere
    unless it has the base buffer view."""
    while len(b.data) % 4:
        b.data += b"\x00"
    index_bytes = struct.pack("<%dH" % len(indices), *indices)
    b.views.append({"buffer": 0, "byteOffset": len(b.data), "byteLength": len(index_bytes)})
    b.data += index_bytes
    while len(b.data) % 4:
        b.data += b"\x00"
    value_bytes = struct.pack("<%df" % len(values), *values)
    b.views.append({"buffer": 0, "byteOffset": len(b.data), "byteLength": len(value_bytes)})
    b.data += value_bytes
    accessor = {"componentType": FLOAT, "count": count, "type": kind,
                "sparse": {"count": len(indices),
                           "indices": {"bufferView": len(b.views) - 2, "componentType": USHORT},
                           "values": {"bufferView": len(b.views) - 1}}}
    if base_view is not None:
        accessor["bufferView"] = base_view
    b.accessors.append(accessor)
    return len(b.accessors) - 1


# Morph targets: "Face" (one triangle) with two named targets, the first a sparse accessor
# without a buffer view, the second moving normals too; an unnamed mesh whose one target has no
# name, its positions a sparse accessor over a base. "Blink" animates the face's weights.
MORPH = {
    "positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
    # Per target: the moved vertex and its position delta.
    "smile": [2, [0.5, 0, 0]],
    "frown": [1, [0, 0.25, 0]],
    "frownNormal": [0, 0, 1],
    # The second mesh's base positions with vertex 1 replaced by the sparse values.
    "basePositions": [[0, 0, 0], [2, 0, 0], [0, 2, 0]],
    "sparsePosition": [1, [3, 0, 0]],
    "times": [0, 1],
    "weights": [[0, 0], [1, 0.5]],
}


def morph_gltf():
    b = Buffer()
    m = MORPH
    positions = b.add("f", flat(m["positions"]), FLOAT, "VEC3", 3)
    normals = b.add("f", [0, 0, 1] * 3, FLOAT, "VEC3", 3)
    smile = sparse_accessor(b, 3, "VEC3", [m["smile"][0]], m["smile"][1])
    frown_positions = [[0, 0, 0]] * 3
    frown_positions[m["frown"][0]] = m["frown"][1]
    frown = b.add("f", flat(frown_positions), FLOAT, "VEC3", 3)
    frown_normals = [[0, 0, 0]] * 3
    frown_normals[m["frown"][0]] = m["frownNormal"]
    frown_normal = b.add("f", flat(frown_normals), FLOAT, "VEC3", 3)
    base = b.add("f", flat(m["basePositions"]), FLOAT, "VEC3", 3)
    replaced = sparse_accessor(b, 3, "VEC3", [m["sparsePosition"][0]], m["sparsePosition"][1], base_view=b.accessors[base]["bufferView"])
    lift = b.add("f", [0, 0, 1] * 3, FLOAT, "VEC3", 3)
    times = b.add("f", m["times"], FLOAT, "SCALAR", 2)
    weights = b.add("f", flat(m["weights"]), FLOAT, "SCALAR", 4)
    gltf = {
        "asset": {"version": "2.0", "generator": "asset_source_gen.py"},
        "nodes": [{"name": "Face", "mesh": 0}],
        "meshes": [
            {"name": "Face", "extras": {"targetNames": ["Smile", "Frown"]},
             "primitives": [{"attributes": {"POSITION": positions, "NORMAL": normals},
                             "targets": [{"POSITION": smile}, {"POSITION": frown, "NORMAL": frown_normal}]}]},
            {"primitives": [{"attributes": {"POSITION": replaced}, "targets": [{"POSITION": lift}]}]},
        ],
        "animations": [{"name": "Blink", "samplers": [{"input": times, "output": weights}],
                        "channels": [{"sampler": 0, "target": {"node": 0, "path": "weights"}}]}],
        "buffers": [{"uri": embedded(b.data), "byteLength": len(b.data)}],
        "bufferViews": b.views,
        "accessors": b.accessors,
    }
    return json.dumps(gltf, indent=1, sort_keys=True).encode()


def with_changes(text, change):
    gltf = json.loads(text)
    change(gltf)
    return json.dumps(gltf, indent=1, sort_keys=True).encode()


def embedded(data):
    return "data:application/octet-stream;base64," + base64.b64encode(data).decode()


def triangle_gltf(index_values=(0, 1, 2), count=3, uri=None, view_length=None, index_view_offset=36, position_offset=None):
    """One triangle; the arguments break it in one way each."""
    positions = struct.pack("<9f", 0, 0, 0, 1, 0, 0, 0, 1, 0)
    indices = struct.pack("<3H", *index_values) + b"\x00\x00"
    data = positions + indices
    gltf = {
        "asset": {"version": "2.0"},
        "meshes": [{"name": "Triangle", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
        "buffers": [{"uri": uri or embedded(data), "byteLength": len(data)}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": view_length or 36},
                        {"buffer": 0, "byteOffset": index_view_offset, "byteLength": 6}],
        "accessors": [{"bufferView": 0, "componentType": FLOAT, "count": count, "type": "VEC3"},
                      {"bufferView": 1, "componentType": USHORT, "count": 3, "type": "SCALAR"}],
    }
    if position_offset is not None:
        gltf["accessors"][0]["byteOffset"] = position_offset
    return json.dumps(gltf, indent=1, sort_keys=True).encode()


# --- OBJ ---

CRATE_OBJ = b"""# A lid (a quad) and a side (a triangle sharing two of its corners)
o Lid
v 0 0 0
v 1 0 0
v 1 0 1
v 0 0 1
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 1 0
f 1/1/1 2/2/1 3/3/1 4/4/1
o Side
f 1/1/1 2/2/1 5/3/1
"""

BAD_FACE_OBJ = b"""o Broken
v 0 0 0
v 1 0 0
v 0 1 0
f 1 2 9
"""


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    manifest = {}

    def write(name, data, facts=None):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        entry = {"bytes": len(data)}
        if facts is not None:
            entry.update(facts)
        manifest[name] = entry

    for name, (data, facts) in {
        "pattern_rgba_8x4.png": image_case(8, 4, 6, rgba_pattern),
        "pattern_rgb_5x3.png": image_case(5, 3, 2, rgb_pattern),
        "blocks_8x8.png": image_case(8, 8, 6, block_pattern),
    }.items():
        write(name, data, facts)
    for name, (color_type, bit_depth, gamma, palette) in GAMMA_CASES.items():
        data, facts = gamma_png(color_type, bit_depth, gamma, palette)
        write(name, data, facts)
    good = image_case(8, 4, 6, rgba_pattern)[0]
    write("truncated.png", good[:len(good) - 30])
    # Headers that claim far more than their few bytes of image data hold.
    write("huge_header.png", png(16384, 16384, 6, None, idat=zlib.compress(b"\x00" * 64)))
    write("big_claim.png", png(4096, 4096, 6, None, idat=zlib.compress(b"\x00" * 64)))

    jpeg = jpeg_image()
    write("quadrants_16x16.jpg", jpeg, {"width": 16, "height": 16, "hasAlpha": False,
                                        "rows": [[jpeg_pixel(x, y) + [255] for x in range(16)] for y in range(16)]})
    write("bad_marker.jpg", bad_marker(jpeg))
    for name, options in JPEG_CODINGS.items():
        write(name, cjpeg(gradient_ppm(), *options), {"width": 37, "height": 23})

    text, data = figure_gltf()
    # The paths of the joints below the model's root, and their CRC-32s, as meshes store them.
    bone_paths = {path: zlib.crc32(path.encode()) for path in ("Figure/Hips", "Figure/Hips/Spine")}
    write("figure.gltf", text, {"figure": FIGURE, "boneHashes": bone_paths})
    write("figure.bin", data)
    write("bad_index.gltf", triangle_gltf(index_values=(0, 1, 5)))
    write("past_buffer.gltf", triangle_gltf(count=4))
    write("missing_buffer.gltf", triangle_gltf(uri="missing.bin"))
    write("huge_count.gltf", triangle_gltf(count=2 ** 31))
    # Read as 0, the first would take its indices from the positions and build another triangle.
    write("negative_view_offset.gltf", triangle_gltf(index_view_offset=-36))
    write("negative_accessor_offset.gltf", triangle_gltf(position_offset=-12))

    write("unnamed.gltf", unnamed_gltf(), {"unnamed": UNNAMED, "bonePaths": ["node0/node1", "node0/node1/Tip"]})
    write("morph.gltf", morph_gltf(), {"morph": MORPH})

    def require_extension(gltf):
        gltf["extensionsUsed"] = gltf["extensionsRequired"] = ["KHR_draco_mesh_compression"]

    def no_target_node(gltf):
        del gltf["animations"][0]["channels"][1]["target"]["node"]

    def unnamed_mesh(gltf):
        del gltf["meshes"][0]["name"]

    def empty_named_root(gltf):
        gltf["nodes"][0]["name"] = ""

    # A root given the empty name on purpose: it is the object the clip plays on.
    write("empty_named_root.gltf", with_changes(unnamed_gltf(), empty_named_root), {"bonePaths": ["node1", "node1/Tip"]})
    write("required_extension.gltf", with_changes(triangle_gltf(), require_extension))
    write("no_target_node.gltf", with_changes(unnamed_gltf(), no_target_node))
    write("unnamed_bad_index.gltf", with_changes(triangle_gltf(index_values=(0, 1, 5)), unnamed_mesh))

    write("crate.obj", CRATE_OBJ, {"vertices": 5, "subMeshIndexCounts": [6, 3]})
    write("bad_face.obj", BAD_FACE_OBJ)

    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    generate(parser.parse_args().out)
