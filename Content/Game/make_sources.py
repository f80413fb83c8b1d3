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
import base64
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
            {"name": names.get("objects", "TownCamera"),
             "components": [transform(0, 0, -1000), camera(0, 1 << map_layer | 1, (0.35, 0.6, 0.3))]},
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
    """The pieces' atlas and the piece (a visual child over its sprite widget)."""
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


# The clear effect's two clips: (name, seconds, largest scale).
CLEAR_CLIPS = [("ClearNormal", 0.3, 1.5), ("ClearBig", 0.5, 2.5)]
MINIGAME_SOUNDS = [("Start", 660.0, 0.3), ("TimeUp", 330.0, 0.5), ("EmptyOut", 260.0, 0.3), ("FillIn", 520.0, 0.3)]


def mg(names, key):
    return names.get("objects", "MiniGame" + key)


def behaviour(script, **fields):
    value = {"class": "MonoBehaviour", "script": script, "m_Enabled": True}
    value.update(fields)
    return value


def clear_clip_gltf():
    """A node "Burst" under the effect's root, swelling and shrinking once per clip."""
    data = bytearray()
    accessors, views, animations = [], [], []
    for name, seconds, largest in CLEAR_CLIPS:
        times = [0.0, seconds / 2, seconds]
        scales = [(0.5, 0.5, 1.0), (largest, largest, 1.0), (0.0, 0.0, 1.0)]
        for values, kind, count in ((times, "SCALAR", 1), ([c for v in scales for c in v], "VEC3", 3)):
            views.append({"buffer": 0, "byteOffset": len(data), "byteLength": 4 * len(values)})
            data.extend(struct.pack("<%df" % len(values), *values))
            accessor = {"bufferView": len(views) - 1, "componentType": 5126, "count": len(values) // count, "type": kind}
            if kind == "SCALAR":
                accessor["min"], accessor["max"] = [min(values)], [max(values)]
            accessors.append(accessor)
        animations.append({"name": name, "samplers": [{"input": len(accessors) - 2, "output": len(accessors) - 1}],
                           "channels": [{"sampler": 0, "target": {"node": 1, "path": "scale"}}]})
    return {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": "ClearEffect", "children": [1]}, {"name": "Burst"}],
        "animations": animations,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(data), "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(data)).decode("ascii")}],
    }


def minigame_effects(names):
    """The clear effect with its two clips and the combo popup (no animations of its own)."""
    objects = [{"class": "AnimationClip", "name": name, "file": "../../Models/MiniGameClear.gltf", "animation": name, "m_WrapMode": 1}
               for name, _, _ in CLEAR_CLIPS]
    effect = names.get("objects", "MiniGameClearEffect")
    return {"objects": objects, "gameObjects": [
        {"name": effect, "components": [transform(), edit_aid(),
                                        {"class": "Animation", "m_Animation": CLEAR_CLIPS[0][0],
                                         "m_Animations": [c[0] for c in CLEAR_CLIPS], "m_PlayAutomatically": False},
                                        behaviour("MiniGameClearEffect", effectAnimation=effect)],
         "children": [{"name": mg(names, "Burst"), "components": [transform(scale=(60, 60, 1)), behaviour(
             "UIAtlasWidget", atlas="MiniGamePieces#" + names.get("objects", "MiniGameAtlas"), spriteName=PIECE_SPRITES[6])]}]},
        {"name": mg(names, "ComboPopup"), "components": [transform(), edit_aid(), behaviour("MiniGameComboPopup", comboLabel=mg(names, "ComboText"))],
         "children": [{"name": mg(names, "ComboText"), "components": [transform(scale=(24, 24, 1)), behaviour("UITextControl")]}]},
    ]}


def full_screen_collider():
    return {"class": "BoxCollider", "m_Size": {"x": 1136, "y": 640, "z": 1}}


def minigame_dialogs(names):
    """The banners and the least dialogs: each closes itself on a tap (a collider over the view)."""
    def caption(key):
        text = mg(names, key + "Text")
        return {"name": mg(names, key), "components": [transform(), behaviour("MiniGameTimedCaption", captionLabel=text)],
                "children": [{"name": text, "components": [transform(), behaviour("SysFontLabel")]}]}

    def tapped(key, script, **fields):
        return {"name": mg(names, key), "components": [transform(), full_screen_collider(), behaviour(script, **fields)]}

    message = tapped("Message", "MiniGameButtonBase", messageLabel=mg(names, "MessageText"))
    message["children"] = [{"name": mg(names, "MessageText"), "components": [transform(), behaviour("SysFontLabel")]}]
    pages = [tapped("HowToPlay%d" % n, "MiniGameButtonBase") for n in (1, 2, 3)]
    return {"gameObjects": [caption("Caption"), caption("StageClear"), message, tapped("PauseMenu", "MiniGameMenuButton"),
                            tapped("Continue", "MiniGameEntryPanel"), tapped("ItemShop", "MiniGameItemShopPanel")] + pages}


def minigame_sounds():
    objects = [{"class": "AudioClip", "name": name, "file": "../../Sounds/minigame_%s.wav" % name.lower(), "m_3D": False}
               for name, _, _ in MINIGAME_SOUNDS]
    objects.append({"class": "AudioClip", "name": "Music", "file": "../../Sounds/minigame_music.wav", "m_3D": False})
    return {"objects": objects}


def label(names, key, x, y):
    return {"name": mg(names, key), "components": [transform(x, y, 0, (24, 24, 1)), behaviour("UITextControl")]}


def minigame_hud(names):
    goals = []
    for n in range(6):
        goals.append({"name": mg(names, "Goal%d" % n),
                      "components": [transform(200, 160 - 40 * n, 0), behaviour(
                          "MiniGameHudPart", targetLabel=mg(names, "GoalTarget%d" % n), countLabel=mg(names, "GoalCount%d" % n),
                          reachedMark=mg(names, "GoalReached%d" % n))],
                      "children": [label(names, "GoalTarget%d" % n, 30, 0), label(names, "GoalCount%d" % n, 0, 0),
                                   {"name": mg(names, "GoalReached%d" % n), "components": [transform(-30, 0, 0)]}]})
    atlas = "MiniGamePieces#" + names.get("objects", "MiniGameAtlas")
    hud = behaviour("MiniGameHud", scoreLabel=mg(names, "Score"), stageLabel=mg(names, "Stage"), hintLabel=mg(names, "Hints"),
                    colourClearLabel=mg(names, "ColourClear"), refreshLabel=mg(names, "Refresh"), timePlusLabel=mg(names, "TimePlus"),
                    timeBar=mg(names, "TimeBar"), timeBarEnd=mg(names, "TimeBarEnd"), rankGauge=mg(names, "Gauge"),
                    clockHand=mg(names, "Clock"), goalCounters=[mg(names, "Goal%d" % n) for n in range(6)],
                    timeBarWidget=mg(names, "TimeBar"), rankBadge=mg(names, "Badge"), rankLetter=mg(names, "Letter"),
                    goalReachedColour={"r": 1, "g": 0.85, "b": 0.2, "a": 1}, timeWarnColour={"r": 1, "g": 0.2, "b": 0.1, "a": 1},
                    timeWarnThreshold=0.25)
    return {"name": mg(names, "Hud"), "components": [transform(), hud], "children": [
        label(names, "Score", -420, 260), {"name": mg(names, "Stage"), "components": [transform(-420, 220, 0), behaviour("SysFontLabel")]},
        label(names, "Hints", -420, -160), label(names, "ColourClear", -420, -200), label(names, "Refresh", -420, -240),
        label(names, "TimePlus", -420, -280),
        # The field wants the widget base itself.
        {"name": mg(names, "TimeBar"), "components": [transform(-280, 300, 0, (560, 12, 1)), behaviour("UIWidget")]},
        {"name": mg(names, "TimeBarEnd"), "components": [transform(280, 300, 0)]},
        {"name": mg(names, "Gauge"), "components": [transform(-420, 180, 0, (0, 1, 1))]},
        {"name": mg(names, "Clock"), "components": [transform(320, 300, 0)]},
        {"name": mg(names, "Badge"), "components": [transform(-420, 120, 0, (48, 48, 1)), behaviour("UIAtlasWidget", atlas=atlas)]},
        {"name": mg(names, "Letter"), "components": [transform(-420, 120, -1, (32, 32, 1)), behaviour("UIAtlasWidget", atlas=atlas)]},
    ] + goals}


def minigame_scene(names):
    """The game scene: the controller over the board, the HUD, the popup layer and the touch camera."""
    dialogs = "MiniGameDialogs#"
    sounds = "MiniGameSounds#"
    controller = behaviour(
        "MiniGameController", touchCamera=mg(names, "Camera"), pauseMenuPrefab=dialogs + mg(names, "PauseMenu"),
        itemShopPrefab=dialogs + mg(names, "ItemShop"), continuePrefab=dialogs + mg(names, "Continue"),
        topRankPrefab=dialogs + mg(names, "Message"), gameOverPrefab=dialogs + mg(names, "Message"),
        captionPrefab=dialogs + mg(names, "Caption"), stageClearPrefab=dialogs + mg(names, "StageClear"),
        howToPlayPage1=dialogs + mg(names, "HowToPlay1"), howToPlayPage2=dialogs + mg(names, "HowToPlay2"),
        howToPlayPage3=dialogs + mg(names, "HowToPlay3"), startClip=sounds + "Start", timeUpClip=sounds + "TimeUp",
        emptyOutClip=sounds + "EmptyOut", fillInClip=sounds + "FillIn", bgmClip=sounds + "Music",
        hud=mg(names, "Hud"), board=mg(names, "Board"))
    board = behaviour("MiniGameBoard", piecePrefab="MiniGamePieces#" + names.get("objects", "MiniGamePiece"),
                      clearEffectPrefab="MiniGameEffects#" + names.get("objects", "MiniGameClearEffect"),
                      comboPopupPrefab="MiniGameEffects#" + mg(names, "ComboPopup"), popupLayer=mg(names, "Popups"),
                      character=mg(names, "Character"))
    return {"gameObjects": [{
        "name": mg(names, "PlayRoot"),
        "components": [transform(), controller],
        "children": [
            {"name": mg(names, "Camera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.3, 0.45))]},
            {"name": mg(names, "Board"), "components": [
                transform(-280, 280, 0), {"class": "BoxCollider", "m_Center": {"x": 280, "y": -280, "z": 0}, "m_Size": {"x": 560, "y": 560, "z": 1}},
                board]},
            {"name": mg(names, "Popups"), "components": [transform(-280, 280, -10)]},
            {"name": mg(names, "Character"), "components": [transform(380, -200, 0), behaviour("MiniGameCharacter")]},
            minigame_hud(names),
        ],
    }]}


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
            "Assets/MiniGame/MiniGamePieces.json": minigame_pieces(names),
            "Assets/MiniGame/MiniGameEffects.json": minigame_effects(names),
            "Assets/MiniGame/MiniGameDialogs.json": minigame_dialogs(names),
            "Assets/MiniGame/MiniGameSounds.json": minigame_sounds(),
            "Scenes/MiniGamePlay.json": minigame_scene(names),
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
    for name, hz, seconds in MINIGAME_SOUNDS:
        write_tone(os.path.join(args.out, "Sounds", "minigame_%s.wav" % name.lower()), hz, seconds)
    write_tone(os.path.join(args.out, "Sounds", "minigame_music.wav"), 196.0, 2.0)
    write_json(os.path.join(args.out, "Models", "MiniGameClear.gltf"), clear_clip_gltf())
    os.makedirs(os.path.join(args.out, "MiniGame", "Boards"), exist_ok=True)
    for name, grid in minigame_boards().items():
        with open(os.path.join(args.out, "MiniGame", "Boards", name + ".txt"), "w", encoding="utf-8") as f:
            f.write(grid)
    return 0


if __name__ == "__main__":
    sys.exit(main())
