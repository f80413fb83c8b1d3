"""Makes the present box and its rows, the fallback offer scene and the web page scenes."""

from .shared import (
    QUEST_ATLAS_SIZE, QUEST_CELL, UI_LAYER_KEY, VIEW_HEIGHT, VIEW_WIDTH, aimed_button, behaviour, camera,
    full_screen_collider, interface_icons, label, on_layer, quest_atlas, quest_label, resource_file, screen_frame, transform,
)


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
# The box's tab icons and the log rows' icons, each drawn as its interface icon: the log a
# written page, experience a star, the two currencies their gem and coin, an item its shop.
PRESENT_ICONS = [("icon_log", "quest"), ("icon_present", "present"), ("icon_exp", "star"),
                 ("icon_count_a", "gem"), ("icon_count_b", "coin"), ("icon_item", "shop")]


def present_rows(names):
    """The present row (its text and receive button) and the log row (time, text, icon, the
    visit button), with the icons' atlas."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("PresentIcons", "../Textures/PresentIcons.png", [])
    atlas["entries"] = interface_icons.icon_atlas(PRESENT_ICONS, QUEST_CELL, QUEST_ATLAS_SIZE, rows=False)[1]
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
        screen_frame(names, 0, 2), quest_label(names, "PresentBoxTitle", 0, 140), tab, panel, quest_label(names, "PresentBoxEmpty", 0, 0),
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
