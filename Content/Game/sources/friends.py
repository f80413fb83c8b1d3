"""Makes the friend list and search, sync command, friend's town, scene entry, data sync, area change."""

import os

from .shared import (
    MAP_LAYER_KEY, QUEST_ATLAS_SIZE, QUEST_CELL, UI_LAYER_KEY, VIEW_HEIGHT, VIEW_WIDTH, animated_quad,
    animation_gltf, behaviour, bordered, camera, cell_atlas, flat_material, flat_png_rows,
    full_screen_collider, label, on_layer, picture_material, quad, quest_atlas, quest_label,
    scaled_shape, screen_frame, town_figures, town_hud_widget, transform, white_material,
    write_json, write_png,
)
from .town import AREA_CHANGE_ASSETS, AREA_MODEL_COLOURS
from .figures import CHARACTER_CLIPS, SHEET_CELL, SHEET_SIZE, character_clip_name, character_sheet_texture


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


# The friend screens' buttons on the dialogs' cream face, with an icon where the button has no
# caption of its own.
FRIEND_BUTTON_ICONS = {"FriendListImportGameCenter": "hud_friends", "FriendListImportTwitter": "hud_friends",
                       "FriendListImportFacebook": "hud_friends", "FriendListRandomVisit": "hud_area",
                       "FriendListInvite": "hud_present", "FriendListBack": "hud_no", "FriendSearchButton": "hud_yes",
                       "FriendSearchClose": "hud_no"}


def faced(names, button, key, size):
    """The button on its face (cut in nine) and its icon, behind its own children."""
    faces = [bordered(town_hud_widget(names, "DialogButtonFace", 0, 0, size, "hud_button", z=1, depth=-2))]
    if key in FRIEND_BUTTON_ICONS:
        side = min(size[1] - 8, 36)
        faces.append(town_hud_widget(names, "DialogButtonIcon", 0, 0, (side, side), FRIEND_BUTTON_ICONS[key], z=0, depth=-1))
    button["children"] = faces + button.get("children", [])
    return button


def friend_list_assets(names):
    """The carousel's row, the two return panels with the list's clips, and the search panel."""
    o = lambda key: names.get("objects", key)
    row = {"name": o("FriendRow"), "components": [
        transform(), {"class": "BoxCollider", "m_Size": {"x": 360, "y": 240, "z": 1}},
        behaviour("FriendListCell", valueLabel=o("FriendRowValue"), nameLabel=o("FriendRowName"), stateLabel=o("FriendRowState"),
                  actionButtons=[o("FriendRowAction")], newBadge=o("FriendRowBadge"))],
        "children": [screen_frame(names, 0, -10, (320, 230)),
                     quest_label(names, "FriendRowName", 0, 60), quest_label(names, "FriendRowValue", 0, 20),
                     quest_label(names, "FriendRowState", 0, -20),
                     faced(names, friend_button(names, "FriendRowAction", 0, -80, (160, 48), "OnActionClicked", "FriendRow"),
                           "FriendRowAction", (160, 48)),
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
                         faced(names, friend_button(names, "FriendSearchButton", 140, 0, (120, 40), "OnSearchClicked", "FriendSearch"),
                               "FriendSearchButton", (120, 40)),
                         faced(names, friend_button(names, "FriendSearchClose", 240, 0, (48, 40), "Close", "FriendSearch"),
                               "FriendSearchClose", (48, 40))]}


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
    buttons = [faced(names, friend_button(names, key, x, -180, (150, 44), message, "FriendListRoot"), key, (150, 44)) for key, x, message in (
        ("FriendListImportGameCenter", -420, "ImportGameCenterFriends"), ("FriendListImportTwitter", -260, "ImportTwitterFriends"),
        ("FriendListImportFacebook", -100, "ImportFacebookFriends"), ("FriendListRandomVisit", 60, "VisitRandomPlayer"),
        ("FriendListInvite", 220, "SendCommand14"))]
    buttons.append(faced(names, friend_button(names, "FriendListBack", -480, 270, (100, 48), "BackToTown", "FriendListRoot"),
                         "FriendListBack", (100, 48)))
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
    # The hub opens it over the town: on the interface's layer and at the view's centre, as the
    # shop, so its close button is on the screen.
    on_layer(activity, names.get("layers", UI_LAYER_KEY))
    activity["components"][0] = transform(VIEW_WIDTH, -VIEW_HEIGHT, FRIEND_SCREEN_Z)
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

AREA_WALKERS = [(0x600000, (230, 120, 90)), (0x600001, (90, 130, 230))]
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


def area_walker(names, n):
    """A character for the transition: an idle and a walking child, each with its clip (the
    figure standing), and its clips in the town."""
    asset = "AreaWalker%d" % n
    objects = picture_material("WalkerMaterial", "AreaWalker%d" % n)
    for row in range(CHARACTER_CLIPS):
        objects += picture_material("WalkerSheet%02d" % row, character_sheet_texture(n, row))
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
        # The row's sheet stepping through its frames (rest, walk cycle or action, facing its side).
        shape = {"name": names.get("objects", "AreaChangeShape"), "layer": layer, "components": [transform(), behaviour(
            "SpriteSheetMesh", materials=[asset + "#WalkerSheet%02d" % row], frameWidth=SHEET_CELL, frameHeight=SHEET_CELL,
            pivotX=SHEET_CELL / 2, pivotY=0.0, frameCount=(SHEET_SIZE // SHEET_CELL) ** 2, frameDuration=0.125)]}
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
    frames = {}
    for n, _ in enumerate(AREA_WALKERS):
        # The transition's figure: the first frame of the rest facing the viewer on the right.
        sheet = town_figures.sheet_rows(2, n, SHEET_SIZE, SHEET_CELL, frames)
        # The figure's middle 40 columns: its quads are 40 by 64.
        write_png(os.path.join(folder, "Textures", "AreaWalker%d.png" % n), 40, SHEET_CELL, [row[12:52] for row in sheet[:SHEET_CELL]])
        if n:
            for row in range(CHARACTER_CLIPS):
                write_png(os.path.join(folder, "Textures", character_sheet_texture(n, row) + ".png"), SHEET_SIZE, SHEET_SIZE,
                          town_figures.sheet_rows(row, n, SHEET_SIZE, SHEET_CELL, frames))
    for n, colour in enumerate(AREA_MODEL_COLOURS):
        write_png(os.path.join(folder, "Textures", "AreaModel%d.png" % n), 4, 4, flat_png_rows(colour))
    write_png(os.path.join(folder, "Textures", "AreaEffect.png"), 4, 4, flat_png_rows((250, 240, 150)))
