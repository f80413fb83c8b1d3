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
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.ppm")
        with open(source, "wb") as f:
            f.write(ppm)
        result = subprocess.run([CJPEG, "-quality", "100", "-sample", "1x1,1x1,1x1", source], check=True, capture_output=True)
    return result.stdout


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
    good = image_case(8, 4, 6, rgba_pattern)[0]
    write("truncated.png", good[:len(good) - 30])
    # Headers that claim far more than their few bytes of image data hold.
    write("huge_header.png", png(16384, 16384, 6, None, idat=zlib.compress(b"\x00" * 64)))
    write("big_claim.png", png(4096, 4096, 6, None, idat=zlib.compress(b"\x00" * 64)))

    jpeg = jpeg_image()
    write("quadrants_16x16.jpg", jpeg, {"width": 16, "height": 16, "hasAlpha": False,
                                        "rows": [[jpeg_pixel(x, y) + [255] for x in range(16)] for y in range(16)]})
    write("bad_marker.jpg", bad_marker(jpeg))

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

    write("crate.obj", CRATE_OBJ, {"vertices": 5, "subMeshIndexCounts": [6, 3]})
    write("bad_face.obj", BAD_FACE_OBJ)

    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    generate(parser.parse_args().out)
