#!/usr/bin/python3
"""Writes the game's content sources: the start and town scenes, the prefabs (the resources:
notice board, modal dialogs, loading overlay and busy icon; the town's downloaded props, the
packaged models), the screen fader's white texture and its test tones, and the asset files that
list them. Run it after changing a shape here; the files it writes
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
# The toolkit's screens' layer; the 2D cameras draw it.
UI_LAYER_KEY = "Ui"
# The view at the game's screen (1136 x 640 pixels at scale 2) in points.
VIEW_WIDTH = 568
VIEW_HEIGHT = 320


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


def ui_camera(names):
    view = camera(1, 1 << names.get("layers", UI_LAYER_KEY), (0, 0, 0))
    view["m_ClearFlags"] = 3
    return view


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
            # The 2D camera: the design screen sets it up, letterboxed outside 3:2 to 16:9.
            "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.1, 0.1, 0.12)), behaviour("ScreenSetup")],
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
            {"name": names.get("objects", "TownCamera"),
             "components": [transform(0, 0, -1000), camera(0, 1 << map_layer | 1, (0.35, 0.6, 0.3))]},
            {"name": names.get("objects", "TownMenu"), "components": [transform()]},
            # The screens' 2D camera over the map: it clears only depth and draws the UI layer.
            {"name": names.get("objects", "TownCamera2D"),
             "components": [transform(0, 0, -1000), ui_camera(names), behaviour("ScreenSetup")]},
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
            "components": [transform(-120, 60, 0)],
            "children": [quad(names, "NoticeFace", "NoticeBoard#NoticeBoardMaterial", (96, 64))],
        }],
    }


def town_props(names):
    lamp = quad(names, "TownLamp", "TownProps#LampMaterial", (48, 96))
    lamp["components"][0] = transform(120, -40, 0, (48, 96, 1))
    lamp["children"] = [{"name": names.get("objects", "LampShade"), "components": [transform(0, 0.5, 0)]}]
    return {"objects": [white_material("LampMaterial")], "gameObjects": [lamp]}


def packaged_models(names):
    return {"gameObjects": [{"name": names.get("objects", "PackagedFigure"), "components": [transform()]}]}


def behaviour(script, **fields):
    value = {"class": "MonoBehaviour", "script": script}
    value.update(fields)
    return value


def label(names, key, x, y, text_key=None):
    """A system-font label; with a text key its text comes from the text table."""
    components = [transform(x, y, -1), behaviour("SysFontLabel", pivot=4)]
    if text_key is not None:
        components.append(behaviour("SysFontTextTableBinding", key=text_key))
    return {"name": names.get("objects", key), "components": components}


def button(names, key, x, y, children=()):
    """A tappable box whose message the dialog names when it wakes. No caption of its own: a
    text-table binding would load a language the moment a dialog opens."""
    value = {
        "name": names.get("objects", key),
        "components": [transform(x, y, -2),
                       {"class": "BoxCollider", "m_Size": {"x": DIALOG_BUTTON[0], "y": DIALOG_BUTTON[1], "z": 1}},
                       behaviour("UIMessageOnNotify")],
    }
    if children:
        value["children"] = list(children)
    return value


DIALOG_BUTTON = (160, 48)
DIALOG_KEYS = ["MessageDialog", "FixedDialogA", "FixedDialogB", "ConfirmDialog", "PictureConfirmDialog", "ChoiceDialog"]


def dialog(names, key, script, fields, children):
    return {"name": names.get("objects", key), "components": [transform(), behaviour(script, **fields)], "children": children}


def dialogs(names):
    """The six modal dialogs by asset file; each behaviour names its label, buttons and picture
    by child. Every file lies where its resource path says."""
    o = lambda key: names.get("objects", key)
    text = lambda: label(names, "DialogLabel", 0, 40)
    fixed = lambda key, text_key: dialog(names, key, "MessageDialog", {"Label": o("DialogLabel"), "Button": o("DialogButton")},
                                         [label(names, "DialogLabel", 0, 40, text_key), button(names, "DialogButton", 0, -60)])
    confirm_fields = {"Label": o("DialogLabel"), "YesButton": o("DialogYesButton"), "NoButton": o("DialogNoButton")}
    yes_no = lambda: [button(names, "DialogYesButton", -100, -60), button(names, "DialogNoButton", 100, -60)]
    picture = {"name": o("DialogPicture"), "components": [transform(0, 0, -1), behaviour("UIAtlasWidget", pivot=4)]}
    prefabs = [
        dialog(names, "MessageDialog", "MessageDialog", {"Label": o("DialogLabel"), "Button": o("DialogButton")},
               [text(), button(names, "DialogButton", 0, -60)]),
        fixed("FixedDialogA", "dialog_fixed_a"),
        fixed("FixedDialogB", "dialog_fixed_b"),
        dialog(names, "ConfirmDialog", "ConfirmDialog", confirm_fields, [text()] + yes_no()),
        dialog(names, "PictureConfirmDialog", "ConfirmDialog", dict(confirm_fields, Picture=o("DialogPicture")),
               [label(names, "DialogLabel", 0, 80), picture] + yes_no()),
        dialog(names, "ChoiceDialog", "ChoiceDialog",
               {"Label": o("DialogLabel"), "FirstButton": o("DialogFirstButton"), "SecondButton": o("DialogSecondButton"),
                "FirstLabel": o("DialogFirstLabel"), "SecondLabel": o("DialogSecondLabel")},
               [text(),
                button(names, "DialogFirstButton", -100, -60, [label(names, "DialogFirstLabel", 0, 0)]),
                button(names, "DialogSecondButton", 100, -60, [label(names, "DialogSecondLabel", 0, 0)])]),
    ]
    # One file each: the builder resolves child names across a whole file.
    return {resource_file(names, key, key, prefab): {"gameObjects": [prefab]} for key, prefab in zip(DIALOG_KEYS, prefabs)}


def loading(names):
    """The loading overlay and the busy icon, in one file."""
    o = lambda key: names.get("objects", key)
    overlay = {"name": o("LoadingOverlay"), "components": [transform(0, 0, -400)],
               "children": [{"name": o("LoadingDimmer"), "components": [transform()]}, {"name": o("LoadingSpinner"), "components": [transform()]}]}
    icon = {"name": o("BusyIcon"), "components": [transform()], "children": [{"name": o("BusyIconWheel"), "components": [transform()]}]}
    path = resource_file(names, "LoadingOverlay", "Loading", overlay)
    if resource_file(names, "BusyIcon", "Loading", icon) != path:
        raise MissingName("the busy icon's resource is not in the overlay's folder")
    return {path: {"gameObjects": [overlay, icon]}}


def resource_file(names, key, stem, root):
    """The asset file of the resource of key, named stem: a prefab loads by its folder below
    Resources and its root's name, so the root must bear the resource's last name."""
    folder, name = names.get("resources", key).rsplit("/", 1)
    if root["name"] != name:
        raise MissingName("the prefab '%s' cannot load as the resource '%s'" % (root["name"], names.get("resources", key)))
    return "Assets/Resources/%s/%s.json" % (folder, stem)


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
            "Assets/FaderAssets.json": fader_assets(),
        }
        documents.update(dialogs(names))
        documents.update(loading(names))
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
