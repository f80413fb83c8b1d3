#!/usr/bin/python3
"""Writes the game's content sources: the start and town scenes, the prefabs (a resource, the
town's downloaded props, the packaged models), the screen fader's white texture and its test
tones, and the asset files that list them. Run it after changing a shape here; the files it writes
are what the data builder reads, kept in the repository so that a person can read them. Standard
library only, the same bytes on every run. content.json, Shaders/ and Atlases/ are not its own.

Every game object name it writes comes from the table of names the game's code shares
(Game/Names/Names.json); a name the table lacks stops it before it writes anything.

    /usr/bin/python3 Content/Game/make_sources.py [--names FILE] [--out DIR]
"""

import argparse
import json
import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
# The atlas script's PNG writer; no cache file beside it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "Atlases"))
from make_atlas import write_png  # noqa: E402

TONE_RATE = 8000
# The map's layer; the town camera draws it.
MAP_LAYER_KEY = "Map"
# The view at the game's screen (1136 x 640 pixels at scale 2) in points.
VIEW_WIDTH = 568
VIEW_HEIGHT = 320
# In front of the town camera, halfway between its clip planes, as the grid's middle row.
PROP_DEPTH = 1000
# The town layout of area 1: blocked cells (kind 1), special ground (2) and spawn cells (3).
AREA1_LAYOUT = [(99, 98, 1), (99, 99, 1), (101, 102, 2), (96, 96, 3), (104, 104, 3)]


class MissingName(Exception):
    pass


class Names:
    """The shared table; each look-up fails for a key or a name it lacks."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.table = json.load(f)
        self.path = path

    def get(self, kind, key):
        value = self.table.get(kind, {}).get(key)
        if value is None:
            raise MissingName("%s: no %s named '%s'" % (self.path, kind, key))
        return value

    def check_objects(self, source, objects):
        """Every game object named in a scene or prefab is one of the table's objects."""
        known = set(self.table.get("objects", {}).values())
        for item in objects:
            name = item.get("name")
            if name not in known:
                raise MissingName("%s: object '%s' is not in %s" % (source, name, self.path))
            self.check_objects(source, item.get("children", []))


# --- Sources -----------------------------------------------------------------------------

def transform(x=0.0, y=0.0, z=0.0, scale=None):
    value = {"class": "Transform", "m_LocalPosition": {"x": x, "y": y, "z": z}}
    if scale is not None:
        value["m_LocalScale"] = {"x": scale[0], "y": scale[1], "z": scale[2]}
    return value


def camera(depth, mask, background):
    return {
        "class": "Camera",
        "m_ClearFlags": 2,
        "m_BackGroundColor": {"r": background[0], "g": background[1], "b": background[2], "a": 1},
        "orthographic": True,
        "orthographic size": VIEW_HEIGHT / 2,
        "near clip plane": 0.3,
        "far clip plane": 2000,
        "m_Depth": depth,
        "m_CullingMask": {"m_Bits": mask},
    }


def quad(names, key, material, size, z=0.0, layer=0):
    return {
        "name": names.get("objects", key),
        "layer": layer,
        "components": [
            transform(0, 0, z, (size[0], size[1], 1)),
            {"class": "MeshFilter", "m_Mesh": "duroz default resources#Quad.fbx"},
            {"class": "MeshRenderer", "m_Materials": [material]},
        ],
    }


def start_scene(names):
    return {"gameObjects": [{
        "name": names.get("objects", "StartRoot"),
        "components": [transform()],
        "children": [{
            "name": names.get("objects", "StartCamera"),
            "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.1, 0.1, 0.12))],
        }],
    }]}


def town_scene(names):
    map_layer = names.get("layers", MAP_LAYER_KEY)
    return {"gameObjects": [{
        # The town's root is named like its scene.
        "name": names.get("objects", "TownRoot"),
        "components": [transform()],
        "children": [
            {"name": names.get("objects", "TownMap"), "layer": map_layer, "components": [transform()]},
            # On the town plane: the grid measures screen distances from cells at z 0, and its
            # objects lie between the camera's clip planes in front of it.
            {"name": names.get("objects", "TownCamera"),
             "components": [transform(0, 0, 0), camera(0, 1 << map_layer | 1, (0.35, 0.6, 0.3))]},
            {"name": names.get("objects", "TownMenu"), "components": [transform()]},
            # Touches anywhere on the view land on it.
            {"name": names.get("objects", "TownTouchPanel"), "layer": map_layer,
             "components": [transform(0, 0, 10), {"class": "BoxCollider", "m_Size": {"x": VIEW_WIDTH, "y": VIEW_HEIGHT, "z": 1}}]},
        ],
    }]}


def white_material(name):
    """The toolkit's widget shader over the white texture: the quad shows in its vertex colour."""
    return {
        "class": "Material",
        "name": name,
        "m_Shader": "UI#Widgets",
        "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "FaderAssets#White"}}},
    }


def notice_board(names):
    return {
        "objects": [white_material("NoticeBoardMaterial")],
        "gameObjects": [{
            "name": names.get("objects", "NoticeBoard"),
            "components": [transform(-120, 60, PROP_DEPTH)],
            "children": [quad(names, "NoticeFace", "NoticeBoard#NoticeBoardMaterial", (96, 64))],
        }],
    }


def town_props(names):
    lamp = quad(names, "TownLamp", "TownProps#LampMaterial", (48, 96))
    lamp["components"][0] = transform(120, -40, PROP_DEPTH, (48, 96, 1))
    lamp["children"] = [{"name": names.get("objects", "LampShade"), "components": [transform(0, 0.5, 0)]}]
    return {"objects": [white_material("LampMaterial")], "gameObjects": [lamp]}


def town_layout_area1(names):
    """Area 1's layout prefab, which the grid instantiates under its map and reads its cells from."""
    cells = [{"x": x, "y": y, "kind": kind} for x, y, kind in AREA1_LAYOUT]
    return {"gameObjects": [{
        "name": names.get("objects", "TownLayout"),
        "components": [transform(), {"class": "MonoBehaviour", "script": "TownLayout", "m_Enabled": True, "cells": cells}],
    }]}


def packaged_models(names):
    return {"gameObjects": [{"name": names.get("objects", "PackagedFigure"), "components": [transform()]}]}


FADER_EFFECTS = 9


def fader_assets():
    objects = [
        {"class": "Texture2D", "name": "White", "file": "../Textures/White.png"},
        {"class": "Material", "name": "Overlay", "m_Shader": "UI#Widgets",
         "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "White"}}}},
    ]
    for n in range(FADER_EFFECTS):
        objects.append({"class": "AudioClip", "name": "Se%d" % n, "file": "../Sounds/se%d.wav" % n, "m_3D": False})
    objects.append({"class": "AudioClip", "name": "Loop0", "file": "../Sounds/loop0.wav", "m_3D": False})
    return {"objects": objects}


# --- Mini game -----------------------------------------------------------------------------

PIECE_CELL = 32
PIECE_ATLAS_SIZE = 128
# Colours of the six piece colours and the greys of the three inert kinds.
PIECE_COLOURS = [(220, 60, 60), (60, 170, 70), (60, 100, 220), (230, 200, 50), (170, 80, 200), (240, 140, 40)]
INERT_GREYS = [(150, 150, 150), (110, 100, 90), (70, 70, 80)]
PIECE_SPRITES = (["piece_%d" % c for c in range(6)] + ["bonus_%d" % c for c in range(6)]
                 + ["inert_%d" % t for t in range(1, 4)])
# The art's side inside a cell of the board (80 units; the piece's visual is scaled by 8/7).
PIECE_ART = 70


def piece_pixel(sprite, x, y):
    """A round tile per colour, the bonus with a white ring, the inert kinds square and striped."""
    c = PIECE_CELL / 2 - 0.5
    r = math.hypot(x - c, y - c)
    if sprite >= 12:
        grey = INERT_GREYS[sprite - 12]
        if 2 <= x < PIECE_CELL - 2 and 2 <= y < PIECE_CELL - 2:
            stripe = (x + y) % (6 + 2 * (sprite - 12)) < 2
            return (255, 255, 255, 255) if stripe else grey + (255,)
        return (0, 0, 0, 0)
    colour = PIECE_COLOURS[sprite % 6]
    if r > 14.5:
        return (0, 0, 0, 0)
    if sprite >= 6 and 8 <= r <= 10.5:
        return (255, 255, 255, 255)
    return colour + (255,)


def piece_atlas_rows():
    per_row = PIECE_ATLAS_SIZE // PIECE_CELL
    rows = []
    for y in range(PIECE_ATLAS_SIZE):
        row = []
        for x in range(PIECE_ATLAS_SIZE):
            sprite = (y // PIECE_CELL) * per_row + x // PIECE_CELL
            row.append(piece_pixel(sprite, x % PIECE_CELL, y % PIECE_CELL) if sprite < len(PIECE_SPRITES) else (0, 0, 0, 0))
        rows.append(row)
    return rows


def piece_atlas_entries():
    per_row = PIECE_ATLAS_SIZE // PIECE_CELL
    entries = []
    for n, name in enumerate(PIECE_SPRITES):
        rect = {"x": (n % per_row) * PIECE_CELL, "y": (n // per_row) * PIECE_CELL, "width": PIECE_CELL, "height": PIECE_CELL}
        entries.append({"name": name, "frameRect": rect, "centerRect": dict(rect),
                        "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0})
    return entries


def edit_aid():
    return {"class": "MonoBehaviour", "script": "MiniGameEditAid", "m_Enabled": True}


def minigame_pieces(names):
    """The pieces' atlas, the piece (a visual child over its sprite widget) and the clear effect."""
    visual = names.get("objects", "MiniGamePieceVisual")
    sprite = names.get("objects", "MiniGamePieceSprite")
    atlas = names.get("objects", "MiniGameAtlas")
    return {
        "objects": [
            {"class": "Texture2D", "name": "MiniGamePieces", "file": "../../Textures/MiniGamePieces.png",
             "m_TextureSettings": {"m_FilterMode": "Bilinear", "m_WrapMode": "Clamp"}},
            {"class": "Material", "name": "MiniGamePieces", "m_Shader": "UI#Widgets",
             "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "MiniGamePieces"}}}},
        ],
        "gameObjects": [
            {"name": atlas, "components": [transform(), {
                "class": "MonoBehaviour", "script": "UISpriteAtlas", "m_Enabled": True,
                "material": "MiniGamePieces", "entries": piece_atlas_entries()}]},
            {"name": names.get("objects", "MiniGamePiece"),
             "components": [transform(40, -40, -5), edit_aid(), {
                 "class": "MonoBehaviour", "script": "MiniGamePiece", "m_Enabled": True,
                 "normalSprites": PIECE_SPRITES[0:6], "bonusSprites": PIECE_SPRITES[6:12],
                 "inertSprites": [""] + PIECE_SPRITES[12:15] + [""],
                 "visual": visual, "sprite": sprite}],
             "children": [{"name": visual, "components": [transform(scale=(8 / 7, 8 / 7, 1))], "children": [{
                 "name": sprite,
                 "components": [transform(scale=(PIECE_ART, PIECE_ART, 1)), {
                     "class": "MonoBehaviour", "script": "UIAtlasWidget", "m_Enabled": True,
                     "atlas": atlas, "spriteName": PIECE_SPRITES[0]}]}]}]},
            {"name": names.get("objects", "MiniGameClearEffect"),
             "components": [transform(), edit_aid(), {"class": "MonoBehaviour", "script": "MiniGameClearEffect", "m_Enabled": True}]},
        ],
    }


def fill(rows, background):
    """Seven rows of seven cells: the rows given over a background drawn from (x, y)."""
    out = []
    for y in range(7):
        cells = rows[y].split() if y < len(rows) and rows[y] else ["-"] * 7
        out.append(" ".join(background(x, y) if cells[x] == "-" else cells[x] for x in range(7)))
    return "\n".join(out) + "\n"


def stripes(x, y):
    """Colours 1 to 4 where no run of three stands: across they step, down they alternate."""
    return str(1 + (x + 2 * y) % 4)


def minigame_boards():
    """The board grids the rules' tests deal: a colour digit per cell, "b" and a colour for a
    bonus piece, "x" and a type for an inert one, "." for an empty cell."""
    return {
        # Runs in row 2 (columns 0 to 2) and column 3 (rows 3 to 5), joined through (2, 3).
        "Joined": fill(["", "", "0 0 0 - - - -", "- - 0 0 - - -", "- - - 0 - - -", "- - - 0 - - -"], stripes),
        # A run in row 3 and one more of its colour under its middle.
        "Spur": fill(["", "", "", "- 0 0 0 - - -", "- - 0 - - - -"], stripes),
        "Checkerboard": fill([], lambda x, y: str((x + y) % 2)),
        # Diagonal stripes of three colours: no swap makes a run.
        "NoMoves": fill([], lambda x, y: str((x + y) % 3)),
        # A pair in column 3 with candidates around it, on the stripes, and the inert kinds and
        # bonus pieces around the board.
        "Hints": fill(["x1 - - - - - x2", "", "- - - 0 - - -", "- - - 0 - - -", "- - 0 - 0 - -", "- - - 0 - - -",
                       "b1 b2 - - - b1 x3"], stripes),
        # Inert pieces (dealt as colour 0) in runs, with pieces of colour 0 beside them: never a
        # line, a move or a hint.
        "Inert": fill(["x1 x1 x1 0 0 - -", "x2 - - - - - -", "x2 - - - - - -", "x3 - - - - - -", "0 - - - - - -"], stripes),
    }


def write_tone(path, hz, seconds):
    """16-bit mono, faded in and out over 10 ms so that the clip starts and ends silent."""
    frames = int(TONE_RATE * seconds)
    ramp = TONE_RATE // 100
    samples = bytearray()
    for i in range(frames):
        gain = min(1.0, i / ramp, (frames - 1 - i) / ramp)
        samples.extend(struct.pack("<h", int(round(0.4 * gain * 32767 * math.sin(2.0 * math.pi * hz * i / TONE_RATE)))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(TONE_RATE)
        out.writeframes(bytes(samples))


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(value, indent=2) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--names", default=os.path.join(ROOT, "Game", "Names", "Names.json"))
    parser.add_argument("--out", default=HERE)
    args = parser.parse_args()
    names = Names(args.names)
    try:
        # Made and checked whole before a file is written.
        documents = {
            "Scenes/Start.json": start_scene(names),
            "Scenes/Town.json": town_scene(names),
            "Assets/Resources/%s.json" % names.get("resources", "NoticeBoard"): notice_board(names),
            "Bundles/TownProps.json": town_props(names),
            "Bundles/PackagedModels.json": packaged_models(names),
            "Bundles/TownLayoutArea1.json": town_layout_area1(names),
            "Assets/FaderAssets.json": fader_assets(),
            "Assets/MiniGame/MiniGamePieces.json": minigame_pieces(names),
        }
        for path, document in documents.items():
            names.check_objects(path, document.get("gameObjects", []))
    except MissingName as failure:
        sys.stderr.write("make_sources.py: %s\n" % failure)
        return 1
    for path, document in documents.items():
        write_json(os.path.join(args.out, path), document)
    os.makedirs(os.path.join(args.out, "Textures"), exist_ok=True)
    write_png(os.path.join(args.out, "Textures", "White.png"), 4, 4, [[(255, 255, 255, 255)] * 4 for _ in range(4)])
    os.makedirs(os.path.join(args.out, "Sounds"), exist_ok=True)
    for n in range(FADER_EFFECTS):
        write_tone(os.path.join(args.out, "Sounds", "se%d.wav" % n), 440.0 * 2 ** (n / 12.0), 0.15)
    write_tone(os.path.join(args.out, "Sounds", "loop0.wav"), 220.0, 1.0)
    write_png(os.path.join(args.out, "Textures", "MiniGamePieces.png"), PIECE_ATLAS_SIZE, PIECE_ATLAS_SIZE, piece_atlas_rows())
    os.makedirs(os.path.join(args.out, "MiniGame", "Boards"), exist_ok=True)
    for name, grid in minigame_boards().items():
        with open(os.path.join(args.out, "MiniGame", "Boards", name + ".txt"), "w", encoding="utf-8") as f:
            f.write(grid)
    return 0


if __name__ == "__main__":
    sys.exit(main())
