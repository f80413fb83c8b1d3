"""Writes stored controller constants byte by byte with struct and zlib, apart from the engine's
writer: the file form (records inline, each "vector" a count and its elements, arrays of records
as vectors of inline records, alignment to 4 after the bools of a record and after a bool vector).
The base controller has two layers sharing one state machine of two motion sets: a state whose
first motion set is empty, 1D and 2D freeform trees, exit-time, trigger and any-state
transitions. Broken variants break one index each. <out>/<name>.bytes, listed in manifest.json.
The same folder holds AnimatorController objects around the base constant ("assets"): the name,
"m_ControllerSize", the constant, "m_TOS" and "m_AnimationClips" (references outside a file are
an instance ID and a zero word), with corrupt variants, and "asset_walk.bytes", two clip states
handing over by exit time.
"""

import argparse
import copy
import json
import math
import os
import struct
import zlib

NONE = 0xFFFFFFFF
FLOAT, INT, BOOL, TRIGGER = 1, 3, 4, 9


def crc(text):
    return zlib.crc32(text.encode("utf-8"))


class Out:
    def __init__(self):
        self.data = bytearray()

    def u32(self, v):
        self.data += struct.pack("<I", v & 0xFFFFFFFF)

    def i32(self, v):
        self.data += struct.pack("<i", v)

    def f(self, v):
        self.data += struct.pack("<f", v)

    def b(self, v):
        self.data += struct.pack("<B", 1 if v else 0)

    def align(self):
        while len(self.data) % 4:
            self.data += b"\0"

    def vector(self, items, write):
        self.u32(len(items))
        for item in items:
            write(item)


def condition(out, c):
    out.u32(c["mode"])
    out.u32(c.get("event", 0))
    out.f(c.get("threshold", 0.0))
    out.f(c.get("exit", 0.0))


def transition(out, t):
    out.vector(t["conditions"], lambda c: condition(out, c))
    out.u32(t["destination"])
    out.u32(t.get("id", 0))
    out.u32(t.get("user", 0))
    out.f(t["duration"])
    out.f(t.get("offset", 0.0))
    out.b(t.get("atomic", True))
    out.b(t.get("self", False))
    out.align()


def node(out, n):
    out.u32(n.get("type", 0))
    out.u32(n.get("x", NONE))
    out.u32(n.get("y", NONE))
    out.vector(n.get("children", []), out.u32)
    out.vector(n.get("thresholds", []), out.f)
    positions = n.get("positions", [])
    out.vector(positions, lambda p: (out.f(p[0]), out.f(p[1])))
    pairs = n.get("pairs", {"magnitudes": [], "vectors": [], "factors": [], "neighbors": []})
    out.vector(pairs["magnitudes"], out.f)
    out.vector(pairs["vectors"], lambda v: (out.f(v[0]), out.f(v[1])))
    out.vector(pairs["factors"], out.f)
    out.vector(pairs["neighbors"], lambda lst: out.vector(lst, out.u32))
    out.u32(n.get("clip", NONE))
    out.u32(n.get("clip_index", NONE))
    out.f(n.get("duration", 0.0))
    out.f(n.get("cycle", 0.0))
    out.b(n.get("mirror", False))
    out.align()


def state(out, s):
    out.vector(s["transitions"], lambda t: transition(out, t))
    out.vector(s["tree_index"], out.i32)
    out.vector(s["leaf_infos"], lambda li: (out.vector(li["ids"], out.u32), out.u32(li["offset"])))
    out.vector(s["trees"], lambda tree: out.vector(tree, lambda n: node(out, n)))
    out.u32(s["name"])
    out.u32(s["path"])
    out.u32(s.get("tag", 0))
    out.f(s.get("speed", 1.0))
    out.f(s.get("cycle", 0.0))
    out.b(s.get("ik_on_feet", True))
    out.b(s.get("loop", False))
    out.b(s.get("mirror", False))
    out.align()


def machine(out, m):
    out.vector(m["states"], lambda s: state(out, s))
    out.vector(m["any"], lambda t: transition(out, t))
    out.u32(m["default"])
    out.u32(m["motion_sets"])


def layer(out, l):
    out.u32(l["machine"])
    out.u32(l["motion_set"])
    out.u32(l.get("word0", 0))
    out.u32(l.get("word1", 0))
    out.vector(l.get("mask", []), lambda e: (out.u32(e[0]), out.f(e[1])))
    out.u32(l["binding"])
    out.i32(l.get("mode", 0))
    out.f(l["weight"])
    out.b(l.get("ik", True))
    out.b(l.get("synced_timing", False))
    out.align()


def controller(c):
    out = Out()
    out.vector(c["layers"], lambda l: layer(out, l))
    out.vector(c["machines"], lambda m: machine(out, m))
    out.vector(c["values"], lambda v: (out.u32(v[0]), out.u32(0), out.u32(v[1]), out.u32(v[2])))
    d = c["defaults"]
    out.vector(d["bools"], out.b)
    out.align()
    out.vector(d["ints"], out.i32)
    out.vector(d["floats"], out.f)
    for _ in range(3):
        out.u32(0)
    return bytes(out.data)


def leaf(clip, duration=1.0, mirror=False):
    return {"clip": clip, "clip_index": 0, "duration": duration, "mirror": mirror}


def cartesian_pairs(positions):
    n = len(positions)
    vectors, factors = [None] * (n * n), [0.0] * (n * n)
    for i in range(n):
        for j in range(n):
            v = (positions[j][0] - positions[i][0], positions[j][1] - positions[i][1])
            squared = v[0] * v[0] + v[1] * v[1]
            vectors[i + j * n] = v
            factors[i + j * n] = 1.0 / squared if squared else 0.0
    return {"magnitudes": [math.hypot(*p) for p in positions], "vectors": vectors, "factors": factors,
            "neighbors": [[j for j in range(n) if j != i] for i in range(n)]}


SPEED, DIRECTION, JUMP, COUNT = crc("Speed"), crc("Direction"), crc("Jump"), crc("Count")
POSITIONS = [(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)]

BASE = {
    "layers": [
        {"machine": 0, "motion_set": 0, "binding": crc("Base Layer"), "weight": 1.0, "word0": 0xFFFFFFFF, "word1": 0x7FFFFFF},
        {"machine": 0, "motion_set": 1, "binding": crc("Upper"), "weight": 0.5, "mode": 1, "ik": False, "synced_timing": True,
         "mask": [[crc("Hips/Spine"), 1.0]]},
    ],
    "machines": [{
        "states": [
            {"name": crc("Idle"), "path": crc("Base Layer.Idle"), "tree_index": [0, 1],
             "leaf_infos": [{"ids": [101, 102], "offset": 0}, {"ids": [103], "offset": 2}],
             "trees": [[{"type": 0, "x": SPEED, "children": [1, 2], "thresholds": [0.0, 1.0]}, leaf(101), leaf(102, -1.0)],
                       [leaf(103)]],
             "transitions": [{"conditions": [{"mode": 5, "exit": 0.9}], "destination": 1, "duration": 0.25, "atomic": False}],
             "loop": True},
            {"name": crc("Move"), "path": crc("Base Layer.Move"), "tree_index": [-1, 0], "speed": 2.0,
             "leaf_infos": [{"ids": [], "offset": 2}, {"ids": [201, 202, 203], "offset": 3}],
             "trees": [[{"type": 3, "x": SPEED, "y": DIRECTION, "children": [1, 2, 3], "positions": POSITIONS,
                         "pairs": cartesian_pairs(POSITIONS)}, leaf(201), leaf(202), leaf(203, mirror=True)]],
             "transitions": [{"conditions": [{"mode": 1, "event": JUMP}], "destination": 0, "duration": 0.1}]},
        ],
        "any": [{"conditions": [{"mode": 3, "event": COUNT, "threshold": 3.0}], "destination": 1, "duration": 0.0}],
        "default": 0,
        "motion_sets": 2,
    }],
    "values": [[SPEED, FLOAT, 0], [DIRECTION, FLOAT, 1], [JUMP, TRIGGER, 0], [COUNT, INT, 0]],
    "defaults": {"bools": [False], "ints": [2], "floats": [0.5, 0.25]},
}


def broken(change):
    c = copy.deepcopy(BASE)
    change(c)
    return c


def cases():
    yield "controller", BASE, {"valid": True, "layers": 2, "states": 2, "motions": 6, "offsets": [[0, 2], [2, 3]],
                               "leaf_ids": [[101, 102], [103]], "tree_index": [-1, 0], "any_destination": 1}
    m = lambda c: c["machines"][0]
    yield "default_state", broken(lambda c: m(c).update(default=2)), {"valid": False}
    yield "destination", broken(lambda c: m(c)["states"][0]["transitions"][0].update(destination=5)), {"valid": False}
    yield "layer_machine", broken(lambda c: c["layers"][1].update(machine=1)), {"valid": False}
    yield "motion_set", broken(lambda c: c["layers"][1].update(motion_set=2)), {"valid": False}
    yield "tree_index", broken(lambda c: m(c)["states"][1]["tree_index"].__setitem__(1, 1)), {"valid": False}
    yield "index_count", broken(lambda c: m(c)["states"][1]["tree_index"].pop()), {"valid": False}
    yield "child_order", broken(lambda c: m(c)["states"][0]["trees"][0][0].update(children=[0, 2])), {"valid": False}
    yield "thresholds", broken(lambda c: m(c)["states"][0]["trees"][0][0].update(thresholds=[0.0])), {"valid": False}
    yield "neighbor", broken(lambda c: m(c)["states"][1]["trees"][0][0]["pairs"]["neighbors"][0].append(7)), {"valid": False}
    yield "pair_count", broken(lambda c: m(c)["states"][1]["trees"][0][0]["pairs"]["factors"].pop()), {"valid": False}
    yield "blend_parameter", broken(lambda c: m(c)["states"][0]["trees"][0][0].update(x=JUMP)), {"valid": False}
    yield "leaf_slot", broken(lambda c: m(c)["states"][1]["leaf_infos"][1].update(offset=4)), {"valid": False}
    yield "value_slot", broken(lambda c: c["values"][1].__setitem__(2, 2)), {"valid": False}
    # Values no evaluation can use: a transition that never ends, NaN times, doubled weights.
    yield "negative_duration", broken(lambda c: m(c)["states"][0]["transitions"][0].update(duration=-2.0)), {"valid": False}
    yield "nan_duration", broken(lambda c: m(c)["any"][0].update(duration=float("nan"))), {"valid": False}
    yield "nan_speed", broken(lambda c: m(c)["states"][1].update(speed=float("nan"))), {"valid": False}
    yield "descending_thresholds", broken(lambda c: m(c)["states"][0]["trees"][0][0].update(thresholds=[1.0, 0.0])), {"valid": False}
    # A machine without states whose stored motion set count no layer backs: its memories would be sized by it.
    yield "motion_sets_past_layers", broken(lambda c: m(c).update(states=[], motion_sets=0x00F20000)), {"valid": False}
    yield "nan_threshold", broken(lambda c: m(c)["states"][0]["trees"][0][0].update(thresholds=[0.0, float("nan")])), {"valid": False}


def string(out, text):
    data = text.encode("utf-8")
    out.u32(len(data))
    out.data += data
    out.align()


NAMES = ["Base Layer", "Upper", "Idle", "Move", "Base Layer.Idle", "Base Layer.Move", "Speed", "Direction", "Jump", "Count"]


def asset(name, constant, size=None, names=NAMES, clips=2):
    out = Out()
    string(out, name)
    out.u32(len(constant) if size is None else size)
    out.data += constant
    table = sorted((crc(n), n) for n in names)
    out.u32(len(table))
    for h, n in table:
        out.u32(h)
        string(out, n)
    out.u32(clips)
    for _ in range(clips):
        out.i32(0)
        out.i32(0)
    out.align()
    return bytes(out.data)


# One layer, Idle (clip 0) and Walk (clip 1) handing over by exit time; a float "Speed", an int
# "Count" and a bool "Rest" for the animator's own tests.
REST = crc("Rest")
WALK_NAMES = ["Base Layer", "Idle", "Walk", "Base Layer.Idle", "Base Layer.Walk", "Speed", "Count", "Rest"]
WALK = {
    "layers": [{"machine": 0, "motion_set": 0, "binding": crc("Base Layer"), "weight": 1.0}],
    "machines": [{
        "states": [
            {"name": crc("Idle"), "path": crc("Base Layer.Idle"), "tree_index": [0], "leaf_infos": [{"ids": [0], "offset": 0}],
             "trees": [[leaf(0)]], "transitions": [{"conditions": [{"mode": 5, "exit": 0.9}], "destination": 1, "duration": 0.1}],
             "loop": True},
            {"name": crc("Walk"), "path": crc("Base Layer.Walk"), "tree_index": [0], "leaf_infos": [{"ids": [1], "offset": 1}],
             "trees": [[leaf(1)]], "transitions": [{"conditions": [{"mode": 5, "exit": 0.9}], "destination": 0, "duration": 0.1}],
             "loop": True},
        ],
        "any": [],
        "default": 0,
        "motion_sets": 1,
    }],
    "values": [[SPEED, FLOAT, 0], [COUNT, INT, 0], [REST, BOOL, 0]],
    "defaults": {"bools": [False], "ints": [0], "floats": [0.0]},
}


def asset_cases():
    base = controller(BASE)
    whole = asset("Locomotion", base)
    yield "asset", whole, {"valid": True, "roundtrip": True, "constant_size": len(base)}
    yield "asset_small_size", asset("Locomotion", base, size=64), {"valid": True, "roundtrip": True}
    yield "asset_huge_size", asset("Locomotion", base, size=0x7FFFFFFF), {"valid": True, "roundtrip": True}
    # The name table cut short: the read runs out of bytes inside it.
    tos = len(whole) - 4 - 2 * 8 - 40
    yield "asset_truncated_tos", whole[:tos], {"valid": False, "corrupt": True}
    # The constant's layer count past every byte of the object.
    head = 4 + len("Locomotion") + 2 + 4
    yield "asset_count_past_end", whole[:head] + struct.pack("<I", 0x10000000) + whole[head + 4:], {"valid": False, "corrupt": True}
    # A sound stream whose constant names a default state that does not exist.
    bad = controller(broken(lambda c: c["machines"][0].update(default=2)))
    yield "asset_invalid_constant", asset("Locomotion", bad), {"valid": False, "corrupt": False}
    # Indices in range, but a transition whose duration is negative would never end.
    endless = controller(broken(lambda c: c["machines"][0]["states"][0]["transitions"][0].update(duration=-1.0)))
    yield "asset_endless_transition", asset("Locomotion", endless), {"valid": False, "corrupt": False}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    manifest = {"controllers": []}
    for name, case, expected in cases():
        data = controller(case)
        with open(os.path.join(arguments.out, name + ".bytes"), "wb") as f:
            f.write(data)
        entry = {"name": name, "file": name + ".bytes", "size": len(data)}
        entry.update(expected)
        manifest["controllers"].append(entry)
    base = controller(BASE)
    # Cut short, and a count no file could hold.
    for name, data in (("truncated", base[: len(base) * 2 // 3]), ("huge_count", struct.pack("<I", 0x7FFFFFFF) + base[4:])):
        with open(os.path.join(arguments.out, name + ".bytes"), "wb") as f:
            f.write(data)
        manifest["controllers"].append({"name": name, "file": name + ".bytes", "valid": False})
    manifest["assets"] = []
    for name, data, expected in asset_cases():
        with open(os.path.join(arguments.out, name + ".bytes"), "wb") as f:
            f.write(data)
        entry = {"name": name, "file": name + ".bytes", "size": len(data)}
        entry.update(expected)
        manifest["assets"].append(entry)
    # Not listed: the animator's tests load it by name.
    with open(os.path.join(arguments.out, "asset_walk.bytes"), "wb") as f:
        f.write(asset("Walking", controller(WALK), names=WALK_NAMES))
    with open(os.path.join(arguments.out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
