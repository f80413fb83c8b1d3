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
    return 0


if __name__ == "__main__":
    sys.exit(main())
