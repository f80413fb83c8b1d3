"""Makes the gacha screen: its machines, lineup, prize detail and reward panels, atlases and clips."""

import os

from .shared import (
    QUEST_CELL, aimed_button, animation_gltf, behaviour, camera, cell_atlas, full_screen_collider, label,
    quest_atlas, quest_label, transform, write_json, write_png,
)


# --- Gacha ---------------------------------------------------------------------------------------

GACHA_ATLAS_SIZE = 256
# The screen's own atlas: currency and experience icons (the result icon's and the panels'),
# the stars, the closed banner, the arrows and the buttons.
GACHA_SPRITES = [("icon_count_b", (240, 200, 60)), ("icon_count_a", (90, 200, 240)), ("icon_count_c", (230, 120, 200)),
                 ("icon_exp", (120, 220, 90)), ("star_empty", (80, 80, 90)), ("banner_closed", (120, 120, 120)),
                 ("gacha_arrow", (250, 250, 250)), ("gacha_button", (70, 110, 190)), ("gacha_new", (240, 70, 60)),
                 ("gacha_glow", (250, 240, 170)), ("gacha_panel", (40, 50, 90)), ("gacha_rare_panel", (150, 60, 150)),
                 ("gacha_cover", (30, 30, 30)), ("gacha_limit", (240, 140, 40)), ("gacha_hint", (250, 220, 60))] + \
                [("star_%d" % n, (250, 220, 60)) for n in range(1, 6)]
# The machines of the content: id, banner colour, body colour.
GACHA_MACHINES = [(1, (220, 110, 90), (200, 80, 80)), (2, (100, 170, 230), (70, 120, 210))]
GACHA_MACHINE_PARTS = 4
# The prizes' town items, in six hex digits, with their icon colours.
GACHA_ITEMS = [(0x160001, (210, 150, 90)), (0x160002, (150, 210, 120)), (0x160003, (200, 120, 210))]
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
]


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


def gacha_widget(names, key, x, y, size, sprite, atlas=GACHA_ASSETS + "GachaIcons", z=-2):
    fields = {"spriteName": sprite, "pivot": 4}
    if atlas:
        fields["atlas"] = atlas
    return {"name": names.get("objects", key), "components": [transform(x, y, z, (size[0], size[1], 1)), behaviour("UIAtlasWidget", **fields)]}


def gacha_button(names, key, x, y, size, message, target_key, caption_key=None):
    value = aimed_button(names, key, x, y, size, message, target_key)
    value["children"] = [gacha_widget(names, "GachaButtonFace", 0, 0, size, "gacha_button", z=1)]
    if caption_key is not None:
        value["children"].append(label(names, "GachaButtonCaption", 0, 0, caption_key))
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
    objects, atlas = quest_atlas("GachaIcons", "../../Textures/GachaIcons.png", GACHA_SPRITES, GACHA_ATLAS_SIZE)
    objects += [gacha_clip(name, wrap) for name, wrap, _, _ in GACHA_CLIPS]
    objects += [{"class": "Texture2D", "name": "GachaSparkTexture", "file": "../../Textures/White.png"},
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
        gacha_widget(names, "GachaBoxGlow", 0, 8, (96, 76), "gacha_glow", z=-1),
        gacha_widget(names, "GachaBoxBanner", 0, 8, (88, 68), "banner_closed"),
        gacha_widget(names, "GachaBoxBadge", -30, -38, (18, 18), "icon_count_b"),
        quest_label(names, "GachaBoxPrice", 10, -38),
        gacha_widget(names, "GachaBoxNew", 38, 40, (20, 20), "gacha_new", z=-3),
        {"name": o("GachaBoxIntro"), "components": [transform(), gacha_animation(["intro"])]}]}]}


def gacha_reward_panel(names, key, background):
    """A reward panel over the whole view: icon, text, the item's extras, five stars and the close
    button; its opening clip holds the input until it ends."""
    o = lambda k: names.get("objects", k)
    panel = behaviour("GachaInfoPanel", icon=o("GachaPanelIcon"), mainLabel=o("GachaPanelText"), extraA=o("GachaPanelExtra"),
                      expLabel=o("GachaPanelExp"), countLabel=o("GachaPanelCount"), stars=[o("GachaPanelStar%d" % n) for n in range(5)])
    children = [gacha_widget(names, "GachaPanelBack", 0, 0, (360, 220), background, z=1),
                gacha_widget(names, "GachaPanelIcon", 0, 40, (48, 48), "icon_exp"),
                quest_label(names, "GachaPanelText", 0, -10),
                gacha_widget(names, "GachaPanelExtra", -60, -40, (20, 20), "icon_exp"),
                quest_label(names, "GachaPanelExp", -20, -40), quest_label(names, "GachaPanelCount", 60, -40)]
    children += [gacha_widget(names, "GachaPanelStar%d" % n, -60 + 30 * n, 90, (24, 24), "star_empty") for n in range(5)]
    children.append(gacha_button(names, "GachaPanelClose", 0, -85, (120, 32), "OnClose", key))
    return {"gameObjects": [{"name": o(key), "components": [
        transform(0, 0, -50), full_screen_collider(), panel, gacha_animation(["gacha_panel_open"], True)], "children": children}]}


def gacha_lineup_cell(names):
    o = lambda key: names.get("objects", key)
    cell = behaviour("GachaLineupCell", nameLabel=o("GachaCellName"), cover=o("GachaCellCover"), icon=o("GachaCellIcon"),
                     countLabel=o("GachaCellCount"), limitBadge=o("GachaCellLimit"))
    return {"gameObjects": [{"name": o("GachaLineupCell"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 100, "y": 90, "z": 1}}, cell], "children": [
        gacha_widget(names, "GachaCellIcon", 0, 12, (40, 40), "icon_exp"),
        quest_label(names, "GachaCellName", 0, -22), quest_label(names, "GachaCellCount", 0, -36),
        gacha_widget(names, "GachaCellCover", 0, 0, (96, 86), "gacha_cover", z=-4),
        gacha_widget(names, "GachaCellLimit", 36, 34, (20, 20), "gacha_limit", z=-5)]}]}


def gacha_lineup(names):
    """The prize lineup: title, drawn count, the cells' clipped strip with its arrows, close."""
    o = lambda key: names.get("objects", key)
    popup = behaviour("GachaLineupPopup", cellPrefab="GachaLineupCell#" + o("GachaLineupCell"),
                      detailPrefab="GachaPrizeDetail#" + o("GachaPrizeDetail"), scrollView=o("GachaLineupView"),
                      leftArrow=o("GachaLineupLeft"), rightArrow=o("GachaLineupRight"), titleLabel=o("GachaLineupTitle"),
                      ownedLabel=o("GachaLineupOwned"), grid=o("GachaLineupGrid"))
    view = {"name": o("GachaLineupView"), "components": [
        transform(0, 0, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 440, "w": 200}),
        behaviour("UIScrollPanel", content=o("GachaLineupGrid"))],
        "children": [{"name": o("GachaLineupGrid"), "components": [
            transform(-165, 50, 0), behaviour("UIGridLayout", flow=1, lineLength=2, columnWidth=110, rowHeight=100)]}]}
    return {"gameObjects": [{"name": o("GachaLineup"), "components": [transform(0, 0, -40), full_screen_collider(), popup], "children": [
        gacha_widget(names, "GachaPanelBack", 0, 0, (500, 290), "gacha_panel", z=1),
        quest_label(names, "GachaLineupTitle", -80, 125), quest_label(names, "GachaLineupOwned", 120, 125), view,
        gacha_widget(names, "GachaLineupLeft", -235, 0, (20, 40), "gacha_arrow"),
        gacha_widget(names, "GachaLineupRight", 235, 0, (20, 40), "gacha_arrow"),
        gacha_button(names, "GachaLineupClose", 220, 125, (40, 28), "OnClose", "GachaLineup")]}]}


def gacha_prize_detail(names):
    """A prize's detail: its item part (name, icon, six values, description) or its currency part
    (caption and amount)."""
    o = lambda key: names.get("objects", key)
    detail = behaviour("GachaPrizeDetail", itemPart=o("GachaDetailItem"), currencyPart=o("GachaDetailCurrency"),
                       captionLabel=o("GachaDetailCaption"), icon=o("GachaDetailIcon"),
                       valueLabels=[o("GachaDetailValue%d" % n) for n in range(6)], amountText=o("GachaDetailAmount"),
                       itemDescriptionLabel=o("GachaDetailDescription"))
    values = [quest_label(names, "GachaDetailValue%d" % n, -90 + 90 * (n % 3), 10 - 24 * (n // 3)) for n in range(6)]
    return {"gameObjects": [{"name": o("GachaPrizeDetail"), "components": [transform(0, 0, -50), full_screen_collider(), detail], "children": [
        gacha_widget(names, "GachaPanelBack", 0, 0, (380, 240), "gacha_panel", z=1),
        quest_label(names, "GachaDetailCaption", 0, 95),
        gacha_widget(names, "GachaDetailIcon", -140, 60, (48, 48), "icon_exp"),
        {"name": o("GachaDetailItem"), "components": [transform(0, 0, -1)],
         "children": values + [quest_label(names, "GachaDetailDescription", 0, -50)]},
        {"name": o("GachaDetailCurrency"), "components": [transform(0, 0, -1)], "children": [quest_label(names, "GachaDetailAmount", 0, 20)]},
        gacha_button(names, "GachaDetailClose", 0, -95, (120, 32), "OnClose", "GachaPrizeDetail")]}]}


def gacha_scene(names):
    """The gacha screen: the machine (its draw clips, idle clips, sparks and result icon), the
    selected machine's name, days, price and balance, the strip of machines with its arrows, and
    the buttons; behind the dialogs, which open at depth 0 and closer."""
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
        {"name": o("GachaIdleB"), "components": [transform(0, 75, 0), gacha_animation(["idle"])],
         "children": [gacha_widget(names, "GachaLogo", 0, 0, (96, 24), "logo", atlas=None)]},
        gacha_widget(names, "GachaResultIcon", 0, 0, (32, 32), "icon_exp", z=-5),
        gacha_sparks(names, "GachaSparks", 40), gacha_sparks(names, "GachaRareSparks", 120)]}
    strip = {"name": o("GachaStrip"), "components": [
        transform(0, -100, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 440, "w": 110}),
        behaviour("UIScrollPanel", content=o("GachaGrid"))],
        "children": [{"name": o("GachaGrid"), "components": [transform(-165, 0, 0), behaviour("UIGridLayout", columnWidth=110, rowHeight=110)]}]}
    main = {"name": o("GachaMain"), "components": [transform()], "children": [
        quest_label(names, "GachaName", 100, 120), quest_label(names, "GachaDescription", 100, 95),
        gacha_widget(names, "GachaCurrencyA", 60, 55, (20, 20), "icon_count_b"), quest_label(names, "GachaPrice", 130, 55),
        gacha_widget(names, "GachaCurrencyB", 60, 25, (20, 20), "icon_count_b"), quest_label(names, "GachaBalance", 130, 25),
        {"name": o("GachaDetails"), "components": [transform()], "children": [
            gacha_button(names, "GachaDrawButton", 60, -15, (100, 32), "OnDraw", "GachaScene"),
            gacha_button(names, "GachaLineupButton", 180, -15, (100, 32), "OnLineup", "GachaScene")]},
        {"name": o("GachaPrompt"), "components": [transform()], "children": [label(names, "GachaPromptText", 100, 0, "gacha_select_prompt")]},
        gacha_widget(names, "GachaHint", 0, -40, (24, 12), "gacha_hint"),
        gacha_widget(names, "GachaLeftArrow", -240, -100, (20, 40), "gacha_arrow"),
        gacha_widget(names, "GachaRightArrow", 240, -100, (20, 40), "gacha_arrow"),
        strip, machine,
        gacha_button(names, "GachaShopButton", 230, 140, (80, 28), "OnShop", "GachaScene")]}
    return {"gameObjects": [{"name": o("GachaScene"), "components": [transform(0, 0, 10), screen], "children": [
        {"name": o("GachaCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.25, 0.2, 0.3)), behaviour("UICamera")]},
        main, gacha_button(names, "GachaBackButton", -240, 140, (80, 28), "OnBack", "GachaScene")]}]}


def gacha_atlas_object(names, key, sprites, texture):
    objects, atlas = quest_atlas(texture, "../Textures/%s.png" % texture, sprites, GACHA_ATLAS_SIZE)
    return objects, {"name": names.get("objects", key), "components": [transform(), atlas]}


def gacha_machine_sprites(body):
    return [("machine_%d" % n, tuple(min(255, c + 20 * n) for c in body)) for n in range(GACHA_MACHINE_PARTS)]


def gacha_bundles(names):
    """The banner atlas and the item icons (sets 3 and 5), and one bundle per machine whose
    children are its body's and its logo's atlases."""
    files = {}
    objects, banner = gacha_atlas_object(names, "GachaBannerAtlas", [("%03d_banner" % i, c) for i, c, _ in GACHA_MACHINES], "GachaBanners")
    files["Bundles/GachaBannerAtlas.json"] = {"objects": objects, "gameObjects": [banner]}
    objects, icons = gacha_atlas_object(names, "ItemIconAtlas", [("%06X_icon" % i, c) for i, c in GACHA_ITEMS], "GachaItemIcons")
    files["Bundles/ItemIconAtlas.json"] = {"objects": objects, "gameObjects": [icons]}
    for i, colour, body in GACHA_MACHINES:
        objects, machine = gacha_atlas_object(names, "GachaMachineAtlas", gacha_machine_sprites(body), "GachaMachine%03d" % i)
        more, logo = gacha_atlas_object(names, "GachaLogoAtlas", [("logo", colour)], "GachaLogo%03d" % i)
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
    pictures = [("GachaIcons", GACHA_SPRITES), ("GachaBanners", [("b", c) for _, c, _ in GACHA_MACHINES]),
                ("GachaItemIcons", [("i", c) for _, c in GACHA_ITEMS])]
    for i, colour, body in GACHA_MACHINES:
        pictures += [("GachaMachine%03d" % i, gacha_machine_sprites(body)), ("GachaLogo%03d" % i, [("logo", colour)])]
    for name, sprites in pictures:
        write_png(os.path.join(out, "Textures", name + ".png"), GACHA_ATLAS_SIZE, GACHA_ATLAS_SIZE,
                  cell_atlas(sprites, QUEST_CELL, GACHA_ATLAS_SIZE)[0])
