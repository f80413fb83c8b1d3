"""Makes the town: scene, hub, store, menu, props, visuals, icons, numbers, modes, placement, area popup."""

import os

from .shared import (
    MAP_LAYER_KEY, PROP_DEPTH, QUEST_ATLAS_SIZE, QUEST_CELL, SHOP_ATLAS_SIZE, TOWN_FRAMES, TOWN_HUD,
    UI_LAYER_KEY, VIEW_HEIGHT, VIEW_WIDTH, aimed_button, animation_gltf, behaviour, bordered, camera,
    cell_atlas, dark_label, flat_material, flat_png_rows, full_screen_collider, interface_icons, label,
    lb_widget, on_layer, picture_material, quad, quest_atlas, quest_button, quest_label, status_bar, town_art,
    town_hud_widget, transform, ui_camera, white_material, write_json, write_png,
)
from .tutorial import tutorial_director_reference
from .presents import present_box_reference


# The town layouts of the home area (0) and area 1: blocked cells (kind 1), special ground (2)
# and spawn cells (3).
AREA0_LAYOUT = [(98, 101, 1), (98, 102, 1), (102, 99, 2), (95, 95, 3), (105, 105, 3)]
AREA1_LAYOUT = [(99, 98, 1), (99, 99, 1), (101, 102, 2), (96, 96, 3), (104, 104, 3)]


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
            town_art.ground_object(names, map_layer),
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


# The hub's buttons' faces: icon and caption key by button, and the HUD's icons.
HUB_BUTTON_FACES = {
    "HubQuestButton": ("quest", "hub_quests"), "HubFriendsButton": ("friends", "hub_friends"),
    "TutorialShopButton": ("shop", "hub_shop"), "HubEventButton": ("event", "hub_event"),
    "HubIdleShopsButton": ("idle", "hub_idle_shops"), "HubFinishedButton": ("finished", "hub_finished"),
    "HubCollectAllButton": ("collect", "hub_collect_all"), "HubOfferWallButton": ("offer", "hub_offers"),
    "HubAreaButton": ("area", "hub_area"), "HubPresentButton": ("present", "hub_presents"), "HubStoreButton": ("store", "hub_storage"),
}
TOWN_HUD_CELL = 48
TOWN_HUD_SIZE = 256
TOWN_HUD_SPRITES = [("hud_" + key, key) for key in ("button", "strip", "coin", "gem", "star", "ticket", "panel", "yes", "no")] + \
                   [("hud_" + icon, icon) for icon, _caption in HUB_BUTTON_FACES.values()]
TOWN_FRAMES_SIZE = 512
TOWN_FRAME_SPRITES = [("frame_dialog", (440, 240), (0, 0))]


def town_frame_entries():
    return [{"name": name, "frameRect": {"x": x, "y": y, "width": w, "height": h}, "centerRect": {"x": x, "y": y, "width": w, "height": h},
             "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0} for name, (w, h), (x, y) in TOWN_FRAME_SPRITES]


def town_frame_rows():
    rows = [[(0, 0, 0, 0)] * TOWN_FRAMES_SIZE for _ in range(TOWN_FRAMES_SIZE)]
    for _name, (w, h), (x, y) in TOWN_FRAME_SPRITES:
        for j, row in enumerate(interface_icons.panel_rows(w, h)):
            rows[y + j][x:x + w] = row
    return rows


def town_hud_assets(names):
    """The HUD's atlas of drawn icons (Art/icons.py): the buttons' faces and icons, the currencies'."""
    objects, atlas = quest_atlas(TOWN_HUD, "../../Textures/%s.png" % TOWN_HUD, [], TOWN_HUD_SIZE)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = interface_icons.icon_atlas(TOWN_HUD_SPRITES, TOWN_HUD_CELL, TOWN_HUD_SIZE, rows=False)[1]
    frames, frame_atlas = quest_atlas(TOWN_FRAMES, "../../Textures/%s.png" % TOWN_FRAMES, [], TOWN_FRAMES_SIZE)
    frames[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    frame_atlas["entries"] = town_frame_entries()
    return {"Assets/Town/%s.json" % TOWN_HUD: {"objects": objects + frames, "gameObjects": [
        {"name": names.get("objects", TOWN_HUD), "components": [transform(), atlas]},
        {"name": names.get("objects", TOWN_FRAMES), "components": [transform(), frame_atlas]}]}}


def hub_button_face(names, key, button):
    """The hub button's face, icon and caption (its text from the table)."""
    icon, caption = HUB_BUTTON_FACES[key]
    button["children"] = button.get("children", []) + [
        bordered(town_hud_widget(names, "HubButtonFace", 0, 0, (84, 58), "hud_button", z=1)),
        town_hud_widget(names, "HubButtonIcon", 0, 8, (34, 34), "hud_" + icon, z=0, depth=1),
        dark_label(label(names, "HubButtonCaption", 0, -19, caption))]
    return button


def town_hub(names):
    """The town's menu object: the hub with its menu root of buttons, the side object, the daily
    notice's panel (its toggle and close) and the screens' prefabs; the status bar as before."""
    o = lambda key: names.get("objects", key)
    ui = names.get("layers", UI_LAYER_KEY)
    buttons = [hub_button_face(names, key, aimed_button(names, key, x, y, (90, 60), message, "TownMenu"))
               for key, message, x, y in HUB_BUTTONS]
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
                     ("menu_badge_gacha", (250, 120, 200)), ("menu_gems", (90, 170, 240)), ("menu_exchange", (240, 200, 60)),
                     ("menu_side_arrow", (240, 200, 60))] + \
                    [(name, colour) for tab in ("friends", "minigame", "gacha")
                     for name, colour in (("tab_" + tab, (90, 170, 90)), ("tab_%s_locked" % tab, (110, 110, 110)))]
# The drawn icon of each of the menu's sprites (Art/icons.py), in cells of TOWN_HUD_CELL.
TOWN_MENU_ICONS = {"menu_button": "menu", "menu_panel": "panel", "menu_close": "no", "menu_side_bar": "strip",
                   "menu_side_button": "button", "menu_lock": "lock", "menu_badge_a": "badge_red", "menu_badge_b": "badge_blue",
                   "menu_badge_status": "badge_yellow", "menu_badge_gacha": "badge_pink", "menu_gems": "gem", "menu_exchange": "coin", "menu_side_arrow": "arrow_up",
                   "tab_friends": "friends", "tab_friends_locked": "friends:grey", "tab_minigame": "pieces",
                   "tab_minigame_locked": "pieces:grey", "tab_gacha": "capsule", "tab_gacha_locked": "capsule:grey"}
TOWN_MENU_ICON_SPRITES = [(name, TOWN_MENU_ICONS[name]) for name, _colour in TOWN_MENU_SPRITES]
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
    side_button["children"] = [town_menu_widget(names, "TownMenuSideBarButtonFace", 0, 0, (70, 50), "menu_side_button", z=1),
                               town_menu_widget(names, "TownMenuSideBarButtonIcon", 0, 0, (36, 36), "menu_side_arrow", z=0, depth=1)]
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
    objects, atlas = quest_atlas("TownMenuParts", "../../Textures/TownMenuParts.png", [], SHOP_ATLAS_SIZE)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = interface_icons.icon_atlas(TOWN_MENU_ICON_SPRITES, TOWN_HUD_CELL, SHOP_ATLAS_SIZE, rows=False)[1]
    objects += [{"class": "AnimationClip", "name": name, "file": "../../Models/TownMenuClips.gltf", "animation": name,
                 "m_WrapMode": 2 if name == "Badge" else 1} for name in ("MenuOpen", "SideBar", "Tab", "SubPanel", "Badge")]
    close = quest_button(names, "TownMenuClose", 160, 90, (60, 50), "CloseMenu",
                         [town_menu_widget(names, "TownMenuCloseFace", 0, 0, (60, 50), "menu_close", z=1, depth=1)])

    def shop_button(key, x, message, sprite, caption):
        # The menu's two ways into the shop: buying gems and exchanging them for coins.
        return quest_button(names, key, x, -10, (150, 110), message, [
            bordered(town_menu_widget(names, "HubButtonFace", 0, 0, (150, 110), "menu_side_button", z=1)),
            town_menu_widget(names, "HubButtonIcon", 0, 12, (56, 56), sprite, z=0, depth=1),
            dark_label(label(names, "HubButtonCaption", 0, -34, caption))])

    # Made under the menu root where it is, so placed as the screen's centre.
    panel = on_layer({"name": o("MenuSubPanel"), "components": [transform(VIEW_WIDTH, -VIEW_HEIGHT, -10), town_menu_clip("SubPanel", True)], "children": [
        town_menu_widget(names, "TownMenuSubPanelFace", 0, 0, (400, 240), "menu_panel", z=0),
        label(names, "TownMenuHeading", 0, 86, "menu_heading"),
        shop_button("TownMenuGemsButton", -90, "OnCoinButton", "menu_gems", "menu_caption_gems"),
        shop_button("TownMenuExchangeButton", 90, "OnExchangeButton", "menu_exchange", "menu_caption_exchange"), close]},
        names.get("layers", UI_LAYER_KEY))
    return {"Assets/Town/TownMenuParts.json": {"objects": objects, "gameObjects": [
        {"name": o("TownMenuParts"), "components": [transform(), atlas]}, panel]}}


def write_town_menu_files(out):
    write_json(os.path.join(out, "Models", "TownMenuClips.gltf"), town_menu_clips_gltf())
    write_png(os.path.join(out, "Textures", "TownMenuParts.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              interface_icons.icon_atlas(TOWN_MENU_ICON_SPRITES, TOWN_HUD_CELL, SHOP_ATLAS_SIZE)[0])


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


# The game's banner page over the town: as wide as the view less these, at its foot.
TOWN_WEB_PAGE_MARGINS = dict(marginLeft=300.0, marginRight=300.0, marginBottom=90.0, marginTop=0.0)


def town_web_page(names):
    """The game's page over the town's interface; the web view's object becomes its child."""
    o = lambda key: names.get("objects", key)
    return {"name": o("TownWebPage"), "components": [
        transform(), behaviour("WebViewScreen", webViewParent=o("TownWebPage"), **TOWN_WEB_PAGE_MARGINS)]}


AREA_CHANGE_ASSETS = "AreaChangeAssets"
AREA_MODEL_COLOURS = [(120, 180, 100), (110, 150, 210), (210, 170, 90)]


# --- Town object visuals -----------------------------------------------------------------

# Kind id, picture key and the size the icons' anchor stands at: the child of the variant chosen
# by the object shows its picture (Art/town.py), the key with the variant's number.
TOWN_VISUAL_KINDS = [
    (1048577, "TownKindIncome", (48, 40)),
    (1179649, "TownKindShop", (56, 44)),
    (1179650, "TownKindBakery", (52, 40)),
    (1081344, "TownKindGate", (40, 32)),
]


def town_visual_texture(key):
    return "TownVisual" + key


def town_visual_part(names, asset, colour_key, size, picture):
    """The object's picture standing on its cell: the picture's footprint is the cell's diamond
    (the visual is mirrored on x for the mirrored placement, and the picture with it)."""
    layer = names.get("layers", MAP_LAYER_KEY)
    block = quad(names, "TownVisualBlock", asset + "#" + colour_key, size, 0, layer)
    (width, height), (x, y) = town_art.placement(picture)
    block["components"][0] = transform(x, y, 0, (width, height, 1))
    return [block]


SMOKE_SCALE = 0.75


def smoke_over(names, asset, material, picture, over, dx=6.0, z=-1):
    """A smoke plume standing on the roof of the picture over."""
    layer = names.get("layers", MAP_LAYER_KEY)
    (_w, h), (_x, y) = town_art.placement(over)
    (width, height), _centre = town_art.placement(picture)
    width, height = width * SMOKE_SCALE, height * SMOKE_SCALE
    smoke = quad(names, "TownVisualBlock", asset + "#" + material, (width, height), z, layer)
    # The plume's foot (its lower left) a little below the roof's top.
    smoke["components"][0] = transform(dx + width / 2 - 8, y + h / 2 - 10 + height / 2, z, (width, height, 1))
    return smoke


# Kinds that work on their own (category 0): their visual shows only while they produce or hold
# their takings, so it carries the producing look, a plume over the roof.
TOWN_PRODUCING_KINDS = {1048577}


def town_visual(names, kind, key, size):
    asset = "TownVisual%d" % kind
    layer = names.get("layers", MAP_LAYER_KEY)
    objects = picture_material("Variant0", town_visual_texture(key + "0")) + picture_material("Variant1", town_visual_texture(key + "1"))
    children = [{"name": names.get("objects", child), "layer": layer, "components": [transform()],
                 "children": town_visual_part(names, asset, "Variant%d" % n, size, key + "%d" % n)
                 + ([smoke_over(names, asset, "Smoke", "SmokeEarly", key + "%d" % n)] if kind in TOWN_PRODUCING_KINDS else [])}
                for n, child in enumerate((key, key + "B"))]
    if kind in TOWN_PRODUCING_KINDS:
        objects += picture_material("Smoke", town_visual_texture("SmokeEarly"))
    children.append({"name": names.get("objects", "TownTopAnchor"), "layer": layer, "components": [transform(0, size[1], 0)]})
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "TownVisual"), "layer": layer,
                                                 "components": [transform()], "children": children}]}


def town_site_visual(names):
    asset = "TownVisualSite"
    layer = names.get("layers", MAP_LAYER_KEY)
    return {"objects": picture_material("Site", town_visual_texture("Site")), "gameObjects": [{
        "name": names.get("objects", "TownVisual"), "layer": layer, "components": [transform()],
        "children": town_visual_part(names, asset, "Site", (40, 16), "Site")}]}


# The connecting kind (a road): a child per neighbour mask, the road tile that joins the
# same-kind neighbours of the mask (bits 0 to 3: the cells at y - 1, x + 1, y + 1 and x - 1).
TOWN_ROAD_KIND = 1245185


def town_road_shape(names, asset, mask):
    """The road's tile that joins the neighbours of the mask. The visual is mirrored on x, so the
    tile is drawn turned round on its own x to show the right way in the world."""
    layer = names.get("layers", MAP_LAYER_KEY)
    picture = town_art.road_picture(mask)
    piece = quad(names, "TownRoadCentre", asset + "#" + picture, (20, 12), 0, layer)
    (width, height), (x, y) = town_art.placement(picture)
    piece["components"][0] = transform(-x, y, 0, (-width, height, 1))
    key = "TownKindRoad" if mask == 0 else "TownKindRoadS%02d" % mask
    return {"name": names.get("objects", key), "layer": layer, "components": [transform()], "children": [piece]}


def town_road_visual(names):
    asset = "TownVisual%d" % TOWN_ROAD_KIND
    layer = names.get("layers", MAP_LAYER_KEY)
    objects = []
    for picture in sorted(set(town_art.road_picture(mask) for mask in range(16))):
        objects += picture_material(picture, town_visual_texture(picture))
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "TownVisual"), "layer": layer, "components": [transform()],
                                                 "children": [town_road_shape(names, asset, mask) for mask in range(16)]}]}


# A kind with an attachment (category 1): a block per variant, each with the attachment's anchor
# on its top, and the base shown until the attachment is in. The attachments (0x150000, 0x151001
# and id 0, named with bits 12-15 cleared) have a front child, kept by variant 0, and a back child.
TOWN_GARDEN_KIND = 1310722
TOWN_GARDEN_SIZE = (44, 24)
TOWN_ATTACHMENTS = [(0x150000, (250, 150, 150), (150, 60, 60)), (0x150001, (150, 250, 150), (60, 150, 60)),
                    (0, (250, 250, 150), (150, 150, 60))]


def town_garden_visual(names):
    asset = "TownVisual%d" % TOWN_GARDEN_KIND
    layer = names.get("layers", MAP_LAYER_KEY)
    o = lambda k: names.get("objects", k)
    objects = picture_material("Variant0", town_visual_texture("Garden0")) + picture_material("Variant1", town_visual_texture("Garden1"))
    children = []
    for n, key in enumerate(("TownKindGarden", "TownKindGardenB")):
        parts = town_visual_part(names, asset, "Variant%d" % n, TOWN_GARDEN_SIZE, "Garden%d" % n)
        parts.append({"name": o("TownAttachmentAnchor"), "layer": layer, "components": [transform(-8, TOWN_GARDEN_SIZE[1], 0)]})
        children.append({"name": o(key), "layer": layer, "components": [transform()], "children": parts})
    children.append({"name": o("TownVisualBase"), "layer": layer, "components": [transform()],
                     "children": town_visual_part(names, asset, "Variant1", (20, 6), "Garden1")})
    return {"objects": objects, "gameObjects": [{"name": o("TownVisual"), "layer": layer, "components": [transform()], "children": children}]}


def town_attachment_texture(asset_id, side):
    return town_visual_texture("Attachment%07d%s" % (asset_id, side))


def town_attachment(names, asset_id):
    """A tree on each side of the attachment's anchor, standing on it."""
    layer = names.get("layers", MAP_LAYER_KEY)
    asset = "TownAttachment%07d" % asset_id
    objects = picture_material("Front", town_attachment_texture(asset_id, "Front")) + picture_material("Back", town_attachment_texture(asset_id, "Back"))
    sides = []
    for key, material in (("TownAttachmentFront", "Front"), ("TownAttachmentBack", "Back")):
        part = quad(names, "TownVisualBlock", asset + "#" + material, (16, 16), 0, layer)
        (width, height), (x, y) = town_art.placement("Attachment%07d%s" % (asset_id, material))
        # Half a cell: the tree stands on the anchor, its footprint's corner at the anchor.
        part["components"][0] = transform(x / 2, (y + town_art.CELL_H / 2) / 2, 0, (width / 2, height / 2, 1))
        sides.append({"name": names.get("objects", key), "layer": layer, "components": [transform()], "children": [part]})
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "TownAttachment"), "layer": layer,
                                                 "components": [transform()], "children": sides}]}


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
    objects = picture_material("Puff", town_visual_texture("Effect"))
    objects.append({"class": "AnimationClip", "name": "TownEffectPuff", "file": "../Models/TownEffect.gltf", "animation": "TownEffectPuff",
                    "m_WrapMode": 2})
    puff = quad(names, "TownEffectPuff", asset + "#Puff", (8, 8), -2, layer)
    return {"objects": objects, "gameObjects": [{
        "name": names.get("objects", "TownEffect"), "layer": layer,
        "components": [transform(), {"class": "Animation", "m_Animation": asset + "#TownEffectPuff",
                                     "m_Animations": [asset + "#TownEffectPuff"], "m_PlayAutomatically": True}],
        "children": [puff]}]}


# A shop's companion shows what it is doing (the game loads it by the run's share, the product
# and spoiling): a thin plume early in the run, a thick one and goods being packed late, the
# product stacked on crates in a warm glow when it is ready, a rotten heap when it spoiled.
TOWN_STATE_PICTURES = {"Glow": None, "Crates": "crates", "Coins": "coins", "Sparkle": "sparkle", "Spoiled": "spoiled",
                       "Pie": "pie", "Tea": "tea"}
TOWN_STATE_CELL = 32
TOWN_STATE_GLOW = (72, 40)
TOWN_STATE_GLOW_COLOUR = (255, 220, 120)
# Over the shop's footprint: the goods stand at its front corner, the smoke on its roof.
TOWN_SHOP_PICTURE = "TownKindShop0"
TOWN_STATE_GOODS = (16, -6)


def town_state_texture(key):
    return "TownState" + key


def town_state_part(names, asset, material, x, y, z, size):
    part = quad(names, "TownVisualBlock", asset + "#" + material, size, z, names.get("layers", MAP_LAYER_KEY))
    part["components"][0] = transform(x, y, z, (size[0], size[1], 1))
    return part


def town_shop_state(names, asset, look, product=None):
    layer = names.get("layers", MAP_LAYER_KEY)
    objects, parts = [], []

    def use(material, texture):
        if not any(o["name"] == material for o in objects):
            objects.extend(picture_material(material, texture))

    gx, gy = TOWN_STATE_GOODS
    if look in ("early", "late"):
        smoke = "SmokeEarly" if look == "early" else "SmokeLate"
        use("Smoke", town_visual_texture(smoke))
        parts.append(smoke_over(names, asset, "Smoke", smoke, TOWN_SHOP_PICTURE, z=-3))
    if look == "late":
        use("Crates", town_state_texture("Crates"))
        parts.append(town_state_part(names, asset, "Crates", gx, gy, -4, (14, 14)))
    if look == "ready":
        use("Glow", town_state_texture("Glow"))
        use("Crates", town_state_texture("Crates"))
        use("Product", town_state_texture(product))
        use("Sparkle", town_state_texture("Sparkle"))
        parts += [town_state_part(names, asset, "Glow", 0, 0, 0, TOWN_STATE_GLOW),
                  town_state_part(names, asset, "Crates", gx, gy, -4, (18, 18)),
                  town_state_part(names, asset, "Product", gx, gy + 13, -5, (16, 16)),
                  town_state_part(names, asset, "Sparkle", gx + 10, gy + 22, -6, (12, 12)),
                  town_state_part(names, asset, "Sparkle", -14, 34, -6, (14, 14))]
    if look == "spoiled":
        use("Spoiled", town_state_texture("Spoiled"))
        parts.append(town_state_part(names, asset, "Spoiled", gx, gy + 2, -4, (20, 20)))
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "TownVisual"), "layer": layer,
                                                 "components": [transform()], "children": parts}]}


# The companions' assets: (bundle, look, product picture); a ready product's asset is named by
# its id in hexadecimal.
TOWN_SHOP_STATES = [("TownStateEarly", "early", None), ("TownStateLate", "late", None), ("TownStateSpoiled", "spoiled", None),
                    ("TownStateReady%06X" % 700001, "ready", "Pie"), ("TownStateReady%06X" % 700002, "ready", "Tea")]


def town_ready_overlay(names):
    """The takings waiting on a working building, hung with its ready icon (which stands 128
    over the object, nearer by 20): a warm glow round its foot, coins stacked at its corner and
    sparkles."""
    asset = TOWN_ICONS_ASSET
    return [town_state_part(names, asset, "ReadyGlow", 0, -128, 21, TOWN_STATE_GLOW),
            town_state_part(names, asset, "ReadyCoins", 18, -128 - 4, 8, (16, 16)),
            town_state_part(names, asset, "ReadySparkle", -16, -128 + 36, 8, (14, 14)),
            town_state_part(names, asset, "ReadySparkle", 20, -128 + 18, 8, (12, 12))]


TOWN_EFFECT_SIZE = 64


def write_town_effect_texture(out):
    """The collect effect's puff: a warm glow with a sparkle in it."""
    rows = town_art.glow_rows(TOWN_EFFECT_SIZE, TOWN_EFFECT_SIZE, TOWN_EFFECT_COLOUR)
    town_art.blit(rows, interface_icons.icon_cell("sparkle", 48), 8, 8)
    write_png(os.path.join(out, "Textures", town_visual_texture("Effect") + ".png"), TOWN_EFFECT_SIZE, TOWN_EFFECT_SIZE, rows)


def town_object_visuals(names):
    """The map objects' visuals (set 5): one bundle source per kind and the construction site."""
    documents = {"Bundles/TownVisual%d.json" % kind: town_visual(names, kind, key, size) for kind, key, size in TOWN_VISUAL_KINDS}
    documents["Bundles/TownVisualSite.json"] = town_site_visual(names)
    documents["Bundles/TownVisual%d.json" % TOWN_ROAD_KIND] = town_road_visual(names)
    documents["Bundles/TownVisual%d.json" % TOWN_GARDEN_KIND] = town_garden_visual(names)
    documents["Bundles/TownEffect%d.json" % TOWN_EFFECT_KIND] = town_effect(names)
    for asset_id, _front, _back in TOWN_ATTACHMENTS:
        documents["Bundles/TownAttachment%07d.json" % asset_id] = town_attachment(names, asset_id)
    for bundle, look, product in TOWN_SHOP_STATES:
        documents["Bundles/%s.json" % bundle] = town_shop_state(names, bundle, look, product)
    return documents


def write_town_visual_textures(out):
    town_art.write_object_pictures(os.path.join(out, "Textures"), town_visual_texture)
    for key, icon in sorted(TOWN_STATE_PICTURES.items()):
        if icon is None:
            w, h = TOWN_STATE_GLOW
            rows = town_art.glow_rows(w, h, TOWN_STATE_GLOW_COLOUR)
        else:
            w = h = TOWN_STATE_CELL
            rows = interface_icons.icon_cell(icon, TOWN_STATE_CELL)
        write_png(os.path.join(out, "Textures", town_state_texture(key) + ".png"), w, h, rows)
    write_png(os.path.join(out, "Textures", town_art.GROUND_TEXTURE + ".png"), town_art.GROUND_SIZE, town_art.GROUND_SIZE,
              town_art.ground_rows())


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
    if field == "ReadyIconPrefab":
        icon["children"] += town_ready_overlay(names)
    if field == "ProductIconPrefab":
        # The product's picture, from the product atlas once it is in.
        icon["children"].append({"name": names.get("objects", "TownIconPicture"), "layer": layer,
                                 "components": [transform(0, 0, -1), behaviour("UIAtlasWidget", pivot=4)]})
    return icon


def town_status_icons(names):
    objects = []
    for _field, key, _colour in TOWN_ICONS:
        objects += picture_material(key, "TownIcon" + key)
    for material, key in (("ReadyGlow", "Glow"), ("ReadyCoins", "Coins"), ("ReadySparkle", "Sparkle")):
        objects += picture_material(material, town_state_texture(key))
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


# The status icons' drawn pictures (Art/icons.py).
TOWN_ICON_PICTURES = {"TownIconReady": "finished", "TownIconNew": "alert", "TownIconArea": "area", "TownIconDaily": "star",
                      "TownIconSpare": "present", "TownIconProduct": "bubble", "TownIconCharacter": "talk"}


def write_town_icon_textures(out):
    for _field, key, _colour in TOWN_ICONS:
        rows, _entries = interface_icons.icon_atlas([(key, TOWN_ICON_PICTURES[key])], TOWN_HUD_CELL, TOWN_HUD_CELL)
        write_png(os.path.join(out, "Textures", "TownIcon%s.png" % key), TOWN_HUD_CELL, TOWN_HUD_CELL, rows)


# --- Drawn atlases ----------------------------------------------------------------------------

def drawn_atlas(sprites, width, height):
    """Drawn sprites (name, rows) packed left to right in shelves: the atlas's rows and entries."""
    rows = [[(0, 0, 0, 0)] * width for _ in range(height)]
    entries = []
    x = y = shelf = 0
    for name, picture in sprites:
        w, h = len(picture[0]), len(picture)
        if x + w > width:
            x, y, shelf = 0, y + shelf, 0
        town_art.blit(rows, picture, x, y)
        rect = {"x": x, "y": y, "width": w, "height": h}
        entries.append({"name": name, "frameRect": rect, "centerRect": dict(rect),
                        "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0})
        x, shelf = x + w, max(shelf, h)
    return rows, entries


def drawn_atlas_parts(name, texture_file, entries):
    """The texture (filtered: the sprites are shown near their own size), material and atlas."""
    objects = [{"class": "Texture2D", "name": name + "Texture", "file": texture_file,
                "m_TextureSettings": {"m_FilterMode": "Bilinear", "m_WrapMode": "Clamp"}},
               {"class": "Material", "name": name + "Material", "m_Shader": "UI#Widgets",
                "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": name + "Texture"}}}}]
    return objects, {"class": "MonoBehaviour", "script": "UISpriteAtlas", "m_Enabled": True, "material": name + "Material", "entries": entries}


# The pictures of the kinds in the mode screens and the storage (lincity pictures fitted into a
# 64 pixel cell) and of the products (drawn).
KIND_ICON_PICTURES = {1048577: "TownKindIncome0", 1048578: "TownKindIncome1", 1179649: "TownKindShop0", 1179650: "TownKindBakery0",
                      1310721: "Garden1", 1310722: "Garden0"}
PRODUCT_ICON_PICTURES = {700001: "pie", 700002: "tea"}
KIND_ICON_CELL = 64
MARK_CELL = 24


def kind_icon(sprite):
    number = int(sprite[:7])
    if number in PRODUCT_ICON_PICTURES:
        return interface_icons.icon_cell(PRODUCT_ICON_PICTURES[number], 48)
    return town_art.fitted(KIND_ICON_PICTURES[number], KIND_ICON_CELL)


def town_item_credits():
    """The package files the town's screens take for their pictures: (use, file)."""
    taken = [("mode icon %07d_icon" % number, town_art.OBJECT_PICTURES[key][0]) for number, key in sorted(KIND_ICON_PICTURES.items())]
    for sprite, keys in AREA_PICTURE_KEYS:
        taken += [("area picture " + sprite, town_art.OBJECT_PICTURES[key][0]) for key, _dx in keys]
    return taken


def town_prefetch_icons():
    """The icons the town's screens draw, (key, cell), for the drawing ahead in workers."""
    cells = [(PRODUCT_ICON_PICTURES[n], 48) for n in sorted(PRODUCT_ICON_PICTURES)]
    cells += [(icon, MARK_CELL) for icon in sorted(MODE_MARK_ICONS.values())] + [(icon, MARK_CELL) for _s, icon in AREA_ICONS]
    cells += [(icon + grey, 16) for icon in MODE_TAB_ICONS for grey in ("", ":grey")]
    cells += [(TOWN_NUMBER_ICONS[key], TOWN_NUMBER_TAG[1] - 2) for key, _c in TOWN_NUMBERS]
    cells += [(icon, TOWN_STATE_CELL) for icon in sorted(i for i in TOWN_STATE_PICTURES.values() if i)]
    inset = PLACEMENT_BUTTON_CELL // 5
    cells += [(icon, PLACEMENT_BUTTON_CELL if whole else PLACEMENT_BUTTON_CELL - 2 * inset) for icon, whole in PLACEMENT_SYMBOLS.values()]
    cells += [("idle", 28 - 2 * (28 // 5)), ("sparkle", 48)]
    return sorted(set(cells))


# --- Town reward numbers and the half-time marker ---------------------------------------------

# The map's rising numbers, one per reward (money, experience, coins, count C): the label child
# the game writes "+N" into, over a coloured tag that shows where the number is.
TOWN_NUMBERS = [("TownNumberMoney", (240, 200, 60)), ("TownNumberExp", (90, 160, 240)),
                ("TownNumberCoin", (240, 130, 60)), ("TownNumberCountC", (160, 220, 90))]
TOWN_NUMBERS_ASSET = "TownNumbers"
# The reward's icon on its tag (as the status bar shows the currencies), the tag's size, and the
# label's height and place on the tag, right of the icon.
TOWN_NUMBER_ICONS = {"TownNumberMoney": "coin", "TownNumberExp": "star", "TownNumberCoin": "gem", "TownNumberCountC": "ticket"}
TOWN_NUMBER_TAG = (58, 20)
TOWN_NUMBER_TEXT = 14
TOWN_NUMBER_FONT = "TownNumberFont"


def town_number(names, key):
    layer = names.get("layers", MAP_LAYER_KEY)
    tag = quad(names, "TownNumberTag", TOWN_NUMBERS_ASSET + "#" + key, TOWN_NUMBER_TAG, 1, layer)
    font = TOWN_NUMBERS_ASSET + "#" + names.get("objects", "TownNumberFont")
    text = {"name": names.get("objects", "TownNumberLabel"), "layer": layer,
            "components": [transform(8, 0, 0, (TOWN_NUMBER_TEXT, TOWN_NUMBER_TEXT, 1)), behaviour("UITextControl", font=font, pivot=4)]}
    return {"name": names.get("objects", key), "layer": layer, "components": [transform()], "children": [text, tag]}


def town_numbers(names):
    objects = []
    for key, _colour in TOWN_NUMBERS:
        objects += picture_material(key, key)
    objects += picture_material("TownBoostMarker", "TownBoostMarker")
    objects += flat_material(TOWN_NUMBER_FONT, TOWN_NUMBER_FONT)
    font = {"name": names.get("objects", "TownNumberFont"), "components": [transform(), {
        "class": "MonoBehaviour", "script": "UIBitmapFont", "m_Enabled": True, "material": TOWN_NUMBER_FONT,
        "fontData": town_art.font_description()}]}
    return {"Assets/%s.json" % TOWN_NUMBERS_ASSET: {"objects": objects, "gameObjects": [town_number(names, key) for key, _c in TOWN_NUMBERS]
                                                    + [town_boost_marker(names), font]}}


# The half-time marker hung on a shop whose product runs at half time.
TOWN_BOOST_COLOUR = (250, 120, 200)


def town_boost_marker(names):
    layer = names.get("layers", MAP_LAYER_KEY)
    mark = quad(names, "TownBoostMarkerFace", "%s#%s" % (TOWN_NUMBERS_ASSET, "TownBoostMarker"), (14, 14), 0, layer)
    mark["components"][0] = transform(0, 52, 0, (14, 14, 1))
    return {"name": names.get("objects", "TownBoostMarker"), "layer": layer, "components": [transform()], "children": [mark]}


def write_town_number_textures(out):
    w, h = TOWN_NUMBER_TAG
    for key, colour in TOWN_NUMBERS:
        write_png(os.path.join(out, "Textures", key + ".png"), w, h, town_art.number_tag(TOWN_NUMBER_ICONS[key], colour, w, h))
    # The half-time marker: an hourglass on a round pink face.
    write_png(os.path.join(out, "Textures", "TownBoostMarker.png"), 28, 28,
              town_art.button_face(TOWN_BOOST_COLOUR, "idle", 28))
    write_png(os.path.join(out, "Textures", TOWN_NUMBER_FONT + ".png"), town_art.FONT_TEXTURE[0], town_art.FONT_TEXTURE[1],
              town_art.font_rows())


# --- The town's mode screens ------------------------------------------------------------------

MODE_ATLAS_SIZE = 512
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
    ("mode_no_coins", "Not enough gems. Go to the shop?"), ("mode_no_money", "Not enough coins."),
    ("mode_spend_coins", "Use gems to finish now?"), ("mode_spend_money", "Buy this with coins?"),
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


# The marks' and tabs' pictures: the currencies as the status bar shows them, the arrows, and
# each storage tab's face with its kind's icon (tab 0 the marked items, 1 the decorations, 2
# the roads, 3 the houses, 4 the shops).
MODE_MARK_ICONS = {"coin_icon": "gem", "money_icon": "coin", "arrow_better": "better", "arrow_worse": "worse"}
MODE_TAB_ICONS = ["star", "tree", "road", "house", "shop"]
MODE_ATLAS_HEIGHT = {"ModeBuildIcons": 128, "ModeProductIcons": 64, "ModeDesignIcons": 64}
# The timer screens' bar, drawn like the area popup's from the screens' own atlas, which the
# screens' file holds (the icon atlases above come later, from the server).
MODE_SCREENS = "TownScreens"
MODE_BAR_ATLAS = "ModeBarParts"
MODE_BAR = (("mode_bar_track", "area_bar_track", (300, 20), 8), ("mode_bar_fill", "area_bar_fill", (292, 12), 5))
MODE_BAR_ATLAS_SIZE = (32, 32)


def mode_sprite(name):
    if name in MODE_MARK_ICONS:
        return interface_icons.icon_cell(MODE_MARK_ICONS[name], MARK_CELL)
    if name.startswith("storage_tab"):
        return town_art.tab_face(MODE_TAB_ICONS[int(name[len("storage_tab")])], name.endswith("_on"))
    return kind_icon(name)


_mode_atlas_rows = {}


def mode_atlas(stem, sprites):
    if stem not in _mode_atlas_rows:
        _mode_atlas_rows[stem] = drawn_atlas([(name, mode_sprite(name)) for name, _c in sprites], MODE_ATLAS_SIZE, MODE_ATLAS_HEIGHT[stem])
    return _mode_atlas_rows[stem]


def mode_atlases(names):
    documents = {}
    for key, stem, sprites in MODE_ATLASES:
        objects, atlas = drawn_atlas_parts(stem, "../Textures/%s.png" % stem, mode_atlas(stem, sprites)[1])
        documents["Bundles/%s.json" % stem] = {"objects": objects, "gameObjects": [
            {"name": names.get("objects", key), "components": [transform(), atlas]}]}
    return documents


_mode_bar_atlas = []


def mode_bar_atlas():
    if not _mode_bar_atlas:
        _mode_bar_atlas.append(bar_atlas([], MODE_BAR, *MODE_BAR_ATLAS_SIZE))
    return _mode_bar_atlas[0]


def mode_bar_atlas_parts(names):
    """The bar's texture and material, and the object holding its atlas."""
    objects, atlas = drawn_atlas_parts(MODE_BAR_ATLAS, "../../Textures/%s.png" % MODE_BAR_ATLAS, mode_bar_atlas()[1])
    return objects, {"name": names.get("objects", MODE_BAR_ATLAS), "components": [transform(), atlas]}


def write_mode_atlas_textures(out):
    for _key, stem, sprites in MODE_ATLASES:
        write_png(os.path.join(out, "Textures", stem + ".png"), MODE_ATLAS_SIZE, MODE_ATLAS_HEIGHT[stem], mode_atlas(stem, sprites)[0])
    write_png(os.path.join(out, "Textures", MODE_BAR_ATLAS + ".png"), MODE_BAR_ATLAS_SIZE[0], MODE_BAR_ATLAS_SIZE[1], mode_bar_atlas()[0])


def mode_picture(names, key, x, y, side, sprite=""):
    return {"name": names.get("objects", key), "components": [
        transform(x, y, -2, (side, side, 1)), behaviour("UIAtlasWidget", spriteName=sprite, pivot=4)]}


def mode_bar(names, x, y):
    return timer_bar(names, "ModeBar", x, y, MODE_SCREENS + "#" + names.get("objects", MODE_BAR_ATLAS), MODE_BAR)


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
        # The item's card, behind its picture, count and badge.
        bordered(town_hud_widget(names, "ModeStorageFace", 0, 0, (190, 140), "hud_panel", z=0)),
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
        [bordered(town_hud_widget(names, "ModeStorageBack", 0, 20, (1080, 500), "hud_panel", z=0)), scroll] + tabs, finish=False)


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
    bar_objects, bar_atlas_holder = mode_bar_atlas_parts(names)
    documents = {"Assets/Town/%s.json" % MODE_SCREENS: {"objects": bar_objects, "gameObjects": objects + [bar_atlas_holder]}}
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
PLACEMENT_ATLAS_SIZE = 256
# A footprint cell's diamond, as the grid lays cells out (64 across, 40 high).
PLACEMENT_CELL = (64, 40)
PLACEMENT_BUTTON = 100
PLACEMENT_BUTTON_CELL = 48
# Each face's icon: a whole button of its own, or a symbol on a round face of the button's colour.
PLACEMENT_SYMBOLS = {"PlacementConfirm": ("yes", 1), "PlacementCancel": ("no", 1), "PlacementFlip": ("flip", 0),
                     "PlacementRemove": ("remove", 0), "PlacementStore": ("store", 0), "PlacementAreaMove": ("move", 0),
                     "PlacementRemoveYes": ("yes", 1), "PlacementRemoveNo": ("no", 1)}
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
    """The atlas's entries and its pixels: the white diamond the markers tint (its rim a little
    darker), then a round face per button with its symbol."""
    size = PLACEMENT_ATLAS_SIZE
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    w, h = PLACEMENT_CELL
    for y in range(h):
        for x in range(w):
            d = 1 - abs(x + 0.5 - w / 2) / (w / 2) - abs(y + 0.5 - h / 2) / (h / 2)
            if d >= 0:
                v = 200 if d < 0.08 else 255 - int(40 * max(0.0, 0.4 - d))
                rows[y][x] = (v, v, v, 255 if d > 0.02 else 160)
    entries = [("placement_cell", 0, 0, w, h)]
    faces = [(k, c) for k, _f, _m, c in PLACEMENT_BUTTONS] + [(k, c) for k, _m, c in PLACEMENT_REMOVE_BUTTONS]
    cell = PLACEMENT_BUTTON_CELL
    for n, (key, colour) in enumerate(faces):
        x0, y0 = (n % (size // cell)) * cell, h + (n // (size // cell)) * cell
        icon, whole = PLACEMENT_SYMBOLS[key]
        # The yes and no icons are round buttons of their own.
        face = interface_icons.icon_cell(icon, cell) if whole else town_art.button_face(colour, icon, cell)
        town_art.blit(rows, face, x0, y0)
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
                "m_TextureSettings": {"m_FilterMode": "Bilinear", "m_WrapMode": "Clamp"}},
               {"class": "Material", "name": "PlacementAtlasMaterial", "m_Shader": "UI#Widgets",
                "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": "PlacementAtlasTexture"}}}}]
    return {"Assets/Town/%s.json" % PLACEMENT_ASSET: {"objects": objects, "gameObjects": [screen] + buttons + [marker, remove, atlas]}}


def write_placement_textures(out):
    rows, _entries = placement_sprites()
    write_png(os.path.join(out, "Textures", "PlacementAtlas.png"), PLACEMENT_ATLAS_SIZE, PLACEMENT_ATLAS_SIZE, rows)


# --- The town's area popup --------------------------------------------------------------------

AREA_POPUP = "TownAreaPopup"
# The area table: area, price in gems (counter B), price in coins (counter A), level needed,
# build seconds. The first area is bought with gems, the second with coins.
AREA_POPUP_ROWS = [(1, 20, 0, 3, 600), (2, 0, 500, 8, 3600)]
AREA_PICTURE_SPRITES = [("area_picture_%02d" % (n + 1), colour) for n, colour in enumerate(AREA_MODEL_COLOURS)]
# Each area's card (the home area, the river quarter, the hill quarter): its buildings with their
# offsets from the middle, then its sky and ground; and the marker's and currencies' icons (the
# sprite named area_coin shows the gem counter B is paid in, area_money the coin of counter A).
AREA_PICTURE_KEYS = [("area_picture_01", [("TownKindIncome0", -24), ("Attachment1376256Front", 30)]),
                     ("area_picture_02", [("Garden0", 0)]),
                     ("area_picture_03", [("TownKindIncome1", -20), ("Attachment0000000Front", 34)])]
AREA_PICTURE_LOOKS = [((150, 200, 240), (110, 170, 80)), ((140, 190, 235), (100, 160, 110)), ((170, 200, 230), (140, 160, 80))]
AREA_PICTURE_SIZE = (120, 80)
AREA_ICONS = [("area_current", "pin"), ("area_coin", "gem"), ("area_money", "coin")]
# The build bar: its track and the fill inside it (sprite, icon, size shown, border in pixels).
AREA_BAR_TRACK = ("area_bar_track", "area_bar_track", (228, 20), 8)
AREA_BAR_FILL = ("area_bar_fill", "area_bar_fill", (220, 12), 5)
AREA_POPUP_TEXTS = [
    ("area_required_level", "From level {0}"), ("area_level_needed", "Your level is too low for this area."),
    ("area_one_at_a_time", "Another area is still being built."), ("area_short_b", "Not enough gems."),
    ("area_short_a", "Not enough coins."), ("area_build_confirm", "Build {0}?"),
    # The confirmation names the area.
    ("area_name_01", "the river quarter"), ("area_name_02", "the hill quarter"),
]


def area_popup_picture(names, key, x, y, sprite):
    """A marker or an icon of the popup, drawn from the popup's own atlas."""
    picture = mode_picture(names, key, x, y, 24, sprite)
    picture["components"][1]["atlas"] = AREA_POPUP + "#" + names.get("objects", "AreaPictures")
    return picture


def timer_bar(names, key, x, y, atlas, bars):
    """A running timer's bar (objects key, key + "Track", key + "Fill"): a track and, in front of
    it, a fill whose length is the timer's progress, from the left; both from the atlas, with
    the bars' (track, fill) sprites as bar_atlas draws them."""
    o = lambda k: names.get("objects", k)
    (track, _, track_size, _), (fill, _, fill_size, _) = bars
    widgets = [bordered(lb_widget(names, key + "Track", 0, 0, track_size, track, z=0, atlas=atlas)),
               bordered(lb_widget(names, key + "Fill", -fill_size[0] / 2, 0, fill_size, fill, z=-1, atlas=atlas, depth=1))]
    widgets[1]["components"][1]["pivot"] = 3
    return {"name": o(key), "components": [transform(x, y, -2), behaviour("UIPositionControl", foreground=o(key + "Fill"))],
            "children": widgets}


def bar_atlas(sprites, bars, width, height):
    """The sprites and, after them, each bar sprite drawn from its icon in a cell of its height
    and cut in nine by its border (its rounded ends keep their size however long it is shown)."""
    rows, entries = drawn_atlas(sprites + [(sprite, interface_icons.icon_cell(icon, size[1])) for sprite, icon, size, _border in bars],
                                width, height)
    for entry in entries:
        border = next((b for sprite, _icon, _size, b in bars if sprite == entry["name"]), 0)
        frame = entry["frameRect"]
        entry["centerRect"] = {"x": frame["x"] + border, "y": frame["y"] + border,
                               "width": frame["width"] - 2 * border, "height": frame["height"] - 2 * border}
    return rows, entries


def area_popup_panel(names):
    """One area: picture and its marker, the price with either currency's icon, the build time,
    the level it needs, and the running build's bar and time."""
    o = lambda k: names.get("objects", k)
    bar = timer_bar(names, "AreaBar", 0, -60, AREA_POPUP + "#" + o("AreaPictures"), (AREA_BAR_TRACK, AREA_BAR_FILL))
    panel = {"name": o("AreaPanel"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 300, "y": 360, "z": 1}},
        behaviour("SceneSwitchPanel", openEffectPrefab=AREA_CHANGE_ASSETS + "#" + o("AreaEffectA"), currentMarker=o("AreaCurrent"),
                  lockedHidden=o("AreaLockedHidden"), priceGroup=o("AreaPriceGroup"), firstCounterIcon=o("AreaFirstIcon"),
                  secondCounterIcon=o("AreaSecondIcon"), extraHidden=o("AreaExtra"), progressBar=o("AreaBar"),
                  remainingLabel=o("AreaRemaining"), levelLabel=o("AreaLevel"), priceLabel=o("AreaPrice"),
                  durationLabel=o("AreaDuration"), picture=o("AreaPicture"))], "children": [
        # The area's card behind what it shows.
        bordered(town_hud_widget(names, "AreaPanelFace", 0, 10, (300, 380), "hud_panel", z=4)),
        {"name": o("AreaPicture"), "components": [transform(0, 60, -2, (240, 160, 1)),
                                                  behaviour("UIAtlasWidget", atlas=AREA_POPUP + "#" + o("AreaPictures"), pivot=4)]},
        area_popup_picture(names, "AreaCurrent", -110, 130, "area_current"),
        # What buying and building show: gone while the area is locked and once it is open.
        {"name": o("AreaLockedHidden"), "components": [transform()], "children": [
            quest_label(names, "AreaName", 0, 160),
            # The first counter's icon is counter A's coin, the second counter B's gem.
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
    objects, atlas = drawn_atlas_parts("AreaPictures", "../../Textures/AreaPictures.png", area_picture_atlas()[1])
    pictures = {"name": o("AreaPictures"), "components": [transform(), atlas]}
    return {"Assets/Town/%s.json" % AREA_POPUP: {"objects": objects, "gameObjects": [
        on_layer(popup, names.get("layers", UI_LAYER_KEY)), area_popup_panel(names), pictures]}}


_area_atlas = []


def area_picture_atlas():
    if not _area_atlas:
        sprites = [(sprite, town_art.area_picture(keys, AREA_PICTURE_SIZE[0], AREA_PICTURE_SIZE[1], sky, ground))
                   for (sprite, keys), (sky, ground) in zip(AREA_PICTURE_KEYS, AREA_PICTURE_LOOKS)]
        sprites += [(sprite, interface_icons.icon_cell(icon, MARK_CELL)) for sprite, icon in AREA_ICONS]
        _area_atlas.append(bar_atlas(sprites, (AREA_BAR_TRACK, AREA_BAR_FILL), 256, 256))
    return _area_atlas[0]


def write_area_popup_textures(out):
    write_png(os.path.join(out, "Textures", "AreaPictures.png"), 256, 256, area_picture_atlas()[0])
