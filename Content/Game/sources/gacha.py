"""Makes the gacha screen: its machines, lineup, prize detail and reward panels, atlases and clips."""

import os

from .shared import (
    aimed_button, animation_gltf, behaviour, bordered, camera, dark_label, full_screen_collider, interface_icons, label,
    quest_atlas, quest_label, town_art, transform, write_json, write_png,
)

import gacha as gacha_art  # noqa: E402  (Content/Game/Art/gacha.py, on the path shared.py sets)


# --- Gacha ---------------------------------------------------------------------------------------

# The atlases' pixels are half a unit: the screen shows them one to one.
GACHA_PIXEL_SIZE = 0.5
GACHA_ATLAS_WIDTH = 512
# The screen's own atlas: currency and experience icons (the result icon's and the panels'),
# the stars, the closed banner, the arrows, the faces and the buttons' icons; drawn ones
# (Art/icons.py) by icon key and size in pixels, the others by their drawing.
GACHA_ICON_CELLS = [("icon_count_b", "gem", 48), ("icon_count_a", "coin", 48), ("icon_count_c", "ticket", 48),
                    ("icon_exp", "gacha_exp", 48), ("star_empty", "gacha_star_empty", 48), ("star_1", "star", 48),
                    ("gacha_new", "gacha_new", 48), ("gacha_limit", "gacha_limit", 48), ("gacha_icon_draw", "capsule", 48),
                    ("gacha_icon_lineup", "quest", 48), ("gacha_icon_shop", "shop", 48), ("gacha_icon_back", "gacha_back", 48),
                    ("gacha_icon_close", "no", 48)]
# Sprites that show another's picture: every full star is the first.
GACHA_SAME_SPRITES = [("star_%d" % n, "star_1") for n in range(2, 6)]
# The faces cut in nine: their border in pixels.
GACHA_BORDERS = {"gacha_button": 20, "gacha_cell": 20, "gacha_cover": 18, "gacha_panel": 22, "gacha_rare_panel": 22}
GACHA_PANEL_COLOURS = {"gacha_panel": ((235, 200, 120), (45, 55, 85)), "gacha_rare_panel": ((250, 215, 90), (95, 45, 120))}
# The machines of the content: id, banner colour, body colour.
GACHA_MACHINES = [(1, (220, 110, 90), (200, 80, 80)), (2, (100, 170, 230), (70, 120, 210))]
GACHA_MACHINE_PARTS = 4
# The prizes' town items, in six hex digits, with their pictures (lincity-ng-data) and texts.
GACHA_ITEMS = [(0x160001, "tree.png", "Maple tree", "A tall tree that shades the street."),
               (0x160002, "waterwell.png", "Well", "An old well of cool water."),
               (0x160003, "parkland-lake.png", "Pond garden", "A garden round a little pond.")]
GACHA_ITEM_CELL = 64
GACHA_CLIPS = [("draw", 1, 0.6, (1.0, 1.15)), ("draw_rare", 1, 1.0, (1.0, 1.4)), ("idle", 2, 1.0, (1.0, 1.04)),
               ("intro", 1, 0.3, (0.6, 1.0)), ("gacha_panel_open", 1, 0.3, (0.5, 1.0))]
GACHA_ASSETS = "GachaIcons#"
GACHA_TEXTS = [
    ("gacha_name_001", "Red Machine"), ("gacha_name_002", "Blue Machine"),
    ("gacha_description_001", "Open {0} more days"), ("gacha_description_002", "Open {0} more days"),
    ("gacha_first_draw_free", "First draw free"), ("gacha_first_draw_price", "First draw {0}"),
    ("gacha_closed", "This machine is closed."), ("gacha_short_count_b", "Not enough gems. Go to the shop?"),
    ("gacha_short_count_a", "Not enough coins. Go to the shop?"), ("gacha_draw_confirm", "Draw once?"),
    ("gacha_shop_count_b", "Buy gems in the shop?"), ("gacha_shop_count_a", "Buy coins in the shop?"),
    ("gacha_reward_count_b", "{0} gems"), ("gacha_reward_count_a", "{0} coins"), ("gacha_reward_exp", "{0} experience"),
    ("gacha_reward_count_c", "{0} tickets"), ("gacha_reward_item", "You got {0}"),
    ("gacha_select_prompt", "Choose a machine"),
    ("gacha_button_draw", "Draw"), ("gacha_button_lineup", "Prizes"), ("gacha_button_shop", "Shop"),
    ("gacha_button_back", "Back"), ("gacha_button_close", "OK"),
] + [("item_name_%06X" % i, name) for i, _, name, _ in GACHA_ITEMS] + \
    [("item_description_%06X" % i, text) for i, _, _, text in GACHA_ITEMS]


_drawn = {}


def gacha_drawn(key, draw):
    """Each picture drawn once a run: the documents and the writers both ask for it."""
    if key not in _drawn:
        _drawn[key] = draw()
    return _drawn[key]


def gacha_machine_rows(body):
    return gacha_drawn(("machine", body), lambda: gacha_art.machine_rows(body))


def gacha_banner_rows(colour, body):
    return gacha_drawn(("banner", colour), lambda: gacha_art.banner_rows(colour, gacha_machine_rows(body)))


def gacha_icon_pictures():
    pictures = [(name, interface_icons.icon_cell(key, size)) for name, key, size in GACHA_ICON_CELLS]
    _, colour, body = GACHA_MACHINES[0]
    closed = gacha_art.grey(gacha_banner_rows(colour, body))
    gacha_art.paste(closed, interface_icons.icon_cell("lock", 48), gacha_art.BANNER[0] // 2 - 24, gacha_art.BANNER[1] // 2 - 20)
    pictures += [("banner_closed", closed), ("gacha_cover", gacha_art.veil_rows(48)), ("gacha_mark", gacha_art.mark_rows(40)),
                 ("gacha_glow", gacha_art.glow_rows(96, 76)), ("gacha_arrow", gacha_art.arrow_rows(40, 80)),
                 ("gacha_arrow_left", gacha_art.arrow_rows(40, 80, right=False)), ("gacha_hint", gacha_art.hint_rows(48, 24)),
                 ("gacha_button", gacha_art.face_rows(64)), ("gacha_cell", gacha_art.face_rows(64, (245, 235, 210))),
                 ("gacha_none", [[(0, 0, 0, 0)] * 4 for _ in range(4)])]
    pictures += [(name, interface_icons.panel_rows(64, 64, radius=16.0, rim=6.0, outer=outer, inner=inner))
                 for name, (outer, inner) in sorted(GACHA_PANEL_COLOURS.items())]
    return pictures


def gacha_packed(key, pictures, width):
    """An atlas of the pictures: its rows, height and entries (faces cut along their borders)."""
    def pack():
        rows, height, frames = gacha_art.pack(pictures(), width)
        entries = []
        for name in list(frames) + [name for name, same in GACHA_SAME_SPRITES if same in frames]:
            x, y, w, h = frames[dict(GACHA_SAME_SPRITES).get(name, name)]
            border = GACHA_BORDERS.get(name, 0)
            entries.append({"name": name, "frameRect": {"x": x, "y": y, "width": w, "height": h},
                            "centerRect": {"x": x + border, "y": y + border, "width": w - 2 * border, "height": h - 2 * border},
                            "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0})
        return rows, height, entries
    return gacha_drawn(("atlas", key), pack)


def gacha_atlases():
    """Every atlas of the screen by its texture: the screen's, the banners, the items' icons and
    each machine's body and sign."""
    atlases = {"GachaIcons": (gacha_icon_pictures, GACHA_ATLAS_WIDTH),
               "GachaBanners": (lambda: [("%03d_banner" % i, gacha_banner_rows(c, body)) for i, c, body in GACHA_MACHINES], 512),
               "GachaItemIcons": (lambda: [("%06X_icon" % i, town_art.item_picture(f, GACHA_ITEM_CELL)) for i, f, _, _ in GACHA_ITEMS], 256)}
    for i, colour, body in GACHA_MACHINES:
        atlases["GachaMachine%03d" % i] = ((lambda body: lambda: gacha_machine_parts(body))(body), 256)
        atlases["GachaLogo%03d" % i] = ((lambda colour: lambda: [("logo", gacha_art.logo_rows(colour))])(colour), 256)
    return {name: gacha_packed(name, pictures, width) for name, (pictures, width) in atlases.items()}


def gacha_machine_parts(body):
    """The machine's picture cut in four: left to right, top to bottom."""
    rows = gacha_machine_rows(body)
    half = gacha_art.MACHINE_SIZE // 2
    return [("machine_%d" % n, [row[(n % 2) * half:(n % 2 + 1) * half] for row in rows[(n // 2) * half:(n // 2 + 1) * half]])
            for n in range(GACHA_MACHINE_PARTS)]


def gacha_item_credits():
    """The package files the items' icons take (for CREDITS)."""
    return [("gacha item icon %06X_icon" % i, name) for i, name, _, _ in GACHA_ITEMS]


def gacha_atlas(name, texture_file):
    """The atlas behaviour and its texture and material: half a unit a pixel, smoothed."""
    _, _, entries = gacha_atlases()[name]
    objects, atlas = quest_atlas(name, texture_file, [])
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = [dict(e) for e in entries]
    atlas["pixelSize"] = GACHA_PIXEL_SIZE
    return objects, atlas


def gacha_clips_gltf():
    """Each clip swells the object it plays on from its first to its last scale and back."""
    return animation_gltf([("", [])], [(name, [(0, "scale", [0.0, seconds / 2, seconds],
                                                [(low, low, 1.0), (high, high, 1.0), (low, low, 1.0)] if name != "intro" and name != "gacha_panel_open"
                                                else [(low, low, 1.0), ((low + high) / 2, (low + high) / 2, 1.0), (high, high, 1.0)])])
                                       for name, _, seconds, (low, high) in GACHA_CLIPS])


def gacha_clip(name, wrap):
    clip = {"class": "AnimationClip", "name": name, "file": "../../Models/GachaClips.gltf", "animation": name, "m_WrapMode": wrap}
    if name == "gacha_panel_open":
        # An item's count and experience show once the panel has swollen halfway.
        clip["m_Events"] = [{"time": 0.15, "functionName": "RevealItemExtras"}]
    return clip


def gacha_animation(clips, automatic=False):
    return {"class": "Animation", "m_Animation": GACHA_ASSETS + clips[0], "m_Animations": [GACHA_ASSETS + c for c in clips],
            "m_PlayAutomatically": automatic}


def gacha_widget(names, key, x, y, size, sprite, atlas=GACHA_ASSETS + "GachaIcons", z=-2, depth=0):
    """A picture of an atlas; its panel draws one atlas's pictures by depth, lowest first."""
    fields = {"spriteName": sprite, "pivot": 4}
    if atlas:
        fields["atlas"] = atlas
    if depth:
        fields["depth"] = depth
    return {"name": names.get("objects", key), "components": [transform(x, y, z, (size[0], size[1], 1)), behaviour("UIAtlasWidget", **fields)]}


def gacha_face(names, key, size, sprite, z=1, depth=-2, x=0, y=0):
    """A face of the screen's atlas cut in nine (its corners keep their size at any size)."""
    return bordered(gacha_widget(names, key, x, y, size, sprite, z=z, depth=depth))


def gacha_button(names, key, x, y, size, message, target_key, caption_key=None, icon=None):
    """A button on its face: its icon, and its caption beside the icon (or alone)."""
    value = aimed_button(names, key, x, y, size, message, target_key)
    value["children"] = [gacha_face(names, "GachaButtonFace", size, "gacha_button")]
    side = min(24, size[1] - 8)
    if icon is not None:
        left = 0 if caption_key is None else -size[0] / 2.0 + side / 2.0 + 8
        value["children"].append(gacha_widget(names, "GachaButtonIcon", left, 0, (side, side), icon, z=0, depth=-1))
    if caption_key is not None:
        value["children"].append(dark_label(label(names, "GachaButtonCaption", 0 if icon is None else side / 2.0 + 2, 0, caption_key)))
    return value


def gacha_sparks(names, key, count):
    """A burst of the draw; played by the screen, never on its own."""
    return {"name": names.get("objects", key), "components": [
        transform(0, 0, -6),
        {"class": "ParticleSystem", "lengthInSec": 1, "looping": False, "playOnAwake": False, "randomSeed": 29 + count,
         "InitialModule": {"startLifetime": {"scalar": 0.8, "minMaxState": 0}, "startSpeed": {"scalar": 120, "minMaxState": 0},
                           "startSize": {"scalar": 8, "minMaxState": 0}, "gravityModifier": 0},
         "ShapeModule": {"enabled": True, "type": 4, "angle": 60, "radius": 4},
         "EmissionModule": {"enabled": True, "rate": {"scalar": count, "minMaxState": 0}}},
        {"class": "ParticleSystemRenderer", "m_Materials": [GACHA_ASSETS + "GachaSparkMaterial"]}]}


def gacha_icons(names):
    """The screen's atlas with the clips of the machine, the boxes and the panels."""
    o = lambda key: names.get("objects", key)
    objects, atlas = gacha_atlas("GachaIcons", "../../Textures/GachaIcons.png")
    objects += [gacha_clip(name, wrap) for name, wrap, _, _ in GACHA_CLIPS]
    objects += [{"class": "Texture2D", "name": "GachaSparkTexture", "file": "../../Textures/GachaSpark.png"},
                {"class": "Material", "name": "GachaSparkMaterial", "m_Shader": "UI#Widgets",
                 "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "GachaSparkTexture"}}}}]
    return {"objects": objects, "gameObjects": [{"name": o("GachaIcons"), "components": [transform(), atlas]}]}


def gacha_box(names):
    """One machine of the strip: banner, price with its currency, the open machine's glow, the new
    marker and the intro child; the whole box takes the tap."""
    o = lambda key: names.get("objects", key)
    box = behaviour("GachaListBox", currencyBadge=o("GachaBoxBadge"), priceLabel=o("GachaBoxPrice"), banner=o("GachaBoxBanner"),
                    openDecorations=[o("GachaBoxGlow")], newMarker=o("GachaBoxNew"))
    return {"gameObjects": [{"name": o("GachaBox"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 100, "y": 100, "z": 1}}, box], "children": [
        gacha_widget(names, "GachaBoxGlow", 0, 8, (100, 80), "gacha_glow", z=-1, depth=-3),
        gacha_widget(names, "GachaBoxBanner", 0, 8, (88, 68), "banner_closed", depth=-2),
        gacha_widget(names, "GachaBoxBadge", -30, -38, (24, 24), "icon_count_b"),
        quest_label(names, "GachaBoxPrice", 10, -38),
        gacha_widget(names, "GachaBoxNew", 38, 40, (20, 20), "gacha_new", z=-3),
        {"name": o("GachaBoxIntro"), "components": [transform(), gacha_animation(["intro"])]}]}]}


def gacha_stars(names, key, x, y, step, size):
    return [gacha_widget(names, key % n, x + step * n, y, (size, size), "star_empty") for n in range(5)]


def gacha_reward_panel(names, key, background):
    """A reward panel over the whole view, on the interface's frame (gold for a rare prize): the
    icon in its glow, text, the item's extras, five stars and the close button; its opening clip
    holds the input until it ends. Its own panel draws it over the screen."""
    o = lambda k: names.get("objects", k)
    panel = behaviour("GachaInfoPanel", icon=o("GachaPanelIcon"), mainLabel=o("GachaPanelText"), extraA=o("GachaPanelExtra"),
                      expLabel=o("GachaPanelExp"), countLabel=o("GachaPanelCount"), stars=[o("GachaPanelStar%d" % n) for n in range(5)])
    children = [gacha_face(names, "GachaPanelBack", (360, 220), background, depth=-4),
                gacha_widget(names, "GachaPanelGlow", 0, 40, (150, 110), "gacha_glow", z=0, depth=-3),
                gacha_widget(names, "GachaPanelIcon", 0, 40, (48, 48), "icon_exp"),
                quest_label(names, "GachaPanelText", 0, -10),
                gacha_widget(names, "GachaPanelExtra", -60, -40, (20, 20), "icon_exp"),
                quest_label(names, "GachaPanelExp", -20, -40), quest_label(names, "GachaPanelCount", 60, -40)]
    children += gacha_stars(names, "GachaPanelStar%d", -60, 88, 30, 24)
    children.append(gacha_button(names, "GachaPanelClose", 0, -82, (120, 32), "OnClose", key, "gacha_button_close", "gacha_icon_close"))
    return {"gameObjects": [{"name": o(key), "components": [
        transform(0, 0, -50), behaviour("UIBatchPanel"), full_screen_collider(), panel, gacha_animation(["gacha_panel_open"], True)],
        "children": children}]}


def gacha_lineup_cell(names):
    """A prize of the lineup on its card: its picture, stars, name and count, the veil over a
    prize not drawn yet and the badge of an item at its limit."""
    o = lambda key: names.get("objects", key)
    cell = behaviour("GachaLineupCell", nameLabel=o("GachaCellName"), cover=o("GachaCellCover"), icon=o("GachaCellIcon"),
                     countLabel=o("GachaCellCount"), limitBadge=o("GachaCellLimit"), stars=[o("GachaCellStar%d" % n) for n in range(5)])
    return {"gameObjects": [{"name": o("GachaLineupCell"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 100, "y": 90, "z": 1}}, cell], "children": [
        gacha_face(names, "GachaCellBack", (96, 86), "gacha_cell", depth=-3),
        gacha_widget(names, "GachaCellIcon", 0, 8, (40, 40), "icon_exp"),
        quest_label(names, "GachaCellName", 0, -22), quest_label(names, "GachaCellCount", 0, -35)] +
        gacha_stars(names, "GachaCellStar%d", -28, 34, 14, 14) + [
        {"name": o("GachaCellCover"), "components": [transform(0, 0, -4)], "children": [
            gacha_face(names, "GachaCellVeil", (96, 86), "gacha_cover", z=0, depth=2),
            gacha_widget(names, "GachaCellMark", -34, 2, (20, 20), "gacha_mark", z=-1, depth=3)]},
        gacha_widget(names, "GachaCellLimit", 36, 34, (20, 20), "gacha_limit", z=-5, depth=4)]}]}


def gacha_lineup(names):
    """The prize lineup on the panel frame: title, drawn count, the cells' clipped strip with its
    arrows, close."""
    o = lambda key: names.get("objects", key)
    popup = behaviour("GachaLineupPopup", cellPrefab="GachaLineupCell#" + o("GachaLineupCell"),
                      detailPrefab="GachaPrizeDetail#" + o("GachaPrizeDetail"), scrollView=o("GachaLineupView"),
                      leftArrow=o("GachaLineupLeft"), rightArrow=o("GachaLineupRight"), titleLabel=o("GachaLineupTitle"),
                      ownedLabel=o("GachaLineupOwned"), grid=o("GachaLineupGrid"))
    view = {"name": o("GachaLineupView"), "components": [
        transform(0, 0, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 440, "w": 220}),
        behaviour("UIScrollPanel", content=o("GachaLineupGrid"))],
        "children": [{"name": o("GachaLineupGrid"), "components": [
            transform(-165, 50, 0), behaviour("UIGridLayout", flow=1, lineLength=2, columnWidth=110, rowHeight=100)]}]}
    return {"gameObjects": [{"name": o("GachaLineup"), "components": [transform(0, 0, -40), behaviour("UIBatchPanel"), full_screen_collider(), popup], "children": [
        gacha_face(names, "GachaPanelBack", (500, 266), "gacha_panel", depth=-4),
        quest_label(names, "GachaLineupTitle", -80, 112), quest_label(names, "GachaLineupOwned", 120, 112), view,
        gacha_widget(names, "GachaLineupLeft", -232, 0, (20, 40), "gacha_arrow_left"),
        gacha_widget(names, "GachaLineupRight", 232, 0, (20, 40), "gacha_arrow"),
        gacha_button(names, "GachaLineupClose", 218, 110, (40, 30), "OnClose", "GachaLineup", icon="gacha_icon_close")]}]}


def gacha_prize_detail(names):
    """A prize's detail on the panel frame: its item part (name, icon, six values, description)
    or its currency part (caption and amount)."""
    o = lambda key: names.get("objects", key)
    detail = behaviour("GachaPrizeDetail", itemPart=o("GachaDetailItem"), currencyPart=o("GachaDetailCurrency"),
                       captionLabel=o("GachaDetailCaption"), icon=o("GachaDetailIcon"),
                       valueLabels=[o("GachaDetailValue%d" % n) for n in range(6)], amountText=o("GachaDetailAmount"),
                       itemDescriptionLabel=o("GachaDetailDescription"))
    values = [quest_label(names, "GachaDetailValue%d" % n, -90 + 90 * (n % 3), 10 - 24 * (n // 3)) for n in range(6)]
    return {"gameObjects": [{"name": o("GachaPrizeDetail"), "components": [transform(0, 0, -50), behaviour("UIBatchPanel"), full_screen_collider(), detail], "children": [
        gacha_face(names, "GachaPanelBack", (380, 240), "gacha_panel", depth=-4),
        quest_label(names, "GachaDetailCaption", 0, 92),
        gacha_widget(names, "GachaDetailIcon", -140, 60, (48, 48), "icon_exp"),
        {"name": o("GachaDetailItem"), "components": [transform(0, 0, -1)],
         "children": values + [quest_label(names, "GachaDetailDescription", 0, -50)]},
        {"name": o("GachaDetailCurrency"), "components": [transform(0, 0, -1)], "children": [quest_label(names, "GachaDetailAmount", 0, 20)]},
        gacha_button(names, "GachaDetailClose", 0, -92, (120, 32), "OnClose", "GachaPrizeDetail", "gacha_button_close", "gacha_icon_close")]}]}


def gacha_scene(names):
    """The gacha screen: the machine (its draw clips, idle clips, sparks and result icon), the
    selected machine's name, days, price and balance on a panel, the shelf of machines with its
    arrows, and the buttons; behind the dialogs, which open at depth 0 and closer."""
    o = lambda key: names.get("objects", key)
    screen = behaviour(
        "GachaController", boxPrefab="GachaBox#" + o("GachaBox"), grid=o("GachaGrid"), scrollView=o("GachaStrip"),
        rewardPanelPrefab="GachaRewardPanel#" + o("GachaRewardPanel"), rareRewardPanelPrefab="GachaRareRewardPanel#" + o("GachaRareRewardPanel"),
        lineupPopupPrefab="GachaLineup#" + o("GachaLineup"), priceLabel=o("GachaPrice"), balanceLabel=o("GachaBalance"),
        nameLabel=o("GachaName"), descriptionLabel=o("GachaDescription"), leftArrow=o("GachaLeftArrow"), rightArrow=o("GachaRightArrow"),
        detailObjects=[o("GachaDetails")], promptObjects=[o("GachaPrompt")], currencyIconA=o("GachaCurrencyA"),
        currencyIconB=o("GachaCurrencyB"), mainPanel=o("GachaMain"), drawAnimation=o("GachaMachine"), idleAnimationA=o("GachaIdleA"),
        idleAnimationB=o("GachaIdleB"), controls=o("GachaBackButton"),
        machineWidgets=[o("GachaMachinePart%d" % n) for n in range(GACHA_MACHINE_PARTS)], machineLogo=o("GachaLogo"),
        resultIcon=o("GachaResultIcon"), selectionHint=o("GachaHint"), normalParticles=[o("GachaSparks")],
        rareParticles=[o("GachaSparks"), o("GachaRareSparks")])
    parts = [gacha_widget(names, "GachaMachinePart%d" % n, -24 + 48 * (n % 2), 24 - 48 * (n // 2), (48, 48), "machine_%d" % n, atlas=None)
             for n in range(GACHA_MACHINE_PARTS)]
    machine = {"name": o("GachaMachine"), "components": [transform(-150, 30, -2), gacha_animation(["draw", "draw_rare"])], "children": [
        {"name": o("GachaIdleA"), "components": [transform(), gacha_animation(["idle"])], "children": parts},
        {"name": o("GachaIdleB"), "components": [transform(0, 68, 0), gacha_animation(["idle"])],
         "children": [gacha_widget(names, "GachaLogo", 0, 0, (96, 24), "logo", atlas=None)]},
        gacha_widget(names, "GachaResultIcon", 64, -24, (32, 32), "gacha_none", z=-5),
        gacha_sparks(names, "GachaSparks", 40), gacha_sparks(names, "GachaRareSparks", 120)]}
    strip = {"name": o("GachaStrip"), "components": [
        transform(0, -100, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 440, "w": 128}),
        behaviour("UIScrollPanel", content=o("GachaGrid"))],
        "children": [{"name": o("GachaGrid"), "components": [transform(-165, 0, 0), behaviour("UIGridLayout", columnWidth=110, rowHeight=110)]}]}
    main = {"name": o("GachaMain"), "components": [transform()], "children": [
        gacha_face(names, "GachaPanelBack", (270, 164), "gacha_panel", z=2, depth=-4, x=100, y=47),
        gacha_face(names, "GachaPanelBack", (500, 118), "gacha_panel", z=2, depth=-4, y=-100),
        quest_label(names, "GachaName", 100, 110), quest_label(names, "GachaDescription", 100, 86),
        gacha_widget(names, "GachaCurrencyA", 60, 55, (24, 24), "icon_count_b"), quest_label(names, "GachaPrice", 130, 55),
        gacha_widget(names, "GachaCurrencyB", 60, 25, (24, 24), "icon_count_b"), quest_label(names, "GachaBalance", 130, 25),
        {"name": o("GachaDetails"), "components": [transform()], "children": [
            gacha_button(names, "GachaDrawButton", 40, -12, (110, 34), "OnDraw", "GachaScene", "gacha_button_draw", "gacha_icon_draw"),
            gacha_button(names, "GachaLineupButton", 162, -12, (110, 34), "OnLineup", "GachaScene", "gacha_button_lineup", "gacha_icon_lineup")]},
        {"name": o("GachaPrompt"), "components": [transform()], "children": [label(names, "GachaPromptText", 100, 0, "gacha_select_prompt")]},
        gacha_widget(names, "GachaHint", 0, -40, (24, 12), "gacha_hint"),
        gacha_widget(names, "GachaLeftArrow", -240, -100, (20, 40), "gacha_arrow_left"),
        gacha_widget(names, "GachaRightArrow", 240, -100, (20, 40), "gacha_arrow"),
        strip, machine,
        gacha_button(names, "GachaShopButton", 228, 145, (96, 28), "OnShop", "GachaScene", "gacha_button_shop", "gacha_icon_shop")]}
    return {"gameObjects": [{"name": o("GachaScene"), "components": [transform(0, 0, 10), screen], "children": [
        {"name": o("GachaCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.25, 0.2, 0.3)), behaviour("UICamera")]},
        main, gacha_button(names, "GachaBackButton", -228, 145, (96, 28), "OnBack", "GachaScene", "gacha_button_back", "gacha_icon_back")]}]}


def gacha_atlas_object(names, key, texture):
    objects, atlas = gacha_atlas(texture, "../Textures/%s.png" % texture)
    return objects, {"name": names.get("objects", key), "components": [transform(), atlas]}


def gacha_bundles(names):
    """The banner atlas and the item icons (sets 3 and 5), and one bundle per machine whose
    children are its body's and its logo's atlases."""
    files = {}
    objects, banner = gacha_atlas_object(names, "GachaBannerAtlas", "GachaBanners")
    files["Bundles/GachaBannerAtlas.json"] = {"objects": objects, "gameObjects": [banner]}
    objects, icons = gacha_atlas_object(names, "ItemIconAtlas", "GachaItemIcons")
    files["Bundles/ItemIconAtlas.json"] = {"objects": objects, "gameObjects": [icons]}
    for i, _colour, _body in GACHA_MACHINES:
        objects, machine = gacha_atlas_object(names, "GachaMachineAtlas", "GachaMachine%03d" % i)
        more, logo = gacha_atlas_object(names, "GachaLogoAtlas", "GachaLogo%03d" % i)
        # The two atlases' textures and materials are told apart by the machine's number.
        files["Bundles/GachaMachine%03d.json" % i] = {"objects": objects + more, "gameObjects": [{
            "name": names.get("objects", "GachaMachineAssets"), "components": [transform()], "children": [machine, logo]}]}
    return files


def gacha_documents(names):
    files = {"Scenes/%s.json" % names.get("scenes", "Gacha"): gacha_scene(names),
             "Assets/Gacha/GachaIcons.json": gacha_icons(names),
             "Assets/Gacha/GachaBox.json": gacha_box(names),
             "Assets/Gacha/GachaRewardPanel.json": gacha_reward_panel(names, "GachaRewardPanel", "gacha_panel"),
             "Assets/Gacha/GachaRareRewardPanel.json": gacha_reward_panel(names, "GachaRareRewardPanel", "gacha_rare_panel"),
             "Assets/Gacha/GachaLineupCell.json": gacha_lineup_cell(names),
             "Assets/Gacha/GachaLineup.json": gacha_lineup(names),
             "Assets/Gacha/GachaPrizeDetail.json": gacha_prize_detail(names)}
    files.update(gacha_bundles(names))
    return files


def write_gacha_files(out):
    write_json(os.path.join(out, "Models", "GachaClips.gltf"), gacha_clips_gltf())
    write_png(os.path.join(out, "Textures", "GachaSpark.png"), 32, 32, gacha_art.spark_rows(32))
    for name, (rows, height, _entries) in sorted(gacha_atlases().items()):
        write_png(os.path.join(out, "Textures", name + ".png"), len(rows[0]), height, rows)
