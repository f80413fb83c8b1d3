"""Makes the present box and its rows, the fallback offer scene and the web page scenes."""

import os

from .shared import (
    SHOP_ATLAS_SIZE, UI_LAYER_KEY, VIEW_HEIGHT, VIEW_WIDTH, aimed_button, behaviour, bordered, camera, dark_label,
    full_screen_collider, label, lb_widget, on_layer, quest_atlas, quest_label, resource_file, screen_frame,
    town_hud_widget, transform, write_png,
)
from .menus import grid_atlas


# --- Present box -----------------------------------------------------------------------------

# The box's and its rows' texts.
PRESENT_TEXTS = [
    ("present_box_title", "Presents"), ("present_box_tab_log", "Log"), ("present_log_title", "Received presents"),
    ("present_log_tab_presents", "Presents"), ("present_days_ago", "{0} days ago"), ("present_hours_ago", "{0} hours ago"),
    ("present_minutes_ago", "{0} minutes ago"), ("present_type_1", "A present from the town"), ("present_of", "A present: {0}"),
    ("present_type_5", "A thank-you from {0}"), ("present_type_9", "A gift from {0}"), ("present_type_10", "A reward for {0}"),
    ("present_contents_count_b", "{0} gems"), ("present_contents_count_a", "{0} coins"),
    ("present_contents_exp", "{0} experience"), ("present_contents_count_c", "{0} tickets"),
    ("present_receive_item", "{0} waits to be placed in your town."), ("present_receive_exp", "{0} experience"),
    ("present_receive_amount", "{1} {0}"), ("count_a_name", "coins"), ("count_b_name", "gems"), ("count_c_name", "tickets"),
    ("present_log_sender", "From {0}"), ("present_log_exp", "{0} experience"), ("present_log_count_a", "{0} coins"),
    ("present_log_count_b", "{0} gems"), ("present_log_item", "{0}"), ("present_link_url", "http://127.0.0.1/present/page.html"),
    ("item_name_100001", "Bakery"),
    ("present_caption_receive", "Receive"), ("present_caption_visit", "Visit"), ("present_caption_link", "Page"),
    ("present_caption_offer_wall", "Gems"), ("present_caption_offer_banner", "Offers"),
]
# The box's plane, a little behind the hub's origin.
PRESENT_BOX_DEPTH = 10
# The box's tab icons and the log rows' icons, each drawn as its interface icon: the log a
# written page, experience a star, the two currencies their coin and gem, an item its shop; then
# the rows' cards and the buttons' face. In the HUD's cells, so the drawings are the HUD's own.
PRESENT_ICONS = [("icon_log", "quest"), ("icon_present", "present"), ("icon_exp", "star"),
                 ("icon_count_a", "coin"), ("icon_count_b", "gem"), ("icon_item", "shop"),
                 ("present_button", "button"), ("present_card", "card")]
PRESENT_CELL = 48
# A row's card, and the list's step from row to row.
PRESENT_ROW = (468, 84)
PRESENT_ROW_HEIGHT = 92
# The box's own buttons: caption key and HUD icon by button (the close button has no caption).
PRESENT_BOX_BUTTONS = {"PresentBoxLink": ("present_caption_link", "hud_event"),
                       "PresentBoxOfferWall": ("present_caption_offer_wall", "hud_gem"),
                       "PresentBoxOfferBanner": ("present_caption_offer_banner", "hud_offer"),
                       "PresentBoxClose": (None, "hud_no")}


def present_icon(names, key, x, y, size, sprite, z=-2, depth=0):
    return lb_widget(names, key, x, y, size, sprite, z, atlas="PresentRows#" + names.get("objects", "PresentIcons"), depth=depth)


def row_button(names, key, x, message, target_key, caption_key):
    """A row's button on its face with its caption."""
    value = aimed_button(names, key, x, 0, (90, 40), message, target_key)
    value["children"] = [bordered(present_icon(names, "HubButtonFace", 0, 0, (96, 44), "present_button", z=1, depth=-2)),
                         dark_label(label(names, "HubButtonCaption", 0, 0, caption_key))]
    return value


def row_card(names):
    # In front of the box's frame: the list's batch is drawn after the frame's only when nearer.
    return bordered(present_icon(names, "ShopRowCard", 0, 0, PRESENT_ROW, "present_card", z=-1, depth=-3))


def box_button(names, key, x, y, size):
    """One of the box's buttons on the HUD's face, its icon before its caption."""
    caption, icon = PRESENT_BOX_BUTTONS[key]
    value = aimed_button(names, key, x, y, size, "OnCloseButton" if key == "PresentBoxClose" else
                         "OnLinkButton" if key == "PresentBoxLink" else "OnOfferWallButton", "PresentBox")
    side = min(size[1] - 8, 28)
    value["children"] = [bordered(town_hud_widget(names, "HubButtonFace", 0, 0, size, "hud_button", z=1, depth=-2)),
                         town_hud_widget(names, "HubButtonIcon", 0 if caption is None else -size[0] // 2 + 6 + side // 2, 0,
                                         (side, side), icon, z=0, depth=-1)]
    if caption is not None:
        value["children"].append(dark_label(label(names, "HubButtonCaption", side // 2, 0, caption)))
    return value


def present_rows(names):
    """The present row (its card, the present's picture, its text and receive button) and the
    log row (card, time, text, the icon of what came, the visit button), with the icons' atlas."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("PresentIcons", "../Textures/PresentIcons.png", [], SHOP_ATLAS_SIZE)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = grid_atlas("PresentIcons", PRESENT_ICONS, PRESENT_CELL, SHOP_ATLAS_SIZE)[1]
    # On the interface layer, as the box they fill; their buttons talk to the row.
    ui = names.get("layers", UI_LAYER_KEY)
    present = on_layer({"name": o("PresentRow"), "components": [transform(), behaviour("PresentGetItem", label=o("PresentRowLabel"))], "children": [
        row_card(names), present_icon(names, "PresentRowPicture", -200, 0, (44, 44), "icon_present"),
        quest_label(names, "PresentRowLabel", -30, 0),
        row_button(names, "PresentRowReceive", 180, "OnReceiveButton", "PresentRow", "present_caption_receive")]}, ui)
    log = on_layer({"name": o("PresentLogRow"), "components": [transform(), behaviour(
        "PresentEntryButton", timeLabel=o("PresentLogTime"), textLabel=o("PresentLogText"), icon=o("PresentLogIcon"))], "children": [
        # The time over the two lines of the text (the message, then what came).
        row_card(names), quest_label(names, "PresentLogTime", -40, 26), quest_label(names, "PresentLogText", -40, -10),
        present_icon(names, "PresentLogIcon", -200, 0, (44, 44), ""),
        row_button(names, "PresentLogVisit", 180, "OnVisitButton", "PresentLogRow", "present_caption_visit")]}, ui)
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
    # The rows one under another, the first at the top of the clipped view.
    panel = {"name": o("PresentBoxList"), "components": [
        transform(0, 54, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": -59, "z": 480, "w": 220}, clipFeather={"x": 4, "y": 8}),
        behaviour("UIScrollPanel", content=o("PresentBoxGrid")),
        # After the list, so that rows added in a frame are in their places by its end.
        behaviour("ScrollListLayout", scrollPanel=o("PresentBoxList"), clipPanel=o("PresentBoxList")),
        behaviour("UIGridLayout", flow=1, rowHeight=PRESENT_ROW_HEIGHT)],
        "children": [{"name": o("PresentBoxGrid"), "components": [transform(0, 70, 0)]}]}
    tab = aimed_button(names, "PresentBoxTab", -200, 130, (120, 36), "OnTabButton", "PresentBox")
    tab["children"] = [
        bordered(present_icon(names, "HubButtonFace", 0, 0, (120, 36), "present_button", z=1, depth=-2)),
        dark_label(quest_label(names, "PresentBoxTabLabel", 12, 0)),
        present_icon(names, "PresentBoxTabIcon", -40, 0, (26, 26), "", depth=-1)]
    collider = full_screen_collider()
    collider["m_Center"] = {"x": VIEW_WIDTH, "y": -VIEW_HEIGHT, "z": PRESENT_BOX_DEPTH}
    window = {"name": o("PresentBoxWindow"), "components": [transform(VIEW_WIDTH, -VIEW_HEIGHT, PRESENT_BOX_DEPTH)], "children": [
        screen_frame(names, 0, 2), quest_label(names, "PresentBoxTitle", 0, 140), tab, panel, quest_label(names, "PresentBoxEmpty", 0, 0),
        box_button(names, "PresentBoxLink", -200, -135, (120, 36)), box_button(names, "PresentBoxOfferWall", 60, -135, (120, 36)),
        box_button(names, "PresentBoxOfferBanner", 200, -135, (120, 36)), box_button(names, "PresentBoxClose", 250, 140, (48, 48))]}
    # Its own panel draws its widgets on its layer: the hub's panel is on the town's.
    prefab = on_layer({"name": o("PresentBox"), "components": [transform(), behaviour("UIBatchPanel"), collider, box], "children": [window]},
                      names.get("layers", UI_LAYER_KEY))
    return {resource_file(names, "PresentBox", "PresentBox", prefab): {"gameObjects": [prefab]}}


def write_present_textures(out):
    write_png(os.path.join(out, "Textures", "PresentIcons.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              grid_atlas("PresentIcons", PRESENT_ICONS, PRESENT_CELL, SHOP_ATLAS_SIZE)[0])


def offer_page_scene(names):
    """The offer scene the box and the web page push where the offer wall is not connected."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("OfferPageRoot"), "components": [transform()], "children": [
        {"name": o("OfferPageCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.2, 0.25, 0.3)), behaviour("UICamera")]},
        label(names, "OfferPageLabel", 0, 0, "offer_page_text")]}]}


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
