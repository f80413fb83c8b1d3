"""Makes the figures: the two-part and flip-book figures, their model and sheet, the town characters
(the skinned one's model and pictures)."""

import json
import os
import struct

from .shared import MAP_LAYER_KEY, behaviour, picture_material, town_figures, transform, white_material, write_png


def parts_figure(names):
    """Two skinned parts on one skeleton of three bones; the body uses the hips and the spine,
    the coat the spine and the head, so the spine's name is shared. The sorter merges them."""
    hips, spine, head = (names.get("objects", k) for k in ("FigureHips", "FigureSpine", "FigureHead"))

    def part(key, mesh, material, bones):
        return {"name": names.get("objects", key), "components": [transform(), {
            "class": "SkinnedMeshRenderer", "m_Mesh": "Figures#" + mesh, "m_Materials": ["Figures#" + material],
            "m_Bones": bones, "m_RootBone": bones[0], "m_UpdateWhenOffscreen": True}]}

    return {
        "name": names.get("objects", "PartsFigure"),
        "layer": names.get("layers", MAP_LAYER_KEY),
        "components": [transform(), behaviour("SkinnedMeshSorter", layer=names.get("layers", MAP_LAYER_KEY))],
        "children": [
            part("PartsFigureBody", "FigureBody", "FigureParts", [hips, spine]),
            part("PartsFigureCoat", "FigureCoat", "FigureParts", [spine, head]),
            {"name": hips, "components": [transform(*FIGURE_JOINTS[0][1])], "children": [
                {"name": spine, "components": [transform(*joint_offset(1))], "children": [
                    {"name": head, "components": [transform(*joint_offset(2))]}]}]},
        ],
    }


def flip_book_figure(names):
    """A root with the flip-book marker and one quad stepping through the numbered sheet."""
    return {
        "name": names.get("objects", "FlipBookFigure"),
        "layer": names.get("layers", MAP_LAYER_KEY),
        "components": [transform(), behaviour("SpriteSheetRoot")],
        "children": [{
            "name": names.get("objects", "FlipBookClip"),
            "layer": names.get("layers", MAP_LAYER_KEY),
            "components": [transform(), behaviour(
                "SpriteSheetMesh", materials=["Figures#SheetPage"], frameWidth=SHEET_CELL, frameHeight=SHEET_CELL,
                pivotX=SHEET_CELL / 2, pivotY=0.0, frameCount=(SHEET_SIZE // SHEET_CELL) ** 2, frameDuration=0.125)],
        }],
    }


# --- Town characters' models ----------------------------------------------------------------

# One clip child per row of the character animation table, named as the table names its clips;
# each clip a sheet of its own (rest, walk or action, facing its row's side).
CHARACTER_CLIPS = 14


def character_clip_name(names, row):
    return names.get("objects", "CharacterClip%02d" % row)


def flip_book_sheet(row):
    """The sheet a flip-book clip row shows. The animation manager turns a flip-book model's clips
    half round about the vertical, which shows their quads mirrored: a row facing right shows the
    sheet of its left twin (the rows go in right and left pairs)."""
    return row ^ 1


def flip_book_character(names):
    """The flip-book character: the marker on the root, a sheet quad and an Animation per clip."""
    layer = names.get("layers", MAP_LAYER_KEY)
    return {
        "name": names.get("objects", "FlipBookCharacter"),
        "layer": layer,
        "components": [transform(), behaviour("SpriteSheetRoot")],
        "children": [{
            "name": character_clip_name(names, row),
            "layer": layer,
            "components": [transform(), {"class": "Animation", "m_PlayAutomatically": False}, behaviour(
                "SpriteSheetMesh", materials=["FlipBookCharacter#CharacterSheet%02d" % flip_book_sheet(row)], frameWidth=SHEET_CELL,
                frameHeight=SHEET_CELL, pivotX=SHEET_CELL / 2, pivotY=0.0, frameCount=(SHEET_SIZE // SHEET_CELL) ** 2,
                frameDuration=0.125)],
        } for row in range(CHARACTER_CLIPS)],
    }


def skinned_character(names):
    """The skinned character: one skeleton under the root, and each clip two skinned parts on it
    with the sorter that puts them on the town's layer."""
    layer = names.get("layers", MAP_LAYER_KEY)
    hips, spine, head = (names.get("objects", k) for k in ("FigureHips", "FigureSpine", "FigureHead"))

    def part(key, mesh, material, bones):
        return {"name": names.get("objects", key), "layer": layer, "components": [transform(), {
            "class": "SkinnedMeshRenderer", "m_Mesh": "SkinnedCharacter#" + mesh, "m_Materials": ["SkinnedCharacter#" + material],
            "m_Bones": bones, "m_RootBone": bones[0], "m_UpdateWhenOffscreen": True}]}

    def clip(row):
        material = skinned_material(row)
        return {
            "name": character_clip_name(names, row),
            "layer": layer,
            "components": [transform(), {"class": "Animation", "m_PlayAutomatically": False},
                           behaviour("SkinnedMeshSorter", layer=layer)],
            "children": [part("PartsFigureBody", "CharacterBody", material, [hips, spine]),
                         part("PartsFigureCoat", "CharacterCoat", material, [spine, head])],
        }

    skeleton = {"name": hips, "components": [transform(*FIGURE_JOINTS[0][1])], "children": [
        {"name": spine, "components": [transform(*joint_offset(1))], "children": [
            {"name": head, "components": [transform(*joint_offset(2))]}]}]}
    return {"name": names.get("objects", "SkinnedCharacter"), "layer": layer, "components": [transform()],
            "children": [clip(row) for row in range(CHARACTER_CLIPS)] + [skeleton]}


def town_characters(names):
    """The town characters' models, a bundle source each (a flip-book one and a skinned one of 14
    clips). As the figures, listed by the content folders whose assemblies reference Game.dll."""
    return {
        "Bundles/FlipBookCharacter.json": {
            # A sheet per clip: the walking figure facing its row's side, in its row's pose.
            "objects": [entry for row in range(CHARACTER_CLIPS)
                        for entry in picture_material("CharacterSheet%02d" % row, "CharacterSheet%02d" % row)],
            "gameObjects": [flip_book_character(names)],
        },
        "Bundles/SkinnedCharacter.json": {
            # Its two parts textured with the character's picture of the clip's side and pose.
            "objects": [
                {"class": "Mesh", "name": "CharacterBody", "file": "../Models/SkinnedCharacter.gltf", "mesh": "Body"},
                {"class": "Mesh", "name": "CharacterCoat", "file": "../Models/SkinnedCharacter.gltf", "mesh": "Coat"},
            ] + [entry for pose in SKINNED_POSES for entry in picture_material("CharacterParts" + pose, "SkinnedCharacter" + pose)],
            "gameObjects": [skinned_character(names)],
        },
    }


def packaged_models(names):
    return {"gameObjects": [{"name": names.get("objects", "PackagedFigure"), "components": [transform()]}]}


def figures(names):
    """The two character figures. Their behaviours live in Game.dll, so this bundle source is
    listed by the content folders whose assemblies reference it, not by this folder's own list."""
    parts = white_material("FigureParts")
    return {
        "objects": [
            {"class": "Mesh", "name": "FigureBody", "file": "../Models/PartsFigure.gltf", "mesh": "Body"},
            {"class": "Mesh", "name": "FigureCoat", "file": "../Models/PartsFigure.gltf", "mesh": "Coat"},
            parts,
            {"class": "Texture2D", "name": "NumberSheet", "file": "../Textures/NumberSheet.png"},
            {"class": "Material", "name": "SheetPage", "m_Shader": "UI#Widgets",
             "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "NumberSheet"}}}},
        ],
        "gameObjects": [parts_figure(names), flip_book_figure(names)],
    }


# --- Character models ---------------------------------------------------------------------

# The skeleton in town units (a cell is 64 wide): name key, position in the model.
FIGURE_JOINTS = [
    ("FigureHips", (0.0, 30.0, 0.0)),
    ("FigureSpine", (0.0, 50.0, 0.0)),
    ("FigureHead", (0.0, 70.0, 0.0)),
]


def joint_offset(i):
    return tuple(FIGURE_JOINTS[i][1][k] - FIGURE_JOINTS[i - 1][1][k] for k in range(3))


def box(low, high, color):
    """Six faces, counter-clockwise seen from outside; the lower half's corners bound to the
    first joint of the part's skin, the upper half's to the second."""
    (x0, y0, z0), (x1, y1, z1) = low, high
    faces = [
        [(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)],
        [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)],
        [(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)],
        [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
        [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
        [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)],
    ]
    mesh = {"positions": [], "colors": [], "joints": [], "indices": []}
    for corners in faces:
        base = len(mesh["positions"])
        for corner in corners:
            mesh["positions"].append(corner)
            mesh["colors"].append(color)
            mesh["joints"].append((0 if corner[1] < (y0 + y1) / 2 else 1, 0, 0, 0))
        mesh["indices"].extend([base, base + 1, base + 2, base, base + 2, base + 3])
    return mesh


def gltf_model(name, meshes, skins):
    """meshes: (name, mesh, skin index); skins: lists of joint indices into FIGURE_JOINTS.
    One buffer, its views and accessors, 4-byte aligned, little-endian."""
    data = bytearray()
    views, accessors = [], []

    def accessor(blob, component, count, kind, bounds=None):
        while len(data) % 4:
            data.append(0)
        views.append({"buffer": 0, "byteOffset": len(data), "byteLength": len(blob)})
        data.extend(blob)
        entry = {"bufferView": len(views) - 1, "componentType": component, "count": count, "type": kind}
        if bounds:
            entry["min"], entry["max"] = bounds
        accessors.append(entry)
        return len(accessors) - 1

    def floats(values, kind, with_bounds=False):
        flat = [float(v) for value in values for v in value]
        width = len(values[0])
        bounds = None
        if with_bounds:
            columns = [flat[i::width] for i in range(width)]
            bounds = ([min(c) for c in columns], [max(c) for c in columns])
        return accessor(struct.pack("<%df" % len(flat), *flat), 5126, len(values), {2: "VEC2", 3: "VEC3", 4: "VEC4", 16: "MAT4"}[width], bounds)

    # The joints are the first nodes, a chain from the hips.
    nodes = []
    for i, (key, position) in enumerate(FIGURE_JOINTS):
        offset = position if i == 0 else joint_offset(i)
        nodes.append({"name": key, "translation": list(offset)})
    for i in range(len(FIGURE_JOINTS) - 1):
        nodes[i]["children"] = [i + 1]
    gltf_meshes, gltf_skins = [], []
    for joints in skins:
        inverse = [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0] + [-c for c in FIGURE_JOINTS[j][1]] + [1] for j in joints]
        gltf_skins.append({"joints": list(joints), "skeleton": 0, "inverseBindMatrices": floats(inverse, "MAT4")})
    for mesh_name, mesh, skin in meshes:
        attributes = {"POSITION": floats(mesh["positions"], "VEC3", True)}
        if "colors" in mesh:
            attributes["COLOR_0"] = floats(mesh["colors"], "VEC4")
        if "uvs" in mesh:
            attributes["TEXCOORD_0"] = floats(mesh["uvs"], "VEC2")
        attributes["JOINTS_0"] = accessor(struct.pack("<%dB" % (4 * len(mesh["joints"])), *[v for j in mesh["joints"] for v in j]),
                                          5121, len(mesh["joints"]), "VEC4")
        attributes["WEIGHTS_0"] = floats([(1.0, 0.0, 0.0, 0.0)] * len(mesh["joints"]), "VEC4")
        indices = accessor(struct.pack("<%dH" % len(mesh["indices"]), *mesh["indices"]), 5123, len(mesh["indices"]), "SCALAR")
        gltf_meshes.append({"name": mesh_name, "primitives": [{"attributes": attributes, "indices": indices, "mode": 4}]})
        nodes.append({"name": mesh_name, "mesh": len(gltf_meshes) - 1, "skin": skin})
    document = {
        "asset": {"version": "2.0", "generator": "Content/Game/make_sources.py"},
        "scene": 0,
        "scenes": [{"nodes": [0] + list(range(len(FIGURE_JOINTS), len(nodes)))}],
        "nodes": nodes,
        "meshes": gltf_meshes,
        "skins": gltf_skins,
        "buffers": [{"uri": name + ".bin", "byteLength": len(data)}],
        "bufferViews": views,
        "accessors": accessors,
    }
    return json.dumps(document, indent=1, sort_keys=True) + "\n", bytes(data)


def parts_figure_model():
    """The body (red, hips and spine) and the coat (blue, spine and head), the coat a little in
    front, so that the merge has two depths to order."""
    body = box((-14.0, 0.0, -8.0), (14.0, 56.0, 8.0), (0.85, 0.2, 0.2, 1.0))
    coat = box((-16.0, 40.0, -10.0), (16.0, 80.0, 6.0), (0.2, 0.3, 0.85, 1.0))
    return gltf_model("PartsFigure", [("Body", body, 0), ("Coat", coat, 1)], [[0, 1], [1, 2]])


# --- The skinned character's look --------------------------------------------------------

# The walking figure in clothes of its own. Its clips hold a pose (they have no frames to step
# through), so a clip shows the figure at rest facing its row's side, or waving in the actions.
SKINNED_PALETTE = {"skin": (226, 176, 136), "hair": (196, 150, 60), "shirt": (70, 150, 90), "trousers": (84, 76, 70),
                   "shoes": (96, 56, 34)}
SKINNED_POSES = ["RestRightUp", "RestLeftUp", "RestRight", "RestLeft", "ActionRight", "ActionLeft"]
# The picture is the figure's frame without its clear margins, a pixel a model unit, as the
# flip-book sheets are drawn; the parts part at the waist (the body below, the coat above).
SKINNED_LEFT, SKINNED_TOP = 16, 16
SKINNED_WIDTH, SKINNED_HEIGHT = 32, 48
SKINNED_WAIST = 17


def skinned_pose(row):
    """The picture of a clip row: rest and walk rows at rest facing their side, actions waving."""
    if row < 8:
        return SKINNED_POSES[row % 4]
    return SKINNED_POSES[4 + row % 2]


def skinned_material(row):
    return "CharacterParts" + skinned_pose(row)


def skinned_picture_rows(pose, cache):
    """A pose's picture; the left side is the right one mirrored, drawn once."""
    if pose not in cache:
        if "Left" in pose:
            cache[pose] = [row[::-1] for row in skinned_picture_rows(pose.replace("Left", "Right"), cache)]
        else:
            action = pose.startswith("Action")
            frame = town_figures.figure(pose[6:] if action else pose[4:], "action" if action else "rest", 0.0, SKINNED_PALETTE)
            cache[pose] = [row[SKINNED_LEFT:SKINNED_LEFT + SKINNED_WIDTH] for row in frame[SKINNED_TOP:SKINNED_TOP + SKINNED_HEIGHT]]
    return cache[pose]


def flat_part(bottom, top):
    """A quad facing the camera from the waist up or down, its texture coordinates the picture's
    rows at its heights (a glTF picture's rows run from the top). The model is read mirrored and
    its bones do not turn with the clip, so the picture's left edge is at +x."""
    half = SKINNED_WIDTH / 2
    corners = [(-half, bottom), (half, bottom), (half, top), (-half, top)]
    return {
        "positions": [(x, y, 0.0) for x, y in corners],
        "uvs": [((half - x) / SKINNED_WIDTH, (SKINNED_HEIGHT - y) / SKINNED_HEIGHT) for x, y in corners],
        # The lower edge follows the part's first joint, the upper its second.
        "joints": [(0 if y == bottom else 1, 0, 0, 0) for _x, y in corners],
        "indices": [0, 1, 2, 0, 2, 3],
    }


def skinned_character_model():
    body = flat_part(0.0, float(SKINNED_WAIST))
    coat = flat_part(float(SKINNED_WAIST), float(SKINNED_HEIGHT))
    return gltf_model("SkinnedCharacter", [("Body", body, 0), ("Coat", coat, 1)], [[0, 1], [1, 2]])


def write_skinned_character(out):
    """The skinned character's model and the pictures its clips' materials show."""
    gltf, buffer = skinned_character_model()
    with open(os.path.join(out, "Models", "SkinnedCharacter.gltf"), "w", encoding="utf-8") as f:
        f.write(gltf)
    with open(os.path.join(out, "Models", "SkinnedCharacter.bin"), "wb") as f:
        f.write(buffer)
    cache = {}
    for pose in SKINNED_POSES:
        write_png(os.path.join(out, "Textures", "SkinnedCharacter%s.png" % pose), SKINNED_WIDTH, SKINNED_HEIGHT,
                  skinned_picture_rows(pose, cache))


SHEET_SIZE = 256
SHEET_CELL = 64
# 3 x 5 digits, a row of three bits each, top row first.
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def number_sheet_rows():
    """A 4 x 4 grid of 64-pixel cells, numbered 0 to 15 from the top left, each on its own hue."""
    rows = []
    for y in range(SHEET_SIZE):
        row = []
        for x in range(SHEET_SIZE):
            cell = (y // SHEET_CELL) * (SHEET_SIZE // SHEET_CELL) + x // SHEET_CELL
            cx, cy = x % SHEET_CELL, y % SHEET_CELL
            text = str(cell)
            # Digits of 6 x 10 pixels (each bit a 2 x 2 square) from (16, 22), 8 apart.
            ink = False
            for i, ch in enumerate(text):
                dx, dy = (cx - 16 - 8 * i) // 2, (cy - 22) // 2
                if 0 <= cx - 16 - 8 * i < 6 and 0 <= dx < 3 and 0 <= dy < 5:
                    ink = ink or DIGITS[int(ch)][dy * 3 + dx] == "1"
            edge = cx in (0, SHEET_CELL - 1) or cy in (0, SHEET_CELL - 1)
            if ink or edge:
                row.append((20, 20, 30, 255))
            else:
                hue = cell * 16
                row.append((120 + hue % 136, 200 - hue % 120, 90 + (cell * 37) % 150, 255))
        rows.append(row)
    return rows


def character_sheet_texture(palette, row):
    """The walking figure's sheet of a clip row, in the clothes of its palette."""
    return ("CharacterSheet%02d" if palette == 0 else "CharacterSheetB%02d") % row
