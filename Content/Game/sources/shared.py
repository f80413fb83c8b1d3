"""Makes what every screen uses: scene and prefab parts, flat atlases, clips, tones and JSON files."""

import base64
import json
import math
import os
import struct
import sys
import wave

from .names import MissingName


# Content/Game, the package's parent.
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOT = os.path.dirname(os.path.dirname(HERE))
# The atlas script's PNG writer; no cache file beside it.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "Atlases"))
from make_atlas import write_png  # noqa: E402
sys.path.insert(0, HERE)
from game_texts import GAME_TEXTS  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "Art"))
import town as town_art  # noqa: E402
import figures as town_figures  # noqa: E402
import credits as art_credits  # noqa: E402
import pieces as board_pieces  # noqa: E402
import icons as interface_icons  # noqa: E402
import prefetch as art_prefetch  # noqa: E402

TONE_RATE = 8000
# The map's layer; the town camera draws it.
MAP_LAYER_KEY = "Map"
# The toolkit's screens' layer; the 2D cameras draw it.
UI_LAYER_KEY = "Ui"
# The view at the game's screen (1136 x 640 pixels at scale 2) in points.
VIEW_WIDTH = 568
VIEW_HEIGHT = 320
# In front of the town camera, halfway between its clip planes, as the grid's middle row.
PROP_DEPTH = 1000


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


def on_layer(value, layer):
    """The object and its children on one layer (the UI camera sees and hits only its own)."""
    value["layer"] = layer
    for child in value.get("children", []):
        on_layer(child, layer)
    return value


TOWN_HUD = "TownHud"


# The frames drawn at the size they are shown (a frame scaled to nothing must vanish, which a
# frame cut in nine does not): sprite, size, place in the frames' atlas.
TOWN_FRAMES = "TownFrames"


def town_hud_widget(names, key, x, y, size, sprite, z=-1, depth=0):
    return lb_widget(names, key, x, y, size, sprite, z, atlas=TOWN_HUD + "#" + names.get("objects", TOWN_HUD), depth=depth)


# The panel draws one atlas's widgets by depth: faces 0, tabs 1, locks and badges above them.
def bordered(widget):
    """The widget drawn cut in nine along its sprite's inner rectangle (a frame of any size)."""
    widget["components"][1]["script"] = "UIBorderedAtlasWidget"
    return widget


def white_material(name):
    """The toolkit's widget shader over the white texture: the quad shows in its vertex colour."""
    return {
        "class": "Material",
        "name": name,
        "m_Shader": "UI#Widgets",
        "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "FaderAssets#White"}}},
    }


def behaviour(script, **fields):
    value = {"class": "MonoBehaviour", "script": script, "m_Enabled": True}
    value.update(fields)
    return value


TEXT_LANGUAGE = "English"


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


# The dialogs' buttons' faces: their icon by button (a choice's buttons carry their labels).
DIALOG_BUTTON_ICONS = {"DialogButton": "hud_yes", "DialogYesButton": "hud_yes", "DialogNoButton": "hud_no"}
DIALOG_FRAME = (440, 240)


def framed_dialog(names, prefab):
    """The dialog on its frame (cut in nine) and each button on its face with its icon, behind
    the label and the buttons' own labels."""
    o = lambda key: names.get("objects", key)
    frame = lb_widget(names, "DialogFrame", 0, 10, DIALOG_FRAME, "frame_dialog", 2, atlas=TOWN_HUD + "#" + o(TOWN_FRAMES), depth=-3)
    for child in prefab["children"]:
        key = next((k for k in ("DialogButton", "DialogYesButton", "DialogNoButton", "DialogFirstButton", "DialogSecondButton")
                    if child["name"] == o(k)), None)
        if key is None:
            continue
        faces = [bordered(town_hud_widget(names, "DialogButtonFace", 0, 0, DIALOG_BUTTON, "hud_button", z=1, depth=-2))]
        if key in DIALOG_BUTTON_ICONS:
            faces.append(town_hud_widget(names, "DialogButtonIcon", 0, 0, (36, 36), DIALOG_BUTTON_ICONS[key], z=0, depth=-1))
        child["children"] = faces + child.get("children", [])
    prefab["children"] = [frame] + prefab["children"]
    return prefab


# A screen's window frame: the HUD's panel cut in nine, nearly the whole view.
SCREEN_FRAME = (556, 312)


def screen_frame(names, x=0, y=0, size=SCREEN_FRAME, z=2):
    """The frame behind a screen's window, drawn by its panel below every other widget."""
    return bordered(town_hud_widget(names, "DialogFrame", x, y, size, "hud_panel", z=z, depth=-3))


def resource_file(names, key, stem, root):
    """The asset file of the resource of key, named stem: a prefab loads by its folder below
    Resources and its root's name, so the root must bear the resource's last name."""
    folder, name = names.get("resources", key).rsplit("/", 1)
    if root["name"] != name:
        raise MissingName("the prefab '%s' cannot load as the resource '%s'" % (root["name"], names.get("resources", key)))
    return "Assets/Resources/%s/%s.json" % (folder, stem)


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


def animation_gltf(nodes, clips):
    """A model of nodes (name, child indices) and clips (name, [(node, "scale" or
    "translation", times, vec3 values)]): one sampler a channel, all in one embedded buffer."""
    data = bytearray()
    accessors, views, animations = [], [], []
    for name, channels in clips:
        samplers, targets = [], []
        for node, path, times, values in channels:
            for flat, kind, count in ((times, "SCALAR", 1), ([c for v in values for c in v], "VEC3", 3)):
                views.append({"buffer": 0, "byteOffset": len(data), "byteLength": 4 * len(flat)})
                data.extend(struct.pack("<%df" % len(flat), *flat))
                accessor = {"bufferView": len(views) - 1, "componentType": 5126, "count": len(flat) // count, "type": kind}
                if kind == "SCALAR":
                    accessor["min"], accessor["max"] = [min(flat)], [max(flat)]
                accessors.append(accessor)
            samplers.append({"input": len(accessors) - 2, "output": len(accessors) - 1})
            targets.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        animations.append({"name": name, "samplers": samplers, "channels": targets})
    model_nodes = []
    for name, children in nodes:
        node = {"name": name}
        if children:
            node["children"] = list(children)
        model_nodes.append(node)
    return {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": model_nodes,
        "animations": animations,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(data), "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(data)).decode("ascii")}],
    }


def full_screen_collider():
    return {"class": "BoxCollider", "m_Size": {"x": 1136, "y": 640, "z": 1}}


def colour_material(name, texture, file):
    """The widget shader over a flat-colour texture of the content's Textures folder."""
    return [{"class": "Texture2D", "name": texture, "file": file},
            {"class": "Material", "name": name, "m_Shader": "UI#Widgets",
             "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": texture}}}}]


def flat_png_rows(colour):
    return [[colour + (255,)] * 4 for _ in range(4)]


QUEST_CELL = 32
QUEST_ATLAS_SIZE = 128


def cell_atlas(sprites, cell, size):
    """Flat-colour cells left to right, top to bottom: the picture's rows and the atlas entries."""
    per_row = size // cell
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    entries = []
    for n, (name, colour) in enumerate(sprites):
        x0, y0 = (n % per_row) * cell, (n // per_row) * cell
        for y in range(y0 + 1, y0 + cell - 1):
            for x in range(x0 + 1, x0 + cell - 1):
                rows[y][x] = colour + (255,)
        rect = {"x": x0, "y": y0, "width": cell, "height": cell}
        entries.append({"name": name, "frameRect": rect, "centerRect": dict(rect),
                        "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0})
    return rows, entries


def quest_atlas(name, texture_file, sprites, size=QUEST_ATLAS_SIZE):
    _, entries = cell_atlas(sprites, QUEST_CELL, size)
    objects = [{"class": "Texture2D", "name": name + "Texture", "file": texture_file,
                "m_TextureSettings": {"m_FilterMode": "Point", "m_WrapMode": "Clamp"}},
               {"class": "Material", "name": name + "Material", "m_Shader": "UI#Widgets",
                "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": name + "Texture"}}}}]
    return objects, {"class": "MonoBehaviour", "script": "UISpriteAtlas", "m_Enabled": True, "material": name + "Material", "entries": entries}


def quest_label(names, key, x, y, z=-2):
    return {"name": names.get("objects", key), "components": [transform(x, y, z), behaviour("SysFontLabel", pivot=4)]}


def quest_button(names, key, x, y, size, message, children=()):
    value = {"name": names.get("objects", key), "components": [
        transform(x, y, -3), {"class": "BoxCollider", "m_Size": {"x": size[0], "y": size[1], "z": 1}},
        behaviour("ButtonMessageSender", functionName=message)]}
    if children:
        value["children"] = list(children)
    return value


SHOP_ATLAS_SIZE = 256


def aimed_button(names, key, x, y, size, message, target_key):
    """A button whose message goes to the screen's object rather than to the button itself."""
    value = quest_button(names, key, x, y, size, message)
    value["components"][2]["target"] = names.get("objects", target_key)
    return value


# Captions on the cream faces.
CAPTION_COLOUR = {"r": 0.28, "g": 0.2, "b": 0.14, "a": 1}


def dark_label(value):
    value["components"][1]["color"] = dict(CAPTION_COLOUR)
    return value


def faded_tone(hz, frames, ramp):
    """A sine of frames 16-bit samples, faded in and out over ramp samples."""
    samples = bytearray()
    for i in range(frames):
        gain = min(1.0, i / ramp, (frames - 1 - i) / ramp)
        samples.extend(struct.pack("<h", int(round(0.4 * gain * 32767 * math.sin(2.0 * math.pi * hz * i / TONE_RATE)))))
    return samples


def write_wave(path, samples):
    """16-bit mono samples as a WAV file at the tone rate."""
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(TONE_RATE)
        out.writeframes(bytes(samples))


def write_tone(path, hz, seconds):
    """16-bit mono, faded in and out over 10 ms so that the clip starts and ends silent."""
    write_wave(path, faded_tone(hz, int(TONE_RATE * seconds), TONE_RATE // 100))


def status_bar(names):
    """The town menu's strip: name, level, progress and the two currencies."""
    o = lambda key: names.get("objects", key)
    # Along the screen's top: the interface's origin is the top left corner.
    return {"name": o("StatusBar"), "components": [
        transform(VIEW_WIDTH, -24, 0),
        behaviour("PlayerStatusBar", levelLabel=o("StatusLevel"), expBar=o("StatusExpBar"), nameLabel=o("StatusName"),
                  expLabel=o("StatusExp"), countALabel=o("StatusCountA"), countBLabel=o("StatusCountB"))],
        "children": [
            # The strip behind the bar, the level's star and the currencies' coin and gem.
            bordered(town_hud_widget(names, "StatusStrip", 0, 0, (540, 40), "hud_strip", z=1)),
            town_hud_widget(names, "StatusLevelIcon", -146, 0, (26, 26), "hud_star", depth=1),
            town_hud_widget(names, "StatusCountAIcon", 118, 0, (24, 24), "hud_coin", depth=1),
            town_hud_widget(names, "StatusCountBIcon", 204, 0, (24, 24), "hud_gem", depth=1),
            quest_label(names, "StatusName", -220, 0), quest_label(names, "StatusLevel", -120, 0),
            {"name": o("StatusExpBar"), "components": [transform(-20, 0, -2, (120, 6, 1)), behaviour("UIPositionControl")]},
            quest_label(names, "StatusExp", 70, 0), quest_label(names, "StatusCountA", 150, 0),
            quest_label(names, "StatusCountB", 230, 0)]}


def picture_material(name, texture):
    """A picture's texture, filtered, for art drawn at other sizes than its own."""
    objects = flat_material(name, texture)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    return objects


def flat_material(name, texture):
    return [{"class": "Texture2D", "name": name + "Texture", "file": "../Textures/%s.png" % texture,
             "m_TextureSettings": {"m_FilterMode": "Point", "m_WrapMode": "Clamp"}},
            {"class": "Material", "name": name, "m_Shader": "UI#Widgets",
             "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": name + "Texture"}}}}]


def animated_quad(names, key, asset, material, size, clip, z=0.0, x=0.0, y=0.0):
    value = quad(names, key, asset + "#" + material, size, z, names.get("layers", MAP_LAYER_KEY))
    value["components"][0] = transform(x, y, z)
    value["components"][1:] = []
    value["components"].append({"class": "Animation", "m_Animation": asset + "#" + clip, "m_Animations": [asset + "#" + clip],
                                "m_PlayAutomatically": True})
    shape = quad(names, "AreaChangeShape", asset + "#" + material, size, 0, names.get("layers", MAP_LAYER_KEY))
    # Standing on its origin, so the walk's bob lifts it from the ground.
    shape["components"][0] = transform(0, size[1] / 2, 0, (size[0], size[1], 1))
    value["children"] = [shape]
    return value


def scaled_shape(names, key, material, size, z):
    """A prefab whose root keeps scale 1 (the transition sets it so) over its sized quad."""
    layer = names.get("layers", MAP_LAYER_KEY)
    return {"name": names.get("objects", key), "layer": layer, "components": [transform(0, 0, z)],
            "children": [quad(names, "AreaChangeShape", material, size, 0, layer)]}


LOGIN_BONUS_PARTS = "LoginBonusParts#"


def lb_widget(names, key, x, y, size, sprite, z=-2, atlas=LOGIN_BONUS_PARTS + "LoginBonusParts", active=True, depth=0):
    fields = {"spriteName": sprite, "pivot": 4}
    if depth:
        fields["depth"] = depth
    if atlas:
        fields["atlas"] = atlas
    value = {"name": names.get("objects", key), "components": [transform(x, y, z, (size[0], size[1], 1)), behaviour("UIAtlasWidget", **fields)]}
    if not active:
        value["active"] = False
    return value


def write_notes(path, notes, seconds):
    """Notes one after another, each faded in and out."""
    samples = bytearray()
    for hz in notes:
        samples.extend(faded_tone(hz, int(TONE_RATE * seconds), TONE_RATE // 200))
    write_wave(path, samples)


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(value, indent=2) + "\n")
