#!/usr/bin/python3
"""Writes the game's content sources: the start and town scenes, the prefabs (the resources:
notice board, modal dialogs, loading overlay and busy icon; the town's downloaded props, the
packaged models, a skinned two-part figure and a flip-book figure), the screen fader's white
texture and its test tones, the figures' model and numbered sheet, the mini game's pieces and
scene, the story scene with its picture sets, windows, clips and scripts, the quest screen, the
present box, the fallback offer scene, a list test scene, and the asset files that list them.
Run it after changing a shape here; the files it writes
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
# The toolkit's screens' layer; the 2D cameras draw it.
UI_LAYER_KEY = "Ui"
# The view at the game's screen (1136 x 640 pixels at scale 2) in points.
VIEW_WIDTH = 568
VIEW_HEIGHT = 320
# In front of the town camera, halfway between its clip planes, as the grid's middle row.
PROP_DEPTH = 1000
# The town layouts of the home area (0) and area 1: blocked cells (kind 1), special ground (2)
# and spawn cells (3).
AREA0_LAYOUT = [(98, 101, 1), (98, 102, 1), (102, 99, 2), (95, 95, 3), (105, 105, 3)]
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


def boot_scene(names):
    """The first level: the services root with the request layer the loader waits for, the
    loader, the packaged text table, the persistent root, and the diagnostic overlays and log
    console, switched off in this content (their figures change from run to run). Its camera
    only clears the frame or two before the start-up."""
    o = lambda key: names.get("objects", key)
    view = {"name": o("BootCamera"), "components": [transform(0, 0, -1000), camera(0, 0, (0, 0, 0))]}
    return {"gameObjects": [view] + boot_scene_objects(names)}


def boot_scene_objects(names):
    o = lambda key: names.get("objects", key)
    diagnostics = [{"name": o(key), "active": False, "components": [transform(), behaviour(script)]}
                   for key, script in (("BootFps", "FpsOverlay"), ("BootDebugInfo", "DebugInfoOverlay"),
                                       ("BootVersion", "VersionLabel"), ("BootConsole", "LogConsole"))]
    return [
        {"name": o("BootServices"), "components": [transform(), behaviour("AppRoot"), behaviour("VXNetConnectionManager"),
                                                   behaviour("LumRequestManager")]},
        {"name": o("BootLoader"), "components": [transform(), behaviour("BootLoader")]},
        # The packaged texts until the start-up puts the downloaded table in their place.
        {"name": o("BootTexts"), "components": [transform(), behaviour("TextTable", defaultLanguage=TEXT_LANGUAGE,
                                                                        languageAssets=["StartupTexts#" + TEXT_LANGUAGE])]},
        {"name": o("BootPersistent"), "components": [transform(), behaviour("PersistentRoot")]},
    ] + diagnostics


def town_scene(names):
    map_layer = names.get("layers", MAP_LAYER_KEY)
    return {"gameObjects": [{
        # The town's root is named like its scene.
        "name": names.get("objects", "TownRoot"),
        "components": [transform(), behaviour("ConnectionGuard")],
        "children": [
            # The grid builds the area's map; the scene controller brings the town up and watches
            # the session.
            {"name": names.get("objects", "TownMap"), "layer": map_layer,
             "components": [transform(), town_icon_spawner(names), behaviour("MapManager")]},
            # On the town plane: the grid measures screen distances from cells at z 0, and its
            # objects lie between the camera's clip planes in front of it.
            {"name": names.get("objects", "TownCamera"),
             "components": [transform(0, 0, 0), camera(0, 1 << map_layer | 1, (0.35, 0.6, 0.3))] + town_camera_parts()},
            town_hub(names),
            town_web_page(names),
            # The screens' 2D camera over the map: it clears only depth and draws the UI layer.
            {"name": names.get("objects", "TownCamera2D"),
             "components": [transform(0, 0, -1000), ui_camera(names), behaviour("ScreenSetup"), behaviour("UICamera")]},
            # Touches anywhere on the view land on it.
            {"name": names.get("objects", "TownTouchPanel"), "layer": map_layer,
             "components": [transform(0, 0, 10), {"class": "BoxCollider", "m_Size": {"x": VIEW_WIDTH, "y": VIEW_HEIGHT, "z": 1}},
                            behaviour("TownTapHandler")]},
        ],
    }]}


# The town camera's zoom limits: from twice as close to twice as far as the scene's view.
TOWN_CAMERA_MIN_SIZE = VIEW_HEIGHT / 4
TOWN_CAMERA_MAX_SIZE = VIEW_HEIGHT


def town_camera_parts():
    """The map's event camera (the grid, the tap handler and the controller find the camera
    through it) and the controller that drags, pinches and clamps the view."""
    return [behaviour("UICamera"), behaviour("CameraController", minSize=TOWN_CAMERA_MIN_SIZE, maxSize=TOWN_CAMERA_MAX_SIZE)]


# --- The town's menu hub ----------------------------------------------------------------------

# The hub's buttons in the menu root: object key, message, place on the 1136 x 640 screen.
HUB_BUTTONS = [
    ("HubQuestButton", "OnScenarioButton", -500, -270),
    ("HubFriendsButton", "OnFriendsButton", -400, -270),
    # The tutorial points at the shop button by this name.
    ("TutorialShopButton", "OnShopButton", -300, -270),
    ("HubEventButton", "OnEventButton", -200, -270),
    ("HubIdleShopsButton", "OnBatchButton", 200, -270),
    ("HubFinishedButton", "OnCollectFinishedButton", 300, -270),
    ("HubCollectAllButton", "OnCollectAllButton", 400, -270),
    ("HubOfferWallButton", "OnOfferWallButton", 500, -270),
    ("HubAreaButton", "OnAreaButton", 0, -270),
    # Panel Q is the present box.
    ("HubPresentButton", "OnPanelQButton", 100, -270),
    # Panel R is the store screen.
    ("HubStoreButton", "OnPanelRButton", -100, -270),
]


def on_layer(value, layer):
    """The object and its children on one layer (the UI camera sees and hits only its own)."""
    value["layer"] = layer
    for child in value.get("children", []):
        on_layer(child, layer)
    return value


def town_hub(names):
    """The town's menu object: the hub with its menu root of buttons, the side object, the daily
    notice's panel (its toggle and close) and the screens' prefabs; the status bar as before."""
    o = lambda key: names.get("objects", key)
    ui = names.get("layers", UI_LAYER_KEY)
    buttons = [aimed_button(names, key, x, y, (90, 60), message, "TownMenu") for key, message, x, y in HUB_BUTTONS]
    toggle = {"name": o("HubNoticeToggle"), "components": [
        transform(-200, -250, -3), {"class": "BoxCollider", "m_Size": {"x": 60, "y": 60, "z": 1}},
        behaviour("UIToggleControl", receiver=o("TownMenu"), messageName="OnNoticeToggle", startChecked=False)]}
    notice = {"name": o("HubNoticePanel"), "active": False, "components": [transform(VIEW_WIDTH, -VIEW_HEIGHT, -20)], "children": [
        toggle, aimed_button(names, "HubNoticeClose", 200, -250, (120, 60), "OnNoticeClose", "TownMenu")]}
    hub = behaviour("MenuManager", MenuRoot=o("HubMenuRoot"), SideObject=o("HubSide"), NoticePanel=o("HubNoticePanel"),
                    ShopPrefab="Shop#" + o("ShopRoot"), NewsPrefab="FriendActivity#" + o("FriendActivity"),
                    PendingListPrefab="TownPendingList#" + o("HubPendingList"),
                    AnnouncementPrefab="TownCompletionPopup#" + o("HubCompletionPopup"),
                    TutorialStartPrefab=tutorial_director_reference(names),
                    NoticeInsetAX=40.0, NoticeInsetBX=40.0, NoticeInsetAY=60.0, NoticeInsetBY=60.0)
    hub.update(town_mode_fields(names))
    hub["AreaPopupPrefab"] = "%s#%s" % (AREA_POPUP, o("AreaPopup"))
    hub["PanelQPrefab"] = present_box_reference(names)
    hub["PanelRPrefab"] = "%s#%s" % (STORE_ASSET, o("StoreScreen"))
    hub["ModePanelPrefab"] = "%s#%s" % (PLACEMENT_ASSET, o("PlacementPanel"))
    # The town's interface has its origin at the screen's top left: the buttons lie about its centre.
    # The interface's own panel: without it the labels' panel is made on the town's root, which
    # puts the map, the touch panel and the buttons on its layer.
    # The panel draws its widgets on its own object's layer, so the whole menu is on the interface's.
    return on_layer({"name": o("TownMenu"), "components": [transform(), behaviour("UIBatchPanel"), hub], "children": [
        status_bar(names),
        town_menu_root(names, buttons),
        {"name": o("HubSide"), "components": [transform()]},
        notice]}, ui)


def town_hub_assets(names):
    """The completion sequence's object with its popup, which also announces received objects:
    the message, and the close button that sets its closed flag."""
    o = lambda key: names.get("objects", key)
    ui = names.get("layers", UI_LAYER_KEY)
    popup = on_layer({"name": o("HubCompletionPopup"), "components": [
        transform(0, 0, -30), full_screen_collider(), behaviour("CompletionPopup", label=o("HubCompletionText"))], "children": [
        quest_label(names, "HubCompletionText", 0, 20),
        quest_button(names, "HubCompletionClose", 0, -60, (140, 50), "OnCloseButton")]}, ui)
    popup["children"][1]["components"][2]["target"] = o("HubCompletionPopup")
    runner = {"name": o("HubPendingList"), "components": [
        transform(), behaviour("MapObjectCommandRunner", PopupPrefab="TownCompletionPopup#" + o("HubCompletionPopup"))]}
    return {"Assets/Town/TownCompletionPopup.json": {"gameObjects": [popup]},
            "Assets/Town/TownPendingList.json": {"gameObjects": [runner]}}


# --- The store screen ---------------------------------------------------------------------------

STORE_ASSET = "TownStore"
# In front of the town's touch panel, behind the dialogs, as the hub's other screens.
STORE_DEPTH = 10


def town_store_screen(names):
    """The store screen, the hub's panel R: the whole view takes the toolkit's press and drag, so a
    tap stores the town object nearest to it; a bar along the bottom where the hub's buttons were
    and the close button at the top right, faces of the menu's atlas."""
    o = lambda key: names.get("objects", key)
    close = aimed_button(names, "StoreClose", 500, 260, (80, 60), "OnCloseButton", "StoreScreen")
    close["children"] = [town_menu_widget(names, "StoreCloseFace", 0, 0, (80, 60), "menu_close", z=1, depth=1)]
    screen = on_layer({"name": o("StoreScreen"), "components": [
        transform(VIEW_WIDTH, -VIEW_HEIGHT, STORE_DEPTH), full_screen_collider(), behaviour("MapObjectPutButton")], "children": [
        town_menu_widget(names, "StoreBar", 0, -290, (1136, 60), "menu_panel", z=-1), close]}, names.get("layers", UI_LAYER_KEY))
    return {"Assets/Town/%s.json" % STORE_ASSET: {"gameObjects": [screen]}}


# --- The town's animated menu -------------------------------------------------------------------

TOWN_MENU_PARTS = "TownMenuParts#"
TOWN_MENU_SPRITES = [("menu_button", (240, 180, 60)), ("menu_panel", (60, 70, 110)), ("menu_close", (200, 80, 70)),
                     ("menu_side_bar", (80, 60, 50)), ("menu_side_button", (150, 120, 90)), ("menu_lock", (40, 40, 40)),
                     ("menu_badge_a", (240, 60, 60)), ("menu_badge_b", (60, 200, 240)), ("menu_badge_status", (250, 240, 90)),
                     ("menu_badge_gacha", (250, 120, 200))] + \
                    [(name, colour) for tab in ("friends", "minigame", "gacha")
                     for name, colour in (("tab_" + tab, (90, 170, 90)), ("tab_%s_locked" % tab, (110, 110, 110)))]
# The tabs on the side bar: layout object key, the hub's message.
TOWN_MENU_TABS = [("TownMenuTabFriends", "OnFriendsButton"), ("TownMenuTabMiniGame", "OnEventButton"), ("TownMenuTabGacha", "OnShopButton")]
TOWN_MENU_SECONDS = 0.3
# A tab's size and its places on the bar.
TOWN_MENU_TAB = 56
TOWN_MENU_TAB_Y = [80, 0, -80]
# The side bar at rest and how far up it goes when slid away.
TOWN_MENU_BAR = (520, 20)
TOWN_MENU_BAR_RISE = 460
# The hub's buttons drop this far while the menu is open.
TOWN_MENU_DROP = 140


def town_menu_clips_gltf():
    """The menu root's clip (its end is the closed menu, where it rests), the side bar's (its end
    is the bar shown), a tab's and the sub-panel's (both grow in), and the gacha badge's pulse."""
    t = [0.0, TOWN_MENU_SECONDS]
    # The model's x runs the other way: the importer turns it.
    bar_x, bar_y = TOWN_MENU_BAR
    return animation_gltf([("", [])], [
        ("MenuOpen", [(0, "translation", t, [(-VIEW_WIDTH, -VIEW_HEIGHT - TOWN_MENU_DROP, 0.0), (-VIEW_WIDTH, -VIEW_HEIGHT, 0.0)])]),
        ("SideBar", [(0, "translation", t, [(-bar_x, bar_y + TOWN_MENU_BAR_RISE, -1.0), (-bar_x, bar_y, -1.0)])]),
        ("Tab", [(0, "scale", t, [(0.0, 0.0, 1.0), (TOWN_MENU_TAB, TOWN_MENU_TAB, 1.0)])]),
        ("SubPanel", [(0, "scale", t, [(0.2, 0.2, 1.0), (1.0, 1.0, 1.0)])]),
        ("Badge", [(0, "scale", [0.0, 0.5, 1.0], [(16.0, 16.0, 1.0), (21.0, 21.0, 1.0), (16.0, 16.0, 1.0)])])])


# The panel draws one atlas's widgets by depth: faces 0, tabs 1, locks and badges above them.
def town_menu_widget(names, key, x, y, size, sprite, z=-2, active=True, depth=0):
    return lb_widget(names, key, x, y, size, sprite, z, atlas=TOWN_MENU_PARTS + names.get("objects", "TownMenuParts"), active=active,
                     depth=depth)


def town_menu_clip(clip, auto=False):
    return {"class": "Animation", "m_Animation": TOWN_MENU_PARTS + clip, "m_Animations": [TOWN_MENU_PARTS + clip], "m_PlayAutomatically": auto}


def town_menu_root(names, buttons):
    """The hub's menu root with the animated menu on it: its clip, the open button, the side bar
    with its button and three tabs (each with its clip and lock), and the badges."""
    o = lambda key: names.get("objects", key)
    tabs = []
    for n, (key, message) in enumerate(TOWN_MENU_TABS):
        # The widget's size is its scale, which the tab's clip grows from nothing: the collider
        # and the lock are in the tab's unit square.
        tab = aimed_button(names, key, 0, 0, (1, 1), message, "TownMenu")
        tab["components"][0] = transform(0, TOWN_MENU_TAB_Y[n], -1, (TOWN_MENU_TAB, TOWN_MENU_TAB, 1))
        tab["components"] += [behaviour("UIAtlasWidget", atlas=TOWN_MENU_PARTS + o("TownMenuParts"), pivot=4,
                                        spriteName="tab_%s_locked" % key[len("TownMenuTab"):].lower(), depth=1), town_menu_clip("Tab")]
        tab["children"] = [town_menu_widget(names, "TownMenuLock", 0, 0, (0.4, 0.4), "menu_lock", z=-1, depth=2)]
        tabs.append(tab)
    # Beside the gacha tab rather than in it: its pulse is a scale of its own.
    gacha = town_menu_widget(names, "TownMenuGachaBadge", 24, TOWN_MENU_TAB_Y[2] + 24, (16, 16), "menu_badge_gacha", z=-3, depth=3)
    gacha["components"].append(town_menu_clip("Badge"))
    bar_x, bar_y = TOWN_MENU_BAR
    bar = {"name": o("TownMenuSideBar"), "components": [transform(bar_x, bar_y, -1), town_menu_clip("SideBar")], "children": [
        town_menu_widget(names, "TownMenuSideBarFace", 0, 0, (70, 260), "menu_side_bar", z=0)] + tabs + [gacha]}
    side_button = aimed_button(names, "TownMenuSideBarButton", bar_x, -200, (70, 50), "ToggleSideBar", "HubMenuRoot")
    side_button["children"] = [town_menu_widget(names, "TownMenuSideBarButtonFace", 0, 0, (70, 50), "menu_side_button", z=1)]
    open_button = aimed_button(names, "TownMenuOpen", -500, 200, (80, 60), "OpenMenu", "HubMenuRoot")
    open_button["children"] = [town_menu_widget(names, "TownMenuOpenFace", 0, 0, (80, 60), "menu_button", z=1),
                               town_menu_widget(names, "TownMenuStatusBadgeA", 30, 22, (16, 16), "menu_badge_status", z=-1, depth=3),
                               town_menu_widget(names, "TownMenuStatusBadgeB", -30, 22, (16, 16), "menu_badge_b", z=-1, depth=3)]
    quest = buttons[0]
    quest["children"] = quest.get("children", []) + [
        town_menu_widget(names, "TownMenuQuestBadgeA", 30, 22, (16, 16), "menu_badge_a", z=-1, active=False, depth=3),
        town_menu_widget(names, "TownMenuQuestBadgeB", 30, 22, (16, 16), "menu_badge_b", z=-1, active=False, depth=3)]
    menu = behaviour("MenuAnimationController", questBadgeA=o("TownMenuQuestBadgeA"), questBadgeB=o("TownMenuQuestBadgeB"),
                     statusBadgeA=o("TownMenuStatusBadgeA"), statusBadgeB=o("TownMenuStatusBadgeB"),
                     gachaBadgeRoot=o("TownMenuGachaBadge"), gachaBadgeAnimation=o("TownMenuGachaBadge"),
                     subPanelPrefab=TOWN_MENU_PARTS + o("MenuSubPanel"), sideBar=o("TownMenuSideBar"),
                     tabs=[o(key) for key, _ in TOWN_MENU_TABS])
    return {"name": o("HubMenuRoot"), "components": [transform(VIEW_WIDTH, -VIEW_HEIGHT, 0), town_menu_clip("MenuOpen"), menu],
            "children": buttons + [open_button, bar, side_button]}


def town_menu_parts(names):
    """The menu's atlas, its clips and the sub-panel prefab that pops in once the menu is open:
    its close button's target is set to the menu when it is made."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("TownMenuParts", "../../Textures/TownMenuParts.png", TOWN_MENU_SPRITES, SHOP_ATLAS_SIZE)
    objects += [{"class": "AnimationClip", "name": name, "file": "../../Models/TownMenuClips.gltf", "animation": name,
                 "m_WrapMode": 2 if name == "Badge" else 1} for name in ("MenuOpen", "SideBar", "Tab", "SubPanel", "Badge")]
    close = quest_button(names, "TownMenuClose", 160, 90, (60, 50), "CloseMenu",
                         [town_menu_widget(names, "TownMenuCloseFace", 0, 0, (60, 50), "menu_close", z=1, depth=1)])
    # Made under the menu root where it is, so placed as the screen's centre.
    panel = on_layer({"name": o("MenuSubPanel"), "components": [transform(VIEW_WIDTH, -VIEW_HEIGHT, -10), town_menu_clip("SubPanel", True)], "children": [
        town_menu_widget(names, "TownMenuSubPanelFace", 0, 0, (400, 240), "menu_panel", z=0), close]}, names.get("layers", UI_LAYER_KEY))
    return {"Assets/Town/TownMenuParts.json": {"objects": objects, "gameObjects": [
        {"name": o("TownMenuParts"), "components": [transform(), atlas]}, panel]}}


def write_town_menu_files(out):
    write_json(os.path.join(out, "Models", "TownMenuClips.gltf"), town_menu_clips_gltf())
    write_png(os.path.join(out, "Textures", "TownMenuParts.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              cell_atlas(TOWN_MENU_SPRITES, QUEST_CELL, SHOP_ATLAS_SIZE)[0])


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


def town_layout(names, layout):
    """An area's layout prefab, which the grid instantiates under its map and reads its cells from."""
    cells = [{"x": x, "y": y, "kind": kind} for x, y, kind in layout]
    return {"gameObjects": [{
        "name": names.get("objects", "TownLayout"),
        "components": [transform(), {"class": "MonoBehaviour", "script": "TownLayout", "m_Enabled": True, "cells": cells}],
    }]}
def behaviour(script, **fields):
    value = {"class": "MonoBehaviour", "script": script, "m_Enabled": True}
    value.update(fields)
    return value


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
# each clip a tint of its own so that the row shown tells in a frame.
CHARACTER_CLIPS = 14


def character_clip_tint(row):
    return {"r": 0.4 + 0.6 * ((row >> 0) & 1), "g": 0.4 + 0.6 * ((row >> 1) & 1), "b": 0.4 + 0.3 * ((row >> 2) & 3), "a": 1}


def character_clip_name(names, row):
    return names.get("objects", "CharacterClip%02d" % row)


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
                "SpriteSheetMesh", materials=["FlipBookCharacter#CharacterSheet"], frameWidth=SHEET_CELL, frameHeight=SHEET_CELL,
                pivotX=SHEET_CELL / 2, pivotY=0.0, frameCount=(SHEET_SIZE // SHEET_CELL) ** 2, frameDuration=0.125,
                color=character_clip_tint(row))],
        } for row in range(CHARACTER_CLIPS)],
    }


def skinned_character(names):
    """The skinned character: one skeleton under the root, and each clip two skinned parts on it
    with the sorter that puts them on the town's layer."""
    layer = names.get("layers", MAP_LAYER_KEY)
    hips, spine, head = (names.get("objects", k) for k in ("FigureHips", "FigureSpine", "FigureHead"))

    def part(key, mesh, bones):
        return {"name": names.get("objects", key), "layer": layer, "components": [transform(), {
            "class": "SkinnedMeshRenderer", "m_Mesh": "SkinnedCharacter#" + mesh, "m_Materials": ["SkinnedCharacter#CharacterParts"],
            "m_Bones": bones, "m_RootBone": bones[0], "m_UpdateWhenOffscreen": True}]}

    def clip(row):
        return {
            "name": character_clip_name(names, row),
            "layer": layer,
            "components": [transform(), {"class": "Animation", "m_PlayAutomatically": False},
                           behaviour("SkinnedMeshSorter", layer=layer)],
            "children": [part("PartsFigureBody", "CharacterBody", [hips, spine]),
                         part("PartsFigureCoat", "CharacterCoat", [spine, head])],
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
            "objects": [
                {"class": "Texture2D", "name": "CharacterSheetTexture", "file": "../Textures/NumberSheet.png"},
                {"class": "Material", "name": "CharacterSheet", "m_Shader": "UI#Widgets",
                 "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "CharacterSheetTexture"}}}},
            ],
            "gameObjects": [flip_book_character(names)],
        },
        "Bundles/SkinnedCharacter.json": {
            "objects": [
                {"class": "Mesh", "name": "CharacterBody", "file": "../Models/PartsFigure.gltf", "mesh": "Body"},
                {"class": "Mesh", "name": "CharacterCoat", "file": "../Models/PartsFigure.gltf", "mesh": "Coat"},
                white_material("CharacterParts"),
            ],
            "gameObjects": [skinned_character(names)],
        },
    }


# The texts the start-up reads: the packaged table, and the one set B brings down, which takes
# its place once the downloads are done (the greeting tells the two apart).
STARTUP_TEXTS = [
    ("service_end_time", "4102444800"),
    ("startup_error", "The game could not start."),
    ("startup_error_storage", "There is not enough room on the device."),
    ("startup_notice", "Please update the game."),
    ("startup_notice_url", "Please update the game from the store."),
    ("startup_signin_message", "Please sign in again."),
    ("period_notice_title", "Maintenance"),
]
TEXT_LANGUAGE = "English"


def text_table_bytes(greeting):
    lines = ["%s = %s" % pair for pair in STARTUP_TEXTS + [("entry_greeting", greeting)] + STORY_TEXTS + TUTORIAL_TEXTS + SETTINGS_TEXTS + NAME_ENTRY_TEXTS + TITLE_TEXTS + GACHA_TEXTS + MENU_PARTS_TEXTS + SHOP_TEXTS + MODE_TEXTS + AREA_POPUP_TEXTS + MINIGAME_TEXTS + LEVELUP_TEXTS]
    lines += ["%s = %s" % pair for pair in PRESENT_TEXTS]
    lines += ["%s = %s" % pair for pair in QUEST_TEXTS]
    lines += ["%s = %s" % pair for pair in LOGIN_BONUS_TEXTS]
    return ("\n".join(lines) + "\n").encode("utf-8")


def startup_texts():
    return {"objects": [{"class": "TextAsset", "name": TEXT_LANGUAGE, "file": "../Texts/PackagedEnglish.bytes"}]}


def language_text(names):
    """Set B's text table: the start-up instantiates it in place of the packaged one."""
    return {
        "objects": [{"class": "TextAsset", "name": TEXT_LANGUAGE, "file": "../Texts/DownloadedEnglish.bytes"}],
        "gameObjects": [{
            "name": names.get("objects", "LanguageText"),
            "components": [transform(), {"class": "MonoBehaviour", "script": "TextTable", "m_Enabled": True,
                                         "defaultLanguage": TEXT_LANGUAGE, "languageAssets": ["LanguageText#" + TEXT_LANGUAGE]}],
        }],
    }


def startup_scene(names):
    """The start-up: the services kept across scenes, the sequence with its bar and fade-in
    object, the sounds and the screen fader."""
    effects = ["FaderAssets#Se%d" % n for n in range(FADER_EFFECTS)]
    return {"gameObjects": [{
        "name": names.get("objects", "StartupRoot"),
        "components": [transform()],
        "children": [
            {"name": names.get("objects", "StartupCamera"),
             "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.15, 0.15, 0.2)),
                            {"class": "MonoBehaviour", "script": "UICamera", "m_Enabled": True}]},
            {"name": names.get("objects", "StartupSequence"),
             "components": [transform(), {"class": "MonoBehaviour", "script": "StartupSequence", "m_Enabled": True,
                                          "ProgressBar": names.get("objects", "StartupBar"),
                                          "FadeInObject": names.get("objects", "StartupFadeIn")}],
             "children": [
                 {"name": names.get("objects", "StartupBar"), "components": [transform()]},
                 {"name": names.get("objects", "StartupFadeIn"), "components": [transform()]},
             ]},
            {"name": names.get("objects", "StartupSounds"),
             "components": [transform(), {"class": "MonoBehaviour", "script": "SoundPlayer", "m_Enabled": True,
                                          "SeClips": effects, "LoopClips": ["FaderAssets#Loop0"]}]},
            {"name": names.get("objects", "StartupFader"),
             "components": [transform(), {"class": "MeshFilter"}, {"class": "MeshRenderer"},
                            {"class": "MonoBehaviour", "script": "ScreenFader", "m_Enabled": True, "overlayTexture": "FaderAssets#White"}]},
        ],
    }, {
        # Kept across scenes by the root itself.
        "name": names.get("objects", "StartupServices"),
        "components": [transform(),
                       {"class": "MonoBehaviour", "script": "AppRoot", "m_Enabled": True},
                       {"class": "MonoBehaviour", "script": "VXNetConnectionManager", "m_Enabled": True},
                       {"class": "MonoBehaviour", "script": "LumRequestManager", "m_Enabled": True}],
    }]}


def entry_scene(names):
    return {"gameObjects": [{
        "name": names.get("objects", "EntryRoot"),
        "components": [transform()],
        "children": [{"name": names.get("objects", "EntryCamera"),
                      "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.25, 0.35, 0.55))]}],
    }]}


def packaged_models(names):
    return {"gameObjects": [{"name": names.get("objects", "PackagedFigure"), "components": [transform()]}]}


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


# The director stands 500 behind the interface's plane (the hub puts it there): the window's tap
# area reaches from its plane to in front of the screens' blockers, so that an open screen does
# not take its taps.
TUTORIAL_TAP_DEPTH = 496


# The window and the arrows belong to the interface: its camera never moves, so they stay where
# the player reads them while the town camera pans. The director places the window's root at its
# own origin, the interface's top left, and an arrow's root on its target, so the prefabs hold
# their parts apart from those points: the window's parts about the middle of the screen at twice
# the interface's scale (as the town camera's first zoom shows the map), its text low in the view;
# the arrow's shape above the point it shows (turned with its root), so that neither covers the
# other. On the map an arrow is on the town's layer and grows with the map.
TUTORIAL_WINDOW_SCALE = 2
TUTORIAL_TEXT_Y = -110
TUTORIAL_ARROW_RISE = 56


def tutorial_parts(names):
    """The tutorial's arrow and its message window (the window's tap goes to whoever set its
    text; its collider is on only while a tap is awaited)."""
    o = lambda key: names.get("objects", key)
    ui = names.get("layers", UI_LAYER_KEY)
    shape = quad(names, "TutorialArrowShape", "TutorialParts#TutorialArrowMaterial", (24, 40))
    shape["components"][0] = transform(0, TUTORIAL_ARROW_RISE, 0, (24, 40, 1))
    arrow = on_layer({"name": o("TutorialArrow"), "components": [transform()], "children": [shape]}, ui)
    x, y = VIEW_WIDTH / TUTORIAL_WINDOW_SCALE, -VIEW_HEIGHT / TUTORIAL_WINDOW_SCALE + TUTORIAL_TEXT_Y
    window = on_layer({"name": o("TutorialWindow"), "components": [
        transform(0, 0, 0, (TUTORIAL_WINDOW_SCALE, TUTORIAL_WINDOW_SCALE, 1)),
        {"class": "BoxCollider", "m_Center": {"x": x, "y": y, "z": -TUTORIAL_TAP_DEPTH / 2},
         "m_Size": {"x": 960, "y": 80, "z": TUTORIAL_TAP_DEPTH}},
        behaviour("TutorialMessage", label=o("TutorialWindowText"), tapSender=o("TutorialWindow")), behaviour("ButtonMessageSender"),
        # Its own panel: the window is made under the menu's.
        behaviour("UIBatchPanel")],
        "children": [{"name": o("TutorialWindowText"), "components": [transform(x, y, 0), behaviour("SysFontLabel", pivot=4)]}]}, ui)
    return {"objects": [white_material("TutorialArrowMaterial")], "gameObjects": [arrow, window]}


def tutorial_director_reference(names):
    """The director's prefab as the hub's field names it."""
    return "TutorialDirector#" + names.get("objects", "TutorialDirector")


def tutorial_director(names):
    """The director the menu hub makes while the tutorial is not done."""
    o = lambda key: names.get("objects", key)
    director = {"name": o("TutorialDirector"), "components": [transform(), behaviour(
        "TutorialController", arrowPrefab="TutorialParts#" + o("TutorialArrow"), messagePrefab="TutorialParts#" + o("TutorialWindow"))]}
    return {resource_file(names, "TutorialDirector", "TutorialDirector", director): {"gameObjects": [director]}}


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
        attributes = {
            "POSITION": floats(mesh["positions"], "VEC3", True),
            "COLOR_0": floats(mesh["colors"], "VEC4"),
            "JOINTS_0": accessor(struct.pack("<%dB" % (4 * len(mesh["joints"])), *[v for j in mesh["joints"] for v in j]), 5121, len(mesh["joints"]), "VEC4"),
            "WEIGHTS_0": floats([(1.0, 0.0, 0.0, 0.0)] * len(mesh["joints"]), "VEC4"),
        }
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
    """A round tile per colour, the bonus with a white ring, the inert kinds square and striped;
    after them the icons."""
    c = PIECE_CELL / 2 - 0.5
    if sprite >= len(PIECE_SPRITES):
        return icon_pixel(sprite - len(PIECE_SPRITES), x, y)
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


# --- Story scenes -------------------------------------------------------------------------

SCENARIO_SETS = 8
# The window frame's clips (name, seconds, scale at the start and at the end), the effect's
# burst and the ending's two moves; each clip's length ends the player's wait for it.
WINDOW_CLIPS = [("Open", 0.2, 0.2, 1.0), ("Idle", 1.0, 1.0, 1.0), ("Close", 0.2, 1.0, 0.2)]
SPARK_SECONDS = 0.4
WINDOW_SIZE = (480, 80)
# Flat colours of the story's pictures: window, backdrop, effect, then one a picture set.
SCENARIO_COLOURS = {"Window": (40, 50, 110), "Backdrop": (90, 140, 80), "Spark": (250, 220, 60)}
SET_COLOURS = [(220, 90, 90), (90, 160, 230), (230, 170, 60), (160, 100, 200), (90, 200, 160), (200, 200, 90), (240, 130, 180), (140, 140, 140)]
ENDING_SECONDS = 1.0
# The story scripts by scenario id, in the player's keywords; the texts go into the text table.
STORY_SCRIPTS = {
    # The mini game's introduction.
    "5242880": ["load 0 scenario_set0", "show 0 Pose0", "window 0", "text story_minigame_1", "close"],
    # The first story: two picture sets walk in, a window, two texts, an effect, the ending.
    "1001": ["load 0 scenario_set0", "load 1 scenario_set1", "show 0 Pose0", "show 1 Pose0",
             "move 0 -150 0 0.5", "move 1 150 0 0.5", "wait 0.5", "window 0", "text story_1001_1",
             "show 1 Pose1", "effect 150 60 1 0", "text story_1001_2", "close", "ending"],
    # The story quest's scene.
    "1002": ["load 0 scenario_set2", "show 0 Pose1", "window 1", "text story_1002_1", "close"],
}
# The tutorial's opening story, under the name its director plays it by, and the texts of the
# director's messages (keys "tutorial_message_01" to "_11", in the order the stages show them).
TUTORIAL_OPENING_SCRIPT = ["load 0 scenario_set3", "load 1 scenario_set4", "show 0 Pose0", "show 1 Pose0",
                           "move 0 -150 0 0.5", "move 1 150 0 0.5", "wait 0.5", "window 0", "text tutorial_opening_1",
                           "show 1 Pose1", "text tutorial_opening_2", "close"]
TUTORIAL_TEXTS = [
    ("tutorial_opening_1", "This plot of land is yours now."),
    ("tutorial_opening_2", "Let me show you how a town grows."),
    ("tutorial_message_01", "Welcome! Your first workshop is already standing."),
    ("tutorial_message_02", "Tap the workshop to start making something."),
    ("tutorial_message_03", "It is at work now. Come back when it is done."),
    ("tutorial_message_04", "It is done! Tap the workshop to collect it."),
    ("tutorial_message_05", "Now let us buy something for the town."),
    ("tutorial_message_06", "Tap what you placed to use it."),
    ("tutorial_message_07", "Well done!"),
    ("tutorial_message_08", "Your town grows with everything you build."),
    ("tutorial_message_09", "Friends can visit and help you."),
    ("tutorial_message_10", "New goods come to the shop as you level up."),
    ("tutorial_message_11", "Have fun building your town!"),
]


def tutorial_story(names):
    """The opening story joins the scenario player's scripts under the director's name for it."""
    STORY_SCRIPTS[names.get("objects", "TutorialOpening")] = TUTORIAL_OPENING_SCRIPT


# The quest screen's texts: its title and caption, each quest's description and progress by its
# text number (the master row's), short enough for a row, the time left, the rewards and the hints.
QUEST_DESCRIPTIONS = [
    ("001", "Build {0} houses", "{0} more to build"),
    ("002", "Collect {0} goods", "{0} more to collect"),
    ("003", "Make {0} goods", "{0} more to make"),
    ("004", "Place {0} ornaments", "{0} more to place"),
    ("005", "Visit {0} friends", "{0} more visits"),
    ("006", "Reach level {0}", "{0} levels to go"),
    ("007", "Play {0} mini games", "{0} more plays"),
    ("008", "Draw {0} gachas", "{0} more draws"),
    ("009", "Upgrade {0} times", "{0} more upgrades"),
    ("010", "Collect {0} coins", "{0} coins to go"),
    ("011", "Tap {0} friend shops", "{0} more taps"),
    ("012", "Invite {0} friends", "{0} more friends"),
]
QUEST_TEXTS = [
    ("quest_title", "Quests"),
    ("quest_caption", "Finish a quest to receive its reward."),
    ("quest_days_left", "{0} days left"),
    ("quest_hours_left", "{0} hours left"),
    ("quest_reward_exp", "You received {0} experience!"),
    ("quest_reward_count_a", "You received {0} coins!"),
    ("quest_reward_count_b", "You received {0} gems!"),
    ("quest_reward_item", "You received {0}!"),
    ("quest_detail_count_a", "{0} coins"),
    ("quest_detail_count_b", "{0} gems"),
    ("quest_detail_exp", "{0} experience"),
    ("quest_detail_reward", "Reward: {0}"),
    ("quest_hint_default", "Keep building your town to finish it."),
    ("quest_hint_shop", "You can buy it in the shop."),
    ("quest_hint_shop_2", "You can buy it in the shop's second tab."),
    ("quest_hint_gacha", "It may come from the gacha."),
    ("quest_hint_period", "This quest runs for a limited time."),
    ("quest_hint_quest", "Finish the quest before it first."),
] + [("quest_desc_" + n, d) for n, d, _ in QUEST_DESCRIPTIONS] + [("quest_progress_" + n, p) for n, _, p in QUEST_DESCRIPTIONS]


STORY_TEXTS = [
    ("story_minigame_1", "Match three pieces of a colour to clear them."),
    ("story_1001_1", "Welcome to the town!"),
    ("story_1001_2", "Let us build it together."),
    ("story_1002_1", "You finished the first quest."),
    ("offer_page_text", "Offers are not available right now."),
]


def colour_material(name, texture, file):
    """The widget shader over a flat-colour texture of the content's Textures folder."""
    return [{"class": "Texture2D", "name": texture, "file": file},
            {"class": "Material", "name": name, "m_Shader": "UI#Widgets",
             "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": texture}}}}]


def flat_png_rows(colour):
    return [[colour + (255,)] * 4 for _ in range(4)]


def scenario_clips_gltf():
    """The window frame's picture "Back", the effect's "Burst", the stage and the camera (named
    "" so that the clip moves the object it plays on)."""
    nodes = [("Back", []), ("Burst", []), ("", [])]
    scale = lambda start, end: [(WINDOW_SIZE[0] * start, WINDOW_SIZE[1] * start, 1.0), (WINDOW_SIZE[0] * end, WINDOW_SIZE[1] * end, 1.0)]
    clips = [(name, [(0, "scale", [0.0, seconds], scale(start, end))]) for name, seconds, start, end in WINDOW_CLIPS]
    clips.append(("Spark", [(1, "scale", [0.0, SPARK_SECONDS / 2, SPARK_SECONDS], [(20.0, 20.0, 1.0), (60.0, 60.0, 1.0), (0.0, 0.0, 1.0)])]))
    clips.append(("EndingA", [(2, "translation", [0.0, ENDING_SECONDS], [(0.0, 0.0, 0.0), (0.0, -40.0, 0.0)])]))
    clips.append(("EndingB", [(2, "translation", [0.0, ENDING_SECONDS], [(0.0, 0.0, -1000.0), (0.0, 40.0, -1000.0)])]))
    return animation_gltf(nodes, clips)


def scenario_assets(names):
    """The two text windows (frame with its clips, typed label, tap area), the effect, the
    ending clips and the story scripts, which the scenario scene names."""
    o = lambda key: names.get("objects", key)
    model = "../../Models/ScenarioClips.gltf"
    objects = [{"class": "AnimationClip", "name": name, "file": model, "animation": name, "m_WrapMode": 1 if name != "Idle" else 2}
               for name in [c[0] for c in WINDOW_CLIPS] + ["Spark", "EndingA", "EndingB"]]
    objects += [{"class": "TextAsset", "name": key, "file": "../../Texts/Scenario/%s.txt" % key} for key in sorted(STORY_SCRIPTS)]
    for key in sorted(SCENARIO_COLOURS):
        objects += colour_material("Scenario" + key, "Scenario%sTexture" % key, "../../Textures/Scenario%s.png" % key)

    def window(key, y):
        return {"name": o(key), "components": [
            transform(0, y, -50), {"class": "BoxCollider", "m_Size": {"x": VIEW_WIDTH, "y": VIEW_HEIGHT, "z": 1}},
            behaviour("ButtonMessageSender", functionName="OnTap")], "children": [
            {"name": o("ScenarioWindowFrame"), "components": [
                transform(), {"class": "Animation", "m_Animation": "Open", "m_Animations": [c[0] for c in WINDOW_CLIPS],
                              "m_PlayAutomatically": False}],
             "children": [quad(names, "ScenarioWindowBack", "ScenarioAssets#ScenarioWindow", WINDOW_SIZE)]},
            {"name": o("ScenarioWindowLabel"), "components": [transform(0, 0, -2), behaviour("SysFontLabel", pivot=4),
                                                             behaviour("TimedLabel")]},
        ]}

    spark = {"name": o("ScenarioSpark"), "components": [
        transform(), {"class": "Animation", "m_Animation": "Spark", "m_Animations": ["Spark"], "m_PlayAutomatically": True}],
        "children": [quad(names, "ScenarioSparkBurst", "ScenarioAssets#ScenarioSpark", (20, 20))]}
    return {"objects": objects, "gameObjects": [window("ScenarioWindow0", -100), window("ScenarioWindow1", 100), spark]}


def scenario_set(names, n):
    """A picture set of the bundle the player's loads read: two poses, the second smaller."""
    material = "ScenarioSet%d#Pose" % n
    poses = []
    for pose, size in ((0, (60, 120)), (1, (80, 80))):
        poses.append(quad(names, "ScenarioPose%d" % pose, material, size))
        poses[-1]["components"][0] = transform(0, 0, 0, (size[0] / 3.0, size[1] / 3.0, 1))
    return {"objects": colour_material("Pose", "PoseTexture", "../Textures/ScenarioSet%d.png" % n), "gameObjects": [
        {"name": names.get("objects", "ScenarioSet%d" % n), "components": [transform()], "children": poses}]}


def scenario_scene(names):
    """The player over its backdrop, its stage (the ending's first clip) and its camera (the
    second clip, the taps)."""
    assets = lambda name: "ScenarioAssets#" + name
    player = behaviour("ScenarioPlayer", scripts=[assets(key) for key in sorted(STORY_SCRIPTS)],
                       windowPrefabs=[assets(names.get("objects", "ScenarioWindow%d" % n)) for n in (0, 1)],
                       effectPrefabs=[assets(names.get("objects", "ScenarioSpark"))],
                       endingClipA=assets("EndingA"), endingClipB=assets("EndingB"))
    return {"gameObjects": [{
        "name": names.get("objects", "ScenarioRoot"),
        "components": [transform(), player],
        "children": [
            {"name": names.get("objects", "ScenarioCamera"),
             "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.25, 0.35)), behaviour("UICamera"),
                            {"class": "Animation", "m_PlayAutomatically": False}]},
            {"name": names.get("objects", "ScenarioStage"), "components": [transform(), {"class": "Animation", "m_PlayAutomatically": False}],
             "children": [quad(names, "ScenarioBackdrop", "ScenarioAssets#ScenarioBackdrop", (VIEW_WIDTH, 120), z=100)]},
        ],
    }]}


def scroll_list_test(names):
    """A clipped, scrolling list with its four indicators, and the row prefab the list's tests
    add; the layout adds the grid and the rows' companions itself."""
    o = lambda key: names.get("objects", key)
    row = {"name": o("ScrollListTestRow"), "components": [transform(), {"class": "BoxCollider", "m_Size": {"x": 400, "y": 40, "z": 1}}],
           "children": [{"name": o("ScrollListTestRowLabel"), "components": [transform(0, 0, -1), behaviour("SysFontLabel", pivot=4)]}]}
    indicators = [("ScrollListLeft", -220, 0), ("ScrollListRight", 220, 0), ("ScrollListUp", 0, 130), ("ScrollListDown", 0, -130)]
    panel = {"name": o("ScrollListTestPanel"), "components": [
        transform(), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 420, "w": 240}),
        behaviour("UIScrollPanel", content=o("ScrollListTestGrid")),
        behaviour("ScrollListLayout", scrollPanel=o("ScrollListTestPanel"), clipPanel=o("ScrollListTestPanel"),
                  **{key.replace("ScrollList", "").lower() + "Indicator": o(key) for key, _, _ in indicators})],
        "children": [{"name": o("ScrollListTestGrid"), "components": [transform()]}]}
    scene = {"gameObjects": [{"name": o("ScrollListTestRoot"), "components": [transform()], "children": [
        {"name": o("ScrollListTestCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.2, 0.2)), behaviour("UICamera")]},
        panel] + [{"name": o(key), "components": [transform(x, y, -5)]} for key, x, y in indicators]}]}
    return scene, {"gameObjects": [row]}


# --- Quest screen ---------------------------------------------------------------------------

QUEST_CELL = 32
QUEST_ATLAS_SIZE = 128
# The reward sprites the rows name, the item icons of the quest table's rewards (item id in six
# hex digits) and the tabs' normal and selected sprites, by filter in widget order (0, 3, 1, 2).
QUEST_ICON_SPRITES = [("icon_count_b", (240, 200, 60)), ("icon_count_a", (90, 200, 240)), ("icon_exp", (120, 220, 90)),
                      ("000101_icon", (220, 120, 60)), ("000102_icon", (180, 90, 200))]
QUEST_TAB_FILTERS = [0, 3, 1, 2]
QUEST_TAB_SPRITES = [("tab%d_normal" % f, (90, 90, 110)) for f in QUEST_TAB_FILTERS] + \
                    [("tab%d_selected" % f, (230, 230, 250)) for f in QUEST_TAB_FILTERS]
QUEST_OPEN_SECONDS = 0.3
# A reference to an object of one of the quest asset files, by the file's stem.
QUEST_ASSETS = "%s#"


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


def quest_icons(names):
    """The icon atlas the quest screen loads through the icon loader (set 5)."""
    objects, atlas = quest_atlas("QuestIcons", "../Textures/QuestIcons.png", QUEST_ICON_SPRITES)
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "QuestIcons"), "components": [transform(), atlas]}]}


def quest_label(names, key, x, y, z=-2):
    return {"name": names.get("objects", key), "components": [transform(x, y, z), behaviour("SysFontLabel", pivot=4)]}


def quest_button(names, key, x, y, size, message, children=()):
    value = {"name": names.get("objects", key), "components": [
        transform(x, y, -3), {"class": "BoxCollider", "m_Size": {"x": size[0], "y": size[1], "z": 1}},
        behaviour("ButtonMessageSender", functionName=message)]}
    if children:
        value["children"] = list(children)
    return value


def quest_assets(names):
    """The story and plain rows, the detail popup, the tabs' atlas and the opening clip, one file each: the
    builder resolves child names across a whole file, and the two rows share theirs."""
    o = lambda key: names.get("objects", key)
    objects, tab_atlas = quest_atlas("QuestTabs", "../../Textures/QuestTabs.png", QUEST_TAB_SPRITES)
    # The screen's opening clip, which the scene's window plays.
    objects.append({"class": "AnimationClip", "name": "QuestOpen", "file": "../../Models/QuestOpen.gltf", "animation": "QuestOpen", "m_WrapMode": 1})

    def row(key, width):
        return {"name": o(key), "components": [
            transform(), {"class": "BoxCollider", "m_Size": {"x": width, "y": 70, "z": 1}},
            behaviour("QuestRow", progressLabel=o("QuestRowProgress"), progressBar=o("QuestRowBar"), descriptionLabel=o("QuestRowDescription"),
                      detailButton=o("QuestRowDetailButton"), claimGroup=o("QuestRowClaimGroup"), rewardIcon=o("QuestRowReward"),
                      popupPrefab=QUEST_ASSETS % "QuestDetail" + o("QuestDetail"))],
            "children": [
                quest_label(names, "QuestRowDescription", -80, 15),
                quest_label(names, "QuestRowProgress", -80, -15),
                {"name": o("QuestRowBar"), "components": [transform(-80, -25, -2, (200, 6, 1)), behaviour("UIPositionControl")]},
                quest_button(names, "QuestRowDetailButton", 180, 0, (80, 40), "OpenDetail"),
                {"name": o("QuestRowClaimGroup"), "components": [transform(0, 0, -2)], "children": [
                    quest_button(names, "QuestRowClaimButton", 180, 0, (80, 40), "OnClaimButton"),
                    {"name": o("QuestRowReward"), "components": [transform(120, 0, -3, (32, 32, 1)), behaviour("UIAtlasWidget", pivot=4)]}]},
            ]}

    popup = {"name": o("QuestDetail"), "components": [transform(0, 0, -20), full_screen_collider()], "children": [
        {"name": o("QuestDetailIcon"), "components": [transform(-120, 20, -2, (48, 48, 1)), behaviour("UIAtlasWidget", pivot=4)]},
        quest_label(names, "QuestDetailHint", 40, 30),
        quest_label(names, "QuestDetailReward", 40, -10),
        quest_button(names, "QuestDetailClose", 0, -70, (120, 40), "CloseDetail")]}
    atlas = {"name": o("QuestTabAtlas"), "components": [transform(), tab_atlas]}
    return {"Assets/Quest/QuestStoryRow.json": {"gameObjects": [row("QuestStoryRow", 460)]},
            "Assets/Quest/QuestPlainRow.json": {"gameObjects": [row("QuestPlainRow", 440)]},
            "Assets/Quest/QuestDetail.json": {"gameObjects": [popup]},
            "Assets/Quest/QuestTabs.json": {"objects": objects, "gameObjects": [atlas]}}


def quest_open_clip_gltf():
    """The window's opening: swells from half size to its own in QUEST_OPEN_SECONDS."""
    return animation_gltf([("", [])], [("QuestOpen", [(0, "scale", [0.0, QUEST_OPEN_SECONDS], [(0.5, 0.5, 1.0), (1.0, 1.0, 1.0)])])])


def quest_scene(names):
    """The quest screen: a window (its opening clip) with the title, count and caption, four
    tabs, the close button and the list on its named scroll panel."""
    o = lambda key: names.get("objects", key)
    atlas = QUEST_ASSETS % "QuestTabs" + o("QuestTabAtlas")
    tabs = []
    for n, f in enumerate(QUEST_TAB_FILTERS):
        tab = quest_button(names, "QuestTab%d" % n, -200 + 110 * n, 110, (100, 36), "OnTabFilter%d" % f)
        tab["components"][0] = transform(-200 + 110 * n, 110, -3, (100, 36, 1))
        tab["components"][1]["m_Size"] = {"x": 1, "y": 1, "z": 1}
        tab["components"] += [behaviour("UIAtlasWidget", atlas=atlas, spriteName="tab%d_normal" % f, pivot=4),
                              behaviour("UISpriteSwapButton", widget=o("QuestTab%d" % n), normalSprite="tab%d_normal" % f)]
        tabs.append(tab)
    screen = behaviour("QuestScreen", storyRowPrefab=QUEST_ASSETS % "QuestStoryRow" + o("QuestStoryRow"),
                       rowPrefab=QUEST_ASSETS % "QuestPlainRow" + o("QuestPlainRow"),
                       list=o("QuestListPanel"), closeCollider=o("QuestCloseButton"), openAnimation=o("QuestWindow"),
                       titleLabel=o("QuestTitle"), countLabel=o("QuestCount"), captionLabel=o("QuestCaption"),
                       tabs=[o("QuestTab%d" % n) for n in range(4)],
                       selectedSprites=["tab%d_selected" % f for f in QUEST_TAB_FILTERS],
                       normalSprites=["tab%d_normal" % f for f in QUEST_TAB_FILTERS])
    panel = {"name": o("QuestListPanel"), "components": [
        transform(0, -20, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 480, "w": 180}),
        behaviour("UIScrollPanel", content=o("QuestListGrid")),
        behaviour("ScrollListLayout", scrollPanel=o("QuestListPanel"), clipPanel=o("QuestListPanel"))],
        "children": [{"name": o("QuestListGrid"), "components": [transform(0, 55, 0)]}]}
    window = {"name": o("QuestWindow"), "components": [
        transform(), {"class": "Animation", "m_Animation": QUEST_ASSETS % "QuestTabs" + "QuestOpen",
                      "m_Animations": [QUEST_ASSETS % "QuestTabs" + "QuestOpen"], "m_PlayAutomatically": True}],
        "children": [quest_label(names, "QuestTitle", 0, 145), quest_label(names, "QuestCount", 220, 145),
                     quest_label(names, "QuestCaption", 0, -140),
                     quest_button(names, "QuestCloseButton", 250, 145, (48, 48), "OnCloseButton"), panel] + tabs}
    return {"gameObjects": [{"name": o("QuestRoot"), "components": [transform(), screen], "children": [
                {"name": o("QuestCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.3, 0.35)), behaviour("UICamera")]},
                window]}]}


# --- Present box -----------------------------------------------------------------------------

# The box's and its rows' texts.
PRESENT_TEXTS = [
    ("present_box_title", "Presents"), ("present_box_tab_log", "Log"), ("present_log_title", "Received presents"),
    ("present_log_tab_presents", "Presents"), ("present_days_ago", "{0} days ago"), ("present_hours_ago", "{0} hours ago"),
    ("present_minutes_ago", "{0} minutes ago"), ("present_type_1", "A present from the town"), ("present_of", "A present: {0}"),
    ("present_type_5", "A thank-you from {0}"), ("present_type_9", "A gift from {0}"), ("present_type_10", "A reward for {0}"),
    ("present_contents_count_b", "{0} coins"), ("present_contents_count_a", "{0} money"),
    ("present_contents_exp", "{0} experience"), ("present_contents_count_c", "{0} tickets"),
    ("present_receive_item", "{0} waits to be placed in your town."), ("present_receive_exp", "{0} experience"),
    ("present_receive_amount", "{1} {0}"), ("count_a_name", "money"), ("count_b_name", "coins"), ("count_c_name", "tickets"),
    ("present_log_sender", "From {0}"), ("present_log_exp", "{0} experience"), ("present_log_count_a", "{0} money"),
    ("present_log_count_b", "{0} coins"), ("present_log_item", "{0}"), ("present_link_url", "http://127.0.0.1/present/page.html"),
    ("item_name_100001", "Bakery"),
]
# The box's plane, a little behind the hub's origin.
PRESENT_BOX_DEPTH = 10
# The box's tab icons and the log rows' icons.
PRESENT_ICON_SPRITES = [("icon_log", (200, 170, 120)), ("icon_present", (230, 90, 120)), ("icon_exp", (120, 220, 90)),
                        ("icon_count_a", (90, 200, 240)), ("icon_count_b", (240, 200, 60)), ("icon_item", (220, 120, 60))]


def present_rows(names):
    """The present row (its text and receive button) and the log row (time, text, icon, the
    visit button), with the icons' atlas."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("PresentIcons", "../Textures/PresentIcons.png", PRESENT_ICON_SPRITES)
    icons = "PresentRows#" + o("PresentIcons")
    # On the interface layer, as the box they fill; their buttons talk to the row.
    ui = names.get("layers", UI_LAYER_KEY)
    present = on_layer({"name": o("PresentRow"), "components": [transform(), behaviour("PresentGetItem", label=o("PresentRowLabel"))], "children": [
        quest_label(names, "PresentRowLabel", -60, 0),
        aimed_button(names, "PresentRowReceive", 180, 0, (90, 40), "OnReceiveButton", "PresentRow")]}, ui)
    log = on_layer({"name": o("PresentLogRow"), "components": [transform(), behaviour(
        "PresentEntryButton", timeLabel=o("PresentLogTime"), textLabel=o("PresentLogText"), icon=o("PresentLogIcon"))], "children": [
        # The time over the two lines of the text (the message, then what came).
        quest_label(names, "PresentLogTime", -60, 24), quest_label(names, "PresentLogText", -60, -24),
        {"name": o("PresentLogIcon"), "components": [transform(-190, 0, -2, (32, 32, 1)), behaviour("UIAtlasWidget", atlas=icons, pivot=4)]},
        aimed_button(names, "PresentLogVisit", 180, 0, (90, 40), "OnVisitButton", "PresentLogRow")]}, ui)
    return {"objects": objects, "gameObjects": [{"name": o("PresentIcons"), "components": [transform(), atlas]}, present, log]}


def present_box_reference(names):
    """The box's prefab as the hub's panel Q field names it."""
    return "PresentBox#" + names.get("objects", "PresentBox")


def present_box(names):
    """The box the hub opens as its panel Q: title, tab with caption and icon, the list, the
    empty notice, the link and the two offer-wall buttons, the close button, and a collider over
    the whole view that keeps taps from the scene below. The hub puts the root at its own origin,
    the town interface's top left corner, so the window and the collider lie about the screen's
    centre; both stand behind the dialogs, which open at depth 0 and closer."""
    o = lambda key: names.get("objects", key)
    rows = "PresentRows#"
    box = behaviour("PresentBox", logRowPrefab=rows + o("PresentLogRow"), presentRowPrefab=rows + o("PresentRow"),
                    titleLabel=o("PresentBoxTitle"), tabLabel=o("PresentBoxTabLabel"), tabIcon=o("PresentBoxTabIcon"),
                    list=o("PresentBoxList"), emptyNotice=o("PresentBoxEmpty"),
                    offerWallButtons=[o("PresentBoxOfferWall"), o("PresentBoxOfferBanner")])
    panel = {"name": o("PresentBoxList"), "components": [
        transform(0, -10, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 480, "w": 200}),
        behaviour("UIScrollPanel", content=o("PresentBoxGrid")),
        behaviour("ScrollListLayout", scrollPanel=o("PresentBoxList"), clipPanel=o("PresentBoxList"))],
        "children": [{"name": o("PresentBoxGrid"), "components": [transform(0, 70, 0)]}]}
    tab = aimed_button(names, "PresentBoxTab", -200, 130, (120, 36), "OnTabButton", "PresentBox")
    tab["children"] = [
        quest_label(names, "PresentBoxTabLabel", 10, 0),
        {"name": o("PresentBoxTabIcon"), "components": [transform(-40, 0, -2, (24, 24, 1)),
                                                         behaviour("UIAtlasWidget", atlas=rows + o("PresentIcons"), pivot=4)]}]
    collider = full_screen_collider()
    collider["m_Center"] = {"x": VIEW_WIDTH, "y": -VIEW_HEIGHT, "z": PRESENT_BOX_DEPTH}
    window = {"name": o("PresentBoxWindow"), "components": [transform(VIEW_WIDTH, -VIEW_HEIGHT, PRESENT_BOX_DEPTH)], "children": [
        quest_label(names, "PresentBoxTitle", 0, 140), tab, panel, quest_label(names, "PresentBoxEmpty", 0, 0),
        aimed_button(names, "PresentBoxLink", -200, -135, (120, 36), "OnLinkButton", "PresentBox"),
        aimed_button(names, "PresentBoxOfferWall", 60, -135, (120, 36), "OnOfferWallButton", "PresentBox"),
        aimed_button(names, "PresentBoxOfferBanner", 200, -135, (120, 36), "OnOfferWallButton", "PresentBox"),
        aimed_button(names, "PresentBoxClose", 250, 140, (48, 48), "OnCloseButton", "PresentBox")]}
    # Its own panel draws its widgets on its layer: the hub's panel is on the town's.
    prefab = on_layer({"name": o("PresentBox"), "components": [transform(), behaviour("UIBatchPanel"), collider, box], "children": [window]},
                      names.get("layers", UI_LAYER_KEY))
    return {resource_file(names, "PresentBox", "PresentBox", prefab): {"gameObjects": [prefab]}}


def offer_page_scene(names):
    """The offer scene the box and the web page push where the offer wall is not connected."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("OfferPageRoot"), "components": [transform()], "children": [
        {"name": o("OfferPageCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.25, 0.3)), behaviour("UICamera")]},
        label(names, "OfferPageLabel", 0, 0, "offer_page_text")]}]}


# The game's banner page over the town: as wide as the view less these, at its foot.
TOWN_WEB_PAGE_MARGINS = dict(marginLeft=300.0, marginRight=300.0, marginBottom=90.0, marginTop=0.0)


def town_web_page(names):
    """The game's page over the town's interface; the web view's object becomes its child."""
    o = lambda key: names.get("objects", key)
    return {"name": o("TownWebPage"), "components": [
        transform(), behaviour("WebViewScreen", webViewParent=o("TownWebPage"), **TOWN_WEB_PAGE_MARGINS)]}


# The player's page inside the view: room above it for the close button, which the native view
# would cover.
WEB_PAGE_MARGINS = dict(marginLeft=20.0, marginRight=20.0, marginBottom=20.0, marginTop=80.0)


def web_page_scene(names):
    """The scene of the player's page: its camera, the page framed by its margins and the close
    button above the page."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("WebPageRoot"), "components": [transform()], "children": [
        {"name": o("WebPageCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.2, 0.25)), behaviour("UICamera")]},
        {"name": o("WebPagePage"), "components": [transform(), behaviour("WebViewPage", **WEB_PAGE_MARGINS)]},
        aimed_button(names, "WebPageClose", 250, 140, (48, 48), "Close", "WebPagePage")]}]}


# --- Shop ------------------------------------------------------------------------------------

SHOP_ATLAS_SIZE = 256
SHOP_TABS = [1, 2, 0, 5, 6, 7]
# The shop's own sprites: each tab's pair, the coin and offer sprites and the exchange rows'
# icons (prefix and id in six hex digits).
# The shop's own texts; ids in keys are six hex digits, as the town writes them.
SHOP_TEXTS = [
    ("shop_no_entries", "Nothing is for sale here yet."),
    ("shop_unit_hours", "h"), ("shop_unit_minutes", "m"), ("shop_unit_seconds", "s"),
    ("shop_offer_name", "Free coins"),
    ("shop_offer_description_a", "Earn coins by trying offers."),
    ("shop_offer_description_b", "Coins arrive once an offer is complete."),
    ("shop_exchange_limit", "You cannot hold any more money."),
    ("shop_exchange_question", "Exchange coins for money?"),
    ("shop_lock_level", "Level {0}"),
    ("shop_limit", "Limit reached"),
    ("shop_coins_short", "Not enough coins. Get more?"),
    ("shop_money_short", "Not enough money. Exchange coins?"),
]


SHOP_SPRITES = [("shop_tab%d_%s" % (t, state), (230, 230, 250) if state == "on" else (90, 90, 110))
                for t in SHOP_TABS for state in ("on", "off")] + \
               [("shop_coin", (240, 200, 60)), ("shop_offer", (90, 200, 120))] + \
               [("exchange_%06X" % n, (200, 160, 60 + 40 * n)) for n in (1, 2, 3)]
# The icon set's goods icons, by town-object id in six hex digits.
SHOP_ICON_SPRITES = [("%06X_icon" % i, c) for i, c in ((0x100001, (200, 90, 90)), (0x110001, (90, 200, 90)),
                                                      (0x120001, (90, 90, 200)), (0x130001, (200, 200, 90)))]
SHOP_HEADER_LABELS = ["ShopBuildTime", "ShopExp", "ShopValueOne", "ShopCycleTime", "ShopValueTwo", "ShopName", "ShopDescription", "ShopOwned"]


def shop_icons(names):
    """The goods icons the town overlay loads through the icon loader (set 5)."""
    objects, atlas = quest_atlas("ShopIcons", "../Textures/ShopIcons.png", SHOP_ICON_SPRITES, SHOP_ATLAS_SIZE)
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "ShopIcons"), "components": [transform(), atlas]}]}


def shop_widget(names, key, x, y, size, sprite="", atlas="ShopAtlas#ShopAtlas"):
    return {"name": names.get("objects", key), "components": [
        transform(x, y, -2, (size, size, 1)), behaviour("UIAtlasWidget", atlas=atlas, spriteName=sprite, pivot=4)]}


def shop_rows(names):
    """The goods, exchange and coin rows and the six headers, one file each: their children
    share names, which the builder resolves across a whole file."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("ShopAtlas", "../../Textures/ShopAtlas.png", SHOP_SPRITES, SHOP_ATLAS_SIZE)

    def row_button(message):
        return {"name": o("ShopRowButton"), "components": [
            transform(0, 0, -1), {"class": "BoxCollider", "m_Size": {"x": 200, "y": 160, "z": 1}},
            behaviour("ButtonMessageSender", functionName=message)]}

    goods = {"name": o("ShopGoodsRow"), "components": [transform(), behaviour("ShopListPanel")], "children": [
        row_button("OnTap"),
        {"name": o("ShopRowIcon"), "components": [transform(0, 20, -2), behaviour("UIAtlasWidget", pivot=4)]},
        shop_widget(names, "ShopRowBadge1", -80, 60, 24, "shop_coin"),
        shop_widget(names, "ShopRowBadge2", 80, 60, 24, "shop_offer"),
        {"name": o("ShopRowLock"), "components": [transform(0, 0, -4)], "children": [quest_label(names, "ShopRowLockLabel", 0, 0)]},
        {"name": o("ShopRowLimit"), "components": [transform(0, -40, -4)], "children": [quest_label(names, "ShopRowLimitLabel", 0, 0)]},
        quest_label(names, "ShopRowPrice", 20, -60),
        shop_widget(names, "ShopRowCurrency", -60, -60, 20)]}
    exchange = {"name": o("ShopExchangeRow"), "components": [transform(), behaviour("ShopExchangePanel")], "children": [
        row_button("OnTap"),
        shop_widget(names, "ShopRowIcon", 0, 20, 64),
        shop_widget(names, "ShopRowBadge1", -80, 60, 24, "shop_coin"),
        shop_widget(names, "ShopRowBadge2", 80, 60, 24, "shop_offer"),
        quest_label(names, "ShopRowPrice", 20, -60)]}
    coin = {"name": o("ShopCoinRow"), "components": [transform(), behaviour(
        "CoinPanel", icon=o("ShopRowIcon"), nameLabel=o("ShopName"), badgeOne=o("ShopRowBadge1"), badgeTwo=o("ShopRowBadge2"),
        limitLabel=o("ShopRowLimitLabel"))], "children": [
        row_button("OnOfferTap"),
        shop_widget(names, "ShopRowIcon", 0, 20, 64),
        quest_label(names, "ShopName", 0, -40),
        shop_widget(names, "ShopRowBadge1", -80, 60, 24, "shop_coin"),
        shop_widget(names, "ShopRowBadge2", 80, 60, 24, "shop_offer"),
        quest_label(names, "ShopRowLimitLabel", 0, -60)]}
    files = {"Assets/Shop/ShopAtlas.json": {"objects": objects, "gameObjects": [{"name": o("ShopAtlas"), "components": [transform(), atlas]}]},
             "Assets/Shop/ShopGoodsRow.json": {"gameObjects": [goods]},
             "Assets/Shop/ShopExchangeRow.json": {"gameObjects": [exchange]},
             "Assets/Shop/ShopCoinRow.json": {"gameObjects": [coin]}}
    for h in range(6):
        labels = [key for key in SHOP_HEADER_LABELS if key != "ShopExp" or h != 1] + (["ShopDescription2"] if h == 2 else [])
        files["Assets/Shop/ShopHeader%d.json" % h] = {"gameObjects": [{
            "name": o("ShopHeader%d" % h), "components": [transform()],
            "children": [quest_label(names, key, -240 + 96 * (n % 6), 12 - 24 * (n // 6)) for n, key in enumerate(labels)]}]}
    return files


def aimed_button(names, key, x, y, size, message, target_key):
    """A button whose message goes to the screen's object rather than to the button itself."""
    value = quest_button(names, key, x, y, size, message)
    value["components"][2]["target"] = names.get("objects", target_key)
    return value


def shop_root(names, scene):
    """The shop: tabs, the list (clipping panel, scroll component, content), the header holder,
    the balances and the buttons; in the shop scene it carries its camera, and the object that
    only the town overlay shows."""
    o = lambda key: names.get("objects", key)
    tabs = []
    for n, (t, message) in enumerate([(1, "SelectCategory1"), (2, "SelectCategory2"), (0, "SelectCategory0"), (5, "SelectCategory5"),
                                      (6, "SelectCategory6"), (7, "SelectCategory7"), (4, "SelectExchangeCategory"), (3, "SelectCoinCategory")]):
        tab = aimed_button(names, "ShopTab%d" % t, -238 + 68 * n, 125, (64, 28), message, "ShopRoot")
        if t in SHOP_TABS:
            tab["components"] += [behaviour("UIAtlasWidget", atlas="ShopAtlas#ShopAtlas", spriteName="shop_tab%d_off" % t, pivot=4),
                                  behaviour("UISpriteSwapButton", normalSprite="shop_tab%d_off" % t)]
            tab["children"] = [shop_widget(names, "ShopTabLabel", 0, 0, 1, "shop_tab%d_off" % t)]
            tab["children"][0]["components"][0] = transform(0, 0, -4, (60, 24, 1))
        tabs.append(tab)
    controller = behaviour(
        "ShopController", goodsRowPrefab="ShopGoodsRow#" + o("ShopGoodsRow"), exchangeRowPrefab="ShopExchangeRow#" + o("ShopExchangeRow"),
        coinRowPrefab="ShopCoinRow#" + o("ShopCoinRow"), headerPrefabs=["ShopHeader%d#%s" % (h, o("ShopHeader%d" % h)) for h in range(6)],
        sceneOnlyObject=o("ShopSceneOnly"), countALabel=o("ShopCountA"), countBLabel=o("ShopCountB"))
    children = [
        {"name": o("ShopList"), "components": [
            transform(0, 0, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": VIEW_WIDTH, "w": 300}),
            behaviour("UIScrollPanel", content=o("ShopList"))],
         "children": [{"name": o("ShopListContent"), "components": [transform(0, -30, 0)]}]},
        {"name": o("ShopHeaderHolder"), "components": [transform(0, 90, -2)]},
        {"name": o("ShopSceneOnly"), "components": [transform(0, -140, -2)]},
        quest_label(names, "ShopCountA", -200, 148), quest_label(names, "ShopCountB", -80, 148),
        aimed_button(names, "ShopCloseButton", 250, 148, (50, 24), "CloseButton", "ShopRoot"),
        aimed_button(names, "ShopTitleButton", 190, 148, (50, 24), "TitleButton", "ShopRoot")] + tabs
    if scene:
        children.insert(0, {"name": o("ShopCamera"), "components": [
            transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.3, 0.35)), behaviour("UICamera")]})
    # Behind the dialogs, which open at depth 0 and closer.
    return {"name": o("ShopRoot"), "components": [transform(0, 0, 10), controller], "children": children}


def shop_overlay(names):
    """The town's overlay: on the interface layer about the screen's centre, since the town's
    interface has its origin at the top left."""
    root = on_layer(shop_root(names, False), names.get("layers", UI_LAYER_KEY))
    root["components"][0] = transform(VIEW_WIDTH, -VIEW_HEIGHT, 10)
    return root


def shop_sources(names):
    """The shop scene, the overlay prefab the hub opens, the rows, headers and icon set."""
    files = shop_rows(names)
    files["Assets/Shop/Shop.json"] = {"gameObjects": [shop_overlay(names)]}
    files["Scenes/%s.json" % names.get("scenes", "Shop")] = {"gameObjects": [shop_root(names, True)]}
    files["Bundles/ShopIcons.json"] = shop_icons(names)
    return files


def write_shop_textures(out):
    for name, sprites in (("ShopAtlas", SHOP_SPRITES), ("ShopIcons", SHOP_ICON_SPRITES)):
        write_png(os.path.join(out, "Textures", name + ".png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
                  cell_atlas(sprites, QUEST_CELL, SHOP_ATLAS_SIZE)[0])


# --- Share dialog, share campaign and invite screens --------------------------------------------

CAMPAIGN_SPRITES = [("campaign_%s_%s" % (t, state), (230, 200, 90) if state == "done" else (120, 140, 180))
                    for t in "abc" for state in ("open", "done")]
INVITE_PICTURE_SIZE = 64


def share_dialog(names):
    """The share popup: the preview of the post, the text entry on the dialog's own object
    (its edits reach the dialog), post and cancel."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("ShareDialog"), "components": [
        transform(0, 0, -30), full_screen_collider(),
        behaviour("ShareDialog", previewLabel=o("ShareDialogPreview"), textInput=o("ShareDialog")),
        behaviour("UITextEntry", label=o("ShareDialogEntryText"))], "children": [
        quest_label(names, "ShareDialogPreview", 0, 60),
        {"name": o("ShareDialogEntryText"), "components": [transform(-150, 0, -2, (16, 16, 1)), behaviour("UITextControl")]},
        aimed_button(names, "ShareDialogPost", 80, -80, (120, 40), "OnPostButton", "ShareDialog"),
        aimed_button(names, "ShareDialogCancel", -80, -80, (120, 40), "OnCancelButton", "ShareDialog")]}]}


def campaign_assets(names):
    """The campaign's atlas of open and done icons, and its reward popup with the named close child."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("CampaignAtlas", "../../Textures/CampaignAtlas.png", CAMPAIGN_SPRITES, SHOP_ATLAS_SIZE)
    popup = {"name": o("CampaignReward"), "components": [transform(0, 0, -40), full_screen_collider()], "children": [
        quest_label(names, "CampaignRewardLabel", 0, 30),
        quest_button(names, "CampaignRewardClose", 0, -50, (120, 40), "OnRewardPopupClose")]}
    return {"Assets/Share/CampaignAtlas.json": {"objects": objects, "gameObjects": [{"name": o("CampaignAtlas"), "components": [transform(), atlas]}]},
            "Assets/Share/CampaignReward.json": {"gameObjects": [popup]},
            "Assets/Share/ShareDialog.json": share_dialog(names)}


def campaign_scene(names):
    """The campaign: its camera, the three targets (status icon and button each) and the close
    button in the content panel, with the page's insets."""
    o = lambda key: names.get("objects", key)
    content = []
    for n, t in enumerate("ABC"):
        content.append(shop_widget(names, "CampaignIcon" + t, -180 + 180 * n, -100, 32, "campaign_%s_open" % t.lower(), "CampaignAtlas#" + o("CampaignAtlas")))
        content.append(aimed_button(names, "CampaignShare" + t, -180 + 180 * n, -135, (140, 36), "OnShare%sButton" % t, "CampaignRoot"))
    content.append(aimed_button(names, "CampaignClose", 250, 140, (50, 30), "OnCloseButton", "CampaignRoot"))
    screen = behaviour("AccountLinkScreen", contentPanel=o("CampaignContent"), shareDialogPrefab="ShareDialog#" + o("ShareDialog"),
                       rewardPopupPrefab="CampaignReward#" + o("CampaignReward"), iconA=o("CampaignIconA"), iconB=o("CampaignIconB"),
                       iconC=o("CampaignIconC"), insetLeft=40.0, insetRight=40.0, insetBottom=120.0, insetTop=60.0)
    return {"gameObjects": [{"name": o("CampaignRoot"), "components": [transform(), screen], "children": [
        {"name": o("CampaignCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.25, 0.3, 0.35)), behaviour("UICamera")]},
        {"name": o("CampaignContent"), "components": [transform()], "children": content}]}]}


def invite_scene(names):
    """The invite screen: the value and its five ways out, and the close button."""
    o = lambda key: names.get("objects", key)
    buttons = [aimed_button(names, key, -220 + 110 * n, -100, (100, 40), message, "InviteRoot")
               for n, (key, message) in enumerate([("InviteCopy", "OnCopyButton"), ("InviteTwitter", "OnTwitterButton"),
                                                   ("InviteFacebook", "OnFacebookButton"), ("InviteGameCenter", "OnGameCenterButton"),
                                                   ("InviteMail", "OnMailButton")])]
    return {"gameObjects": [{"name": o("InviteRoot"), "components": [transform(), behaviour("ClipboardShareScreen", valueLabel=o("InviteValue"))],
                             "children": [
        {"name": o("InviteCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.25, 0.3)), behaviour("UICamera")]},
        quest_label(names, "InviteValue", 0, 40),
        aimed_button(names, "InviteClose", 250, 140, (50, 30), "OnCloseButton", "InviteRoot")] + buttons}]}


def share_sources(names):
    files = campaign_assets(names)
    files["Scenes/%s.json" % names.get("scenes", "AccountLink")] = campaign_scene(names)
    files["Scenes/%s.json" % names.get("scenes", "InviteShare")] = invite_scene(names)
    return files


def write_share_pictures(out):
    write_png(os.path.join(out, "Textures", "CampaignAtlas.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              cell_atlas(CAMPAIGN_SPRITES, QUEST_CELL, SHOP_ATLAS_SIZE)[0])
    # The invite mail's attachment, installed beside the data folder.
    write_png(os.path.join(out, "Textures", "InviteMail.png"), INVITE_PICTURE_SIZE, INVITE_PICTURE_SIZE,
              [[(240, 180, 90, 255)] * INVITE_PICTURE_SIZE for _ in range(INVITE_PICTURE_SIZE)])


# --- Settings, restart and service test scenes --------------------------------------------------

SETTINGS_TOGGLES = [("SettingsMusic", "musicToggle", "OnMusicToggle", 60), ("SettingsSound", "soundEffectToggle", "OnSoundEffectToggle", 20),
                    ("SettingsLocal", "localNotificationToggle", "OnLocalNotificationToggle", -20),
                    ("SettingsPush", "pushToggle", "OnPushToggle", -60), ("SettingsFacebook", "facebookToggle", "OnFacebookToggle", -100),
                    ("SettingsTwitter", "twitterToggle", "OnTwitterToggle", -140)]
SETTINGS_LABELS = [("SettingsMusicLabel", "musicLabel", 60), ("SettingsSoundLabel", "soundEffectLabel", 20),
                   ("SettingsLocalLabel", "localNotificationLabel", -20), ("SettingsPushLabel", "pushLabel", -60)]
SETTINGS_CAPTIONS = [("SettingsCaptionA", "captionA", 100), ("SettingsCaptionB", "captionB", -80), ("SettingsCaptionC", "captionC", -120)]
SERVICE_TEST_HANDLERS = ["TestTwitterSignIn", "TestTwitterMode0", "TestTwitterMode1", "TestTwitterMode2", "TestTwitterPost",
                         "TestFacebookMode0", "TestFacebookMode1", "TestFacebookMode2", "TestFacebookShare", "TestGameCenter",
                         "TestGameCenterPost", "TestMessage", "TestConfirm", "TestDialog4", "TestConfirmByKey", "TestRequestRunner",
                         "TestRequestRunnerWithCallback", "TestSaveWrite", "TestSaveRead", "TestSceneA", "TestSceneB", "Close"]
# The name entry screen's help, refusals and question.
NAME_ENTRY_TEXTS = [
    ("name_entry_help", "Choose the name other players will see."),
    ("name_entry_empty", "Please enter a name."),
    ("name_entry_confirm", "Is \"{0}\" right?"),
    ("name_entry_forbidden", "This name cannot be used. Please choose another."),
]
# The texts of the settings screen's captions, states, messages and question.
SETTINGS_TEXTS = [
    ("settings_caption_a", "Sound"), ("settings_caption_b", "Notifications"), ("settings_caption_c", "Accounts"),
    ("settings_music_on", "Music on"), ("settings_music_off", "Music off"),
    ("settings_sound_on", "Sound effects on"), ("settings_sound_off", "Sound effects off"),
    ("settings_local_on", "Reminders on"), ("settings_local_off", "Reminders off"),
    ("settings_push_on", "News on"), ("settings_push_off", "News off"),
    ("settings_facebook_unlinked", "The Facebook account is no longer linked."),
    ("settings_twitter_unlinked", "The Twitter account is no longer linked."),
    ("settings_reset_question", "Delete the data on this device and start again?"),
]


def settings_button(names, key, x, y, message, target):
    return {"name": names.get("objects", key), "components": [
        transform(x, y, -3), {"class": "BoxCollider", "m_Size": {"x": 120, "y": 36, "z": 1}},
        behaviour("ButtonMessageSender", target=target, functionName=message)]}


def boot_screen_assets(names):
    """The two badges the settings screen's spawners place (one for a player the server marks)
    and the restart gauge's material."""
    o = lambda key: names.get("objects", key)
    return {"objects": [white_material("RestartGaugeMaterial")], "gameObjects": [{"name": o(key), "components": [transform(0, 0, -2), behaviour("SysFontLabel", pivot=4)]}
                            for key in ("SettingsBadgeDefault", "SettingsBadgeVariant")]}


def settings_scene(names):
    """The settings screen: six toggles, four state labels, three captions, the close and reset
    buttons, the window's opening clip, and the two spawners' places."""
    o = lambda key: names.get("objects", key)
    root = o("SettingsRoot")
    fields = {field: o(key) for key, field, _, _ in SETTINGS_TOGGLES}
    fields.update({field: o(key) for key, field, _ in SETTINGS_LABELS + SETTINGS_CAPTIONS})
    fields["openingAnimation"] = o("SettingsWindow")
    toggles = [{"name": o(key), "components": [transform(160, y, -3), {"class": "BoxCollider", "m_Size": {"x": 80, "y": 32, "z": 1}},
                                                behaviour("UIToggleControl", receiver=root, messageName=handler)]}
               for key, _, handler, y in SETTINGS_TOGGLES]
    labels = [quest_label(names, key, 0, y) for key, _, y in SETTINGS_LABELS + SETTINGS_CAPTIONS]
    badges = "BootScreens#"
    window = {"name": o("SettingsWindow"), "components": [
        transform(), {"class": "Animation", "m_Animation": QUEST_ASSETS % "QuestTabs" + "QuestOpen",
                      "m_Animations": [QUEST_ASSETS % "QuestTabs" + "QuestOpen"], "m_PlayAutomatically": True}],
        "children": toggles + labels + [
            settings_button(names, "SettingsClose", 230, 140, "OnCloseButton", root),
            settings_button(names, "SettingsReset", -200, -140, "OnDataResetButton", root),
            {"name": o("SettingsStatusBadge"), "components": [transform(-220, 140, -2), behaviour(
                "StatusVariantSpawner", defaultPrefab=badges + o("SettingsBadgeDefault"), variantPrefab=badges + o("SettingsBadgeVariant"))]},
            {"name": o("SettingsFrameBadge"), "components": [transform(-220, 110, -2), behaviour(
                "ChildPrefabSpawner", prefab=badges + o("SettingsBadgeDefault"))]}]}
    return {"gameObjects": [{"name": root, "components": [transform(), behaviour("SettingsScreen", **fields)], "children": [
        {"name": o("SettingsCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.32, 0.35)), behaviour("UICamera")]},
        window]}]}


def restart_scene(names):
    """The restart: the loader and the player-data loader on one object, its gauge a white bar
    whose x scale is the share done."""
    o = lambda key: names.get("objects", key)
    gauge = quad(names, "RestartGauge", "BootScreens#RestartGaugeMaterial", (1, 1), -2)
    return {"gameObjects": [{"name": o("RestartRoot"), "components": [
        transform(), behaviour("NetCommandHolder"), behaviour("RestartLoader", gauge=o("RestartGauge"))], "children": [
        {"name": o("RestartCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.1, 0.1, 0.12)), behaviour("UICamera")]},
        {"name": o("RestartBar"), "components": [transform(-200, -100, 0, (400, 16, 1))], "children": [gauge]}]}]}


def name_entry_field(names, key, label_key, y):
    """A text entry: its collider, the entry and its label (the entry's text widget and the
    system-font label whose alternative font the screen clears)."""
    o = lambda k: names.get("objects", k)
    return {"name": o(key), "components": [transform(0, y, -3), {"class": "BoxCollider", "m_Size": {"x": 320, "y": 40, "z": 1}},
                                           behaviour("UITextEntry", label=o(label_key))],
            "children": [{"name": o(label_key), "components": [transform(-150, 0, -1, (24, 24, 1)), behaviour("UITextControl"),
                                                                      behaviour("SysFontLabel", pivot=3)]}]}


def name_entry_scene(names):
    """The new player's name: the name field, the optional second field, OK and help."""
    o = lambda key: names.get("objects", key)
    root = o("NameEntryRoot")
    return {"gameObjects": [{"name": root, "components": [
        transform(), behaviour("NameEntryScreen", nameInput=o("NameField"), secondInput=o("NameSecondField"))], "children": [
        {"name": o("NameEntryCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.35, 0.3, 0.25)), behaviour("UICamera")]},
        name_entry_field(names, "NameField", "NameFieldLabel", 60),
        name_entry_field(names, "NameSecondField", "NameSecondLabel", 0),
        settings_button(names, "NameOkButton", 0, -80, "OnOkButton", root),
        settings_button(names, "NameHelpButton", 200, 140, "OnHelpButton", root)]}]}


# --- Title scene ----------------------------------------------------------------------------

# The title's agreement, the service notice, the account choice and the code-entry panel.
TITLE_TEXTS = [
    ("title_agreement_version", "1"),
    ("title_agreement_page_0", "Terms of use, page 1: play fair and be kind to other players."),
    ("title_agreement_page_1", "Terms of use, page 2: your town is kept on the game server."),
    ("title_agreement_page_2", "Terms of use, page 3: purchases cannot be refunded."),
    ("title_decline_question", "Without agreeing the game cannot start. Leave?"),
    ("title_notice_url", "http://127.0.0.1/notice/end.html"),
    ("title_account_question", "Two towns belong to this device. Which one do you keep?"),
    ("title_account_no_data", "No town yet"),
    ("title_account_summary", "Level {0}: {1}"),
    ("title_account_confirm", "The other town will be lost. Are you sure?"),
    ("title_account_confirm_yes", "Yes"),
    ("title_account_confirm_no", "Back"),
    ("network_error", "The connection failed."),
    ("code_entry_no_account", "There is no town for this device yet."),
    ("code_entry_enter_code", "Please enter a code."),
    ("code_entry_result_a", "This code has been used already."),
    ("code_entry_result_b", "This code has expired."),
    ("code_entry_success", "The code was taken, {0}."),
]
TITLE_LOOP_HZ = 262.0


def title_assets(names):
    """The title's own message, confirm and choice dialogs and its code-entry panel, one file
    each (child names resolve across a whole file), and its music."""
    o = lambda key: names.get("objects", key)
    text = lambda: label(names, "DialogLabel", 0, 40)
    yes_no = [button(names, "DialogYesButton", -100, -60), button(names, "DialogNoButton", 100, -60)]
    entry = o("TitleCodeEntry")
    panel = {"name": entry, "components": [transform(0, 0, -50), full_screen_collider(), behaviour(
        "TitleCodeEntryPanel", inputGroup=[o("CodeEntryInput")], resultGroup=[o("CodeEntryResult")],
        messageLabel=o("CodeEntryMessage"), codeField=o("CodeEntryField"))], "children": [
        quest_label(names, "CodeEntryMessage", 0, 80),
        {"name": o("CodeEntryInput"), "components": [transform()], "children": [
            {"name": o("CodeEntryField"), "components": [transform(0, 20, -3), behaviour("SysFontLabel", pivot=4)]},
            settings_button(names, "CodeEntrySend", 0, -40, "OnSendButton", entry)]},
        {"name": o("CodeEntryResult"), "components": [transform()]},
        settings_button(names, "CodeEntryClose", 200, 120, "OnCloseButton", entry)]}
    prefabs = {
        "TitleMessageDialog": dialog(names, "TitleMessageDialog", "MessageDialog", {"Label": o("DialogLabel"), "Button": o("DialogButton")},
                                     [text(), button(names, "DialogButton", 0, -60)]),
        "TitleConfirmDialog": dialog(names, "TitleConfirmDialog", "ConfirmDialog",
                                     {"Label": o("DialogLabel"), "YesButton": o("DialogYesButton"), "NoButton": o("DialogNoButton")},
                                     [text()] + yes_no),
        "TitleExtraDialog": dialog(names, "TitleExtraDialog", "ChoiceDialog",
                                   {"Label": o("DialogLabel"), "FirstButton": o("DialogFirstButton"), "SecondButton": o("DialogSecondButton"),
                                    "FirstLabel": o("DialogFirstLabel"), "SecondLabel": o("DialogSecondLabel")},
                                   [text(), button(names, "DialogFirstButton", -100, -60, [label(names, "DialogFirstLabel", 0, 0)]),
                                    button(names, "DialogSecondButton", 100, -60, [label(names, "DialogSecondLabel", 0, 0)])]),
        "TitleCodeEntry": panel,
    }
    documents = {"Assets/Title/%s.json" % key: {"gameObjects": [prefab]} for key, prefab in prefabs.items()}
    documents["Assets/Title/TitleAssets.json"] = {
        "objects": [{"class": "AudioClip", "name": "TitleLoop", "file": "../../Sounds/title_loop.wav", "m_3D": False}]}
    return documents


def title_scene(names):
    """The title: the screen and the system alert on one object, the agreement panel with its
    page text, indicator, scroll and buttons, the start, second and reset buttons, a layer-0 UI
    camera, the screen fader and the sound player whose loop 0 is the title music."""
    o = lambda key: names.get("objects", key)
    root = o("TitleRoot")
    prefab = lambda key: key + "#" + o(key)
    agreement = {"name": o("TitleAgreement"), "components": [transform(0, 0, -20)], "children": [
        {"name": o("TitlePageScroll"), "components": [transform(0, 20, -2)], "children": [quest_label(names, "TitlePageText", 0, 0)]},
        quest_label(names, "TitlePageIndicator", 0, -100),
        settings_button(names, "TitleAgreeButton", -120, -150, "OnAgreeButton", root),
        settings_button(names, "TitleDeclineButton", 120, -150, "OnDeclineButton", root),
        settings_button(names, "TitlePreviousButton", -240, -100, "OnPreviousPageButton", root),
        settings_button(names, "TitleNextButton", 240, -100, "OnNextPageButton", root)]}
    screen = behaviour("TitleScreen", extraDialogPrefab=prefab("TitleExtraDialog"), messageDialogPrefab=prefab("TitleMessageDialog"),
                       confirmDialogPrefab=prefab("TitleConfirmDialog"), codeEntryPanelPrefab=prefab("TitleCodeEntry"),
                       agreementPanel=o("TitleAgreement"))
    return {"gameObjects": [{"name": root, "components": [transform(), behaviour("SysAlert"), screen], "children": [
        {"name": o("TitleCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.4, 0.55, 0.75)), behaviour("UICamera")]},
        agreement,
        settings_button(names, "TitleStartButton", -200, -120, "OnStartButton", root),
        settings_button(names, "TitleExtraButton", -200, -170, "OnExtraSceneButton", root),
        settings_button(names, "TitleResetButton", -200, -220, "OnResetButton", root),
        {"name": o("TitleSounds"), "components": [transform(), behaviour("SoundPlayer", SeClips=[], LoopClips=["TitleAssets#TitleLoop"])]},
        {"name": o("TitleFader"), "components": [transform(), {"class": "MeshFilter"}, {"class": "MeshRenderer"},
                                                 behaviour("ScreenFader", overlayTexture="FaderAssets#White")]}]}]}


def write_title_sounds(out):
    write_tone(os.path.join(out, "Sounds", "title_loop.wav"), TITLE_LOOP_HZ, 1.0)


def boot_screen_documents(names):
    return {"Scenes/%s.json" % names.get("scenes", "NameEntry"): name_entry_scene(names),"Scenes/%s.json" % names.get("scenes", "Settings"): settings_scene(names),
            "Scenes/%s.json" % names.get("scenes", "Restart"): restart_scene(names),
            "Scenes/%s.json" % names.get("scenes", "ServiceTest"): service_test_scene(names),
            "Assets/BootScreens.json": boot_screen_assets(names),
            "Scenes/%s.json" % names.get("scenes", "Title"): title_scene(names), **title_assets(names),
            "Scenes/%s.json" % names.get("scenes", "Boot"): boot_scene(names)}


def service_test_scene(names):
    """The developer screen: a button for each service handler, in three columns."""
    o = lambda key: names.get("objects", key)
    root = o("ServiceTestRoot")
    buttons = [settings_button(names, "ServiceTestButton", -200 + 200 * (n % 3), 140 - 40 * (n // 3), handler, root)
               for n, handler in enumerate(SERVICE_TEST_HANDLERS)]
    return {"gameObjects": [{"name": root, "components": [transform(), behaviour("ServiceTestScreen")], "children": [
        {"name": o("ServiceTestCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.2, 0.2)), behaviour("UICamera")]}]
        + buttons}]}
# --- Friend screens --------------------------------------------------------------------------

# The carousel's rows stand this far apart (the list's centring counts on it).
FRIEND_ROW_SPACING = 420
FRIEND_LIST_OPEN_SECONDS = 0.3
FRIEND_TAP_EFFECT_SECONDS = 0.4
# The friend screens and popups lie behind the modal dialogs (z 0, their buttons at -2), so that
# a dialog's buttons take the taps over whatever is under them.
FRIEND_SCREEN_Z = 10


def friend_camera(names):
    """The friend screens' UI camera: one unit a pixel of the game's 1136 x 640 screen."""
    view = camera(0, 0xFFFFFFFF, (0.25, 0.3, 0.35))
    view["orthographic size"] = 2 * VIEW_HEIGHT / 2
    return view


def friend_button(names, key, x, y, size, message, target=None, children=()):
    """A tappable box that sends its message to the target (itself when none)."""
    fields = {"functionName": message}
    if target is not None:
        fields["target"] = names.get("objects", target)
    value = {"name": names.get("objects", key), "components": [
        transform(x, y, -3), {"class": "BoxCollider", "m_Size": {"x": size[0], "y": size[1], "z": 1}},
        behaviour("ButtonMessageSender", **fields)]}
    if children:
        value["children"] = list(children)
    return value


def friend_text_entry(names, key, label_key, x, y, width):
    """The toolkit's text entry over a label of its own."""
    o = lambda k: names.get("objects", k)
    return {"name": o(key), "components": [
        transform(x, y, -3), {"class": "BoxCollider", "m_Size": {"x": width, "y": 40, "z": 1}}, behaviour("UITextEntry", label=o(label_key))],
        "children": [{"name": o(label_key), "components": [transform(0, 0, -1, (24, 24, 1)), behaviour("UITextControl")]}]}


def friend_list_clips_gltf():
    """The list's two openings: the rows swell in, or the empty notice drops in."""
    return animation_gltf([("", [])], [
        ("list_open", [(0, "scale", [0.0, FRIEND_LIST_OPEN_SECONDS], [(0.8, 0.8, 1.0), (1.0, 1.0, 1.0)])]),
        ("list_empty", [(0, "translation", [0.0, FRIEND_LIST_OPEN_SECONDS], [(0.0, 40.0, 0.0), (0.0, 0.0, 0.0)])])])


def friend_tap_clip_gltf():
    """The tap marker's effect: a burst that swells and vanishes once."""
    return animation_gltf([("", [])], [("friend_tap", [(0, "scale", [0.0, FRIEND_TAP_EFFECT_SECONDS / 2, FRIEND_TAP_EFFECT_SECONDS],
                                                      [(1.0, 1.0, 1.0), (1.6, 1.6, 1.0), (0.0, 0.0, 1.0)])])])


def friend_list_assets(names):
    """The carousel's row, the two return panels with the list's clips, and the search panel."""
    o = lambda key: names.get("objects", key)
    row = {"name": o("FriendRow"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 360, "y": 240, "z": 1}},
        behaviour("FriendListCell", valueLabel=o("FriendRowValue"), nameLabel=o("FriendRowName"), stateLabel=o("FriendRowState"),
                  actionButtons=[o("FriendRowAction")], newBadge=o("FriendRowBadge"))],
        "children": [quest_label(names, "FriendRowName", 0, 60), quest_label(names, "FriendRowValue", 0, 20),
                     quest_label(names, "FriendRowState", 0, -20),
                     friend_button(names, "FriendRowAction", 0, -80, (160, 48), "OnActionClicked", "FriendRow"),
                     {"name": o("FriendRowBadge"), "components": [transform(140, 90, -2)], "children": []}]}
    clips = [{"class": "AnimationClip", "name": name, "file": "../../Models/FriendListClips.gltf", "animation": name, "m_WrapMode": 1}
             for name in ("list_open", "list_empty")]
    panels = [{"name": o("FriendReturnPanel" + s), "components": [transform(), {"class": "BoxCollider", "m_Size": {"x": 300, "y": 80, "z": 1}}],
               "children": [label(names, "FriendReturnLabel" + s, 0, 0, "friend_return_panel_" + s.lower())]} for s in "AB"]
    return {"Assets/Friends/FriendRow.json": {"gameObjects": [row]},
            "Assets/Friends/FriendListParts.json": {"objects": clips, "gameObjects": panels}}


def friend_search(names):
    """The player search box: the text entry, the search button and the close button."""
    o = lambda key: names.get("objects", key)
    return {"name": o("FriendSearch"), "components": [transform(0, -250, 0), behaviour("FriendRequestButton", searchInput=o("FriendSearchInput"))],
            "children": [friend_text_entry(names, "FriendSearchInput", "FriendSearchInputLabel", -80, 0, 300),
                         friend_button(names, "FriendSearchButton", 140, 0, (120, 40), "OnSearchClicked", "FriendSearch"),
                         friend_button(names, "FriendSearchClose", 240, 0, (48, 40), "Close", "FriendSearch")]}


def friend_list_scene(names):
    """The friend list: the carousel on a clipped scroll panel, its markers and count, the
    return panels' screen, the import, random-visit, invite and back buttons, and the search."""
    o = lambda key: names.get("objects", key)
    parts = "FriendListParts#"
    root = o("FriendListRoot")
    screen = behaviour("FriendList", listLayout=o("FriendListGrid"), rowPrefab="FriendRow#" + o("FriendRow"),
                       returnPanelPrefabA=parts + o("FriendReturnPanelA"), returnPanelPrefabB=parts + o("FriendReturnPanelB"),
                       listAnimation=o("FriendListWindow"), emptyMarker=o("FriendListEmpty"), listRoot=o("FriendListPanel"),
                       noticeMarker=o("FriendListNotice"), countLabel=o("FriendListCount"))
    panel = {"name": o("FriendListPanel"), "components": [
        transform(0, 20, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 1136, "w": 300}),
        behaviour("UIScrollPanel", keepInside=False, inertia=0, momentumFactor=0, axisScale={"x": 1, "y": 0, "z": 0})],
        "children": [{"name": o("FriendListGrid"), "components": [
            transform(), behaviour("UIGridLayout", columnWidth=FRIEND_ROW_SPACING), behaviour("ScrollListLayout")]}]}
    window = {"name": o("FriendListWindow"), "components": [
        transform(), {"class": "Animation", "m_Animation": parts + "list_open", "m_Animations": [parts + "list_open", parts + "list_empty"],
                      "m_PlayAutomatically": False}],
        "children": [panel, label(names, "FriendListEmpty", 0, 20, "friend_list_empty"),
                     quest_label(names, "FriendListCount", 240, 270),
                     {"name": o("FriendListNotice"), "components": [transform(-240, 270, -2)]}]}
    buttons = [friend_button(names, key, x, -180, (150, 44), message, "FriendListRoot") for key, x, message in (
        ("FriendListImportGameCenter", -420, "ImportGameCenterFriends"), ("FriendListImportTwitter", -260, "ImportTwitterFriends"),
        ("FriendListImportFacebook", -100, "ImportFacebookFriends"), ("FriendListRandomVisit", 60, "VisitRandomPlayer"),
        ("FriendListInvite", 220, "SendCommand14"))]
    buttons.append(friend_button(names, "FriendListBack", -480, 270, (100, 48), "BackToTown", "FriendListRoot"))
    return {"gameObjects": [{"name": root, "components": [transform(0, 0, FRIEND_SCREEN_Z), behaviour("UIBatchPanel"), screen], "children": [
        {"name": o("FriendListCamera"), "components": [transform(0, 0, -1000), friend_camera(names), behaviour("UICamera")]},
        window] + buttons + [friend_search(names)]}]}


def sync_command_scene(names):
    """The visit by user number: the number's entry, the check button and the way back."""
    o = lambda key: names.get("objects", key)
    root = o("SyncCommandRoot")
    return {"gameObjects": [{"name": root, "components": [transform(0, 0, FRIEND_SCREEN_Z), behaviour("UIBatchPanel"), behaviour("SyncCommandScreen", numberInput=o("SyncCommandInput"))], "children": [
        {"name": o("SyncCommandCamera"), "components": [transform(0, 0, -1000), friend_camera(names), behaviour("UICamera")]},
        friend_text_entry(names, "SyncCommandInput", "SyncCommandInputLabel", 0, 40, 320),
        friend_button(names, "SyncCommandOk", 0, -40, (160, 48), "OnOkClicked", "SyncCommandRoot"),
        friend_button(names, "SyncCommandBack", -480, 270, (100, 48), "OnBackClicked", "SyncCommandRoot")]}]}


def friend_town_assets(names):
    """The tap marker (idle object, effect with its legacy clip), the friend shop popup with its
    two rows, and the activity popup with its action and tap rows."""
    o = lambda key: names.get("objects", key)
    clip = {"class": "AnimationClip", "name": "friend_tap", "file": "../../Models/FriendTapEffect.gltf", "animation": "friend_tap", "m_WrapMode": 1}
    marker = {"name": o("FriendTapMarker"), "components": [transform(0, 0, -1), behaviour("FriendMapAction", effectObject=o("FriendTapEffect"),
                                                                                          idleObject=o("FriendTapIdle"))], "children": [
        {"name": o("FriendTapIdle"), "components": [transform(0, 48, 0)],
         "children": [quad(names, "FriendTapIdleFace", "FriendTapMarker#FriendTapFace", (24, 24))]},
        {"name": o("FriendTapEffect"), "components": [transform(0, 48, 0), {
            "class": "Animation", "m_Animation": "FriendTapMarker#friend_tap", "m_Animations": ["FriendTapMarker#friend_tap"], "m_PlayAutomatically": True}],
         "children": [quad(names, "FriendTapEffectFace", "FriendTapMarker#FriendTapFace", (40, 40))]}]}

    def shop_row(s):
        return {"name": o("FriendShopRow" + s), "components": [
            transform(), {"class": "BoxCollider", "m_Size": {"x": 140, "y": 180, "z": 1}},
            behaviour("FriendCommandDialog", priceLabel=o("FriendShopPrice" + s), effectLabel=o("FriendShopEffect" + s)),
            behaviour("ButtonMessageSender", functionName="OnRowClicked")],
            "children": [quest_label(names, "FriendShopPrice" + s, 0, -60), quest_label(names, "FriendShopEffect" + s, 0, 20)]}
    shop = {"name": o("FriendShop"), "components": [
        transform(0, 0, FRIEND_SCREEN_Z), full_screen_collider(),
        behaviour("FriendCommandScreen", blockingCollider=o("FriendShop"), rowPrefabFirst="FriendShopRows#" + o("FriendShopRowA"),
                  rowPrefabSecond="FriendShopRows#" + o("FriendShopRowB"), listLayout=o("FriendShopGrid"))],
        "children": [{"name": o("FriendShopPanel"), "components": [
            transform(0, 0, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 520, "w": 200}),
            behaviour("UIScrollPanel")],
            "children": [{"name": o("FriendShopGrid"), "components": [
                # In front of the popup's blocking collider, so the rows take the taps.
                transform(-180, 0, -2), behaviour("UIGridLayout", columnWidth=160), behaviour("ScrollListLayout")]}]},
            friend_button(names, "FriendShopClose", 240, 130, (64, 48), "Close", "FriendShop")]}

    def activity_row(kind):
        return {"name": o("Friend%sRow" % kind), "components": [
            transform(), {"class": "BoxCollider", "m_Size": {"x": 520, "y": 60, "z": 1}},
            behaviour("FriendActivityRow", headlineLabel=o("Friend%sHeadline" % kind), kindLabel=o("Friend%sKind" % kind),
                      countLabel=o("Friend%sCount" % kind), newBadge=o("Friend%sBadge" % kind)),
            behaviour("ButtonMessageSender", functionName="OnRowClicked")],
            "children": [quest_label(names, "Friend%sHeadline" % kind, -100, 12), quest_label(names, "Friend%sKind" % kind, -100, -14),
                         quest_label(names, "Friend%sCount" % kind, 160, 0),
                         {"name": o("Friend%sBadge" % kind), "components": [transform(-250, 20, -2)]}]}
    activity = {"name": o("FriendActivity"), "components": [
        transform(0, 0, FRIEND_SCREEN_Z), full_screen_collider(),
        behaviour("ListBuilder", tapRowPrefab="FriendActivityRows#" + o("FriendTapRow"), actionRowPrefab="FriendActivityRows#" + o("FriendActionRow"),
                  emptyMarker=o("FriendActivityEmpty"), list=o("FriendActivityGrid"))],
        "children": [{"name": o("FriendActivityPanel"), "components": [
            transform(0, 0, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 520, "w": 240}),
            behaviour("UIScrollPanel", axisScale={"x": 0, "y": 1, "z": 0})],
            "children": [{"name": o("FriendActivityGrid"), "components": [
                transform(0, 85, -2), behaviour("UIGridLayout", flow=1, rowHeight=70), behaviour("ScrollListLayout")]}]},
            label(names, "FriendActivityEmpty", 0, 0, "friend_activity_empty"),
            friend_button(names, "FriendActivityClose", 240, 130, (64, 48), "OnCloseButton", "FriendActivity")]}
    return {"Assets/Friends/FriendTapMarker.json": {"objects": [clip, white_material("FriendTapFace")], "gameObjects": [marker]},
            "Assets/Friends/FriendShopRows.json": {"gameObjects": [shop_row("A"), shop_row("B")]},
            "Assets/Friends/FriendShop.json": {"gameObjects": [shop]},
            "Assets/Friends/FriendActivityRows.json": {"gameObjects": [activity_row("Action"), activity_row("Tap")]},
            "Assets/Friends/FriendActivity.json": {"gameObjects": [activity]}}


def friend_documents(names):
    """Every friend screen's file, by its path."""
    documents = {"Scenes/%s.json" % names.get("scenes", "FriendList"): friend_list_scene(names),
                 "Scenes/%s.json" % names.get("scenes", "SyncCommand"): sync_command_scene(names)}
    documents.update(friend_list_assets(names))
    documents.update(friend_town_assets(names))
    return documents


def write_friend_models(out):
    write_json(os.path.join(out, "Models", "FriendListClips.gltf"), friend_list_clips_gltf())
    write_json(os.path.join(out, "Models", "FriendTapEffect.gltf"), friend_tap_clip_gltf())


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


# --- Scene entry, data sync and the visited town ---------------------------------------------

def scene_flow_bar(names, key):
    """A loading bar: only its x scale moves."""
    return {"name": names.get("objects", key), "components": [transform(0, -120, 0, (0, 1, 1))]}


def scene_entry_scene(names):
    """The road into the own town: the entry sequence with its command list and bar."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("SceneEntryRoot"), "components": [transform()], "children": [
        {"name": o("SceneEntryCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.25, 0.3)), behaviour("UICamera")]},
        {"name": o("SceneEntrySequence"),
         "components": [transform(), behaviour("NetCommandHolder"), behaviour("SceneEntryRequest", ProgressBar=o("SceneEntryBar"))],
         "children": [scene_flow_bar(names, "SceneEntryBar")]},
    ]}]}


def data_sync_scene(names):
    """The road into another player's town: the seven fetches behind a bar."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("DataSyncRoot"), "components": [transform()], "children": [
        {"name": o("DataSyncCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.25, 0.2)), behaviour("UICamera")]},
        {"name": o("DataSyncSequence"), "components": [transform(), behaviour("DataSyncSequence", ProgressBar=o("DataSyncBar"))],
         "children": [scene_flow_bar(names, "DataSyncBar")]},
    ]}]}


FRIEND_AREAS = 3
# The area buttons' pictures: each area in its colour, the shown one lighter.
AREA_ICON_COLOURS = [(110, 170, 90), (90, 140, 200), (200, 150, 80)]
AREA_ICON_SPRITES = [("area_%02d%s" % (n, suffix), tuple(min(255, c + lift) for c in colour))
                     for n, colour in enumerate(AREA_ICON_COLOURS) for suffix, lift in (("", 0), ("_on", 50))]
AREA_ICON_ASSET = "AreaIcons"


def area_icons(names):
    objects, atlas = quest_atlas(AREA_ICON_ASSET, "../Textures/AreaIcons.png", AREA_ICON_SPRITES)
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "AreaIcons"), "components": [transform(), atlas]}]}


def write_area_icons(folder):
    rows, _ = cell_atlas(AREA_ICON_SPRITES, QUEST_CELL, QUEST_ATLAS_SIZE)
    write_png(os.path.join(folder, "Textures", AREA_ICON_ASSET + ".png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE, rows)


def status_bar(names):
    """The town menu's strip: name, level, progress and the two currencies."""
    o = lambda key: names.get("objects", key)
    # Along the screen's top: the interface's origin is the top left corner.
    return {"name": o("StatusBar"), "components": [
        transform(VIEW_WIDTH, -24, 0),
        behaviour("PlayerStatusBar", levelLabel=o("StatusLevel"), expBar=o("StatusExpBar"), nameLabel=o("StatusName"),
                  expLabel=o("StatusExp"), countALabel=o("StatusCountA"), countBLabel=o("StatusCountB"))],
        "children": [
            quest_label(names, "StatusName", -220, 0), quest_label(names, "StatusLevel", -120, 0),
            {"name": o("StatusExpBar"), "components": [transform(-20, 0, -2, (120, 6, 1)), behaviour("UIPositionControl")]},
            quest_label(names, "StatusExp", 70, 0), quest_label(names, "StatusCountA", 150, 0),
            quest_label(names, "StatusCountB", 230, 0)]}


def friend_town_scene(names):
    """The visited town's panel: the player's name, level and experience, the area buttons, the
    friend action, the gift, the random visit and the way back."""
    o = lambda key: names.get("objects", key)

    def panel_button(key, x, y, message, widget=False):
        components = [transform(x, y, -3), {"class": "BoxCollider", "m_Size": {"x": 96, "y": 40, "z": 1}},
                      behaviour("ButtonMessageSender", target=o("FriendPanel"), functionName=message)]
        if widget:
            components.append(behaviour("UIAtlasWidget", pivot=4))
        return {"name": o(key), "components": components}

    areas = []
    for n in range(FRIEND_AREAS):
        areas.append({"name": o("FriendArea%d" % n), "components": [
            transform(-240 + 60 * n, 120, -3), {"class": "BoxCollider", "m_Size": {"x": 48, "y": 48, "z": 1}},
            behaviour("UIAtlasWidget", atlas=AREA_ICON_ASSET + "#" + o("AreaIcons"), spriteName="area_%02d" % n, pivot=4),
            behaviour("AreaButton", notice=o("FriendAreaNotice%d" % n), sprite=o("FriendArea%d" % n), area=n),
            behaviour("ButtonMessageSender", functionName="OnClick")],
            "children": [{"name": o("FriendAreaNotice%d" % n), "components": [transform(16, 16, -1), behaviour("UIAtlasWidget", pivot=4)]}]})
    panel = {"name": o("FriendPanel"), "components": [
        transform(),
        behaviour("FriendMenuPanel", areaSelector=o("FriendAreas"), nameLabel=o("FriendName"), levelLabel=o("FriendLevel"),
                  expLabel=o("FriendExp"), expBar=o("FriendExpBar"), giftSprite=o("FriendGiftButton"),
                  actionButton=o("FriendActionButton"), actionSprite=o("FriendActionButton"), giftPrefab="FriendShop#" + o("FriendShop"))],
        "children": [
            quest_label(names, "FriendName", -200, 140), quest_label(names, "FriendLevel", -60, 140),
            quest_label(names, "FriendExp", 60, 140),
            {"name": o("FriendExpBar"), "components": [transform(160, 140, -2, (120, 6, 1)), behaviour("UIPositionControl")]},
            {"name": o("FriendAreas"), "components": [transform(), behaviour("AreaSelector", buttons=[o("FriendArea%d" % n) for n in range(FRIEND_AREAS)])],
             "children": areas},
            panel_button("FriendGiftButton", -180, -130, "OnGiftButton", widget=True),
            panel_button("FriendActionButton", -60, -130, "OnInfoAction", widget=True),
            panel_button("FriendVisitButton", 60, -130, "OnRandomVisitButton"),
            panel_button("FriendLeaveButton", 180, -130, "OnLeaveButton"),
        ]}
    return {"gameObjects": [{"name": o("FriendTownRoot"), "components": [transform()], "children": [
        {"name": o("FriendTownCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.5, 0.35)), behaviour("UICamera")]},
        panel,
        # Behind the panel and its popups: a tap anywhere else is a tap on the town.
        {"name": o("FriendTownTouch"), "layer": names.get("layers", MAP_LAYER_KEY), "components": [
            transform(0, 0, 20), full_screen_collider(),
            behaviour("FriendTownLoader", markerPrefab="FriendTapMarker#" + o("FriendTapMarker"))]},
    ]}]}


def scene_flow_documents(names):
    return {
        "Scenes/%s.json" % names.get("scenes", "SceneEntry"): scene_entry_scene(names),
        "Scenes/%s.json" % names.get("scenes", "DataSync"): data_sync_scene(names),
        "Scenes/%s.json" % names.get("scenes", "FriendTown"): friend_town_scene(names),
        "Assets/%s.json" % AREA_ICON_ASSET: area_icons(names),
    }


# --- Area change -----------------------------------------------------------------------------

AREA_CHANGE_ASSETS = "AreaChangeAssets"
AREA_WALKERS = [(0x600000, (230, 120, 90)), (0x600001, (90, 130, 230))]
AREA_MODEL_COLOURS = [(120, 180, 100), (110, 150, 210), (210, 170, 90)]
# (name, node channels): the walkers bob, the finale and the stage swell.
AREA_CHANGE_CLIPS = [
    ("idle", [(0, "scale", [0.0, 0.5, 1.0], [(1, 1, 1), (1, 1.1, 1), (1, 1, 1)])]),
    ("walk", [(0, "translation", [0.0, 0.25, 0.5], [(0, 0, 0), (0, 6, 0), (0, 0, 0)])]),
    ("finale", [(0, "scale", [0.0, 2.0], [(1, 1, 1), (1.6, 1.6, 1)])]),
    ("stage", [(0, "scale", [0.0, 6.0], [(1, 1, 1), (1.05, 1.05, 1)])]),
]


def area_change_clips_gltf():
    return animation_gltf([("", [])], AREA_CHANGE_CLIPS)


def area_change_clip(name, model_path):
    return {"class": "AnimationClip", "name": name, "file": model_path, "animation": name, "m_WrapMode": 2}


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


def area_walker(names, n):
    """A character for the transition: an idle and a walking child, each with its clip."""
    asset = "AreaWalker%d" % n
    objects = flat_material("WalkerMaterial", "AreaWalker%d" % n)
    objects += [area_change_clip(c, "../Models/AreaChange.gltf") for c in ("idle", "walk")]
    return {"objects": objects, "gameObjects": [{
        "name": names.get("objects", "AreaWalker"), "layer": names.get("layers", MAP_LAYER_KEY),
        "components": [transform()] + walker_character_parts(),
        "children": [animated_quad(names, "AreaWalkerIdle", asset, "WalkerMaterial", (40, 64), "idle"),
                     animated_quad(names, "AreaWalkerWalk", asset, "WalkerMaterial", (40, 64), "walk"),
                     profile_part(names, asset)]
                    + area_walker_town_clips(names, asset)}]}


def profile_part(names, asset):
    """The part the profile screen shows of the character: hidden everywhere else."""
    part = animated_quad(names, "ModeModelPart", asset, "WalkerMaterial", (80, 128), "idle")
    part["active"] = False
    return part


def walker_character_parts():
    """What the character screens read of the root: the body's box and an Animation."""
    return [{"class": "BoxCollider", "m_Center": {"x": 0, "y": 32, "z": 0}, "m_Size": {"x": 40, "y": 64, "z": 1}},
            {"class": "Animation", "m_PlayAutomatically": False}]


def area_walker_town_clips(names, asset):
    """The same character in the town: a clip per row of the animation table, all off until the
    town's animation manager shows one (the transition shows only its own two)."""
    layer = names.get("layers", MAP_LAYER_KEY)
    clips = []
    for row in range(CHARACTER_CLIPS):
        shape = quad(names, "AreaChangeShape", asset + "#WalkerMaterial", (40, 64), 0, layer)
        shape["components"][0] = transform(0, 32, 0, (40, 64, 1))
        clips.append({"name": character_clip_name(names, row), "layer": layer, "active": False,
                      "components": [transform(), {"class": "Animation", "m_PlayAutomatically": False}], "children": [shape]})
    return clips


def area_model(names, n):
    """An area's ground in the transition."""
    asset = "AreaModel%d" % n
    ground = scaled_shape(names, "AreaGround", asset + "#GroundMaterial", (560, 260), 0)
    # The picture lies in the player's data beside the transition's clips, which the material finds.
    material = {"class": "Material", "name": "GroundMaterial", "m_Shader": "UI#Widgets",
                "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": AREA_CHANGE_ASSETS + "#" + asset + "Texture"}}}}
    return {"objects": [material], "gameObjects": [ground]}


def area_change_assets(names):
    """The transition's clips and its two effects."""
    objects = [area_change_clip(c, "../Models/AreaChange.gltf") for c, _ in AREA_CHANGE_CLIPS]
    objects += flat_material("EffectMaterial", "AreaEffect")
    objects += [{"class": "Texture2D", "name": "AreaModel%dTexture" % n, "file": "../Textures/AreaModel%d.png" % n,
                 "m_TextureSettings": {"m_FilterMode": "Point", "m_WrapMode": "Clamp"}} for n in range(len(AREA_MODEL_COLOURS))]
    effects = [scaled_shape(names, key, AREA_CHANGE_ASSETS + "#EffectMaterial", size, -5)
               for key, size in (("AreaEffectA", (24, 24)), ("AreaEffectB", (12, 12)))]
    return {"objects": objects, "gameObjects": effects}


def area_change_scene(names):
    """The transition: the stage, the changer with its markers, the area anchor and the finale,
    and the full-screen catcher that skips it."""
    o = lambda key: names.get("objects", key)
    layer = names.get("layers", MAP_LAYER_KEY)
    marker = lambda key, x, y: {"name": o(key), "components": [transform(x, y, -10)]}
    finale = quad(names, "AreaFinale", AREA_CHANGE_ASSETS + "#EffectMaterial", (80, 80), -20, layer)
    finale["components"].append({"class": "Animation", "m_Animation": AREA_CHANGE_ASSETS + "#finale",
                                 "m_Animations": [AREA_CHANGE_ASSETS + "#finale"], "m_PlayAutomatically": False})
    finale["components"][0] = transform(0, 80, -20, (80, 80, 1))
    changer = {"name": o("AreaChanger"), "components": [transform(), behaviour(
        "AnimatedSceneChanger", effectPrefabA=AREA_CHANGE_ASSETS + "#" + o("AreaEffectA"),
        effectPrefabB=AREA_CHANGE_ASSETS + "#" + o("AreaEffectB"), stageClip=AREA_CHANGE_ASSETS + "#stage")],
        "children": [marker("AreaMarkerStart", -250, -60), marker("AreaMarkerPath1", -90, -70), marker("AreaMarkerPath2", 60, -30),
                     marker("AreaMarkerPath3", 220, -60), {"name": o("AreaAnchor"), "components": [transform(0, 0, 20)]}, finale]}
    stage = {"name": o("AreaStage"), "layer": layer, "components": [transform(), {"class": "Animation", "m_Animations": [],
                                                                                   "m_PlayAutomatically": False}]}
    catcher = {"name": o("AreaSkipCatcher"), "components": [
        transform(0, 0, -100), {"class": "BoxCollider", "m_Size": {"x": VIEW_WIDTH, "y": VIEW_HEIGHT, "z": 1}}, behaviour("SceneChangeButton")]}
    return {"gameObjects": [{"name": o("AreaChangeRoot"), "components": [transform()], "children": [
        {"name": o("AreaChangeCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.45, 0.7, 0.9)), behaviour("UICamera")]},
        stage, changer, catcher]}]}


def area_change_documents(names):
    documents = {"Scenes/%s.json" % names.get("scenes", "AreaChange"): area_change_scene(names),
                 "Assets/%s.json" % AREA_CHANGE_ASSETS: area_change_assets(names)}
    for n in range(len(AREA_WALKERS)):
        documents["Bundles/AreaWalker%d.json" % n] = area_walker(names, n)
    for n in range(len(AREA_MODEL_COLOURS)):
        documents["Bundles/AreaModel%d.json" % n] = area_model(names, n)
    return documents


def write_area_change_files(folder):
    write_json(os.path.join(folder, "Models", "AreaChange.gltf"), area_change_clips_gltf())
    for n, (_, colour) in enumerate(AREA_WALKERS):
        write_png(os.path.join(folder, "Textures", "AreaWalker%d.png" % n), 4, 4, flat_png_rows(colour))
    for n, colour in enumerate(AREA_MODEL_COLOURS):
        write_png(os.path.join(folder, "Textures", "AreaModel%d.png" % n), 4, 4, flat_png_rows(colour))
    write_png(os.path.join(folder, "Textures", "AreaEffect.png"), 4, 4, flat_png_rows((250, 240, 150)))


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


# --- Login bonus scene ---------------------------------------------------------------------------

LOGIN_BONUS_PARTS = "LoginBonusParts#"
# The scene's own atlas: the cell frames and stamp, the amount icons the cells, dialogs and detail
# show, the buy button's two looks, the share buttons' open and done looks, arrows and panels.
LOGIN_BONUS_SPRITES = [("frame_normal", (230, 220, 200)), ("frame_special", (250, 200, 80)), ("frame_future", (120, 120, 130)),
                       ("lb_stamp", (220, 50, 50)), ("icon_count_b", (240, 200, 60)), ("icon_count_a", (90, 200, 240)),
                       ("icon_exp", (120, 220, 90)), ("icon_count_c", (230, 120, 200)), ("buy_on", (80, 170, 90)),
                       ("buy_done", (110, 110, 110)), ("lb_arrow", (250, 250, 250)), ("lb_panel", (70, 50, 40)),
                       ("lb_dialog", (40, 50, 90)), ("lb_button", (70, 110, 190)), ("lb_completed", (250, 220, 60))] + \
                      [("share_%d" % n, (90, 140, 220)) for n in (1, 2, 3)] + [("share_done_%d" % n, (60, 60, 70)) for n in (1, 2, 3)]
# The downloaded atlas (set 5): the campaigns' banners by image number and the items' icons.
LOGIN_BONUS_BANNERS = [(1, (240, 150, 90))]
LOGIN_BONUS_ITEMS = [(0x160001, (210, 150, 90))]
# name, seconds, first, middle and last scale of the cell's body.
LOGIN_BONUS_CLIPS = [("Stamp", 0.4, (1.0, 1.2, 1.0)), ("NewCell", 0.3, (0.2, 0.6, 1.0))]
# The frames' border in atlas pixels (a cell's outer pixel is empty).
LOGIN_BONUS_RING = 4
# A week of cells a row, four rows in view.
LOGIN_BONUS_GRID = (7, 60, 54)
LOGIN_BONUS_TEXTS = [
    ("login_bonus_period", "{0} - {1}"), ("login_bonus_not_enough", "Not enough gems."),
    ("login_bonus_buy_question", "Buy a missed day for {0} gems?"), ("login_bonus_last_day", "You are all caught up!"),
    ("login_bonus_intro", "Log in for up to {0} days: {1}"), ("login_bonus_name_001", "Spring Stamps"),
    ("login_bonus_reward_title", "Login reward"), ("login_bonus_reward_title_caught_up", "All caught up"),
    ("login_bonus_reward", "{0} x{1}"), ("login_bonus_reward_name_0", "Gems"), ("login_bonus_reward_name_1", "Coins"),
    ("login_bonus_reward_name_2", "Experience"), ("login_bonus_reward_name_3", "Tickets"),
    ("login_bonus_reward_item_note", "Find it in your storage."), ("login_bonus_share_day", "Day {0} of my login stamps: {1}"),
    ("login_bonus_share_caught_up", "All stamps collected: {0}"), ("login_bonus_share_past", "Caught up a missed day: {0}"),
    ("login_bonus_share_failed", "The post did not go out."), ("login_bonus_app_share", "Send it with the chat app?"),
    ("login_bonus_app_share_note", "#town"), ("login_bonus_thanks", "Thanks for sharing!"),
    ("login_bonus_in_period", "Open"), ("login_bonus_out_of_period", "Closed"), ("login_bonus_completed", "Done"),
    ("login_bonus_buy", "Buy"), ("login_bonus_close", "Close"),
] + [("login_bonus_detail_title_%d" % t, title) for t, title in enumerate(("Gems", "Coins", "Experience", "Tickets"))] + \
    [("login_bonus_detail_count_%d" % t, count) for t, count in enumerate(("{0} gems", "{0} coins", "{0} experience", "{0} tickets"))]


def login_bonus_clips_gltf():
    """Each clip scales the cell's body through three sizes."""
    return animation_gltf([("", [])], [(name, [(0, "scale", [0.0, seconds / 2, seconds], [(s, s, 1.0) for s in scales])])
                                       for name, seconds, scales in LOGIN_BONUS_CLIPS])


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


def lb_own_panel(names, key, child):
    """A panel of its own for a widget the downloaded atlas may draw: one batch per material, so
    in front of the dialog's panel rather than beside its batches."""
    return {"name": names.get("objects", key), "components": [transform(0, 0, -1), behaviour("UIBatchPanel")], "children": [child]}


def lb_button(names, key, x, y, size, message, target_key, caption_key=None, face="lb_button"):
    value = aimed_button(names, key, x, y, size, message, target_key) if target_key else quest_button(names, key, x, y, size, message)
    value["children"] = [lb_widget(names, key + "Face", 0, 0, size, face, z=1)] if face else []
    if caption_key is not None:
        value["children"].append(label(names, key + "Caption", 0, 0, caption_key))
    return value


def login_bonus_parts(names):
    """The scene's atlas and the cells' clips."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("LoginBonusParts", "../../Textures/LoginBonusParts.png", LOGIN_BONUS_SPRITES, SHOP_ATLAS_SIZE)
    objects += [{"class": "AnimationClip", "name": name, "file": "../../Models/LoginBonusClips.gltf", "animation": name, "m_WrapMode": 1}
                for name, _, _ in LOGIN_BONUS_CLIPS]
    return {"objects": objects, "gameObjects": [{"name": o("LoginBonusParts"), "components": [transform(), atlas]}]}


def login_bonus_cell(names):
    """A day cell: frame, day, the first reward's icon and the stamp; a tap opens its detail."""
    o = lambda key: names.get("objects", key)
    cell = behaviour("PopupAnimation", dayLabel=o("LoginBonusCellDay"), frame=o("LoginBonusCellFrame"), icon=o("LoginBonusCellIcon"),
                     stamp=o("LoginBonusCellStamp"), cellAnimation=o("LoginBonusCellBody"),
                     normalColor={"r": 1, "g": 1, "b": 1, "a": 1}, specialColor={"r": 1, "g": 0.8, "b": 0.3, "a": 1},
                     futureColor={"r": 0.55, "g": 0.55, "b": 0.6, "a": 1})
    clips = [LOGIN_BONUS_PARTS + name for name, _, _ in LOGIN_BONUS_CLIPS]
    side = LOGIN_BONUS_GRID[2] - 4
    # The frames are rings: an item's icon comes from the downloaded atlas, whose batch the card's
    # panel may draw under the scene atlas's. The clips play on the body: the grid places the cell. A name with the placeholder
    # cannot be referenced, so nothing points at the cell's own object.
    body = {"name": o("LoginBonusCellBody"), "components": [
        transform(), {"class": "Animation", "m_Animation": clips[0], "m_Animations": clips, "m_PlayAutomatically": False}], "children": [
        lb_widget(names, "LoginBonusCellFrame", 0, 0, (side, side), "frame_normal", z=-1),
        quest_label(names, "LoginBonusCellDay", -14, 14),
        lb_widget(names, "LoginBonusCellIcon", 0, -4, (26, 26), "icon_count_b", depth=1),
        lb_widget(names, "LoginBonusCellStamp", 4, -4, (36, 36), "lb_stamp", z=-3, active=False, depth=2)]}
    return {"gameObjects": [{"name": o("LoginBonusCell"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": side, "y": side, "z": 1}}, behaviour("ButtonMessageSender", functionName="OnCellTap"),
        cell], "children": [body]}]}


def login_bonus_banner(names):
    """The campaign's intro banner: its picture, what it offers and the close button."""
    o = lambda key: names.get("objects", key)
    pair = behaviour("LocalizedLabelPair", banner=o("LoginBonusBannerPicture"), label=o("LoginBonusBannerText"))
    return {"gameObjects": [{"name": o("LoginBonusBanner"), "components": [transform(), full_screen_collider(), pair], "children": [
        lb_widget(names, "LoginBonusBannerBack", 0, 0, (380, 220), "lb_dialog", z=1),
        lb_own_panel(names, "LoginBonusBannerPicturePanel", lb_widget(names, "LoginBonusBannerPicture", 0, 40, (120, 60), "", atlas=None)),
        quest_label(names, "LoginBonusBannerText", 0, -25),
        lb_button(names, "LoginBonusBannerClose", 0, -80, (120, 32), "OnCloseButton", "LoginBonusBanner", "login_bonus_close")]}]}


def login_bonus_reward_dialog(names):
    """One reward: title, icon and text, the three share buttons (their faces are the done
    sprites) and the close button."""
    o = lambda key: names.get("objects", key)
    dialog = behaviour("ExternalContentScreen", doneSprites=[o("LoginBonusDone%d" % n) for n in (1, 2, 3)],
                       channelButtons=[o("LoginBonusChannel%d" % n) for n in (1, 2, 3)], titleLabel=o("LoginBonusRewardTitle"),
                       rewardLabel=o("LoginBonusRewardText"), rewardIcon=o("LoginBonusRewardIcon"),
                       shareDialogPrefab="ShareDialog#" + o("ShareDialog"), thanksPanelPrefab="LoginBonusThanks#" + o("LoginBonusThanks"))
    channels = []
    for n in (1, 2, 3):
        button = quest_button(names, "LoginBonusChannel%d" % n, -220 + 110 * n, -45, (90, 30), "OnChannel%d" % n)
        button["children"] = [lb_widget(names, "LoginBonusDone%d" % n, 0, 0, (90, 30), "share_%d" % n, z=1)]
        channels.append(button)
    return {"gameObjects": [{"name": o("LoginBonusReward"), "components": [transform(0, 0, -30), full_screen_collider(), dialog], "children": [
        lb_widget(names, "LoginBonusRewardBack", 0, 0, (380, 220), "lb_dialog", z=1),
        quest_label(names, "LoginBonusRewardTitle", 0, 85),
        lb_own_panel(names, "LoginBonusRewardIconPanel", lb_widget(names, "LoginBonusRewardIcon", 0, 45, (40, 40), "icon_count_b")),
        quest_label(names, "LoginBonusRewardText", 0, 5)] + channels + [
        lb_button(names, "LoginBonusRewardClose", 0, -85, (120, 30), "OnCloseButton", "LoginBonusReward", "login_bonus_close")]}]}


def login_bonus_thanks(names):
    """The thanks after a share; the dialog aims its close button by path."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("LoginBonusThanks"), "components": [transform(0, 0, -40), full_screen_collider()], "children": [
        {"name": o("LoginBonusThanksPanel"), "components": [transform()], "children": [
            lb_widget(names, "LoginBonusThanksBack", 0, 0, (260, 140), "lb_dialog", z=1),
            label(names, "LoginBonusThanksText", 0, 20, "login_bonus_thanks"),
            lb_button(names, "LoginBonusThanksClose", 0, -40, (120, 30), "", None, "login_bonus_close")]}]}]}


def login_bonus_detail(names):
    """A day's reward detail: title and icon, the amount with its icon, or the item's figures and
    description; the close button."""
    o = lambda key: names.get("objects", key)
    stats = ["LoginBonusDetailBuildTime", "LoginBonusDetailExperience", "LoginBonusDetailFirstValue", "LoginBonusDetailCycleTime",
             "LoginBonusDetailSecondValue", "LoginBonusDetailOwned"]
    detail = behaviour("ShopEntryPanel2", itemStatistics=o("LoginBonusDetailStatistics"), amountIcon=o("LoginBonusDetailAmountIcon"),
                       titleLabel=o("LoginBonusDetailTitle"), icon=o("LoginBonusDetailIcon"), buildTimeLabel=o(stats[0]),
                       experienceLabel=o(stats[1]), firstValueLabel=o(stats[2]), cycleTimeLabel=o(stats[3]),
                       secondValueLabel=o(stats[4]), ownedOfMaxLabel=o(stats[5]), amountLabel=o("LoginBonusDetailAmount"),
                       descriptionLabel=o("LoginBonusDetailDescription"))
    values = [quest_label(names, key, -100 + 100 * (n % 3), 10 - 24 * (n // 3)) for n, key in enumerate(stats)]
    return {"gameObjects": [{"name": o("LoginBonusDetail"), "components": [transform(), full_screen_collider(), detail], "children": [
        lb_widget(names, "LoginBonusDetailBack", 0, 0, (380, 240), "lb_dialog", z=1),
        quest_label(names, "LoginBonusDetailTitle", 0, 95),
        lb_own_panel(names, "LoginBonusDetailIconPanel", lb_widget(names, "LoginBonusDetailIcon", -140, 60, (40, 40), "icon_count_b")),
        {"name": o("LoginBonusDetailStatistics"), "components": [transform(0, 0, -1)], "children": values},
        lb_widget(names, "LoginBonusDetailAmountIcon", -40, 30, (24, 24), "icon_count_b"),
        quest_label(names, "LoginBonusDetailAmount", 30, 30),
        quest_label(names, "LoginBonusDetailDescription", 0, -50),
        lb_button(names, "LoginBonusDetailClose", 0, -95, (120, 30), "Close", "LoginBonusDetail", "login_bonus_close")]}]}


def login_bonus_scene(names):
    """The stamp card: period and state texts, the clipped and scrolled grid of cells with its
    arrows, the buy button (face, price, done text) with its completed marker, and close."""
    o = lambda key: names.get("objects", key)
    columns, width, height = LOGIN_BONUS_GRID
    # A narrow feather and a margin, so that the outer cells show whole.
    clip_w, clip_h = columns * width + 8, 4 * height + 8
    popup = behaviour("PopupController", cellPrefab="LoginBonusCell#" + o("LoginBonusCell"),
                      rewardDialogPrefab="LoginBonusReward#" + o("LoginBonusReward"), detailPrefab="LoginBonusDetail#" + o("LoginBonusDetail"),
                      bannerPrefab="LoginBonusBanner#" + o("LoginBonusBanner"), upArrow=o("LoginBonusUp"), downArrow=o("LoginBonusDown"),
                      buyButton=o("LoginBonusBuy"), completedMarker=o("LoginBonusCompleted"), periodLabel=o("LoginBonusPeriod"),
                      priceLabel=o("LoginBonusPrice"), completedText=o("LoginBonusCompletedText"), outOfPeriodText=o("LoginBonusOutOfPeriod"),
                      inPeriodText=o("LoginBonusInPeriod"), buyButtonSprite=o("LoginBonusBuyFace"), grid=o("LoginBonusGrid"),
                      scrollPanel=o("LoginBonusView"), clipPanel=o("LoginBonusView"))
    view = {"name": o("LoginBonusView"), "components": [
        transform(-30, 0, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": clip_w, "w": clip_h},
                                        clipFeather={"x": 4, "y": 4}),
        behaviour("UIScrollPanel", content=o("LoginBonusGrid"))],
        "children": [{"name": o("LoginBonusGrid"), "components": [
            transform(-(columns - 1) * width / 2, 2 * height - height / 2, 0),
            behaviour("UIGridLayout", lineLength=columns, columnWidth=width, rowHeight=height, arrangeNow=True)]}]}
    buy = aimed_button(names, "LoginBonusBuy", 200, -130, (120, 36), "OnBuyButton", "LoginBonusRoot")
    buy["children"] = [lb_widget(names, "LoginBonusBuyFace", 0, 0, (120, 36), "buy_on", z=1),
                       label(names, "LoginBonusBuyCaption", -25, 0, "login_bonus_buy"),
                       quest_label(names, "LoginBonusPrice", 30, 0),
                       label(names, "LoginBonusCompletedText", 0, 0, "login_bonus_completed")]
    return {"gameObjects": [{"name": o("LoginBonusRoot"), "components": [transform(0, 0, 10), popup], "children": [
        {"name": o("LoginBonusCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.25, 0.2)), behaviour("UICamera")]},
        lb_widget(names, "LoginBonusBack", 0, 0, (540, 300), "lb_panel", z=1),
        quest_label(names, "LoginBonusPeriod", 0, 135),
        label(names, "LoginBonusInPeriod", -200, 135, "login_bonus_in_period"),
        label(names, "LoginBonusOutOfPeriod", -200, 135, "login_bonus_out_of_period"),
        view,
        lb_widget(names, "LoginBonusUp", 245, 60, (20, 40), "lb_arrow"),
        lb_widget(names, "LoginBonusDown", 245, -60, (20, 40), "lb_arrow"),
        buy,
        lb_widget(names, "LoginBonusCompleted", 200, -130, (40, 40), "lb_completed", z=-4, active=False),
        lb_button(names, "LoginBonusClose", 250, 140, (50, 30), "OnCloseButton", "LoginBonusRoot", "login_bonus_close")]}]}


def login_bonus_atlas(names):
    """The atlas the scene loads through the icon loader (set 5): banners and item icons."""
    sprites = [("%03d_icon" % n, c) for n, c in LOGIN_BONUS_BANNERS] + [("%06X_icon" % i, c) for i, c in LOGIN_BONUS_ITEMS]
    objects, atlas = quest_atlas("LoginBonusAtlas", "../Textures/LoginBonusAtlas.png", sprites)
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "LoginBonusAtlas"), "components": [transform(), atlas]}]}


def login_bonus_documents(names):
    return {"Scenes/%s.json" % names.get("scenes", "LoginBonus"): login_bonus_scene(names),
            "Assets/LoginBonus/LoginBonusParts.json": login_bonus_parts(names),
            "Assets/LoginBonus/LoginBonusCell.json": login_bonus_cell(names),
            "Assets/LoginBonus/LoginBonusBanner.json": login_bonus_banner(names),
            "Assets/LoginBonus/LoginBonusReward.json": login_bonus_reward_dialog(names),
            "Assets/LoginBonus/LoginBonusThanks.json": login_bonus_thanks(names),
            "Assets/LoginBonus/LoginBonusDetail.json": login_bonus_detail(names),
            "Bundles/LoginBonusAtlas.json": login_bonus_atlas(names)}


def write_login_bonus_files(out):
    write_json(os.path.join(out, "Models", "LoginBonusClips.gltf"), login_bonus_clips_gltf())
    rows = cell_atlas(LOGIN_BONUS_SPRITES, QUEST_CELL, SHOP_ATLAS_SIZE)[0]
    per_row = SHOP_ATLAS_SIZE // QUEST_CELL
    for n, (name, _) in enumerate(LOGIN_BONUS_SPRITES):
        if name.startswith("frame_"):
            x0, y0 = (n % per_row) * QUEST_CELL, (n // per_row) * QUEST_CELL
            for y in range(y0 + LOGIN_BONUS_RING, y0 + QUEST_CELL - LOGIN_BONUS_RING):
                for x in range(x0 + LOGIN_BONUS_RING, x0 + QUEST_CELL - LOGIN_BONUS_RING):
                    rows[y][x] = (0, 0, 0, 0)
    write_png(os.path.join(out, "Textures", "LoginBonusParts.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE, rows)
    sprites = [("b", c) for _, c in LOGIN_BONUS_BANNERS] + [("i", c) for _, c in LOGIN_BONUS_ITEMS]
    write_png(os.path.join(out, "Textures", "LoginBonusAtlas.png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE,
              cell_atlas(sprites, QUEST_CELL, QUEST_ATLAS_SIZE)[0])


# --- Web view popup, tap game and count panel -------------------------------------------------

MENU_PARTS_ASSETS = "MenuParts#"
MENU_PARTS_SPRITES = [("tap_target", (240, 120, 60)), ("tap_hit", (250, 240, 150)), ("count_icon", (120, 200, 240)),
                      ("menu_button", (70, 110, 190))]
# A target lives for its clip, then goes; a hit flashes once.
MENU_PARTS_CLIPS = [("tap_target", 1.5, (1.0, 0.4)), ("tap_hit", 0.3, (1.0, 2.0))]
# The popup's frame: the page leaves these points of the design screen free on each side.
WEB_VIEW_INSETS = (40, 30, 40, 30)
MENU_PARTS_TEXTS = [
    ("webview_error_title", "The page cannot be shown"),
    ("submenu_to_next", "{0} more to the next reward"), ("submenu_complete", "All rewards received"),
    ("submenu_count", "{0} so far"), ("submenu_second_count", "x{0}"),
]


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

def menu_parts_clips_gltf():
    return animation_gltf([("", [])], [(name, [(0, "scale", [0.0, seconds], [(first, first, 1.0), (last, last, 1.0)])])
                                       for name, seconds, (first, last) in MENU_PARTS_CLIPS])


def menu_parts_widget(names, key, x, y, size, sprite, z=-1):
    return {"name": names.get("objects", key), "components": [
        transform(x, y, z, (size, size, 1)), behaviour("UIAtlasWidget", atlas=MENU_PARTS_ASSETS + names.get("objects", "MenuPartsAtlas"),
                                                       spriteName=sprite, pivot=4)]}


def menu_parts_button(names, key, x, y, message, target_key):
    value = aimed_button(names, key, x, y, (120, 36), message, target_key)
    value["children"] = [menu_parts_widget(names, "MenuPartsButtonFace", 0, 0, 36, "menu_button", z=1)]
    value["children"][0]["components"][0] = transform(0, 0, 1, (120, 36, 1))
    return value


def menu_parts(names):
    """The atlas and clips of the three, the tap game with its target and hit effect, the count
    panel and the web view popup's frame, in one file: the game refers to them by file."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("MenuParts", "../../Textures/MenuParts.png", MENU_PARTS_SPRITES)
    objects += [{"class": "AnimationClip", "name": name, "file": "../../Models/MenuPartsClips.gltf", "animation": name, "m_WrapMode": 1}
                for name, _, _ in MENU_PARTS_CLIPS]

    def animated(key, sprite, size, clip):
        value = menu_parts_widget(names, key, 0, 0, size, sprite)
        value["components"].append({"class": "Animation", "m_Animation": MENU_PARTS_ASSETS + clip,
                                    "m_Animations": [MENU_PARTS_ASSETS + clip], "m_PlayAutomatically": True})
        return value

    target = {"name": o("TapGameTarget"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 80, "y": 80, "z": 1}}, behaviour("TapForwarder")],
        "children": [animated("TapGameTargetClip", "tap_target", 72, "tap_target")]}
    hit = {"name": o("TapGameHit"), "components": [transform()], "children": [animated("TapGameHitFlash", "tap_hit", 48, "tap_hit")]}
    game = {"name": o("TapGame"), "components": [transform(0, 0, -20), behaviour(
        "SettingToggle", targetPrefab=MENU_PARTS_ASSETS + o("TapGameTarget"), hitEffectPrefab=MENU_PARTS_ASSETS + o("TapGameHit"),
        bestLabel=o("TapGameBest"), scoreLabel=o("TapGameScore"))], "children": [
        quest_label(names, "TapGameBest", -200, 130), quest_label(names, "TapGameScore", 200, 130),
        menu_parts_button(names, "TapGameBegin", -80, -130, "Begin", "TapGame"),
        menu_parts_button(names, "TapGameSave", 80, -130, "Save", "TapGame")]}
    counts = {"name": o("CountPanel"), "components": [transform(0, 0, -20), full_screen_collider(), behaviour("LocalizedSubMenu")], "children": [
        quest_label(names, "CountPanelToNext", 0, 60), quest_label(names, "CountPanelCount", 0, 20),
        # The pair's parts: the icon and the second count beside it, laid out a frame after start.
        menu_parts_widget(names, "CountPanelIcon", -30, -48, 32, "count_icon"),
        quest_label(names, "CountPanelSecondCount", 30, -48),
        {"name": o("CountPanelCounts"), "components": [transform(0, -90, -1)],
         "children": [menu_parts_widget(names, "CountPanelCountsIcon", 0, 0, 24, "count_icon")]},
        menu_parts_button(names, "CountPanelClose", 0, -130, "OnCloseButton", "CountPanel")]}
    popup = {"name": o("WebViewPopup"), "components": [transform(), behaviour(
        "WebViewPopup", insetAX=WEB_VIEW_INSETS[0], insetAY=WEB_VIEW_INSETS[1], insetBX=WEB_VIEW_INSETS[2], insetBY=WEB_VIEW_INSETS[3])]}
    return {"objects": objects, "gameObjects": [{"name": o("MenuPartsAtlas"), "components": [transform(), atlas]},
                                                target, hit, game, counts, popup]}


def write_menu_parts_files(out):
    write_json(os.path.join(out, "Models", "MenuPartsClips.gltf"), menu_parts_clips_gltf())
    write_png(os.path.join(out, "Textures", "MenuParts.png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE,
              cell_atlas(MENU_PARTS_SPRITES, QUEST_CELL, QUEST_ATLAS_SIZE)[0])
# --- Town object visuals -----------------------------------------------------------------

# Kind id, the two variants' block colours, the block's size: flat blocks with a flag on their
# right (so a mirrored one shows it on the left), the child of the variant chosen by the object.
TOWN_VISUAL_KINDS = [
    (1048577, "TownKindIncome", (205, 120, 60), (150, 80, 40), (48, 40)),
    (1179649, "TownKindShop", (230, 200, 60), (180, 150, 40), (56, 44)),
    (1179650, "TownKindBakery", (200, 90, 170), (150, 60, 130), (52, 40)),
    (1081344, "TownKindGate", (170, 110, 200), (120, 80, 150), (40, 32)),
]
TOWN_SITE_COLOUR = (140, 140, 130)
TOWN_FLAG_COLOUR = (240, 240, 240)


def town_visual_texture(key):
    return "TownVisual" + key


def town_visual_part(names, asset, colour_key, size, flag):
    """A block standing on the object's origin and, on its right, a small flag."""
    layer = names.get("layers", MAP_LAYER_KEY)
    block = quad(names, "TownVisualBlock", asset + "#" + colour_key, size, 0, layer)
    block["components"][0] = transform(0, size[1] / 2, 0, (size[0], size[1], 1))
    parts = [block]
    if flag:
        mark = quad(names, "TownVisualFlag", asset + "#Flag", (10, 10), -1, layer)
        mark["components"][0] = transform(size[0] / 2 - 5, size[1] + 5, -1, (10, 10, 1))
        parts.append(mark)
    return parts


def town_visual(names, kind, key, size):
    asset = "TownVisual%d" % kind
    layer = names.get("layers", MAP_LAYER_KEY)
    objects = flat_material("Variant0", town_visual_texture(key + "0")) + flat_material("Variant1", town_visual_texture(key + "1"))
    objects += flat_material("Flag", town_visual_texture("Flag"))
    children = [{"name": names.get("objects", child), "layer": layer, "components": [transform()],
                 "children": town_visual_part(names, asset, "Variant%d" % n, size, True)}
                for n, child in enumerate((key, key + "B"))]
    children.append({"name": names.get("objects", "TownTopAnchor"), "layer": layer, "components": [transform(0, size[1], 0)]})
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "TownVisual"), "layer": layer,
                                                 "components": [transform()], "children": children}]}


def town_site_visual(names):
    asset = "TownVisualSite"
    layer = names.get("layers", MAP_LAYER_KEY)
    return {"objects": flat_material("Site", town_visual_texture("Site")), "gameObjects": [{
        "name": names.get("objects", "TownVisual"), "layer": layer, "components": [transform()],
        "children": town_visual_part(names, asset, "Site", (40, 16), False)}]}


# The connecting kind (a road): a child per neighbour mask, a centre with an arm towards each
# same-kind neighbour of the mask, so the shape shows which neighbours the piece found.
TOWN_ROAD_KIND = 1245185
TOWN_ROAD_COLOURS = {"Centre": (100, 100, 115), "Arm": (175, 175, 195)}
# The world direction of mask bits 0 to 3: the cells at y - 1, x + 1, y + 1 and x - 1.
TOWN_ROAD_DIRECTIONS = [(-1, 1), (1, 1), (1, -1), (-1, -1)]


def town_road_shape(names, asset, mask):
    layer = names.get("layers", MAP_LAYER_KEY)
    centre = quad(names, "TownRoadCentre", asset + "#Centre", (20, 12), 0, layer)
    centre["components"][0] = transform(0, 0, 0, (20, 12, 1))
    parts = [centre]
    for bit, (dx, dy) in enumerate(TOWN_ROAD_DIRECTIONS):
        if mask & (1 << bit):
            arm = quad(names, "TownRoadArm", asset + "#Arm", (12, 10), 0, layer)
            # The visual is mirrored on x: the arm's own x is the world's turned round.
            arm["components"][0] = transform(-20 * dx, 12.5 * dy, 0, (12, 10, 1))
            parts.append(arm)
    key = "TownKindRoad" if mask == 0 else "TownKindRoadS%02d" % mask
    return {"name": names.get("objects", key), "layer": layer, "components": [transform()], "children": parts}


def town_road_visual(names):
    asset = "TownVisual%d" % TOWN_ROAD_KIND
    layer = names.get("layers", MAP_LAYER_KEY)
    objects = []
    for key in sorted(TOWN_ROAD_COLOURS):
        objects += flat_material(key, town_visual_texture("Road" + key))
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "TownVisual"), "layer": layer, "components": [transform()],
                                                 "children": [town_road_shape(names, asset, mask) for mask in range(16)]}]}


def write_town_road_textures(out):
    for key, colour in sorted(TOWN_ROAD_COLOURS.items()):
        write_png(os.path.join(out, "Textures", town_visual_texture("Road" + key) + ".png"), 4, 4, flat_png_rows(colour))


# A kind with an attachment (category 1): a block per variant, each with the attachment's anchor
# on its top, and the base shown until the attachment is in. The attachments (0x150000, 0x151001
# and id 0, named with bits 12-15 cleared) have a front child, kept by variant 0, and a back child.
TOWN_GARDEN_KIND = 1310722
TOWN_GARDEN_COLOURS = [(120, 170, 220), (80, 120, 170)]
TOWN_GARDEN_SIZE = (44, 24)
TOWN_ATTACHMENTS = [(0x150000, (250, 150, 150), (150, 60, 60)), (0x150001, (150, 250, 150), (60, 150, 60)),
                    (0, (250, 250, 150), (150, 150, 60))]


def town_garden_visual(names):
    asset = "TownVisual%d" % TOWN_GARDEN_KIND
    layer = names.get("layers", MAP_LAYER_KEY)
    o = lambda k: names.get("objects", k)
    objects = flat_material("Variant0", town_visual_texture("Garden0")) + flat_material("Variant1", town_visual_texture("Garden1"))
    objects += flat_material("Flag", town_visual_texture("Flag"))
    children = []
    for n, key in enumerate(("TownKindGarden", "TownKindGardenB")):
        parts = town_visual_part(names, asset, "Variant%d" % n, TOWN_GARDEN_SIZE, True)
        parts.append({"name": o("TownAttachmentAnchor"), "layer": layer, "components": [transform(-8, TOWN_GARDEN_SIZE[1], 0)]})
        children.append({"name": o(key), "layer": layer, "components": [transform()], "children": parts})
    children.append({"name": o("TownVisualBase"), "layer": layer, "components": [transform()],
                     "children": town_visual_part(names, asset, "Variant0", (20, 6), False)})
    return {"objects": objects, "gameObjects": [{"name": o("TownVisual"), "layer": layer, "components": [transform()], "children": children}]}


def town_attachment_texture(asset_id, side):
    return "TownAttachment%07d%s" % (asset_id, side)


def town_attachment(names, asset_id):
    layer = names.get("layers", MAP_LAYER_KEY)
    asset = "TownAttachment%07d" % asset_id
    objects = flat_material("Front", town_attachment_texture(asset_id, "Front")) + flat_material("Back", town_attachment_texture(asset_id, "Back"))
    sides = []
    for key, material in (("TownAttachmentFront", "Front"), ("TownAttachmentBack", "Back")):
        part = quad(names, "TownVisualBlock", asset + "#" + material, (16, 16), 0, layer)
        part["components"][0] = transform(0, 8, 0, (16, 16, 1))
        sides.append({"name": names.get("objects", key), "layer": layer, "components": [transform()], "children": [part]})
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "TownAttachment"), "layer": layer,
                                                 "components": [transform()], "children": sides}]}


def write_town_garden_textures(out):
    for n, colour in enumerate(TOWN_GARDEN_COLOURS):
        write_png(os.path.join(out, "Textures", town_visual_texture("Garden%d" % n) + ".png"), 4, 4, flat_png_rows(colour))
    for asset_id, front, back in TOWN_ATTACHMENTS:
        for side, colour in (("Front", front), ("Back", back)):
            write_png(os.path.join(out, "Textures", town_attachment_texture(asset_id, side) + ".png"), 4, 4, flat_png_rows(colour))


# The income kind's effect (named by the kind id with its low 4 bits cleared): a puff that swells
# and shrinks in TOWN_EFFECT_SECONDS. Its clip loops: the game plays an effect once.
TOWN_EFFECT_KIND = 1048576
TOWN_EFFECT_SECONDS = 1.0
TOWN_EFFECT_COLOUR = (250, 240, 200)


def town_effect_clip_gltf():
    # The clip's path is the child's name below the object that plays it.
    return animation_gltf([("Puff", [])], [("TownEffectPuff", [
        (0, "scale", [0.0, TOWN_EFFECT_SECONDS / 2, TOWN_EFFECT_SECONDS], [(8.0, 8.0, 1.0), (32.0, 32.0, 1.0), (4.0, 4.0, 1.0)])])])


def town_effect(names):
    layer = names.get("layers", MAP_LAYER_KEY)
    asset = "TownEffect%d" % TOWN_EFFECT_KIND
    objects = flat_material("Puff", town_visual_texture("Effect"))
    objects.append({"class": "AnimationClip", "name": "TownEffectPuff", "file": "../Models/TownEffect.gltf", "animation": "TownEffectPuff",
                    "m_WrapMode": 2})
    puff = quad(names, "TownEffectPuff", asset + "#Puff", (8, 8), -2, layer)
    return {"objects": objects, "gameObjects": [{
        "name": names.get("objects", "TownEffect"), "layer": layer,
        "components": [transform(), {"class": "Animation", "m_Animation": asset + "#TownEffectPuff",
                                     "m_Animations": [asset + "#TownEffectPuff"], "m_PlayAutomatically": True}],
        "children": [puff]}]}


def town_object_visuals(names):
    """The map objects' visuals (set 5): one bundle source per kind and the construction site."""
    documents = {"Bundles/TownVisual%d.json" % kind: town_visual(names, kind, key, size) for kind, key, _a, _b, size in TOWN_VISUAL_KINDS}
    documents["Bundles/TownVisualSite.json"] = town_site_visual(names)
    documents["Bundles/TownVisual%d.json" % TOWN_ROAD_KIND] = town_road_visual(names)
    documents["Bundles/TownVisual%d.json" % TOWN_GARDEN_KIND] = town_garden_visual(names)
    documents["Bundles/TownEffect%d.json" % TOWN_EFFECT_KIND] = town_effect(names)
    for asset_id, _front, _back in TOWN_ATTACHMENTS:
        documents["Bundles/TownAttachment%07d.json" % asset_id] = town_attachment(names, asset_id)
    return documents


def write_town_visual_textures(out):
    for _kind, key, first, second, _size in TOWN_VISUAL_KINDS:
        for n, colour in enumerate((first, second)):
            write_png(os.path.join(out, "Textures", town_visual_texture(key + "%d" % n) + ".png"), 4, 4, flat_png_rows(colour))
    write_png(os.path.join(out, "Textures", town_visual_texture("Site") + ".png"), 4, 4, flat_png_rows(TOWN_SITE_COLOUR))
    write_png(os.path.join(out, "Textures", town_visual_texture("Flag") + ".png"), 4, 4, flat_png_rows(TOWN_FLAG_COLOUR))


# --- Town status icons -------------------------------------------------------------------

# Spawner field, object key, colour: tappable squares over objects and characters.
TOWN_ICONS = [
    ("ReadyIconPrefab", "TownIconReady", (90, 200, 90)),
    ("NewIconPrefab", "TownIconNew", (240, 90, 90)),
    ("AreaIconPrefab", "TownIconArea", (90, 140, 240)),
    ("DailyIconPrefab", "TownIconDaily", (240, 170, 60)),
    ("SpareIconPrefab", "TownIconSpare", (170, 90, 220)),
    ("ProductIconPrefab", "TownIconProduct", (250, 250, 250)),
    ("CharacterIconPrefab", "TownIconCharacter", (250, 230, 120)),
]
TOWN_ICON_SIZE = 28
TOWN_ICONS_ASSET = "TownIcons"


def town_status_icon(names, field, key):
    layer = names.get("layers", MAP_LAYER_KEY)
    face = quad(names, "TownIconFace", TOWN_ICONS_ASSET + "#" + key, (TOWN_ICON_SIZE, TOWN_ICON_SIZE), 0, layer)
    tap = [{"class": "BoxCollider", "m_Size": {"x": TOWN_ICON_SIZE, "y": TOWN_ICON_SIZE, "z": 1}}, behaviour("UIMessageOnNotify")]
    icon = {"name": names.get("objects", key), "layer": layer, "components": [transform()], "children": [face]}
    if field == "CharacterIconPrefab":
        # The character icon's tap is on its child named like the anchor.
        icon["children"].append({"name": names.get("objects", "TownIconAnchor"), "layer": layer, "components": [transform()] + tap})
    else:
        icon["components"] += tap
    if field == "ProductIconPrefab":
        # The product's picture, from the product atlas once it is in.
        icon["children"].append({"name": names.get("objects", "TownIconPicture"), "layer": layer,
                                 "components": [transform(0, 0, -1), behaviour("UIAtlasWidget", pivot=4)]})
    return icon


def town_status_icons(names):
    objects = []
    for _field, key, _colour in TOWN_ICONS:
        objects += flat_material(key, "TownIcon" + key)
    return {"Assets/%s.json" % TOWN_ICONS_ASSET: {
        "objects": objects, "gameObjects": [town_status_icon(names, field, key) for field, key, _colour in TOWN_ICONS]}}


# The product pictures (set 5, "product_icons.asset"): a sprite per product of the scenarios.
TOWN_PRODUCT_SPRITES = [("%07d_icon" % 700001, (220, 60, 60))]


def town_product_atlas(names):
    objects, atlas = quest_atlas("ProductIcons", "../Textures/ProductIcons.png", TOWN_PRODUCT_SPRITES)
    return {"Bundles/ProductIcons.json": {"objects": objects, "gameObjects": [
        {"name": names.get("objects", "TownProductAtlas"), "components": [transform(), atlas]}]}}


def town_icon_spawner(names):
    """The map's icon spawner with the icons' prefabs."""
    return behaviour("LayeredPrefabLoader", **{field: TOWN_ICONS_ASSET + "#" + names.get("objects", key) for field, key, _colour in TOWN_ICONS})


def write_town_icon_textures(out):
    for _field, key, colour in TOWN_ICONS:
        write_png(os.path.join(out, "Textures", "TownIcon%s.png" % key), 4, 4, flat_png_rows(colour))


# --- Town reward numbers and the half-time marker ---------------------------------------------

# The map's rising numbers, one per reward (money, experience, coins, count C): the label child
# the game writes "+N" into, over a coloured tag that shows where the number is.
TOWN_NUMBERS = [("TownNumberMoney", (240, 200, 60)), ("TownNumberExp", (90, 160, 240)),
                ("TownNumberCoin", (240, 130, 60)), ("TownNumberCountC", (160, 220, 90))]
TOWN_NUMBERS_ASSET = "TownNumbers"


def town_number(names, key):
    layer = names.get("layers", MAP_LAYER_KEY)
    tag = quad(names, "TownNumberTag", TOWN_NUMBERS_ASSET + "#" + key, (24, 12), 1, layer)
    text = {"name": names.get("objects", "TownNumberLabel"), "layer": layer,
            "components": [transform(0, 0, 0, (16, 16, 1)), behaviour("UITextControl", pivot=4)]}
    return {"name": names.get("objects", key), "layer": layer, "components": [transform()], "children": [text, tag]}


def town_numbers(names):
    objects = []
    for key, _colour in TOWN_NUMBERS:
        objects += flat_material(key, key)
    objects += flat_material("TownBoostMarker", "TownBoostMarker")
    return {"Assets/%s.json" % TOWN_NUMBERS_ASSET: {"objects": objects, "gameObjects": [town_number(names, key) for key, _c in TOWN_NUMBERS]
                                                    + [town_boost_marker(names)]}}


# The half-time marker hung on a shop whose product runs at half time.
TOWN_BOOST_COLOUR = (250, 120, 200)


def town_boost_marker(names):
    layer = names.get("layers", MAP_LAYER_KEY)
    mark = quad(names, "TownBoostMarkerFace", "%s#%s" % (TOWN_NUMBERS_ASSET, "TownBoostMarker"), (14, 14), 0, layer)
    mark["components"][0] = transform(0, 52, 0, (14, 14, 1))
    return {"name": names.get("objects", "TownBoostMarker"), "layer": layer, "components": [transform()], "children": [mark]}


def write_town_number_textures(out):
    for key, colour in TOWN_NUMBERS:
        write_png(os.path.join(out, "Textures", key + ".png"), 4, 4, flat_png_rows(colour))
    write_png(os.path.join(out, "Textures", "TownBoostMarker.png"), 4, 4, flat_png_rows(TOWN_BOOST_COLOUR))


# --- The town's mode screens ------------------------------------------------------------------

MODE_ATLAS_SIZE = 256
# Every screen's icon atlas (set 5): the pictures by id and suffix, the storage tabs, the marks.
MODE_MARK_SPRITES = [("coin_icon", (240, 200, 60)), ("money_icon", (120, 200, 90)),
                     ("arrow_better", (90, 120, 240)), ("arrow_worse", (230, 80, 80))]
MODE_TAB_SPRITES = [("storage_tab%d_%s" % (n, state), (230, 230, 250) if state == "on" else (90, 90, 110))
                    for n in range(5) for state in ("on", "off")]
MODE_ATLASES = [
    ("ModeAtlasBuild", "ModeBuildIcons", [("%07d_icon" % i, c) for i, c in ((1048577, (200, 120, 80)), (1048578, (220, 150, 90)),
                                                                             (1179649, (90, 160, 200)), (1179650, (110, 180, 220)))]
     + MODE_TAB_SPRITES + MODE_MARK_SPRITES),
    ("ModeAtlasProduct", "ModeProductIcons", [("%07d_icon" % 700001, (220, 60, 60)), ("%07d_icon" % 700002, (60, 200, 120))]
     + MODE_MARK_SPRITES),
    ("ModeAtlasDesign", "ModeDesignIcons", [("%07d_icon" % i, c) for i, c in ((1310721, (200, 200, 90)), (1310722, (160, 90, 200)))]
     + MODE_MARK_SPRITES),
]
MODE_TEXTS = [
    ("mode_no_coins", "Not enough coins. Go to the shop?"), ("mode_no_money", "Not enough money."),
    ("mode_spend_coins", "Use coins to finish now?"), ("mode_spend_money", "Buy this with money?"),
    ("mode_unlock_level", "From level {0}"), ("mode_confirm_all", "Start this product in every shop?"),
    ("mode_use_tickets", "Use tickets to halve the time?"), ("mode_max_tickets", "max 30"),
    ("product_name_0700001", "Apple pie"), ("product_name_0700002", "Herb tea"),
    ("chara_name_600000", "Mira"), ("chara_name_600001", "Toby"),
    ("chara_line_000000", "Hello!"), ("chara_line_000001", "What a fine town."), ("chara_line_000002", "So many shops now!"),
    # The store screen's and the placement screen's refusals and questions.
    ("store_never", "This cannot be put into storage."), ("store_under_construction", "It is still being built."),
    ("store_income_ready", "Its takings are waiting. Store it anyway?"), ("store_producing", "It is making something. Store it anyway?"),
]
MODE_SIZE = (VIEW_WIDTH * 2, VIEW_HEIGHT * 2)
# Behind the dialogs, which open at depth 0 and closer.
MODE_DEPTH = 10


def mode_atlases(names):
    documents = {}
    for key, stem, sprites in MODE_ATLASES:
        objects, atlas = quest_atlas(stem, "../Textures/%s.png" % stem, sprites, MODE_ATLAS_SIZE)
        documents["Bundles/%s.json" % stem] = {"objects": objects, "gameObjects": [
            {"name": names.get("objects", key), "components": [transform(), atlas]}]}
    return documents


def write_mode_atlas_textures(out):
    for _key, stem, sprites in MODE_ATLASES:
        write_png(os.path.join(out, "Textures", stem + ".png"), MODE_ATLAS_SIZE, MODE_ATLAS_SIZE,
                  cell_atlas(sprites, QUEST_CELL, MODE_ATLAS_SIZE)[0])


def mode_picture(names, key, x, y, side, sprite=""):
    return {"name": names.get("objects", key), "components": [
        transform(x, y, -2, (side, side, 1)), behaviour("UIAtlasWidget", spriteName=sprite, pivot=4)]}


def mode_bar(names, x, y):
    return {"name": names.get("objects", "ModeBar"), "components": [transform(x, y, -2, (300, 10, 1)), behaviour("UIPositionControl")]}


def mode_screen(names, key, script, fields, children, finish=True):
    """A screen about the screen's centre: the root blocks the map, its buttons talk to the root."""
    o = lambda k: names.get("objects", k)
    buttons = [aimed_button(names, "ModeClose", 480, 260, (80, 60), "OnCloseButton", key)]
    if finish:
        buttons.append(aimed_button(names, "ModeFinishNow", 360, -200, (160, 48), "OnFinishNowButton", key))
    root = {"name": o(key), "components": [transform(VIEW_WIDTH, -VIEW_HEIGHT, MODE_DEPTH),
                                            {"class": "BoxCollider", "m_Size": {"x": MODE_SIZE[0], "y": MODE_SIZE[1], "z": 1}},
                                            behaviour(script, **fields)],
            "children": children + buttons}
    return on_layer(root, names.get("layers", UI_LAYER_KEY))


def mode_speed_up_screens(names):
    o = lambda k: names.get("objects", k)
    # The tutorial points at the finish-now button.
    build = mode_screen(names, "ModeConstruction", "TownModeB", dict(
        ProgressBar=o("ModeBar"), NameLabel=o("ModeName"), TimeLabel=o("ModeTime"), PriceLabel=o("ModePrice"), Picture=o("ModePicture"),
        TutorialAnchor=o("ModeFinishNow")), [
        quest_label(names, "ModeName", 300, 200), quest_label(names, "ModeTime", 300, -120), quest_label(names, "ModePrice", 360, -160),
        mode_bar(names, 300, -90), mode_picture(names, "ModePicture", 300, 80, 96)])
    product = mode_screen(names, "ModeProduction", "TownModeD", dict(
        ProgressBar=o("ModeBar"), NameLabel=o("ModeName"), YieldALabel=o("ModeYieldA"), YieldBLabel=o("ModeYieldB"),
        TimeLabel=o("ModeTime"), PriceLabel=o("ModePrice"), Picture=o("ModePicture")), [
        quest_label(names, "ModeName", 300, 200), quest_label(names, "ModeYieldA", 240, -40), quest_label(names, "ModeYieldB", 360, -40),
        quest_label(names, "ModeTime", 300, -120), quest_label(names, "ModePrice", 360, -160),
        mode_bar(names, 300, -90), mode_picture(names, "ModePicture", 300, 80, 96)])
    return build, product


def mode_profile_screen(names):
    o = lambda k: names.get("objects", k)
    return mode_screen(names, "ModeProfile", "TownModeC", dict(NameLabel=o("ModeName"), LineLabel=o("ModeLine"), ModelParent=o("ModeModel")), [
        quest_label(names, "ModeName", 300, 200), quest_label(names, "ModeLine", 300, -160),
        {"name": o("ModeModel"), "components": [transform(300, 0, -5)]}], finish=False)


def mode_storage_button(names):
    """A stocked item: its picture, its count and the badge of the marked tab."""
    o = lambda k: names.get("objects", k)
    button = {"name": o("ModeStorageButton"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 200, "y": 150, "z": 1}},
        behaviour("TownModeButton", CountLabel=o("ModeCount"), Icon=o("ModeIcon"), Badge=o("ModeBadge"))], "children": [
        mode_picture(names, "ModeIcon", 0, 10, 64), quest_label(names, "ModeCount", 60, -55),
        mode_picture(names, "ModeBadge", -80, 55, 20, "coin_icon")]}
    return on_layer(button, names.get("layers", UI_LAYER_KEY))


def mode_storage_screen(names):
    o = lambda k: names.get("objects", k)
    tabs = []
    for n in range(5):
        tab = aimed_button(names, "ModeTab%d" % n, -420 + 120 * n, 220, (110, 40), "OnTab%d" % n, "ModeStorage")
        tab["components"][0] = transform(-420 + 120 * n, 220, -3, (110, 40, 1))
        tab["components"][1]["m_Size"] = {"x": 1, "y": 1, "z": 1}
        tab["components"] += [behaviour("UIAtlasWidget", spriteName="storage_tab%d_off" % n, pivot=4),
                              behaviour("UISpriteSwapButton", widget=o("ModeTab%d" % n), normalSprite="storage_tab%d_off" % n)]
        tabs.append(tab)
    scroll = {"name": o("ModeScroll"), "components": [
        transform(0, 60, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 1000, "w": 360}),
        behaviour("UIScrollPanel", content=o("ModeScroll"), axisScale={"x": 1, "y": 0, "z": 0})],
        "children": [{"name": o("ModeList"), "components": [transform(-460, 80, 0)]}]}
    return mode_screen(names, "ModeStorage", "TownModeA", dict(
        ButtonPrefab="TownScreens#" + o("ModeStorageButton"), ScrollView=o("ModeScroll"), ListParent=o("ModeList"),
        TabButtons=[o("ModeTab%d" % n) for n in range(5)], TabSprites=[o("ModeTab%d" % n) for n in range(5)]),
        [scroll] + tabs, finish=False)


def mode_entry_look(names, key, with_lock):
    """One look of a list entry: name, picture, price with its currency, and the lock."""
    children = [quest_label(names, "ModePartName", 0, 70), mode_picture(names, "ModePartIcon", 0, 10, 80),
                quest_label(names, "ModePartPrice", 20, -60), mode_picture(names, "ModePartCurrency", -50, -60, 24, "money_icon")]
    if with_lock:
        children.append({"name": names.get("objects", "ModePartLock"), "active": False, "components": [transform(0, 0, -4)],
                         "children": [quest_label(names, "ModePartLockLabel", 0, 0, -5)]})
    return {"name": names.get("objects", key), "components": [transform()], "children": children}


def mode_design_screen(names):
    o = lambda k: names.get("objects", k)
    looks = [mode_entry_look(names, k, k == "ModeForSale") for k in ("ModeCurrent", "ModeOwned", "ModeForSale")]
    panel = on_layer({"name": o("ModeDesignPanel"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 180, "y": 180, "z": 1}},
        behaviour("TownModePanel", Visuals=[o(k) for k in ("ModeCurrent", "ModeOwned", "ModeForSale")])], "children": looks},
        names.get("layers", UI_LAYER_KEY))
    screen = mode_screen(names, "ModeDesign", "TownModeE", dict(
        PanelPrefab="TownScreens#" + o("ModeDesignPanel"), NameLabel=o("ModeName"), Grid=o("ModeGrid")), [
        quest_label(names, "ModeName", 0, 220),
        {"name": o("ModeGrid"), "components": [transform(-300, 0, -1), behaviour("UIGridLayout", columnWidth=200)]}], finish=False)
    return screen, panel


def mode_building_screen(names):
    o = lambda k: names.get("objects", k)
    popup_labels = ["ModePopupNextBuildTime", "ModePopupCurrentValue", "ModePopupCurrentCycle", "ModePopupNextValue", "ModePopupNextCycle"]
    popup = {"name": o("ModeUpgradePopup"), "components": [transform(), {"class": "BoxCollider", "m_Size": {"x": 1, "y": 1, "z": 1}}],
             "children": [quest_label(names, "ModePartPrice", 0, -20), mode_picture(names, "ModePartCurrency", -60, -20, 24, "money_icon"),
                          mode_picture(names, "ModePopupCurrentPicture", -150, 100, 80), mode_picture(names, "ModePopupNextPicture", 150, 100, 80)]
             + [quest_label(names, k, -150 + 300 * (n % 2), 30 - 25 * (n // 2)) for n, k in enumerate(popup_labels)]
             + [dict(quest_button(names, k, -100 if k == "ModePopupConfirm" else 100, -100, (160, 48), ""),
                     components=[transform(-100 if k == "ModePopupConfirm" else 100, -100, -3),
                                 {"class": "BoxCollider", "m_Size": {"x": 160, "y": 48, "z": 1}}, behaviour("UIMessageOnNotify")])
                for k in ("ModePopupConfirm", "ModePopupCancel")]}
    popup = on_layer(popup, names.get("layers", UI_LAYER_KEY))
    upgrade = {"name": o("ModeUpgrade"), "components": [transform()], "children": [
        aimed_button(names, "ModeUpgradeButton", 360, -120, (160, 48), "OnUpgradeButton", "ModeBuilding"),
        quest_label(names, "ModeUpgradePrice", 360, -80),
        mode_picture(names, "ModeMoneyIcon", 300, -80, 24, "money_icon"), mode_picture(names, "ModeCoinIcon", 300, -80, 24, "coin_icon")]}
    screen = mode_screen(names, "ModeBuilding", "TownModeG", dict(
        PopupPrefab="TownScreens#" + o("ModeUpgradePopup"), ProgressBar=o("ModeBar"), TimeLabel=o("ModeTime"), PriceLabel=o("ModePrice"),
        NameLabel=o("ModeName"), Value1Label=o("ModeValue1"), Value2Label=o("ModeValue2"), UpgradePriceLabel=o("ModeUpgradePrice"),
        MoneyIcon=o("ModeMoneyIcon"), CoinIcon=o("ModeCoinIcon"), UpgradeBlock=o("ModeUpgrade"), Picture=o("ModePicture")), [
        quest_label(names, "ModeName", 300, 200), quest_label(names, "ModeValue1", 240, 20), quest_label(names, "ModeValue2", 360, 20),
        quest_label(names, "ModeTime", 300, -160), quest_label(names, "ModePrice", 300, -240),
        mode_bar(names, 300, -190), mode_picture(names, "ModePicture", 300, 110, 96), upgrade])
    return screen, popup


def mode_products_screen(names):
    o = lambda k: names.get("objects", k)
    look = mode_entry_look(names, "ModeLook", True)
    look["children"] += [quest_label(names, "ModeYieldA", -40, -30), quest_label(names, "ModeYieldB", 40, -30),
                         quest_label(names, "ModeTime", 0, -85),
                         mode_picture(names, "ModeArrowA", -70, -30, 16), mode_picture(names, "ModeArrowB", 70, -30, 16),
                         mode_picture(names, "ModeArrowTime", 60, -85, 16)]
    panel = on_layer({"name": o("ModeProductPanel"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 180, "y": 200, "z": 1}},
        behaviour("TownModeFPanel", YieldAArrow=o("ModeArrowA"), YieldBArrow=o("ModeArrowB"), TimeArrow=o("ModeArrowTime"),
                  NameLabel=o("ModePartName"), YieldALabel=o("ModeYieldA"), YieldBLabel=o("ModeYieldB"), TimeLabel=o("ModeTime"),
                  Look=o("ModeLook"))], "children": [look]}, names.get("layers", UI_LAYER_KEY))
    toggle = {"name": o("ModeHalfTime"), "components": [
        transform(-300, -230, -3), {"class": "BoxCollider", "m_Size": {"x": 60, "y": 60, "z": 1}},
        behaviour("UIToggleControl", startChecked=False),
        behaviour("TownModeFButton", Toggle=o("ModeHalfTime"), MaxLabel=o("ModeMax"), CountLabel=o("ModeCount"))], "children": [
        quest_label(names, "ModeMax", 80, 0, -4), quest_label(names, "ModeCount", 160, 0, -4)]}
    scroll = {"name": o("ModeScroll"), "components": [
        transform(0, 40, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 1000, "w": 400}),
        behaviour("UIScrollPanel", content=o("ModeGrid"))],
        "children": [{"name": o("ModeGrid"), "components": [transform(-400, 40, -1), behaviour("UIGridLayout", columnWidth=200)]}]}
    screen = mode_screen(names, "ModeProducts", "TownModeF", dict(
        PanelPrefab="TownScreens#" + o("ModeProductPanel"), Grid=o("ModeGrid"), HalfTimeToggle=o("ModeHalfTime"),
        ScrollPanel=o("ModeScroll")), [scroll, toggle], finish=False)
    return screen, panel


def town_mode_documents(names):
    """The hub's screens and their parts, one prefab file, and the screens' atlases."""
    build, product = mode_speed_up_screens(names)
    design, design_panel = mode_design_screen(names)
    building, popup = mode_building_screen(names)
    products, product_panel = mode_products_screen(names)
    objects = [build, product, mode_profile_screen(names), mode_storage_screen(names), mode_storage_button(names),
               design, design_panel, building, popup, products, product_panel]
    documents = {"Assets/Town/TownScreens.json": {"gameObjects": objects}}
    documents.update(mode_atlases(names))
    return documents


# The hub's field for each screen.
TOWN_MODE_FIELDS = [("ObjectScreenAPrefab", "ModeConstruction"), ("ModeDPanelPrefab", "ModeProduction"),
                    ("CharacterScreenPrefab", "ModeProfile"), ("ModeEPanelPrefab", "ModeDesign"),
                    ("ObjectScreenBPrefab", "ModeBuilding"), ("BatchScreenPrefab", "ModeProducts")]


def town_mode_fields(names):
    return {field: "TownScreens#" + names.get("objects", key) for field, key in TOWN_MODE_FIELDS}


# --- The town's placement screen ---------------------------------------------------------------

PLACEMENT_ASSET = "TownPlacement"
PLACEMENT_ATLAS_SIZE = 128
# A footprint cell's diamond, as the grid lays cells out (64 across, 40 high).
PLACEMENT_CELL = (64, 40)
PLACEMENT_BUTTON = 100
PLACEMENT_BUTTON_CELL = 32
# The bar's buttons: object key, prefab field, message (the first two carry theirs; the screen
# names the others' when it makes them), colour of the face.
PLACEMENT_BUTTONS = [
    ("PlacementConfirm", "firstButton", "OnConfirm", (90, 200, 110)),
    ("PlacementCancel", "secondButton", "OnCancel", (220, 90, 90)),
    ("PlacementFlip", "flipButton", "", (90, 140, 230)),
    ("PlacementRemove", "removeButton", "", (150, 150, 150)),
    ("PlacementStore", "storeButton", "", (230, 200, 80)),
    ("PlacementAreaMove", "areaMoveButton", "", (170, 110, 210)),
]
PLACEMENT_REMOVE_BUTTONS = [("PlacementRemoveYes", "OnRemoveYes", (90, 200, 110)), ("PlacementRemoveNo", "OnRemoveNo", (220, 90, 90))]
# In front of the town's touch panel (z 10) and behind the camera's near plane: the bar sits 4
# nearer than the screen, the removal panel's buttons 2.
PLACEMENT_DEPTH = 8


def placement_sprites():
    """The atlas's entries and its pixels: the white diamond the markers tint, then a flat face
    per button."""
    size = PLACEMENT_ATLAS_SIZE
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    w, h = PLACEMENT_CELL
    for y in range(h):
        for x in range(w):
            if abs(x + 0.5 - w / 2) / (w / 2) + abs(y + 0.5 - h / 2) / (h / 2) <= 1:
                rows[y][x] = (255, 255, 255, 255)
    entries = [("placement_cell", 0, 0, w, h)]
    faces = [(k, c) for k, _f, _m, c in PLACEMENT_BUTTONS] + [(k, c) for k, _m, c in PLACEMENT_REMOVE_BUTTONS]
    cell = PLACEMENT_BUTTON_CELL
    for n, (key, colour) in enumerate(faces):
        x0, y0 = (n % (size // cell)) * cell, h + (n // (size // cell)) * cell
        for y in range(y0 + 1, y0 + cell - 1):
            for x in range(x0 + 1, x0 + cell - 1):
                rows[y][x] = colour + (255,)
        entries.append(("placement_" + key[len("Placement"):].lower(), x0, y0, cell, cell))
    atlas = [{"name": name, "frameRect": {"x": x, "y": y, "width": ew, "height": eh},
              "centerRect": {"x": x, "y": y, "width": ew, "height": eh},
              "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0} for name, x, y, ew, eh in entries]
    return rows, atlas


def placement_face(names, key, size):
    atlas = "%s#%s" % (PLACEMENT_ASSET, names.get("objects", "PlacementAtlas"))
    sprite = "placement_" + key[len("Placement"):].lower()
    return {"name": names.get("objects", "PlacementFace"), "components": [
        transform(0, 0, -1, (size[0], size[1], 1)), behaviour("UIAtlasWidget", atlas=atlas, spriteName=sprite, pivot=4)]}


def placement_button(names, key, message, x=0, z=0):
    return {"name": names.get("objects", key), "components": [
        transform(x, 0, z), {"class": "BoxCollider", "m_Size": {"x": PLACEMENT_BUTTON, "y": PLACEMENT_BUTTON, "z": 1}},
        behaviour("UIMessageOnNotify", messageName=message)],
        "children": [placement_face(names, key, (PLACEMENT_BUTTON, PLACEMENT_BUTTON))]}


def placement_documents(names):
    """The placement screen the hub opens (its button prefabs, the footprint marker with its
    tinted diamond, the removal question's panel and the corner anchor of the area button) and
    the atlas of their sprites."""
    o = lambda k: names.get("objects", k)
    prefab = lambda k: "%s#%s" % (PLACEMENT_ASSET, o(k))
    fields = {field: prefab(key) for key, field, _m, _c in PLACEMENT_BUTTONS}
    fields.update(markerPrefab=prefab("PlacementMarker"), confirmationPrefab=prefab("PlacementRemovePanel"),
                  cornerAnchor=o("PlacementCorner"))
    # The interface's top right corner on the town camera.
    corner = {"name": o("PlacementCorner"), "components": [transform(VIEW_WIDTH / 2, VIEW_HEIGHT / 2, 0)]}
    screen = {"name": o("PlacementPanel"), "components": [
        transform(0, 0, PLACEMENT_DEPTH), behaviour("UIBatchPanel"), behaviour("PlacementGridController", **fields)],
        "children": [corner]}
    buttons = [placement_button(names, key, message) for key, _f, message, _c in PLACEMENT_BUTTONS]
    # The marker is laid under the map, away from the screen's panel: it brings its own.
    marker = {"name": o("PlacementMarker"), "components": [transform(), behaviour("UIBatchPanel")], "children": [
        {"name": o("PlacementMarkerSprite"), "components": [
            transform(0, 0, 0, (PLACEMENT_CELL[0], PLACEMENT_CELL[1], 1)),
            behaviour("UIAtlasWidget", atlas=prefab("PlacementAtlas"), spriteName="placement_cell", pivot=4)]}]}
    remove = {"name": o("PlacementRemovePanel"), "components": [transform()], "children": [
        placement_button(names, key, message, -70 + 140 * n, -2) for n, (key, message, _c) in enumerate(PLACEMENT_REMOVE_BUTTONS)]}
    _rows, entries = placement_sprites()
    atlas = {"name": o("PlacementAtlas"), "components": [transform(), {
        "class": "MonoBehaviour", "script": "UISpriteAtlas", "m_Enabled": True, "material": "PlacementAtlasMaterial", "entries": entries}]}
    objects = [{"class": "Texture2D", "name": "PlacementAtlasTexture", "file": "../../Textures/PlacementAtlas.png",
                "m_TextureSettings": {"m_FilterMode": "Point", "m_WrapMode": "Clamp"}},
               {"class": "Material", "name": "PlacementAtlasMaterial", "m_Shader": "UI#Widgets",
                "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "PlacementAtlasTexture"}}}}]
    return {"Assets/Town/%s.json" % PLACEMENT_ASSET: {"objects": objects, "gameObjects": [screen] + buttons + [marker, remove, atlas]}}


def write_placement_textures(out):
    rows, _entries = placement_sprites()
    write_png(os.path.join(out, "Textures", "PlacementAtlas.png"), PLACEMENT_ATLAS_SIZE, PLACEMENT_ATLAS_SIZE, rows)


# --- The town's area popup --------------------------------------------------------------------

AREA_POPUP = "TownAreaPopup"
# The area table: area, price in coins, price in money, level needed, build seconds.
# The first area is bought with coins, the second with money.
AREA_POPUP_ROWS = [(1, 20, 0, 3, 600), (2, 0, 500, 8, 3600)]
AREA_PICTURE_SPRITES = [("area_picture_%02d" % (n + 1), colour) for n, colour in enumerate(AREA_MODEL_COLOURS)]
AREA_POPUP_TEXTS = [
    ("area_required_level", "From level {0}"), ("area_level_needed", "Your level is too low for this area."),
    ("area_one_at_a_time", "Another area is still being built."), ("area_short_b", "Not enough coins."),
    ("area_short_a", "Not enough money."), ("area_build_confirm", "Build {0}?"),
    # The confirmation names the area.
    ("area_name_01", "the river quarter"), ("area_name_02", "the hill quarter"),
]


def area_popup_picture(names, key, x, y, sprite):
    """A marker or an icon of the popup, drawn from the popup's own atlas."""
    picture = mode_picture(names, key, x, y, 24, sprite)
    picture["components"][1]["atlas"] = AREA_POPUP + "#" + names.get("objects", "AreaPictures")
    return picture


def area_popup_panel(names):
    """One area: picture and its marker, the price with either currency's icon, the build time,
    the level it needs, and the running build's bar and time."""
    o = lambda k: names.get("objects", k)
    bar = mode_bar(names, 0, -60)
    bar["name"] = o("AreaBar")
    panel = {"name": o("AreaPanel"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 300, "y": 360, "z": 1}},
        behaviour("SceneSwitchPanel", openEffectPrefab=AREA_CHANGE_ASSETS + "#" + o("AreaEffectA"), currentMarker=o("AreaCurrent"),
                  lockedHidden=o("AreaLockedHidden"), priceGroup=o("AreaPriceGroup"), firstCounterIcon=o("AreaFirstIcon"),
                  secondCounterIcon=o("AreaSecondIcon"), extraHidden=o("AreaExtra"), progressBar=o("AreaBar"),
                  remainingLabel=o("AreaRemaining"), levelLabel=o("AreaLevel"), priceLabel=o("AreaPrice"),
                  durationLabel=o("AreaDuration"), picture=o("AreaPicture"))], "children": [
        {"name": o("AreaPicture"), "components": [transform(0, 60, -2, (240, 160, 1)),
                                                  behaviour("UIAtlasWidget", atlas=AREA_POPUP + "#" + o("AreaPictures"), pivot=4)]},
        area_popup_picture(names, "AreaCurrent", -110, 130, "area_current"),
        # What buying and building show: gone while the area is locked and once it is open.
        {"name": o("AreaLockedHidden"), "components": [transform()], "children": [
            quest_label(names, "AreaName", 0, 160),
            # The first currency is the money, the second the coins.
            area_popup_picture(names, "AreaFirstIcon", -60, -60, "area_money"), area_popup_picture(names, "AreaSecondIcon", -60, -60, "area_coin"),
            quest_label(names, "AreaPrice", 20, -60), quest_label(names, "AreaDuration", 0, -100), bar, quest_label(names, "AreaRemaining", 0, -100)]},
        # Shown only while the area is locked: the level it needs.
        {"name": o("AreaPriceGroup"), "components": [transform()], "children": [
            quest_label(names, "AreaOpenCaption", 0, -60), quest_label(names, "AreaLevel", 0, -140)]},
        {"name": o("AreaExtra"), "components": [transform()]}]}
    return on_layer(panel, names.get("layers", UI_LAYER_KEY))


def area_popup(names):
    """The popup: a slot per area, the area table, the close button; behind the dialogs."""
    o = lambda k: names.get("objects", k)
    slots = [{"name": o("AreaSlot%d" % n), "components": [transform(-340 + 340 * n, 0, 0)]} for n in range(len(AREA_MODEL_COLOURS))]
    rows = [{"area": a, "priceB": b, "priceA": p, "requiredLevel": level, "buildSeconds": seconds}
            for a, b, p, level, seconds in AREA_POPUP_ROWS]
    popup = {"name": o("AreaPopup"), "components": [
        transform(VIEW_WIDTH, -VIEW_HEIGHT, MODE_DEPTH), {"class": "BoxCollider", "m_Size": {"x": MODE_SIZE[0], "y": MODE_SIZE[1], "z": 1}},
        behaviour("SceneSwitchController", panelPrefab=AREA_POPUP + "#" + o("AreaPanel"), areaSlots=[o("AreaSlot%d" % n) for n in range(len(slots))],
                  notifyMenu=True, areaRows=rows)],
        "children": slots + [aimed_button(names, "AreaPopupClose", 480, 260, (80, 60), "OnCloseButton", "AreaPopup")]}
    objects, atlas = quest_atlas("AreaPictures", "../../Textures/AreaPictures.png",
                                 AREA_PICTURE_SPRITES + [("area_current", (250, 250, 120)), ("area_coin", (240, 200, 60)),
                                                         ("area_money", (120, 200, 90))])
    pictures = {"name": o("AreaPictures"), "components": [transform(), atlas]}
    return {"Assets/Town/%s.json" % AREA_POPUP: {"objects": objects, "gameObjects": [
        on_layer(popup, names.get("layers", UI_LAYER_KEY)), area_popup_panel(names), pictures]}}


def write_area_popup_textures(out):
    sprites = AREA_PICTURE_SPRITES + [("area_current", (250, 250, 120)), ("area_coin", (240, 200, 60)), ("area_money", (120, 200, 90))]
    write_png(os.path.join(out, "Textures", "AreaPictures.png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE,
              cell_atlas(sprites, QUEST_CELL, QUEST_ATLAS_SIZE)[0])


# --- Level-up screen, snapshot share screen and message banner ---------------------------------

LEVELUP_PARTS = "LevelUpParts"
# The screen's own sprites: the three shares open and claimed, the coin, the quest row's icon and
# the feature icons with their defaults.
LEVELUP_PART_SPRITES = ([("share_%s_%s" % (t, state), (230, 200, 90) if state == "done" else (120, 150, 200))
                         for t in "abc" for state in ("open", "done")]
                        + [("icon_coin", (240, 200, 60)), ("icon_quest", (200, 120, 220)), ("feature_icon_none", (90, 90, 100)),
                           ("feature_icon_01", (120, 220, 140)), ("second_icon_none", (100, 90, 90)), ("button_close", (220, 80, 80))])
# The three atlases the screen loads from set 5: item icons (A), list items (B), characters (C).
LEVELUP_ATLASES = [("LevelUpIconsAtlas", "LevelUpIcons", [("200001_icon", (220, 120, 60)), ("100001_icon", (200, 90, 90))]),
                   ("LevelUpItemsAtlas", "LevelUpItems", [("200002_icon", (90, 200, 120))]),
                   ("LevelUpCharactersAtlas", "LevelUpCharacters", [("150001_icon", (230, 150, 180))])]
LEVELUP_SOUNDS = [("LevelUpFanfare", "levelup_fanfare", [523.0, 659.0, 784.0, 1047.0], 0.12),
                  ("ShareShutter", "share_shutter", [1800.0, 900.0], 0.04)]
SHARE_MENU_SPRITES = [("share_picture", (240, 240, 240)), ("share_close", (220, 80, 80)), ("share_dialog_a", (90, 160, 230)),
                      ("share_dialog_b", (70, 90, 200)), ("share_app", (90, 200, 120)), ("share_app_disabled", (110, 110, 110)),
                      ("share_back", (230, 180, 70)), ("share_ok", (160, 220, 90))]
# The share screen's and banner's clips: name, seconds, scales from and to.
SHARE_PANEL_CLIPS = [("PanelOpen", 0.2, (0.6, 1.0)), ("PanelIdle", 0.1, (1.0, 1.0)), ("PanelClose", 0.2, (1.0, 0.6))]
BANNER_CLIPS = [("BannerIn", 0.3, (0.0, 1.0)), ("BannerOut", 0.3, (1.0, 0.0))]
LEVELUP_TEXTS = [
    ("levelup_next_milestone", "Next goal: level {0}"), ("levelup_reward_amount", "{0} coins"),
    ("levelup_feature", "New: {0}"), ("levelup_no_feature", "Nothing new this time"), ("feature_name_001", "Bigger shops"),
    ("levelup_share", "I reached level {0}!"), ("levelup_share_failed", "The post did not go through."),
    ("levelup_app_share", "Share your level with your friends?"), ("levelup_app_share_note", "Come and visit my town."),
    ("levelup_unlock_object", "{0} is for sale"), ("levelup_unlock_object_variant", "{0} has a new look"),
    ("levelup_unlock_character", "{0} comes to town"), ("levelup_unlock_partner", "{0} joins you"),
    ("levelup_unlock_item", "{0} can be had"), ("levelup_unlock_quest", "A new quest"), ("levelup_unlock_count", "{0} more friends"),
    ("snapshot_share_a", "A picture of my town (player {0})"), ("snapshot_share_b", "My town today (player {0})"),
    ("snapshot_shared", "Shared. Thank you!"), ("snapshot_share_failed", "The picture could not be shared."),
    ("snapshot_saved", "The picture is in your album."), ("snapshot_app_share", "Send the picture with the chat app?"),
]


def levelup_scale_clips_gltf(clips):
    """One clip a name: the object's own scale from and to over its seconds."""
    return animation_gltf([("", [])], [(name, [(0, "scale", [0.0, seconds], [(a, a, 1.0), (b, b, 1.0)])]) for name, seconds, (a, b) in clips])


def levelup_widget(names, key, x, y, side, sprite="", z=-2):
    return {"name": names.get("objects", key), "components": [
        transform(x, y, z, (side, side, 1)), behaviour("UIAtlasWidget", atlas=LEVELUP_PARTS + "#" + names.get("objects", "LevelUpPartsAtlas"),
                                                       spriteName=sprite, pivot=4)]}


def levelup_button(names, key, x, y, size, message, target_key, atlas, sprite):
    """A button drawn as its sprite: the widget's size is the object's scale, so the box is a unit."""
    value = aimed_button(names, key, x, y, size, message, target_key)
    value["components"][0] = transform(x, y, -3, (size[0], size[1], 1))
    value["components"][1]["m_Size"] = {"x": 1, "y": 1, "z": 1}
    value["components"].append(behaviour("UIAtlasWidget", atlas=atlas, spriteName=sprite, pivot=4))
    return value


def levelup_parts(names):
    """The screen's atlas, its list row and the reward popup with its named close button."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("LevelUpPartsAtlas", "../../Textures/LevelUpParts.png", LEVELUP_PART_SPRITES)
    objects += [{"class": "AudioClip", "name": name, "file": "../../Sounds/%s.wav" % stem, "m_3D": False} for name, stem, _, _ in LEVELUP_SOUNDS]
    row = {"name": o("LevelUpRow"), "components": [transform(), behaviour("LevelUpListItem", nameLabel=o("LevelUpRowLabel"), icon=o("LevelUpRowIcon"))],
           "children": [quest_label(names, "LevelUpRowLabel", 20, 0), levelup_widget(names, "LevelUpRowIcon", -160, 0, 32)]}
    popup = {"name": o("LevelUpRewardPopup"), "components": [transform(0, 0, -40), full_screen_collider()], "children": [
        quest_label(names, "LevelUpRewardText", 0, 30),
        quest_button(names, "LevelUpRewardClose", 0, -50, (120, 40), "CloseRewardPopup")]}
    return {"objects": objects, "gameObjects": [{"name": o("LevelUpPartsAtlas"), "components": [transform(), atlas]}, row, popup]}


def levelup_atlas_bundle(names, key, stem, sprites):
    objects, atlas = quest_atlas(key, "../Textures/%s.png" % stem, sprites)
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", key), "components": [transform(), atlas]}]}


def levelup_scene(names):
    """The level-up screen: the milestone and feature, three reward slots, the unlock list, the
    three shares, the close button, the character host under the object the intro hides."""
    o = lambda key: names.get("objects", key)
    parts = LEVELUP_PARTS + "#"
    slots = []
    for n in range(1, 4):
        slots.append({"name": o("LevelUpSlot%d" % n), "components": [
            transform(-160 + 160 * (n - 1), 50, 0), behaviour("LevelUpListItem", nameLabel=o("LevelUpSlot%dLabel" % n), icon=o("LevelUpSlot%dIcon" % n))],
            "children": [levelup_widget(names, "LevelUpSlot%dIcon" % n, 0, 12, 32), quest_label(names, "LevelUpSlot%dLabel" % n, 0, -18)]})
    shares = []
    for n, t in enumerate("ABC"):
        shares.append(aimed_button(names, "LevelUpShare" + t, -160 + 160 * n, -125, (120, 30), "OnShareButton" + t, "LevelUpRoot"))
        shares.append(levelup_widget(names, "LevelUpShareIcon" + t, -215 + 160 * n, -125, 24, "share_%s_open" % t.lower()))
    # The rows go under the layout's own object, which lists its children as rows: the grid.
    panel = {"name": o("LevelUpList"), "components": [
        transform(0, -45, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 420, "w": 90}),
        behaviour("UIScrollPanel", content=o("LevelUpListGrid"))],
        "children": [{"name": o("LevelUpListGrid"), "components": [
            transform(0, 25, 0), behaviour("UIGridLayout", flow=1, rowHeight=36),
            behaviour("ScrollListLayout", scrollPanel=o("LevelUpList"), clipPanel=o("LevelUpList"))]}]}
    screen = behaviour("LevelUpScreen", list=o("LevelUpListGrid"), fanfare=parts + "LevelUpFanfare", itemPrefab=parts + o("LevelUpRow"),
                       characterHost=o("LevelUpCharacterHost"), closeCollider=o("LevelUpClose"), shareDialogPrefab="ShareDialog#" + o("ShareDialog"),
                       rewardPopupPrefab=parts + o("LevelUpRewardPopup"), shareSpriteA=o("LevelUpShareIconA"), shareSpriteB=o("LevelUpShareIconB"),
                       shareSpriteC=o("LevelUpShareIconC"), featureIcon=o("LevelUpFeatureIcon"), secondIcon=o("LevelUpSecondIcon"),
                       shownObject=o("LevelUpShown"), featureLabel=o("LevelUpFeature"), milestoneLabel=o("LevelUpMilestone"),
                       slot1=o("LevelUpSlot1"), slot2=o("LevelUpSlot2"), slot3=o("LevelUpSlot3"))
    characters = {"name": o("LevelUpCharacters"), "components": [transform()], "children": [
        {"name": o("LevelUpCharacterHost"), "components": [transform(-230, 60, -5)]}]}
    return {"gameObjects": [{"name": o("LevelUpRoot"), "components": [transform(), screen], "children": [
        {"name": o("LevelUpCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.35, 0.3, 0.45)), behaviour("UICamera")]},
        {"name": o("LevelUpShown"), "active": False, "components": [transform()], "children": [quest_label(names, "LevelUpTitle", 0, 140)]},
        quest_label(names, "LevelUpMilestone", 0, 118), quest_label(names, "LevelUpFeature", 0, 92),
        levelup_widget(names, "LevelUpFeatureIcon", -150, 92, 24, "feature_icon_none"),
        levelup_widget(names, "LevelUpSecondIcon", 150, 92, 24, "second_icon_none"),
        levelup_button(names, "LevelUpClose", 250, 140, (32, 32), "Close", "LevelUpRoot", parts + o("LevelUpPartsAtlas"), "button_close"),
        panel, characters] + slots + shares}]}


def share_menu(names):
    """The snapshot screen over the town's interface (its units are the screen's pixels): panel A
    (picture, close), panel B (dialog A, dialog B, the app, back) and panel C (the typed result
    and OK), each with the three panel clips."""
    o = lambda key: names.get("objects", key)
    ui = names.get("layers", UI_LAYER_KEY)

    def panel(key, script, fields, children):
        animation = {"class": "Animation", "m_Animation": SHARE_PANEL_CLIPS[0][0],
                     "m_Animations": [c for c, _, _ in SHARE_PANEL_CLIPS], "m_PlayAutomatically": False}
        fields = dict(fields, owner=o("ShareMenu"), panelAnimation=o(key))
        return {"name": o(key), "active": False, "components": [transform(0, 0, -2), animation, behaviour(script, **fields)],
                "children": children}

    atlas = "ShareMenu#" + o("ShareMenuAtlas")
    drawn = lambda key, x, size, message, target, sprite: levelup_button(names, key, x, -220, size, message, target, atlas, sprite)
    a = panel("ShareMenuPanelA", "ShareOptionA", {"content": o("ShareMenuContentA")}, [
        {"name": o("ShareMenuContentA"), "components": [transform()], "children": [
            drawn("ShareMenuPicture", -120, (200, 80), "OnPicture", "ShareMenuPanelA", "share_picture"),
            drawn("ShareMenuCloseA", 120, (200, 80), "OnClose", "ShareMenuPanelA", "share_close")]}])
    b = panel("ShareMenuPanelB", "ShareOptionB", {"appButton": o("ShareMenuApp")}, [
        drawn("ShareMenuDialogA", -330, (140, 80), "OnDialogA", "ShareMenuPanelB", "share_dialog_a"),
        drawn("ShareMenuDialogB", -150, (140, 80), "OnDialogB", "ShareMenuPanelB", "share_dialog_b"),
        drawn("ShareMenuApp", 150, (140, 80), "OnApp", "ShareMenuPanelB", "share_app"),
        drawn("ShareMenuBack", 330, (140, 80), "OnBack", "ShareMenuPanelB", "share_back")])
    message = {"name": o("ShareMenuMessage"), "components": [transform(0, 0, -2), behaviour("SysFontLabel", pivot=4), behaviour("TimedLabel")]}
    c = panel("ShareMenuPanelC", "ShareOptionC", {"label": o("ShareMenuMessage")}, [
        message, drawn("ShareMenuOk", 0, (200, 80), "OnOk", "ShareMenuPanelC", "share_ok")])
    screen = behaviour("ShareMenuScreen", panelA=o("ShareMenuPanelA"), panelB=o("ShareMenuPanelB"), panelC=o("ShareMenuPanelC"),
                       shutterSound=LEVELUP_PARTS + "#ShareShutter", shareDialogPrefab="ShareDialog#" + o("ShareDialog"))
    objects = [{"class": "AnimationClip", "name": name, "file": "../../Models/ShareMenuClips.gltf", "animation": name, "m_WrapMode": 1}
               for name, _, _ in SHARE_PANEL_CLIPS]
    more, sprites = quest_atlas("ShareMenuAtlas", "../../Textures/ShareMenu.png", SHARE_MENU_SPRITES)
    # Its own panel draws it on the interface's layer, whatever the object it is put under.
    root = on_layer({"name": o("ShareMenu"), "components": [transform(0, 0, -60), behaviour("UIBatchPanel"), screen], "children": [a, b, c]}, ui)
    return {"objects": objects + more, "gameObjects": [root, {"name": o("ShareMenuAtlas"), "components": [transform(), sprites]}]}


def message_banner(names):
    """The banner: its two clips on its own object, the plain and the typed label."""
    o = lambda key: names.get("objects", key)
    objects = [{"class": "AnimationClip", "name": name, "file": "../../Models/BannerClips.gltf", "animation": name, "m_WrapMode": 1}
               for name, _, _ in BANNER_CLIPS]
    typed = {"name": o("MessageBannerText"), "components": [transform(0, 0, -2), behaviour("SysFontLabel", pivot=4), behaviour("TimedLabel")]}
    banner = {"name": o("MessageBanner"), "components": [
        transform(0, 100, -50), {"class": "Animation", "m_Animation": BANNER_CLIPS[0][0], "m_Animations": [c for c, _, _ in BANNER_CLIPS],
                                 "m_PlayAutomatically": False},
        behaviour("MessageBanner", plainLabel=o("MessageBannerPlain"), typedLabel=o("MessageBannerText"))],
        "children": [quest_label(names, "MessageBannerPlain", 0, 20), typed]}
    return {"objects": objects, "gameObjects": [banner]}


def levelup_documents(names):
    files = {"Scenes/%s.json" % names.get("scenes", "LevelUp"): levelup_scene(names),
             "Assets/Menus/%s.json" % LEVELUP_PARTS: levelup_parts(names),
             "Assets/Menus/ShareMenu.json": share_menu(names),
             "Assets/Menus/MessageBanner.json": message_banner(names)}
    for key, stem, sprites in LEVELUP_ATLASES:
        files["Bundles/%s.json" % stem] = levelup_atlas_bundle(names, key, stem, sprites)
    return files


def write_notes(path, notes, seconds):
    """Notes one after another, each faded in and out."""
    frames = int(TONE_RATE * seconds)
    ramp = TONE_RATE // 200
    samples = bytearray()
    for hz in notes:
        for i in range(frames):
            gain = min(1.0, i / ramp, (frames - 1 - i) / ramp)
            samples.extend(struct.pack("<h", int(round(0.4 * gain * 32767 * math.sin(2.0 * math.pi * hz * i / TONE_RATE)))))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(TONE_RATE)
        out.writeframes(bytes(samples))


def write_levelup_files(out):
    for _, stem, notes, seconds in LEVELUP_SOUNDS:
        write_notes(os.path.join(out, "Sounds", stem + ".wav"), notes, seconds)
    write_png(os.path.join(out, "Textures", "LevelUpParts.png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE,
              cell_atlas(LEVELUP_PART_SPRITES, QUEST_CELL, QUEST_ATLAS_SIZE)[0])
    write_png(os.path.join(out, "Textures", "ShareMenu.png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE,
              cell_atlas(SHARE_MENU_SPRITES, QUEST_CELL, QUEST_ATLAS_SIZE)[0])
    for _, stem, sprites in LEVELUP_ATLASES:
        write_png(os.path.join(out, "Textures", stem + ".png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE, cell_atlas(sprites, QUEST_CELL, QUEST_ATLAS_SIZE)[0])
    write_json(os.path.join(out, "Models", "ShareMenuClips.gltf"), levelup_scale_clips_gltf(SHARE_PANEL_CLIPS))
    write_json(os.path.join(out, "Models", "BannerClips.gltf"), levelup_scale_clips_gltf(BANNER_CLIPS))


# The showcase's fifteen models in the packaged set: one small figure, tinted fifteen ways, with
# a box to tap and a clip child per facing row (stand, walk and act).
SHOWCASE_MODELS = 15
SHOWCASE_ROWS = 10
SHOWCASE_SIZE = (40, 64)


def showcase_colour(n):
    return (90 + (n * 37) % 160, 90 + (n * 71) % 160, 90 + (n * 113) % 160)


def showcase_model(names, n):
    asset = "Showcase%02d" % n
    ui = names.get("layers", UI_LAYER_KEY)
    w, h = SHOWCASE_SIZE
    clips = []
    for row in range(SHOWCASE_ROWS):
        shape = quad(names, "ShowcaseShape", asset + "#ShowcaseMaterial", SHOWCASE_SIZE, 0, ui)
        shape["components"][0] = transform(0, h / 2, 0, (w, h, 1))
        clips.append({"name": character_clip_name(names, row), "layer": ui, "active": False,
                      "components": [transform(), {"class": "Animation", "m_PlayAutomatically": False}], "children": [shape]})
    return {"objects": flat_material("ShowcaseMaterial", asset), "gameObjects": [{
        "name": names.get("objects", "ShowcaseModel"), "layer": ui,
        "components": [transform(), {"class": "BoxCollider", "m_Center": {"x": 0, "y": h / 2, "z": 0}, "m_Size": {"x": w, "y": h, "z": 1}}],
        "children": clips}]}


def showcase_documents(names):
    return {"Bundles/Showcase%02d.json" % n: showcase_model(names, n) for n in range(1, SHOWCASE_MODELS + 1)}


def write_showcase_textures(out):
    for n in range(1, SHOWCASE_MODELS + 1):
        write_png(os.path.join(out, "Textures", "Showcase%02d.png" % n), 4, 4, flat_png_rows(showcase_colour(n)))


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
        tutorial_story(names)
        documents = {
            "Scenes/Start.json": start_scene(names),
            "Scenes/Town.json": town_scene(names),
            "Assets/Resources/%s.json" % names.get("resources", "NoticeBoard"): notice_board(names),
            "Bundles/TownProps.json": town_props(names),
            "Bundles/PackagedModels.json": packaged_models(names),
            "Bundles/TownLayoutArea0.json": town_layout(names, AREA0_LAYOUT),
            "Bundles/TownLayoutArea1.json": town_layout(names, AREA1_LAYOUT),
            "Scenes/%s.json" % names.get("scenes", "Startup"): startup_scene(names),
            "Scenes/%s.json" % names.get("scenes", "Entry"): entry_scene(names),
            "Assets/StartupTexts.json": startup_texts(),
            "Bundles/LanguageText.json": language_text(names),
            "Bundles/Figures.json": figures(names),
            "Assets/FaderAssets.json": fader_assets(),
            "Assets/MiniGame/MiniGamePieces.json": minigame_pieces(names),
            "Assets/MiniGame/MiniGameEffects.json": minigame_effects(names),
            "Assets/MiniGame/MiniGameDialogs.json": minigame_dialogs(names),
            "Assets/MiniGame/MiniGameSounds.json": minigame_sounds(),
            "Assets/MiniGame/MiniGameResultParts.json": minigame_result_parts(),
            **minigame_item_icons(names),
            "Scenes/MiniGamePlay.json": minigame_scene(names),
            "Scenes/%s.json" % names.get("scenes", "MiniGameTop"): minigame_top_scene(names),
            "Scenes/%s.json" % names.get("scenes", "MiniGameResult"): minigame_result_scene(names),
            "Scenes/%s.json" % names.get("scenes", "Scenario"): scenario_scene(names),
            "Assets/Scenario/ScenarioAssets.json": scenario_assets(names),
        }
        for n in range(SCENARIO_SETS):
            documents["Bundles/ScenarioSet%d.json" % n] = scenario_set(names, n)
        documents["Scenes/%s.json" % names.get("scenes", "Quest")] = quest_scene(names)
        documents.update(quest_assets(names))
        documents["Assets/PresentRows.json"] = present_rows(names)
        documents.update(present_box(names))
        documents["Assets/TutorialParts.json"] = tutorial_parts(names)
        documents.update(tutorial_director(names))
        documents["Scenes/%s.json" % names.get("scenes", "OfferPage")] = offer_page_scene(names)
        documents["Scenes/%s.json" % names.get("scenes", "WebPage")] = web_page_scene(names)
        documents["Bundles/QuestIcons.json"] = quest_icons(names)
        list_scene, list_rows = scroll_list_test(names)
        documents["Scenes/%s.json" % names.get("scenes", "ScrollListTest")] = list_scene
        documents["Assets/ScrollListRows.json"] = list_rows
        documents.update(boot_screen_documents(names))
        documents.update(dialogs(names))
        documents.update(loading(names))
        documents.update(scene_flow_documents(names))
        documents.update(area_change_documents(names))
        documents.update(town_characters(names))
        documents.update(shop_sources(names))
        documents.update(share_sources(names))
        documents.update(friend_documents(names))
        documents.update(gacha_documents(names))
        documents["Assets/Menus/MenuParts.json"] = menu_parts(names)
        documents.update(town_object_visuals(names))
        documents.update(town_status_icons(names))
        documents.update(town_product_atlas(names))
        documents.update(town_numbers(names))
        documents.update(town_hub_assets(names))
        documents.update(town_store_screen(names))
        documents.update(town_menu_parts(names))
        documents.update(town_mode_documents(names))
        documents.update(area_popup(names))
        documents.update(login_bonus_documents(names))
        documents.update(placement_documents(names))
        documents.update(levelup_documents(names))
        documents.update(showcase_documents(names))
        for path, document in documents.items():
            names.check_objects(path, document.get("gameObjects", []))
    except MissingName as failure:
        sys.stderr.write("make_sources.py: %s\n" % failure)
        return 1
    for path, document in documents.items():
        write_json(os.path.join(args.out, path), document)
    os.makedirs(os.path.join(args.out, "Textures"), exist_ok=True)
    write_png(os.path.join(args.out, "Textures", "White.png"), 4, 4, [[(255, 255, 255, 255)] * 4 for _ in range(4)])
    write_area_icons(args.out)
    write_area_change_files(args.out)
    write_png(os.path.join(args.out, "Textures", "NumberSheet.png"), SHEET_SIZE, SHEET_SIZE, number_sheet_rows())
    os.makedirs(os.path.join(args.out, "Models"), exist_ok=True)
    gltf, buffer = parts_figure_model()
    with open(os.path.join(args.out, "Models", "PartsFigure.gltf"), "w", encoding="utf-8") as f:
        f.write(gltf)
    with open(os.path.join(args.out, "Models", "PartsFigure.bin"), "wb") as f:
        f.write(buffer)
    os.makedirs(os.path.join(args.out, "Sounds"), exist_ok=True)
    for n in range(FADER_EFFECTS):
        write_tone(os.path.join(args.out, "Sounds", "se%d.wav" % n), 440.0 * 2 ** (n / 12.0), 0.15)
    write_tone(os.path.join(args.out, "Sounds", "loop0.wav"), 220.0, 1.0)
    write_title_sounds(args.out)
    os.makedirs(os.path.join(args.out, "Texts"), exist_ok=True)
    for name, greeting in (("PackagedEnglish", "Welcome (packaged)"), ("DownloadedEnglish", "Welcome (downloaded)")):
        with open(os.path.join(args.out, "Texts", name + ".bytes"), "wb") as f:
            f.write(text_table_bytes(greeting))
    write_png(os.path.join(args.out, "Textures", "MiniGamePieces.png"), PIECE_ATLAS_SIZE, PIECE_ATLAS_SIZE, piece_atlas_rows())
    write_png(os.path.join(args.out, "Textures", "MiniGameFont.png"), FONT_TEXTURE[0], FONT_TEXTURE[1], font_texture_rows())
    for name, hz, seconds in MINIGAME_SOUNDS:
        write_tone(os.path.join(args.out, "Sounds", "minigame_%s.wav" % name.lower()), hz, seconds)
    write_tone(os.path.join(args.out, "Sounds", "minigame_music.wav"), 196.0, 2.0)
    write_json(os.path.join(args.out, "Models", "MiniGameClear.gltf"), clear_clip_gltf())
    write_json(os.path.join(args.out, "Models", "ScenarioClips.gltf"), scenario_clips_gltf())
    for key, colour in SCENARIO_COLOURS.items():
        write_png(os.path.join(args.out, "Textures", "Scenario%s.png" % key), 4, 4, flat_png_rows(colour))
    for n, colour in enumerate(SET_COLOURS):
        write_png(os.path.join(args.out, "Textures", "ScenarioSet%d.png" % n), 4, 4, flat_png_rows(colour))
    write_json(os.path.join(args.out, "Models", "QuestOpen.gltf"), quest_open_clip_gltf())
    for name, sprites in (("QuestIcons", QUEST_ICON_SPRITES), ("QuestTabs", QUEST_TAB_SPRITES)):
        write_png(os.path.join(args.out, "Textures", name + ".png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE,
                  cell_atlas(sprites, QUEST_CELL, QUEST_ATLAS_SIZE)[0])
    write_png(os.path.join(args.out, "Textures", "PresentIcons.png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE,
              cell_atlas(PRESENT_ICON_SPRITES, QUEST_CELL, QUEST_ATLAS_SIZE)[0])
    write_shop_textures(args.out)
    write_share_pictures(args.out)
    os.makedirs(os.path.join(args.out, "Texts", "Scenario"), exist_ok=True)
    for key, lines in STORY_SCRIPTS.items():
        with open(os.path.join(args.out, "Texts", "Scenario", key + ".txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
    write_friend_models(args.out)
    write_town_menu_files(args.out)
    write_minigame_result_files(args.out)
    write_gacha_files(args.out)
    write_menu_parts_files(args.out)
    write_town_visual_textures(args.out)
    write_town_road_textures(args.out)
    write_town_garden_textures(args.out)
    write_png(os.path.join(args.out, "Textures", town_visual_texture("Effect") + ".png"), 4, 4, flat_png_rows(TOWN_EFFECT_COLOUR))
    write_json(os.path.join(args.out, "Models", "TownEffect.gltf"), town_effect_clip_gltf())
    write_town_number_textures(args.out)
    write_town_icon_textures(args.out)
    write_mode_atlas_textures(args.out)
    write_area_popup_textures(args.out)
    write_login_bonus_files(args.out)
    write_placement_textures(args.out)
    write_levelup_files(args.out)
    write_showcase_textures(args.out)
    write_png(os.path.join(args.out, "Textures", "ProductIcons.png"), QUEST_ATLAS_SIZE, QUEST_ATLAS_SIZE,
              cell_atlas(TOWN_PRODUCT_SPRITES, QUEST_CELL, QUEST_ATLAS_SIZE)[0])
    os.makedirs(os.path.join(args.out, "MiniGame", "Boards"), exist_ok=True)
    for name, grid in minigame_boards().items():
        with open(os.path.join(args.out, "MiniGame", "Boards", name + ".txt"), "w", encoding="utf-8") as f:
            f.write(grid)
    return 0


if __name__ == "__main__":
    sys.exit(main())
