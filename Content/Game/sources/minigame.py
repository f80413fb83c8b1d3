"""Makes the mini game: pieces atlas and font, boards, effects, dialogs, sounds and its three scenes."""

import math
import os

from .shared import (
    QUEST_CELL, VIEW_HEIGHT, animation_gltf, behaviour, board_pieces, camera, cell_atlas, fill,
    full_screen_collider, quest_atlas, stripes, transform, write_json, write_png, write_tone,
)


# --- Mini game -----------------------------------------------------------------------------

PIECE_CELL = 32
PIECE_ATLAS_SIZE = 256
# Colours of the six piece colours and the greys of the three inert kinds.
PIECE_COLOURS = [(220, 60, 60), (60, 170, 70), (60, 100, 220), (230, 200, 50), (170, 80, 200), (240, 140, 40)]
INERT_GREYS = [(150, 150, 150), (110, 100, 90), (70, 70, 80)]
PIECE_SPRITES = (["piece_%d" % c for c in range(6)] + ["bonus_%d" % c for c in range(6)]
                 + ["inert_%d" % t for t in range(1, 4)])
# The play items' and the two currencies' icons, after the pieces in the same atlas: name and
# colour of a rounded square with a white mark.
ICON_SPRITES = [("ItemHint", (250, 210, 60)), ("ItemColourClear", (230, 90, 160)), ("ItemRefresh", (70, 180, 220)),
                ("ItemTimePlus", (90, 200, 110)), ("CurrencyA", (240, 180, 40)), ("CurrencyB", (150, 110, 240))]
ATLAS_SPRITES = PIECE_SPRITES + [name for name, _ in ICON_SPRITES]
# The rank badges (another rank, the top rank) from the fifth row on, a row clear of the icons so
# that no filtered edge picks up their neighbours.
BADGE_FIRST_CELL = 32
BADGE_SPRITES = [("rank_badge", (120, 140, 200)), ("rank_badge_top", (240, 190, 40))]
# The reward kinds' sprites of the top scene and the result's rows (town objects, counter B,
# counter A, experience, counter C), from the sixth row on.
REWARD_FIRST_CELL = 40
REWARD_SPRITES = [("reward_%d" % (n + 1), colour) for n, colour in
                  enumerate([(200, 120, 80), (150, 110, 240), (240, 180, 40), (120, 220, 90), (230, 110, 150)])]
# The art's side inside a cell of the board (80 units; the piece's visual is scaled by 8/7).
PIECE_ART = 70
# The HUD's rank letters over the badge, from the seventh row on: the top rank's letter, then
# "rank_" and a letter for each rank below it (fewer than seven ranks).
LETTER_FIRST_CELL = 48
LETTER_SPRITES = ["rank_letter_top"] + ["rank_%s" % c for c in "ABCDEF"]
# 5 x 7 glyphs, a row a string from the top; the top rank's letter is an A.
LETTER_GLYPHS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
}
LETTER_SCALE = 4
# The time bar's sprite, in the row after the letters: white, so that the HUD's colour tints it,
# its ends rounded.
TIME_BAR_CELL = 56
TIME_BAR_SPRITE = "time_bar"
# The HUD's number font, drawn here: 5 x 7 glyphs at two pixels a dot with a dark rim, in cells of
# 12 x 16 on a 128 x 32 texture, ten to a row.
FONT_GLYPHS = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "/": ["....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
}
FONT_ORDER = "0123456789/x"
FONT_CELL = (12, 16)
FONT_TEXTURE = (128, 32)
FONT_DOT = 2


def piece_pixel(sprite, x, y):
    """A gem per colour, each of its own shape; the bonus the same gem in a sparkling ring; the
    inert kinds grey crates (Art/pieces.py); after them the icons."""
    if sprite >= len(PIECE_SPRITES):
        return icon_pixel(sprite - len(PIECE_SPRITES), x, y)
    if sprite >= 12:
        return board_pieces.crate_pixel(INERT_GREYS[sprite - 12], sprite - 12, x, y, PIECE_CELL)
    return board_pieces.gem_pixel(sprite % 6, PIECE_COLOURS[sprite % 6], x, y, PIECE_CELL, ring=sprite >= 6)


def icon_pixel(icon, x, y):
    """A rounded square of the icon's colour; its white mark: a bar whose slant and place tell
    the icons apart."""
    edge = min(x, y, PIECE_CELL - 1 - x, PIECE_CELL - 1 - y)
    if edge < 2 or (edge < 4 and min(x, PIECE_CELL - 1 - x) < 4 and min(y, PIECE_CELL - 1 - y) < 4):
        return (0, 0, 0, 0)
    if abs((x - 16) + (icon - 2.5) * 0.5 * (y - 16)) < 2.5 and 8 <= y < 24:
        return (255, 255, 255, 255)
    return ICON_SPRITES[icon][1] + (255,)


def badge_pixel(badge, x, y):
    """A round badge of its colour with a white rim; the top rank's with a white star point on top."""
    c = PIECE_CELL / 2 - 0.5
    r = math.hypot(x - c, y - c)
    if r > 15:
        return (0, 0, 0, 0)
    if r > 12.5 or (badge == 1 and abs(x - c) < 2.5 and 4 <= y < 12):
        return (255, 255, 255, 255)
    return BADGE_SPRITES[badge][1] + (255,)


def reward_pixel(reward, x, y):
    """A rounded square of the kind's colour around a white disc."""
    edge = min(x, y, PIECE_CELL - 1 - x, PIECE_CELL - 1 - y)
    if edge < 2 or (edge < 4 and min(x, PIECE_CELL - 1 - x) < 4 and min(y, PIECE_CELL - 1 - y) < 4):
        return (0, 0, 0, 0)
    if math.hypot(x - 15.5, y - 15.5) < 5:
        return (255, 255, 255, 255)
    return REWARD_SPRITES[reward][1] + (255,)


def letter_pixel(letter, x, y):
    """The letter's glyph in white, four pixels a dot, with a dark rim a pixel wide; the top
    rank's rim is a warm brown to go with its gold badge."""
    glyph = LETTER_GLYPHS["A" if letter == 0 else LETTER_SPRITES[letter][-1]]
    left = (PIECE_CELL - 5 * LETTER_SCALE) // 2
    top = (PIECE_CELL - 7 * LETTER_SCALE) // 2

    def inked(px, py):
        gx, gy = (px - left) // LETTER_SCALE, (py - top) // LETTER_SCALE
        return px >= left and py >= top and gx < 5 and gy < 7 and glyph[gy][gx] == "#"

    if inked(x, y):
        return (255, 255, 255, 255)
    if any(inked(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
        return (110, 60, 20, 255) if letter == 0 else (30, 30, 50, 255)
    return (0, 0, 0, 0)


def piece_atlas_rows():
    per_row = PIECE_ATLAS_SIZE // PIECE_CELL
    rows = []
    for y in range(PIECE_ATLAS_SIZE):
        row = []
        for x in range(PIECE_ATLAS_SIZE):
            sprite = (y // PIECE_CELL) * per_row + x // PIECE_CELL
            if 0 <= sprite - BADGE_FIRST_CELL < len(BADGE_SPRITES):
                row.append(badge_pixel(sprite - BADGE_FIRST_CELL, x % PIECE_CELL, y % PIECE_CELL))
                continue
            if 0 <= sprite - REWARD_FIRST_CELL < len(REWARD_SPRITES):
                row.append(reward_pixel(sprite - REWARD_FIRST_CELL, x % PIECE_CELL, y % PIECE_CELL))
                continue
            if 0 <= sprite - LETTER_FIRST_CELL < len(LETTER_SPRITES):
                row.append(letter_pixel(sprite - LETTER_FIRST_CELL, x % PIECE_CELL, y % PIECE_CELL))
                continue
            if sprite == TIME_BAR_CELL:
                row.append(time_bar_pixel(x % PIECE_CELL, y % PIECE_CELL))
                continue
            row.append(piece_pixel(sprite, x % PIECE_CELL, y % PIECE_CELL) if sprite < len(ATLAS_SPRITES) else (0, 0, 0, 0))
        rows.append(row)
    return rows


def time_bar_pixel(x, y):
    """A white bar across the cell's middle, its ends rounded."""
    if not 8 <= y < 24:
        return (0, 0, 0, 0)
    if min(x, PIECE_CELL - 1 - x) < 2 and min(y - 8, 23 - y) < 2:
        return (0, 0, 0, 0)
    return (255, 255, 255, 255)


def font_glyph_pixel(glyph, x, y):
    """A glyph's dots in white, FONT_DOT pixels each, with a dark rim a pixel wide."""
    rows = FONT_GLYPHS[glyph]

    def inked(px, py):
        gx, gy = (px - 1) // FONT_DOT, (py - 1) // FONT_DOT
        return px >= 1 and py >= 1 and gx < 5 and gy < 7 and rows[gy][gx] == "#"

    if inked(x, y):
        return (255, 255, 255, 255)
    if any(inked(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
        return (30, 30, 50, 255)
    return (0, 0, 0, 0)


def font_texture_rows():
    width, height = FONT_TEXTURE
    per_row = width // FONT_CELL[0]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            n = (y // FONT_CELL[1]) * per_row + x // FONT_CELL[0]
            inside = x < per_row * FONT_CELL[0] and n < len(FONT_ORDER)
            row.append(font_glyph_pixel(FONT_ORDER[n], x % FONT_CELL[0], y % FONT_CELL[1]) if inside else (0, 0, 0, 0))
        rows.append(row)
    return rows


def font_description():
    """The number font's description, as the toolkit's bitmap font reads it."""
    per_row = FONT_TEXTURE[0] // FONT_CELL[0]
    glyphs = [{"index": ord(c), "x": (n % per_row) * FONT_CELL[0], "y": (n // per_row) * FONT_CELL[1],
               "width": FONT_CELL[0], "height": FONT_CELL[1], "offsetX": 0, "offsetY": 0, "advance": FONT_CELL[0],
               "channel": 0, "kerning": []} for n, c in enumerate(FONT_ORDER)]
    return {"size": FONT_CELL[1], "baseOffset": FONT_CELL[1], "textureWidth": FONT_TEXTURE[0], "textureHeight": FONT_TEXTURE[1],
            "spriteName": "", "glyphs": glyphs, "symbols": []}


def piece_atlas_entries():
    per_row = PIECE_ATLAS_SIZE // PIECE_CELL
    entries = []
    cells = list(enumerate(ATLAS_SPRITES)) + [(BADGE_FIRST_CELL + n, name) for n, (name, _) in enumerate(BADGE_SPRITES)] \
        + [(REWARD_FIRST_CELL + n, name) for n, (name, _) in enumerate(REWARD_SPRITES)] \
        + [(LETTER_FIRST_CELL + n, name) for n, name in enumerate(LETTER_SPRITES)] + [(TIME_BAR_CELL, TIME_BAR_SPRITE)]
    for n, name in cells:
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
            {"class": "Texture2D", "name": "MiniGameFont", "file": "../../Textures/MiniGameFont.png",
             "m_TextureSettings": {"m_FilterMode": "Point", "m_WrapMode": "Clamp"}},
            {"class": "Material", "name": "MiniGameFont", "m_Shader": "UI#Widgets",
             "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "MiniGameFont"}}}},
        ],
        "gameObjects": [
            {"name": names.get("objects", "MiniGameFont"), "components": [transform(), {
                "class": "MonoBehaviour", "script": "UIBitmapFont", "m_Enabled": True,
                "material": "MiniGameFont", "fontData": font_description()}]},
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
# The result screen's jingle, its clip, and the how-to-play pages beside the data folder (app
# language 1, English, and the others, Japanese), which close through the page's call scheme.
MINIGAME_JINGLE = ("Jingle", 784.0, 0.6)
MINIGAME_RESULT_CLIP = "result_show"
MINIGAME_RESULT_SECONDS = 0.4
MINIGAME_PAGES = [
    ("page_1.html", "en", "How to play", ["Swap two pieces side by side to line up three or more of a colour.",
                                          "A line clears and scores; clear as many as you can before the time runs out."], "Close"),
    ("page.html", "ja", "\u3042\u305d\u3073\u304b\u305f", ["\u3068\u306a\u308a\u3042\u3046\u30d4\u30fc\u30b9\u3092\u5165\u308c\u304b\u3048\u3066\u3001\u304a\u306a\u3058\u8272\u3092\u4e09\u3064\u4e26\u3079\u307e\u3057\u3087\u3046\u3002"], "\u3068\u3058\u308b"),
]


def minigame_camera(background):
    """The mini game's screens are laid out in the game screen's pixels, not in points."""
    view = camera(0, 0xFFFFFFFF, background)
    view["orthographic size"] = VIEW_HEIGHT
    return view


def mg(names, key):
    return names.get("objects", "MiniGame" + key)


def clear_clip_gltf():
    """A node "Burst" under the effect's root, swelling and shrinking once per clip."""
    clips = [(name, [(1, "scale", [0.0, seconds / 2, seconds], [(0.5, 0.5, 1.0), (largest, largest, 1.0), (0.0, 0.0, 1.0)])])
             for name, seconds, largest in CLEAR_CLIPS]
    return animation_gltf([("ClearEffect", [1]), ("Burst", [])], clips)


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


def minigame_dialogs(names):
    """The banners and the least dialogs: each closes itself on a tap (a collider over the view)."""
    def caption(key):
        text = mg(names, key + "Text")
        return {"name": mg(names, key), "components": [transform(), behaviour("MiniGameTimedCaption", captionLabel=text)],
                "children": [{"name": text, "components": [transform(), behaviour("SysFontLabel")]}]}

    def tapped(key, script, **fields):
        return {"name": mg(names, key), "components": [transform(), full_screen_collider(), behaviour(script, **fields)]}

    message = tapped("Message", "MiniGameButtonBase", label=mg(names, "MessageText"))
    message["children"] = [{"name": mg(names, "MessageText"), "components": [transform(), behaviour("SysFontLabel")]}]
    pages = [tapped("HowToPlay%d" % n, "MiniGameButtonBase") for n in (1, 2, 3)]
    return {"gameObjects": [caption("Caption"), caption("StageClear"), message, minigame_pause_menu(names),
                            minigame_continue_offer(names), minigame_item_shop(names), minigame_shop_cell(names), minigame_reward_row(names),
                            minigame_item_notice(names), minigame_chara_message(names), minigame_stage_start(names)] + pages}


def minigame_stage_start(names):
    """The popup between two stages; its marker, the colours of the pieces, shows when the new
    stage brings another number of colours. A tap closes it."""
    marker = {"name": mg(names, "StageMarker"), "components": [transform(0, 0, -1)],
              "children": [minigame_icon(names, "StageMarker%d" % c, -100 + 40 * c, 0, PIECE_SPRITES[c], 32) for c in range(6)]}
    return {"name": mg(names, "StageStart"),
            "components": [transform(), full_screen_collider(), behaviour("MiniGameButton", markers=[mg(names, "StageMarker")])],
            "children": [marker]}


# The top and result scenes' own buttons lie behind the buttons of the game's dialogs, which come
# up at z 0 with their buttons at -2: at one depth the ray's pick between the two varied by run.
SCENE_BUTTON_Z = -1


def minigame_button(names, key, owner, message, x, y, z=-2):
    """A button of a popup: a tap on its collider sends the popup the message."""
    return {"name": mg(names, key), "components": [
        transform(x, y, z), {"class": "BoxCollider", "m_Size": {"x": 200, "y": 56, "z": 1}},
        behaviour("ButtonMessageSender", target=mg(names, owner), functionName=message)]}


def minigame_continue_offer(names):
    """The continue offer at time up: what the top rank needs, the price, buy and close."""
    return {"name": mg(names, "Continue"),
            "components": [transform(), full_screen_collider(), behaviour(
                "MiniGameEntryPanel", infoLabel=mg(names, "ContinueInfo"), priceLabel=mg(names, "ContinuePrice"))],
            "children": [minigame_text(names, "ContinueInfo", 0, 80), minigame_text(names, "ContinuePrice", 0, 20),
                         minigame_button(names, "ContinueBuy", "Continue", "OnBuyButton", -120, -80),
                         minigame_button(names, "ContinueClose", "Continue", "OnCloseButton", 120, -80)]}


def minigame_pause_menu(names):
    """The pause menu: the next stage's line, resume, quit and the item shop."""
    return {"name": mg(names, "PauseMenu"),
            "components": [transform(), full_screen_collider(), behaviour("MiniGameMenuButton", label=mg(names, "PauseText"))],
            "children": [minigame_text(names, "PauseText", 0, 120),
                         minigame_button(names, "PauseClose", "PauseMenu", "OnCloseButton", 0, 40),
                         minigame_button(names, "PauseQuit", "PauseMenu", "OnQuitButton", 0, -40),
                         minigame_button(names, "PauseShop", "PauseMenu", "OnShopButton", 0, -120)]}


def minigame_icon(names, key, x, y, sprite, side=48, z=-1):
    return {"name": mg(names, key), "components": [transform(x, y, z, scale=(side, side, 1)), behaviour(
        "UIAtlasWidget", atlas="MiniGamePieces#" + names.get("objects", "MiniGameAtlas"), spriteName=sprite)]}


def minigame_text(names, key, x, y):
    return {"name": mg(names, key), "components": [transform(x, y, -1), behaviour("SysFontLabel", pivot=4)]}


SHOP_CELL = 200
SHOP_VIEW = (840, 300)


def minigame_item_shop(names):
    """The shop over the whole screen: a tap outside the cells closes it; the cells scroll
    sideways in a clipped row with an arrow at each end."""
    clip, grid = mg(names, "ShopClip"), mg(names, "ShopGrid")
    arrow = lambda key, x, sprite: {"name": mg(names, key), "components": [transform(x, 0, -1, scale=(32, 32, 1)), behaviour(
        "UIAtlasWidget", atlas="MiniGamePieces#" + names.get("objects", "MiniGameAtlas"), spriteName=sprite)]}
    return {"name": mg(names, "ItemShop"),
            "components": [transform(), full_screen_collider(), behaviour(
                "MiniGameItemShopPanel", cellPrefab="MiniGameDialogs#" + mg(names, "ShopCell"), cellGrid=grid, clipPanel=clip,
                leftArrow=mg(names, "ShopLeft"), rightArrow=mg(names, "ShopRight"))],
            "children": [
                {"name": clip, "components": [transform(), behaviour(
                    "UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": SHOP_VIEW[0], "w": SHOP_VIEW[1]},
                    clipFeather={"x": 8, "y": 8}), behaviour("UIScrollPanel", content=grid, panel=clip, inertia=2,
                                                             axisScale={"x": 1, "y": 0, "z": 1})],
                 "children": [{"name": grid, "components": [transform(-SHOP_VIEW[0] / 2 + SHOP_CELL / 2, 0, 0), behaviour(
                     "UIGridLayout", flow=0, columnWidth=SHOP_CELL, rowHeight=SHOP_VIEW[1])]}]},
                arrow("ShopLeft", -SHOP_VIEW[0] / 2 - 30, ATLAS_SPRITES[len(PIECE_SPRITES) + 2]),
                arrow("ShopRight", SHOP_VIEW[0] / 2 + 30, ATLAS_SPRITES[len(PIECE_SPRITES) + 2]),
            ]}


def minigame_shop_cell(names):
    """One offer: icon, texts, count and price; its buy button sends the cell its message."""
    buy = mg(names, "ShopBuy")
    return {"name": mg(names, "ShopCell"),
            "components": [transform(), edit_aid(), behaviour(
                "MiniGameShopItem", itemIcon=mg(names, "ShopIcon"), currencyIcon=mg(names, "ShopCurrency"),
                nameLabel=mg(names, "ShopName"), descriptionLabel=mg(names, "ShopDescription"),
                amountLabel=mg(names, "ShopAmount"), countLabel=mg(names, "ShopCount"), priceLabel=mg(names, "ShopPrice"),
                limitReachedMarker=mg(names, "ShopFull"))],
            "children": [
                minigame_icon(names, "ShopIcon", 0, 90, ICON_SPRITES[0][0], 64),
                minigame_text(names, "ShopName", 0, 40), minigame_text(names, "ShopDescription", 0, 10),
                minigame_text(names, "ShopAmount", 0, -20), minigame_text(names, "ShopCount", 0, -50),
                {"name": buy, "components": [transform(0, -100, -2), {"class": "BoxCollider", "m_Size": {"x": 160, "y": 48, "z": 1}},
                                             behaviour("ButtonMessageSender", target=mg(names, "ShopCell"), functionName="OnBuyButton")],
                 "children": [minigame_icon(names, "ShopCurrency", -50, 0, ICON_SPRITES[4][0], 32),
                              minigame_text(names, "ShopPrice", 20, 0)]},
                minigame_icon(names, "ShopFull", 60, 90, PIECE_SPRITES[12], 32),
            ]}


def minigame_item_notice(names):
    return {"name": mg(names, "ItemNotice"),
            "components": [transform(), full_screen_collider(), behaviour(
                "MiniGameItemNotice", label=mg(names, "NoticeText"), icon=mg(names, "NoticeIcon")),
                           behaviour("ButtonMessageSender", functionName="OnTap")],
            "children": [minigame_icon(names, "NoticeIcon", 0, 40, ICON_SPRITES[0][0], 64), minigame_text(names, "NoticeText", 0, -30)]}


def minigame_chara_message(names):
    """A message that shows the character reacting beside its text."""
    return {"name": mg(names, "CharaMessage"),
            "components": [transform(), full_screen_collider(), behaviour(
                "MiniGameCharaButton", label=mg(names, "CharaMessageText"), charaRoot=mg(names, "CharaRoot"))],
            "children": [minigame_text(names, "CharaMessageText", 60, 0),
                         {"name": mg(names, "CharaRoot"), "components": [transform(-200, -80, -1, scale=(2, 2, 1))]}]}


def minigame_sounds():
    objects = [{"class": "AudioClip", "name": name, "file": "../../Sounds/minigame_%s.wav" % name.lower(), "m_3D": False}
               for name, _, _ in MINIGAME_SOUNDS]
    objects.append({"class": "AudioClip", "name": "Music", "file": "../../Sounds/minigame_music.wav", "m_3D": False})
    objects.append({"class": "AudioClip", "name": MINIGAME_JINGLE[0], "file": "../../Sounds/minigame_%s.wav" % MINIGAME_JINGLE[0].lower(), "m_3D": False})
    return {"objects": objects}


def minigame_result_clip_gltf():
    """The result screen's clip on its root: the screen settles from a little smaller."""
    return animation_gltf([("", [])], [(MINIGAME_RESULT_CLIP, [(0, "scale", [0.0, MINIGAME_RESULT_SECONDS],
                                                             [(0.9, 0.9, 1.0), (1.0, 1.0, 1.0)])])])


def minigame_result_parts():
    return {"objects": [{"class": "AnimationClip", "name": MINIGAME_RESULT_CLIP, "file": "../../Models/MiniGameResult.gltf",
                         "animation": MINIGAME_RESULT_CLIP, "m_WrapMode": 1}]}


def minigame_page(language, title, lines, close):
    body = "".join("<p>%s</p>\n" % line for line in lines)
    return ("<!DOCTYPE html>\n<html lang=\"%s\">\n<head><meta charset=\"utf-8\"><title>%s</title></head>\n<body>\n"
            "<h1>%s</h1>\n%s<p><a href=\"duroz:close\">%s</a></p>\n</body>\n</html>\n") % (language, title, title, body, close)


# The item-icon asset the top and result screens load for rewards other than the play items:
# sprites named by the item id in decimal and "_icon". The top screen loads it through the
# character set's loader and the result screen through the town set's, so both sets carry it.
MINIGAME_ITEM_ICONS = [("1048577_icon", (200, 120, 80)), ("1179649_icon", (90, 170, 210))]
MINIGAME_ITEM_ICON_SETS = [("MiniGameItemIcons", 5), ("MiniGameItemIconsChara", 3)]
MINIGAME_ITEM_ICON_SIZE = 64


def minigame_item_icons(names):
    """One document per set that carries the asset, each the same atlas of the same picture."""
    documents = {}
    for stem, _ in MINIGAME_ITEM_ICON_SETS:
        objects, atlas = quest_atlas(stem, "../Textures/MiniGameItemIcons.png", MINIGAME_ITEM_ICONS, MINIGAME_ITEM_ICON_SIZE)
        documents["Bundles/%s.json" % stem] = {"objects": objects, "gameObjects": [
            {"name": names.get("objects", "MiniGameItemIcons"), "components": [transform(), atlas]}]}
    return documents


def write_minigame_result_files(out):
    write_png(os.path.join(out, "Textures", "MiniGameItemIcons.png"), MINIGAME_ITEM_ICON_SIZE, MINIGAME_ITEM_ICON_SIZE,
              cell_atlas(MINIGAME_ITEM_ICONS, QUEST_CELL, MINIGAME_ITEM_ICON_SIZE)[0])
    write_tone(os.path.join(out, "Sounds", "minigame_%s.wav" % MINIGAME_JINGLE[0].lower()), MINIGAME_JINGLE[1], MINIGAME_JINGLE[2])
    write_json(os.path.join(out, "Models", "MiniGameResult.gltf"), minigame_result_clip_gltf())
    os.makedirs(os.path.join(out, "HowToPlay"), exist_ok=True)
    for name, language, title, lines, close in MINIGAME_PAGES:
        with open(os.path.join(out, "HowToPlay", name), "w", encoding="utf-8") as f:
            f.write(minigame_page(language, title, lines, close))


def minigame_label(names, key, x, y, pivot=4):
    """A number of the HUD in the mini game's number font."""
    return {"name": mg(names, key), "components": [
        transform(x, y, -1, (FONT_CELL[1] * 2, FONT_CELL[1] * 2, 1)),
        behaviour("UITextControl", font="MiniGamePieces#" + names.get("objects", "MiniGameFont"), pivot=pivot)]}


def minigame_hud(names):
    goals = []
    for n in range(6):
        goals.append({"name": mg(names, "Goal%d" % n),
                      "components": [transform(420, 160 - 40 * n, 0), behaviour(
                          "MiniGameHudPart", targetLabel=mg(names, "GoalTarget%d" % n), countLabel=mg(names, "GoalCount%d" % n),
                          reachedMark=mg(names, "GoalReached%d" % n))],
                      # The count ends where its target ("/5") begins.
                      "children": [minigame_label(names, "GoalTarget%d" % n, 0, 0, pivot=3), minigame_label(names, "GoalCount%d" % n, 0, 0, pivot=5),
                                   {"name": mg(names, "GoalReached%d" % n), "components": [transform(-30, 0, 0)]}]})
    atlas = "MiniGamePieces#" + names.get("objects", "MiniGameAtlas")
    hud = behaviour("MiniGameHud", scoreLabel=mg(names, "Score"), stageLabel=mg(names, "Stage"), hintLabel=mg(names, "Hints"),
                    colourClearLabel=mg(names, "ColourClear"), refreshLabel=mg(names, "Refresh"), timePlusLabel=mg(names, "TimePlus"),
                    timeBar=mg(names, "TimeBar"), timeBarEnd=mg(names, "TimeBarEnd"), rankGauge=mg(names, "Gauge"),
                    clockHand=mg(names, "Clock"), goalCounters=[mg(names, "Goal%d" % n) for n in range(6)],
                    rankBadge=mg(names, "Badge"), rankLetter=mg(names, "Letter"),
                    goalReachedColour={"r": 1, "g": 0.85, "b": 0.2, "a": 1}, timeWarnColour={"r": 1, "g": 0.2, "b": 0.1, "a": 1},
                    timeWarnThreshold=0.25)
    return {"name": mg(names, "Hud"), "components": [transform(), hud], "children": [
        minigame_label(names, "Score", -420, 260), {"name": mg(names, "Stage"), "components": [transform(-420, 220, 0), behaviour("SysFontLabel")]},
        minigame_label(names, "Hints", -420, -160), minigame_label(names, "ColourClear", -420, -200), minigame_label(names, "Refresh", -420, -240),
        minigame_label(names, "TimePlus", -420, -280),
        # The HUD scales the bar's x by the time left; its sprite, a child, keeps the bar's size
        # and grows from the left end, and is the widget the HUD tints (a sprite is no widget
        # base for a reference, so the HUD finds it under the bar).
        {"name": mg(names, "TimeBar"), "components": [transform(-280, 300, 0)], "children": [
            {"name": mg(names, "TimeBarSprite"), "components": [transform(0, 0, 0, (560, 24, 1)), behaviour(
                "UIAtlasWidget", atlas=atlas, spriteName=TIME_BAR_SPRITE, pivot=3, color={"r": 0.4, "g": 0.85, "b": 0.45, "a": 1})]}]},
        {"name": mg(names, "TimeBarEnd"), "components": [transform(280, 300, 0)]},
        {"name": mg(names, "Gauge"), "components": [transform(-420, 180, 0, (0, 1, 1))]},
        {"name": mg(names, "Clock"), "components": [transform(320, 300, 0)]},
        {"name": mg(names, "Badge"), "components": [transform(-420, 120, 0, (48, 48, 1)), behaviour("UIAtlasWidget", atlas=atlas)]},
        {"name": mg(names, "Letter"), "components": [transform(-420, 120, -1, (32, 32, 1)), behaviour("UIAtlasWidget", atlas=atlas)]},
    ] + goals + minigame_hud_buttons(names)}


def minigame_hud_buttons(names):
    """The four items' buttons over their stock counts and the pause button beside the score."""
    def button(key, message, x, y):
        return {"name": mg(names, key), "components": [
            transform(x, y, -2), {"class": "BoxCollider", "m_Size": {"x": 120, "y": 36, "z": 1}},
            behaviour("ButtonMessageSender", target=mg(names, "Hud"), functionName=message)]}
    return [button("HintButton", "OnHintButton", -420, -160), button("ColourClearButton", "OnColourClearButton", -420, -200),
            button("RefreshButton", "OnRefreshButton", -420, -240), button("TimePlusButton", "OnTimePlusButton", -420, -280),
            button("PauseButton", "OnPauseButton", -420, 260)]


def minigame_scene(names):
    """The game scene: the controller over the board, the HUD, the popup layer and the touch camera."""
    dialogs = "MiniGameDialogs#"
    sounds = "MiniGameSounds#"
    controller = behaviour(
        "MiniGameController", touchCamera=mg(names, "Camera"), pauseMenuPrefab=dialogs + mg(names, "PauseMenu"),
        itemShopPrefab=dialogs + mg(names, "ItemShop"), continuePrefab=dialogs + mg(names, "Continue"),
        topRankPrefab=dialogs + mg(names, "Message"), gameOverPrefab=dialogs + mg(names, "Message"),
        captionPrefab=dialogs + mg(names, "Caption"), stageClearPrefab=dialogs + mg(names, "StageStart"),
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
            {"name": mg(names, "Camera"), "components": [transform(0, 0, -1000), minigame_camera((0.2, 0.3, 0.45)), behaviour("UICamera")]},
            {"name": mg(names, "Board"), "components": [
                transform(-280, 280, 0), {"class": "BoxCollider", "m_Center": {"x": 280, "y": -280, "z": 0}, "m_Size": {"x": 560, "y": 560, "z": 1}},
                board]},
            {"name": mg(names, "Popups"), "components": [transform(-280, 280, -10)]},
            {"name": mg(names, "Character"), "components": [transform(380, -200, 0), behaviour("MiniGameCharacter")]},
            minigame_hud(names),
        ],
    }]}


def minigame_reward_row(names):
    """One reward of a play on the result screen: its icon and its line."""
    return {"name": mg(names, "RewardRow"),
            "components": [transform(), edit_aid(), behaviour("MiniGameRewardRow", icon=mg(names, "RewardRowIcon"), label=mg(names, "RewardRowText"))],
            "children": [minigame_icon(names, "RewardRowIcon", -120, 0, ICON_SPRITES[0][0], 40), minigame_text(names, "RewardRowText", 40, 0)]}


def minigame_top_scene(names):
    """The mini game's entry scene: the reward line, the stored score, two objects for players
    who played before, and the play, how-to-play, shop and back buttons."""
    dialogs = "MiniGameDialogs#"
    top = behaviour("MiniGameTop", infoLabel=mg(names, "TopInfo"), recordLabel=mg(names, "TopRecord"), rewardIcon=mg(names, "TopReward"),
                    itemShopPrefab=dialogs + mg(names, "ItemShop"), itemNoticePrefab=dialogs + mg(names, "ItemNotice"),
                    firstPlayNoticePrefab=dialogs + mg(names, "Message"),
                    playedOnlyObject1=mg(names, "TopPlayed1"), playedOnlyObject2=mg(names, "TopPlayed2"))
    return {"gameObjects": [{"name": mg(names, "TopRoot"), "components": [transform(), top], "children": [
        {"name": mg(names, "TopCamera"), "components": [transform(0, 0, -1000), minigame_camera((0.25, 0.35, 0.5)), behaviour("UICamera")]},
        minigame_text(names, "TopInfo", 0, 200), minigame_text(names, "TopRecord", 0, 150),
        minigame_icon(names, "TopReward", -220, 200, ICON_SPRITES[0][0], 48),
        minigame_text(names, "TopPlayed1", -300, 60), minigame_text(names, "TopPlayed2", 300, 60),
        minigame_button(names, "TopPlay", "TopRoot", "OnPlayButton", 0, -60, z=SCENE_BUTTON_Z),
        minigame_button(names, "TopHowToPlay", "TopRoot", "OnHowToPlayButton", -240, -200, z=SCENE_BUTTON_Z),
        minigame_button(names, "TopShop", "TopRoot", "OnItemShopButton", 0, -200, z=SCENE_BUTTON_Z),
        minigame_button(names, "TopBack", "TopRoot", "OnBackButton", 240, -200, z=SCENE_BUTTON_Z)]}]}


def minigame_result_scene(names):
    """The screen after a play: rank letter and badge, score, new-record marker, the reward line
    and rows, and the close button."""
    result = behaviour("MiniGameResultScreen", rankLabel=mg(names, "ResultRank"), scoreLabel=mg(names, "ResultScore"),
                       titleLabel=mg(names, "ResultTitle"), rewardLabel=mg(names, "ResultReward"), rowGrid=mg(names, "ResultRows"),
                       newRecordMarker=mg(names, "ResultNewRecord"), rankBadge=mg(names, "ResultBadge"),
                       rowPrefab="MiniGameDialogs#" + mg(names, "RewardRow"), jingleClip="MiniGameSounds#" + MINIGAME_JINGLE[0])
    clip = "MiniGameResultParts#" + MINIGAME_RESULT_CLIP
    animation = {"class": "Animation", "m_Animation": clip, "m_Animations": [clip], "m_PlayAutomatically": False}
    return {"gameObjects": [{"name": mg(names, "ResultRoot"), "components": [transform(), animation, result], "children": [
        {"name": mg(names, "ResultCamera"), "components": [transform(0, 0, -1000), minigame_camera((0.3, 0.25, 0.45)), behaviour("UICamera")]},
        minigame_text(names, "ResultTitle", 0, 250), minigame_text(names, "ResultRank", -200, 160),
        minigame_icon(names, "ResultBadge", -200, 160, BADGE_SPRITES[0][0], 96, z=0), minigame_text(names, "ResultScore", 100, 160),
        minigame_text(names, "ResultNewRecord", 100, 110), minigame_text(names, "ResultReward", 0, 60),
        {"name": mg(names, "ResultRows"), "components": [transform(0, 0, -1), behaviour("UIGridLayout", flow=1, rowHeight=48)]},
        minigame_button(names, "ResultClose", "ResultRoot", "OnCloseButton", 0, -250, z=SCENE_BUTTON_Z)]}]}


# The mini game's texts: counter A is coins, B gems and C tickets.
MINIGAME_TEXTS = [
    ("MiniGameReady", "Ready?"), ("MiniGameReshuffle", "No moves left: shuffling"), ("MiniGameTimeUp", "Time up!"),
    ("MiniGameTopRank", "Top rank! Well played"), ("MiniGameGameOver0", "Game over"), ("MiniGameGameOver1", "Nice try"),
    ("MiniGameGameOver2", "So close"), ("MiniGameGameOver3", "Better luck next time"), ("MiniGameStage", "Stage {0}"),
    ("MiniGameLastStage", "This is the last stage"), ("MiniGameNextStage", "Clear {0} to reach the next stage"),
    ("MiniGameQuitConfirm", "Quit this play?"), ("MiniGameContinueInfo", "{0} more points for the top rank, boosters {1}"),
    ("MiniGameContinueNoBooster", "No booster in play"), ("MiniGameContinuePriceA", "Continue for {0} coins"),
    ("MiniGameContinuePriceB", "Continue for {0} gems"), ("MiniGameResultTitle", "Result"),
    ("MiniGameRewardLimit", "Today's rewards are all received"), ("MiniGameRewardLine", "Reward {0}: {1}"),
    ("MiniGameRewardRow1", "{0} town objects"), ("MiniGameRewardRow2", "{0} gems"), ("MiniGameRewardRow3", "{0} coins"),
    ("MiniGameRewardRow4", "{0} experience"), ("MiniGameRewardA", "{0} town objects"), ("MiniGameRewardB", "{0} gems"),
    ("MiniGameRewardC", "{0} coins"), ("MiniGameRewardD", "{0} experience"), ("MiniGameCounterCName", "tickets"),
    ("MiniGameItemObtained", "{0} x{1} received"), ("MiniGameHintAmount", "One more hint"),
    ("MiniGameShortOfA", "Not enough coins"), ("MiniGameShortOfB", "Not enough gems"),
    ("MiniGameBuyConfirmA", "Buy {0} x{1} for {2} coins?"), ("MiniGameBuyConfirmB", "Buy {0} x{1} for {2} gems?"),
    ("MiniGamePurchaseLimit", "You cannot buy more of this today"), ("MiniGameNoRecord", "No record yet"),
    ("MiniGameDeadlineDays", "{0} days"), ("MiniGameDeadlineHours", "{0} hours"),
    ("MiniGameRewardDeadline", "{0} for {1} more, {2} plays left"), ("MiniGamePlaysLeft", "{0} rewarded plays left: {1}"),
    ("MiniGameWelcomeBack", "Welcome back to the mini game!"), ("MiniGameReplayA", "Play again today for {0} coins?"),
    ("MiniGameReplayABoosted", "Play again today for {0} coins? Your boosters stay"),
    ("MiniGameReplayB", "Play again today for {0} gems?"), ("MiniGameReplayBBoosted", "Play again today for {0} gems? Your boosters stay"),
    ("MiniGamePlayConfirm", "Play the mini game?"), ("MiniGameWebError", "The page cannot be shown"),
    ("ItemName2424832", "Hint"), ("ItemName2424833", "Colour clear"), ("ItemName2424834", "Refresh"),
    ("ItemName2424835", "More time"), ("ItemName2424836", "Continue"),
]
