"""Writes stored avatar constants and name tables, byte by byte with struct and zlib, apart from
the engine's writer: the file form of an avatar constant (records inline, "vector" and
"staticvector" fields as a count and their elements, alignment to 4 after the bools and after
the whole constant) and the "m_TOS" table. Each case goes to <out>/<name>.bytes; manifest.json
lists what a reader must find in it. Avatar objects ("assets": the name, "m_AvatarSize", the
constant, "m_TOS") go to <out>/asset_<name>.bytes, with corrupt variants.
"""

import argparse
import json
import os
import struct
import zlib

IDENTITY = ((0.0, 0.0, 0.0, 0.0), (0.0, 0.0, 0.0, 1.0), (1.0, 1.0, 1.0, 1.0))
BONE_MASS = [12, 10, 10, 4, 4, 0.8, 0.8, 2.5, 24, 1, 4, 0.5, 0.5, 2, 2, 1.5, 1.5, 0.5, 0.5, 0.2, 0.2, 0, 0, 0]


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def default_masses():
    """Each default mass over their sum, the sum accumulated in single precision in bone order."""
    total = 0.0
    for mass in BONE_MASS:
        total = f32(total + f32(mass))
    return [f32(f32(mass) / total) for mass in BONE_MASS]


class Out:
    def __init__(self):
        self.data = bytearray()

    def u32(self, value):
        self.data += struct.pack("<I", value & 0xFFFFFFFF)

    def i32(self, value):
        self.data += struct.pack("<i", value)

    def f(self, value):
        self.data += struct.pack("<f", value)

    def b(self, value):
        self.data += struct.pack("<B", 1 if value else 0)

    def align(self):
        while len(self.data) % 4:
            self.data += b"\0"

    def float4(self, v):
        for lane in v:
            self.f(lane)

    def xform(self, x):
        for part in x:
            self.float4(part)

    def text(self, s):
        raw = s.encode("utf-8")
        self.u32(len(raw))
        self.data += raw
        self.align()


def skeleton(out, parents, ids, axes=()):
    out.u32(len(parents))
    for parent, axes_id in parents:
        out.i32(parent)
        out.i32(axes_id)
    out.u32(len(ids))
    for node_id in ids:
        out.u32(node_id)
    out.u32(len(axes))
    for a in axes:
        for v in (a["pre"], a["post"], a["sgn"], a["min"], a["max"]):
            out.float4(v)
        out.f(a["length"])
        out.u32(a["type"])


def pose(out, xforms):
    out.u32(len(xforms))
    for x in xforms:
        out.xform(x)


def static_ints(out, values):
    out.u32(len(values))
    for v in values:
        out.i32(v)


def hand(out, indices):
    static_ints(out, indices)


def human(out, h):
    out.xform(h.get("root", IDENTITY))
    skeleton(out, h.get("parents", []), h.get("ids", []), h.get("axes", []))
    pose(out, h.get("pose", []))
    hand(out, h.get("left", [-1] * 15))
    hand(out, h.get("right", [-1] * 15))
    out.u32(0)  # handles
    colliders = h.get("colliders", 0)
    out.u32(colliders)
    for _ in range(colliders):
        out.xform(IDENTITY)
        out.u32(1)
        for _ in range(3):
            out.u32(0)
        for _ in range(4):
            out.f(0.0)
    static_ints(out, h.get("bones", [-1] * 24))
    masses = h.get("masses", default_masses())
    out.u32(len(masses))
    for m in masses:
        out.f(m)
    static_ints(out, h.get("collider_index", [-1] * 24))
    for v in (h.get("scale", 1.0), 0.5, 0.5, 0.5, 0.5, 0.05, 0.05, 0.0):
        out.f(v)
    out.b(h.get("has_left", False))
    out.b(h.get("has_right", False))
    out.align()


def avatar(c):
    out = Out()
    skeleton(out, c["parents"], c["ids"])
    pose(out, c["pose"])
    pose(out, c.get("default_pose", c["pose"]))
    out.u32(len(c["name_ids"]))
    for v in c["name_ids"]:
        out.u32(v)
    human(out, c.get("human", {}))
    for key in ("human_index", "human_reverse"):
        values = c.get(key, [])
        out.u32(len(values))
        for v in values:
            out.i32(v)
    out.i32(c.get("root_motion_bone", -1))
    out.xform(c.get("root_motion_x", IDENTITY))
    chain = c.get("chain", [])
    skeleton(out, [(i - 1, -1) for i in range(len(chain))], [c["ids"][k] for k in chain])
    pose(out, [])
    out.u32(len(chain))
    for k in chain:
        out.i32(k)
    out.align()
    return bytes(out.data)


def crc(text):
    return zlib.crc32(text.encode("utf-8"))


def moved(x, y, z):
    return ((x, y, z, 0.0), (0.0, 0.0, 0.0, 1.0), (1.0, 1.0, 1.0, 1.0))


PATHS = ["", "Hips", "Hips/Spine", "Hips/Spine/Head"]
IDS = [crc(p) for p in PATHS]
NAME_IDS = [crc(p.split("/")[-1]) for p in PATHS]
POSE = [moved(0, 0, 0), moved(0, 1, 0), moved(0, 0.5, 0.25), moved(0.5, 0.25, 0)]

GENERIC = {
    "parents": [(-1, -1), (0, -1), (1, -1), (2, -1)],
    "ids": IDS,
    "pose": POSE,
    "name_ids": NAME_IDS,
    "root_motion_bone": 2,
    "root_motion_x": moved(0, 1.5, 0.25),
    "chain": [0, 1, 2],
}

AXES = {"pre": (0.0, 0.0, 0.0, 1.0), "post": (0.0, 0.70710677, 0.0, 0.70710677), "sgn": (1.0, -1.0, 1.0, 1.0),
        "min": (-0.5, -0.25, -1.0, 0.0), "max": (0.5, 0.25, 1.0, 0.0), "length": 0.5, "type": 1}

# Every bone a human rig must have, one node each under a root above the hips: hips, legs and
# feet, spine, head, arms and hands (bone, parent bone).
HUMAN_BONES = [(0, -1), (1, 0), (2, 0), (3, 1), (4, 2), (5, 3), (6, 4), (7, 0), (10, 7),
               (13, 7), (14, 7), (15, 13), (16, 14), (17, 15), (18, 16)]


def human_skeleton():
    node_of = {}
    parents = [(-1, -1)]
    for axes_id, (bone, parent) in enumerate(HUMAN_BONES):
        node_of[bone] = len(parents)
        parents.append((node_of[parent] if parent >= 0 else 0, axes_id))
    bones = [node_of.get(b, -1) for b in range(24)]
    return parents, bones, node_of


HUMAN_PARENTS, HUMAN_BONE_NODES, HUMAN_NODE_OF = human_skeleton()
HUMAN_NODE_COUNT = len(HUMAN_PARENTS)

HUMAN = dict(GENERIC)
HUMAN.update({
    "root_motion_bone": -1,
    "root_motion_x": IDENTITY,
    "chain": [],
    "human": {
        "parents": HUMAN_PARENTS,
        "ids": [crc("human/%d" % i) for i in range(HUMAN_NODE_COUNT)],
        "axes": [AXES] * len(HUMAN_BONES),
        "pose": [moved(0, 0.1 * i, 0) for i in range(HUMAN_NODE_COUNT)],
        # A short left hand keeps its new values past the stored ones; a long right hand's
        # surplus is read and dropped.
        "left": [2, 2, 1],
        "right": [1] * 15 + [7, 7],
        "colliders": 2,
        "bones": HUMAN_BONE_NODES,
        "collider_index": [0, 1] + [-1] * 22,
        "scale": 1.25,
        "has_left": True,
    },
    "human_index": [0, 1, 2, 3] + [-1] * (HUMAN_NODE_COUNT - 4),
    "human_reverse": [0, 1, 2, -1],
})


def human_variant(change):
    c = json.loads(json.dumps(HUMAN))
    change(c["human"])
    return c


def set_bone(bone, node):
    def change(h):
        h["bones"][bone] = node
    return change


def set_node(bone, parent=None, axes=None):
    def change(h):
        node = h["parents"][HUMAN_NODE_OF[bone]]
        h["parents"][HUMAN_NODE_OF[bone]] = [node[0] if parent is None else parent, node[1] if axes is None else axes]
    return change


def variant(base, **changes):
    c = json.loads(json.dumps(base))
    c.update(changes)
    return c


def cases():
    yield "generic", GENERIC, {"valid": True, "round_trip": True, "human": False, "nodes": 4,
                               "parents": [-1, 0, 1, 2], "ids": IDS, "name_ids": NAME_IDS,
                               "root_motion_bone": 2, "root_motion_y": 1.5, "chain": [0, 1, 2],
                               "masses": default_masses()}
    yield "human", HUMAN, {"valid": True, "round_trip": False, "human": True, "nodes": 4,
                           "human_nodes": HUMAN_NODE_COUNT, "axes_count": len(HUMAN_BONES),
                           "left": [2, 2, 1] + [-1] * 12, "right": [1] * 15, "bones": HUMAN_BONE_NODES,
                           "axes_post_y": 0.70710677, "axes_type": 1, "scale": 1.25}
    # Parent at or after its own node: a loop for every chain walk.
    yield "parent_cycle", variant(GENERIC, parents=[(-1, -1), (2, -1), (1, -1), (2, -1)]), {"valid": False}
    yield "axes_out_of_range", variant(GENERIC, parents=[(-1, -1), (0, 0), (1, -1), (2, -1)]), {"valid": False}
    yield "root_motion_bone_out_of_range", variant(GENERIC, root_motion_bone=4), {"valid": False}
    yield "human_bone_out_of_range", human_variant(set_bone(1, HUMAN_NODE_COUNT)), {"valid": False}
    # The head is required; the limb code reads limb nodes' axes and their parents' rotations.
    yield "required_bone_missing", human_variant(set_bone(10, -1)), {"valid": False}
    yield "limb_without_axes", human_variant(set_node(3, axes=-1)), {"valid": False}
    yield "limb_end_without_parent", human_variant(set_node(17, parent=-1)), {"valid": False}
    bad_finger = json.loads(json.dumps(HUMAN))
    bad_finger["human"]["left"] = [HUMAN_NODE_COUNT]
    yield "finger_out_of_range", bad_finger, {"valid": False}
    yield "index_out_of_range", variant(HUMAN, human_index=[0, 1, 9]), {"valid": False}
    yield "short_pose", variant(GENERIC, pose=POSE[0:3]), {"valid": False}
    # Empty poses of a skeleton with nodes: the pose steps and the eyes' look-at read them node by node.
    yield "empty_default_pose", variant(GENERIC, default_pose=[]), {"valid": False}
    yield "empty_reference_pose", variant(GENERIC, pose=[], default_pose=POSE), {"valid": False}
    yield "empty_human_pose", human_variant(lambda h: h.update(pose=[])), {"valid": False}
    # A human without the map from its skeleton into the avatar's: the pose cannot reach the rig.
    yield "human_without_index", variant(HUMAN, human_index=[], human_reverse=[]), {"valid": False}


def huge_count():
    out = Out()
    out.u32(0x7FFFFFFF)
    out.i32(-1)
    out.i32(-1)
    return bytes(out.data)


def tos(names):
    out = Out()
    entries = sorted((crc(n), n) for n in names)
    out.u32(len(entries))
    for h, n in entries:
        out.u32(h)
        out.text(n)
    return bytes(out.data), entries


def asset(name, constant, size=None, names=("Hips", "Hips/Spine")):
    out = Out()
    out.text(name)
    out.u32(len(constant) if size is None else size)
    data = bytes(out.data) + constant
    return data + tos(names)[0]


def asset_cases():
    generic = avatar(GENERIC)
    whole = asset("Rig", generic)
    yield "generic", whole, {"valid": True, "human": False, "round_trip": True}
    yield "human", asset("Rig", avatar(HUMAN)), {"valid": True, "human": True, "round_trip": False}
    yield "huge_size", asset("Rig", generic, size=0x7FFFFFFF), {"valid": True, "human": False, "round_trip": True}
    yield "truncated_tos", whole[:-6], {"valid": False, "corrupt": True}
    yield "count_past_end", asset("Rig", huge_count()), {"valid": False, "corrupt": True}
    yield "invalid_constant", asset("Rig", avatar(variant(GENERIC, root_motion_bone=4))), {"valid": False, "corrupt": False}
    yield "empty_default_pose", asset("Rig", avatar(variant(GENERIC, default_pose=[]))), {"valid": False, "corrupt": False}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    manifest = {"avatars": [], "tos": {}}
    for name, case, expected in cases():
        data = avatar(case)
        with open(os.path.join(arguments.out, name + ".bytes"), "wb") as f:
            f.write(data)
        entry = {"name": name, "file": name + ".bytes", "size": len(data)}
        entry.update(expected)
        manifest["avatars"].append(entry)
    with open(os.path.join(arguments.out, "huge_count.bytes"), "wb") as f:
        f.write(huge_count())
    manifest["avatars"].append({"name": "huge_count", "file": "huge_count.bytes", "valid": False})
    data, entries = tos(["abc", "", "T", "Hips/Spine"])
    with open(os.path.join(arguments.out, "tos.bytes"), "wb") as f:
        f.write(data)
    manifest["tos"] = {"file": "tos.bytes", "entries": [[h, n] for h, n in entries]}
    manifest["assets"] = []
    for name, data, expected in asset_cases():
        entry = {"name": name, "file": "asset_" + name + ".bytes", "size": len(data)}
        with open(os.path.join(arguments.out, entry["file"]), "wb") as f:
            f.write(data)
        entry.update(expected)
        manifest["assets"].append(entry)
    with open(os.path.join(arguments.out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
