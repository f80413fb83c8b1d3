#!/usr/bin/python3
"""Writes the humanoid rig's sources: the model (glTF 2.0 with a binary buffer: a T-pose skeleton
of the body bones, hips at (0, 1, 0), one box skinned to each bone), the scene that holds it as
game objects, and the asset file with its material, mesh, controller and the muscle clip it
plays. Standard library only, the same bytes on every run.

    /usr/bin/python3 Tests/Golden/HumanoidRig/make_sources.py
"""

import json
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# The bones in engine space (left-handed: +x right, +y up, +z forward), parents first.
BONES = [
    ("Hips", None, (0.0, 1.0, 0.0)),
    ("LeftUpperLeg", "Hips", (-0.1, 0.95, 0.0)),
    ("LeftLowerLeg", "LeftUpperLeg", (-0.1, 0.55, 0.0)),
    ("LeftFoot", "LeftLowerLeg", (-0.1, 0.1, 0.0)),
    ("RightUpperLeg", "Hips", (0.1, 0.95, 0.0)),
    ("RightLowerLeg", "RightUpperLeg", (0.1, 0.55, 0.0)),
    ("RightFoot", "RightLowerLeg", (0.1, 0.1, 0.0)),
    ("Spine", "Hips", (0.0, 1.1, 0.0)),
    ("Chest", "Spine", (0.0, 1.3, 0.0)),
    ("Neck", "Chest", (0.0, 1.5, 0.0)),
    ("Head", "Neck", (0.0, 1.6, 0.0)),
    ("LeftShoulder", "Chest", (-0.05, 1.45, 0.0)),
    ("LeftUpperArm", "LeftShoulder", (-0.2, 1.45, 0.0)),
    ("LeftLowerArm", "LeftUpperArm", (-0.45, 1.45, 0.0)),
    ("LeftHand", "LeftLowerArm", (-0.7, 1.45, 0.0)),
    ("RightShoulder", "Chest", (0.05, 1.45, 0.0)),
    ("RightUpperArm", "RightShoulder", (0.2, 1.45, 0.0)),
    ("RightLowerArm", "RightUpperArm", (0.45, 1.45, 0.0)),
    ("RightHand", "RightLowerArm", (0.7, 1.45, 0.0)),
]
POSITION = {name: p for name, _, p in BONES}
INDEX = {name: i for i, (name, _, _) in enumerate(BONES)}

SKIN, SHIRT, TROUSERS, SHOES = (1.0, 0.84, 0.7, 1.0), (0.9, 0.35, 0.25, 1.0), (0.25, 0.35, 0.7, 1.0), (0.2, 0.2, 0.2, 1.0)

# Each box: its bone, the box's two corners (engine space) and its colour.
BOXES = [
    ("Hips", (-0.16, 0.88, -0.1), (0.16, 1.1, 0.1), TROUSERS),
    ("Spine", (-0.15, 1.1, -0.09), (0.15, 1.3, 0.09), SHIRT),
    ("Chest", (-0.18, 1.3, -0.1), (0.18, 1.5, 0.1), SHIRT),
    ("Neck", (-0.04, 1.5, -0.04), (0.04, 1.6, 0.04), SKIN),
    ("Head", (-0.09, 1.6, -0.1), (0.09, 1.82, 0.1), SKIN),
]
for side, sign in (("Left", -1.0), ("Right", 1.0)):
    BOXES += [
        (side + "UpperLeg", (sign * 0.1 - 0.06, 0.55, -0.06), (sign * 0.1 + 0.06, 0.92, 0.06), TROUSERS),
        (side + "LowerLeg", (sign * 0.1 - 0.05, 0.1, -0.05), (sign * 0.1 + 0.05, 0.55, 0.05), TROUSERS),
        (side + "Foot", (sign * 0.1 - 0.05, 0.0, -0.06), (sign * 0.1 + 0.05, 0.1, 0.16), SHOES),
        (side + "Shoulder", (min(sign * 0.05, sign * 0.2), 1.41, -0.05), (max(sign * 0.05, sign * 0.2), 1.49, 0.05), SHIRT),
        (side + "UpperArm", (min(sign * 0.2, sign * 0.45), 1.41, -0.04), (max(sign * 0.2, sign * 0.45), 1.49, 0.04), SHIRT),
        (side + "LowerArm", (min(sign * 0.45, sign * 0.7), 1.42, -0.035), (max(sign * 0.45, sign * 0.7), 1.48, 0.035), SKIN),
        (side + "Hand", (min(sign * 0.7, sign * 0.82), 1.42, -0.04), (max(sign * 0.7, sign * 0.82), 1.48, 0.04), SKIN),
    ]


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
        width = {"VEC3": 3, "VEC4": 4, "MAT4": 16}[kind]
        flat = [float(v) for value in values for v in value]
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
        document["asset"] = {"version": "2.0", "generator": "Tests/Golden/HumanoidRig/make_sources.py"}
        document["buffers"] = [{"uri": self.name + ".bin", "byteLength": len(self.data)}]
        document["bufferViews"] = self.views
        document["accessors"] = self.accessors
        with open(os.path.join(HERE, "Models", self.name + ".bin"), "wb") as out:
            out.write(bytes(self.data))
        write_json(os.path.join(HERE, "Models", self.name + ".gltf"), document)


def write_json(path, document):
    with open(path, "w") as out:
        json.dump(document, out, indent=1, sort_keys=True)
        out.write("\n")


def mirrored(p):
    """Engine space to glTF's right-handed space: the builder mirrors x back."""
    return (-p[0], p[1], p[2])


def add_box(mesh, low, high, color, joint):
    """Six faces with their own normals, counter-clockwise seen from outside in glTF space."""
    x0, x1 = -high[0], -low[0]
    (y0, z0), (y1, z1) = low[1:], high[1:]
    faces = [
        ((1, 0, 0), [(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)]),
        ((-1, 0, 0), [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)]),
        ((0, 1, 0), [(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)]),
        ((0, -1, 0), [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]),
        ((0, 0, 1), [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]),
        ((0, 0, -1), [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)]),
    ]
    for normal, corners in faces:
        base = len(mesh["positions"])
        for corner in corners:
            mesh["positions"].append(corner)
            mesh["normals"].append(normal)
            mesh["colors"].append(color)
            mesh["joints"].append((joint, 0, 0, 0))
            mesh["weights"].append((1.0, 0.0, 0.0, 0.0))
        mesh["indices"].extend([base, base + 1, base + 2, base, base + 2, base + 3])


def local(name):
    parent = dict((n, p) for n, p, _ in BONES)[name]
    origin = (0.0, 0.0, 0.0) if parent is None else POSITION[parent]
    return tuple(round(POSITION[name][i] - origin[i], 6) for i in range(3))


def write_model():
    writer = GltfWriter("Rig")
    body = {"positions": [], "normals": [], "colors": [], "joints": [], "weights": [], "indices": []}
    for bone, low, high, color in BOXES:
        add_box(body, low, high, color, INDEX[bone])
    # Node 0 the mesh, 1.. the bones: the top-level nodes stand below the rig's root, so the
    # bone paths start at the hips as the avatar's do.
    nodes = [{"name": "Body", "mesh": 0, "skin": 0}]
    for name, _, _ in BONES:
        node = {"name": name, "translation": list(mirrored(local(name)))}
        children = [1 + INDEX[child] for child, p, _ in BONES if p == name]
        if children:
            node["children"] = children
        nodes.append(node)
    # Column-major: the translation is the last column.
    inverse_binds = [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1] for x, y, z in (mirrored(p) for _, _, p in BONES)]
    attributes = {
        "POSITION": writer.floats(body["positions"], "VEC3", with_bounds=True),
        "NORMAL": writer.floats(body["normals"], "VEC3"),
        "COLOR_0": writer.floats(body["colors"], "VEC4"),
        "JOINTS_0": writer.integers(body["joints"], "VEC4", GltfWriter.UBYTE),
        "WEIGHTS_0": writer.floats(body["weights"], "VEC4"),
    }
    writer.write({
        "scene": 0,
        "scenes": [{"nodes": [0, 1]}],
        "nodes": nodes,
        "meshes": [{"name": "Body", "primitives": [{"attributes": attributes,
                                                     "indices": writer.integers(body["indices"], "SCALAR", GltfWriter.USHORT),
                                                     "mode": 4}]}],
        "skins": [{"name": "Body", "joints": [1 + i for i in range(len(BONES))], "skeleton": 1,
                   "inverseBindMatrices": writer.floats(inverse_binds, "MAT4")}],
    })


def transform(position):
    return {"class": "Transform", "m_LocalPosition": dict(zip("xyz", position))}


def bone_object(name):
    node = {"name": name, "components": [transform(local(name))]}
    children = [bone_object(child) for child, p, _ in BONES if p == name]
    if children:
        node["children"] = children
    return node


def write_scene():
    # Three quarters from the front and the figure's right, a little above the hips.
    turn = math.radians(-35.0)
    camera = {
        "name": "Camera",
        "components": [
            {"class": "Transform", "m_LocalPosition": {"x": 2.0, "y": 1.1, "z": -2.9},
             "m_LocalRotation": {"x": 0, "y": round(math.sin(turn / 2), 7), "z": 0, "w": round(math.cos(turn / 2), 7)}},
            {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": {"r": 0.82, "g": 0.86, "b": 0.9, "a": 1},
             "field of view": 50, "near clip plane": 0.3, "far clip plane": 20},
        ],
    }
    rig = {
        "name": "Rig",
        "components": [
            transform((0.0, 0.0, 0.0)),
            {"class": "Animator", "m_Controller": "Rig#Walk"},
            {"class": "MonoBehaviour", "script": "DurozHumanoidRig.BuildRig", "m_Enabled": True},
        ],
        "children": [
            {"name": "Body", "components": [
                {"class": "SkinnedMeshRenderer", "m_Mesh": "Rig#Body", "m_Materials": ["Rig#Body"],
                 "m_Bones": [name for name, _, _ in BONES], "m_RootBone": "Hips"}]},
            bone_object("Hips"),
        ],
    }
    write_json(os.path.join(HERE, "Scenes", "HumanoidRig.json"), {"gameObjects": [camera, rig]})


def stride(phase):
    """One key a tenth of a second over the one-second cycle: the legs and arms furthest apart
    at its start and middle, passing at a quarter and three quarters."""
    return [[round(i / 10.0, 3), round(math.cos(math.pi * 2 * (i / 10.0) + phase), 6)] for i in range(11)]


def scaled(keys, scale, offset=0.0):
    return [[t, round(offset + scale * v, 6)] for t, v in keys]


# A muscle value is a place in its range around the bone's default frame, not an angle from the
# T-pose: 0 is the middle of the range (thigh 30 degrees forward of -90..50, knee bent 80 of
# -80..80). The thigh hangs straight at front-back 0.6 and the knee at stretch 1.
def write_assets():
    forward, back = stride(0.0), stride(math.pi)
    curves = {
        "RootT.y": [[0.0, 1.0], [1.0, 1.0]],
        # Thighs from 20 degrees back (1.0) to 25 forward (0.1).
        "Left Upper Leg Front-Back": scaled(forward, 0.45, 0.55),
        "Right Upper Leg Front-Back": scaled(back, 0.45, 0.55),
        # Knees nearly straight in stance, bent most as the leg swings through.
        "Left Lower Leg Stretch": scaled(stride(math.pi / 2), 0.2, 0.75),
        "Right Lower Leg Stretch": scaled(stride(-math.pi / 2), 0.2, 0.75),
        "Left Arm Down-Up": [[0.0, -0.6], [1.0, -0.6]],
        "Right Arm Down-Up": [[0.0, -0.6], [1.0, -0.6]],
        "Left Arm Front-Back": scaled(back, 0.3),
        "Right Arm Front-Back": scaled(forward, 0.3),
        "Left Forearm Stretch": [[0.0, 0.6], [1.0, 0.6]],
        "Right Forearm Stretch": [[0.0, 0.6], [1.0, 0.6]],
    }
    asset = {"objects": [
        {"class": "Shader", "name": "Unlit Vertex Colour", "file": "../Shaders/UnlitVertexColour.shader"},
        {"class": "Material", "name": "Body", "m_Shader": "Unlit Vertex Colour"},
        {"class": "Mesh", "name": "Body", "file": "../Models/Rig.gltf"},
        {"class": "AnimationClip", "name": "Stride", "m_WrapMode": 2, "muscleCurves": curves},
        # The clip has no foot-goal curves: foot IK would pull both feet to the body's root.
        {"class": "AnimatorController", "name": "Walk",
         "layers": [{"name": "Base Layer", "states": [{"name": "Stride", "clip": "Stride", "ikOnFeet": False}]}]},
    ]}
    write_json(os.path.join(HERE, "Assets", "Rig.json"), asset)


if __name__ == "__main__":
    write_model()
    write_scene()
    write_assets()
