"""Makes the menus: shop, share, campaign and invite, login bonus, web view popup, level-up, showcase."""

import os

from .shared import (
    LOGIN_BONUS_PARTS, QUEST_CELL, SHOP_ATLAS_SIZE, UI_LAYER_KEY, VIEW_HEIGHT, VIEW_WIDTH,
    aimed_button, animation_gltf, behaviour, bordered, camera, dark_label, picture_material,
    full_screen_collider, interface_icons, label, lb_widget, on_layer, quad, quest_atlas, quest_button,
    quest_label, town_art, town_hud_widget, transform, write_json, write_notes, write_png,
)
from .figures import character_clip_name

import title as title_art  # noqa: E402


# --- Shop ------------------------------------------------------------------------------------

SHOP_TABS = [1, 2, 0, 5, 6, 7]
# The shop's own sprites: each tab's pair, the coin and offer sprites and the exchange rows'
# icons (prefix and id in six hex digits).
# The shop's own texts; ids in keys are six hex digits, as the town writes them.
SHOP_TEXTS = [
    ("shop_no_entries", "Nothing is for sale here yet."),
    ("shop_unit_hours", "h"), ("shop_unit_minutes", "m"), ("shop_unit_seconds", "s"),
    ("shop_offer_name", "Free gems"),
    ("shop_offer_description_a", "Earn gems by trying offers."),
    ("shop_offer_description_b", "Gems arrive once an offer is complete."),
    ("shop_exchange_limit", "You cannot hold any more coins."),
    ("shop_exchange_question", "Exchange gems for coins?"),
    ("shop_lock_level", "Level {0}"),
    ("shop_limit", "Limit reached"),
    ("shop_coins_short", "Not enough gems. Get more?"),
    ("shop_money_short", "Not enough coins. Exchange gems?"),
]


SHOP_SPRITES = [("shop_coin", (240, 200, 60)), ("shop_offer", (90, 200, 120))] + \
               [("exchange_%06X" % n, (200, 160, 60 + 40 * n)) for n in (1, 2, 3)]
# The icon set's goods icons, by town-object id in six hex digits.
SHOP_ICON_SPRITES = [("%06X_icon" % i, c) for i, c in ((0x100001, (200, 90, 90)), (0x110001, (90, 200, 90)),
                                                      (0x120001, (90, 90, 200)), (0x130001, (200, 200, 90)))]
# The shop's drawn sprites (Art/icons.py) and the goods icons' pictures (lincity-ng-data).
SHOP_SPRITE_ICONS = {"shop_coin": "gem", "shop_offer": "offer", "exchange_000001": "gem", "exchange_000002": "coin",
                     "exchange_000003": "ticket"}
# The sprites in cells of QUEST_CELL; the tabs and the buttons' faces and icons are drawn at the
# pixels they show, below them (shop_atlas_places).
SHOP_ATLAS_ICONS = [(name, SHOP_SPRITE_ICONS[name]) for name, _colour in SHOP_SPRITES] + [("shop_card", "card"), ("shop_backdrop", "panel")]
# The tabs in their row, left to right: category, its message, its icon (Art/icons.py) and caption.
# (The captions are short: the font's 16 pixels leave them some 40 beside the icon.)
SHOP_TAB_ROW = [(1, "SelectCategory1", "store", "Work"), (2, "SelectCategory2", "house", "Home"),
                (0, "SelectCategory0", "star", "Top"), (5, "SelectCategory5", "road", "Road"),
                (6, "SelectCategory6", "shop", "Shop"), (7, "SelectCategory7", "flowerpot", "New"),
                (4, "SelectExchangeCategory", "coins", "Swap"), (3, "SelectCoinCategory", "gem", "Gems")]
SHOP_TAB = (64, 28)
SHOP_TAB_ICON = 16
# The caption's middle: halfway between the icon's right and the tab's inner right edge.
SHOP_TAB_CAPTION_X = (3 + SHOP_TAB_ICON) // 2 - 1
SHOP_TAB_STEP, SHOP_TAB_Y = 68, 125
# The close and title buttons: above the tabs' row, on the panel's top edge.
SHOP_BUTTON = (50, 24)
SHOP_BUTTON_Y = 152
SHOP_BUTTON_ICON = 20
SHOP_BUTTONS = [("ShopCloseButton", 250, "CloseButton", "no"), ("ShopTitleButton", 190, "TitleButton", "exit")]
SHOP_TEXTS += [("shop_tab_caption_%d" % t, caption) for t, _message, _icon, caption in SHOP_TAB_ROW]


def shop_tab_sprites():
    """The tabs' sprites: each highlighted tab's pair, the exchange and coin tabs' one look."""
    return [("shop_tab%d_%s" % (t, state), t, state == "on") for t, _m, _i, _c in SHOP_TAB_ROW
            for state in (("off", "on") if t in SHOP_TABS else ("off",))]


def shop_atlas_places():
    """Where the sprites drawn at their own size stand in the shop's atlas, below the cells of
    SHOP_ATLAS_ICONS: (name, x, y, width, height), a pixel clear round each."""
    per_row = SHOP_ATLAS_SIZE // QUEST_CELL
    y = -(-len(SHOP_ATLAS_ICONS) // per_row) * QUEST_CELL
    places, x = [], 0
    sized = [(name, SHOP_TAB) for name, _t, _on in shop_tab_sprites()] + \
            [("shop_button_face", SHOP_BUTTON)] + [("shop_button_%s" % icon, (SHOP_BUTTON_ICON, SHOP_BUTTON_ICON)) for *_rest, icon in SHOP_BUTTONS]
    height = 0
    for name, (w, h) in sized:
        if x + w + 1 > SHOP_ATLAS_SIZE:
            x, y, height = 0, y + height + 2, 0
        places.append((name, x + 1, y + 1, w, h))
        x, height = x + w + 2, max(height, h)
    assert y + height + 2 <= SHOP_ATLAS_SIZE, "the shop's atlas is full"
    return places


def shop_tab_picture(t, selected):
    """A tab's face (chosen: bright on a gold rim) with its category's icon at its left, where
    its caption leaves room."""
    w, h = SHOP_TAB
    if selected:
        rows = title_art.rounded_face(w, h, 9, 3, (120, 180, 250), (50, 100, 190), (245, 205, 110), 2.0)
    else:
        rows = title_art.rounded_face(w, h, 9, 3, (100, 112, 150), (58, 68, 102), (170, 150, 110), 2.0)
    icon = next(i for c, _m, i, _c in SHOP_TAB_ROW if c == t)
    return over(rows, interface_icons.icon_cell(icon, SHOP_TAB_ICON), 3, (h - SHOP_TAB_ICON) // 2)


def over(rows, picture, x0, y0):
    """The picture laid over the rows at (x0, y0), blended by its alpha."""
    out = [list(row) for row in rows]
    for j, line in enumerate(picture):
        for i, p in enumerate(line):
            if not p[3]:
                continue
            q = out[y0 + j][x0 + i]
            a = p[3] / 255.0
            alpha = p[3] + q[3] * (255 - p[3]) // 255
            out[y0 + j][x0 + i] = tuple(int(p[k] * a + q[k] * (1 - a) + 0.5) for k in range(3)) + (alpha,)
    return out


def shop_atlas_rows():
    rows = interface_icons.icon_atlas(SHOP_ATLAS_ICONS, QUEST_CELL, SHOP_ATLAS_SIZE)[0]
    tabs = {name: (t, on) for name, t, on in shop_tab_sprites()}
    for name, x, y, w, h in shop_atlas_places():
        if name in tabs:
            picture = shop_tab_picture(*tabs[name])
        elif name == "shop_button_face":
            picture = title_art.rounded_face(w, h, 8, 8, (252, 244, 222), (226, 206, 168), (255, 250, 235), 1.5)
        else:
            picture = interface_icons.icon_cell(name[len("shop_button_"):], w)
        for j, line in enumerate(picture):
            rows[y + j][x:x + w] = line
    return rows


def shop_atlas_entries():
    entries = interface_icons.icon_atlas(SHOP_ATLAS_ICONS, QUEST_CELL, SHOP_ATLAS_SIZE, rows=False)[1]
    for name, x, y, w, h in shop_atlas_places():
        rect = {"x": x, "y": y, "width": w, "height": h}
        entries.append({"name": name, "frameRect": rect, "centerRect": dict(rect),
                        "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0})
    return entries


SHOP_ICON_PICTURES = {0x100001: "reslowlow.png", 0x110001: "blacksmith0.png", 0x120001: "market-full.png", 0x130001: "roadlr.png"}
SHOP_ICON_CELL = 64
SHOP_HEADER_LABELS = ["ShopBuildTime", "ShopExp", "ShopValueOne", "ShopCycleTime", "ShopValueTwo", "ShopName", "ShopDescription", "ShopOwned"]


def shop_icon_sprites():
    return [(name, SHOP_ICON_PICTURES[int(name[:6], 16)]) for name, _colour in SHOP_ICON_SPRITES]


def shop_icon_entries():
    per_row = SHOP_ATLAS_SIZE // SHOP_ICON_CELL
    return [{"name": name, "frameRect": {"x": (n % per_row) * SHOP_ICON_CELL, "y": (n // per_row) * SHOP_ICON_CELL,
                                         "width": SHOP_ICON_CELL, "height": SHOP_ICON_CELL},
             "centerRect": {"x": (n % per_row) * SHOP_ICON_CELL, "y": (n // per_row) * SHOP_ICON_CELL,
                            "width": SHOP_ICON_CELL, "height": SHOP_ICON_CELL},
             "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0} for n, (name, _file) in enumerate(shop_icon_sprites())]


def shop_icons(names):
    """The goods icons the town overlay loads through the icon loader (set 5)."""
    objects, atlas = quest_atlas("ShopIcons", "../Textures/ShopIcons.png", [], SHOP_ATLAS_SIZE)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = [dict(e) for e in shop_icon_entries()]
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", "ShopIcons"), "components": [transform(), atlas]}]}


def shop_widget(names, key, x, y, size, sprite="", atlas="ShopAtlas#ShopAtlas"):
    value = {"name": names.get("objects", key), "components": [
        transform(x, y, -2, (size, size, 1)), behaviour("UIAtlasWidget", atlas=atlas, spriteName=sprite, pivot=4)]}
    if sprite == "shop_card":
        # The row's card behind its parts: the row's size, at the back of its panel.
        value["components"][0] = transform(0, 0, 0, (196, 156, 1))
        value["components"][1]["depth"] = -3
    return value


def shop_rows(names):
    """The goods, exchange and coin rows and the six headers, one file each: their children
    share names, which the builder resolves across a whole file."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("ShopAtlas", "../../Textures/ShopAtlas.png", [], SHOP_ATLAS_SIZE)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = shop_atlas_entries()

    def row_button(message):
        return {"name": o("ShopRowButton"), "components": [
            transform(0, 0, -1), {"class": "BoxCollider", "m_Size": {"x": 200, "y": 160, "z": 1}},
            behaviour("ButtonMessageSender", functionName=message)]}

    card = lambda: bordered(shop_widget(names, "ShopRowCard", 0, 0, 1, "shop_card"))
    goods = {"name": o("ShopGoodsRow"), "components": [transform(), behaviour("ShopListPanel")], "children": [
        row_button("OnTap"), card(),
        {"name": o("ShopRowIcon"), "components": [transform(0, 20, -2), behaviour("UIAtlasWidget", pivot=4)]},
        shop_widget(names, "ShopRowBadge1", -80, 60, 24, "shop_coin"),
        shop_widget(names, "ShopRowBadge2", 80, 60, 24, "shop_offer"),
        {"name": o("ShopRowLock"), "components": [transform(0, 0, -4)], "children": [quest_label(names, "ShopRowLockLabel", 0, 0)]},
        {"name": o("ShopRowLimit"), "components": [transform(0, -40, -4)], "children": [quest_label(names, "ShopRowLimitLabel", 0, 0)]},
        quest_label(names, "ShopRowPrice", 20, -60),
        shop_widget(names, "ShopRowCurrency", -60, -60, 20)]}
    exchange = {"name": o("ShopExchangeRow"), "components": [transform(), behaviour("ShopExchangePanel")], "children": [
        row_button("OnTap"), card(),
        shop_widget(names, "ShopRowIcon", 0, 20, 64),
        shop_widget(names, "ShopRowBadge1", -80, 60, 24, "shop_coin"),
        shop_widget(names, "ShopRowBadge2", 80, 60, 24, "shop_offer"),
        quest_label(names, "ShopRowPrice", 20, -60)]}
    coin = {"name": o("ShopCoinRow"), "components": [transform(), behaviour(
        "CoinPanel", icon=o("ShopRowIcon"), nameLabel=o("ShopName"), badgeOne=o("ShopRowBadge1"), badgeTwo=o("ShopRowBadge2"),
        limitLabel=o("ShopRowLimitLabel"))], "children": [
        row_button("OnOfferTap"), card(),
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


def shop_root(names, scene):
    """The shop: tabs, the list (clipping panel, scroll component, content), the header holder,
    the balances and the buttons; in the shop scene it carries its camera, and the object that
    only the town overlay shows."""
    o = lambda key: names.get("objects", key)
    tabs = []
    for n, (t, message, _icon, _caption) in enumerate(SHOP_TAB_ROW):
        tab = aimed_button(names, "ShopTab%d" % t, -238 + SHOP_TAB_STEP * n, SHOP_TAB_Y, SHOP_TAB, message, "ShopRoot")
        # The face at the pixels it is drawn at (the highlighted tabs' label, which the shop swaps
        # and snaps; the exchange and coin tabs' face, never highlighted), the caption before it,
        # right of the icon drawn on the face.
        if t in SHOP_TABS:
            tab["components"] += [behaviour("UIAtlasWidget", atlas="ShopAtlas#ShopAtlas", spriteName="shop_tab%d_off" % t, pivot=4),
                                  behaviour("UISpriteSwapButton", normalSprite="shop_tab%d_off" % t)]
            face = shop_widget(names, "ShopTabLabel", 0, 0, 1, "shop_tab%d_off" % t)
        else:
            face = shop_widget(names, "HubButtonFace", 0, 0, 1, "shop_tab%d_off" % t)
        face["components"][0] = transform(0, 0, -4, (SHOP_TAB[0], SHOP_TAB[1], 1))
        caption = label(names, "HubButtonCaption", SHOP_TAB_CAPTION_X, 0, "shop_tab_caption_%d" % t)
        caption["components"][0] = transform(SHOP_TAB_CAPTION_X, 0, -6)
        tab["children"] = [face, caption]
        tabs.append(tab)
    buttons = []
    for key, x, message, icon in SHOP_BUTTONS:
        value = aimed_button(names, key, x, SHOP_BUTTON_Y, SHOP_BUTTON, message, "ShopRoot")
        face = bordered(shop_widget(names, "HubButtonFace", 0, 0, 1, "shop_button_face"))
        face["components"][0] = transform(0, 0, -4, (SHOP_BUTTON[0], SHOP_BUTTON[1], 1))
        mark = shop_widget(names, "HubButtonIcon", 0, 0, SHOP_BUTTON_ICON, "shop_button_" + icon)
        # Over the face by its depth, at the face's distance: the atlas's batch is drawn by its
        # nearest and farthest widgets, and must stay behind the header's labels.
        mark["components"][0] = transform(0, 0, -4, (SHOP_BUTTON_ICON, SHOP_BUTTON_ICON, 1))
        mark["components"][1]["depth"] = 1
        value["children"] = [face, mark]
        buttons.append(value)
    controller = behaviour(
        "ShopController", goodsRowPrefab="ShopGoodsRow#" + o("ShopGoodsRow"), exchangeRowPrefab="ShopExchangeRow#" + o("ShopExchangeRow"),
        coinRowPrefab="ShopCoinRow#" + o("ShopCoinRow"), headerPrefabs=["ShopHeader%d#%s" % (h, o("ShopHeader%d" % h)) for h in range(6)],
        sceneOnlyObject=o("ShopSceneOnly"), countALabel=o("ShopCountA"), countBLabel=o("ShopCountB"))
    children = [
        {"name": o("ShopList"), "components": [
            transform(0, 0, -2), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": VIEW_WIDTH, "w": 300}),
            behaviour("UIScrollPanel", content=o("ShopList"))],
         "children": [{"name": o("ShopListContent"), "components": [transform(0, -30, 0)]}]},
        {"name": o("ShopBackdrop"), "components": [transform(0, 0, 0, (560, 312, 1)), behaviour(
            "UIBorderedAtlasWidget", atlas="ShopAtlas#ShopAtlas", spriteName="shop_backdrop", pivot=4, depth=-5)]},
        {"name": o("ShopHeaderHolder"), "components": [transform(0, 90, -2)]},
        {"name": o("ShopSceneOnly"), "components": [transform(0, -140, -2)]},
        quest_label(names, "ShopCountA", -200, 148), quest_label(names, "ShopCountB", -80, 148),
    ] + buttons + tabs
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
    write_png(os.path.join(out, "Textures", "ShopAtlas.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE, shop_atlas_rows())
    write_png(os.path.join(out, "Textures", "ShopIcons.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              town_art.item_atlas(shop_icon_sprites(), SHOP_ICON_CELL, SHOP_ATLAS_SIZE)[0])


# --- Share dialog, share campaign and invite screens --------------------------------------------

# The campaign's icons by target: the channel's open, the check once shared (Art/icons.py).
CAMPAIGN_ICONS = [("campaign_%s_%s" % (t, state), icon if state == "open" else "finished")
                  for t, icon in zip("abc", ("bubble", "friends", "talk")) for state in ("open", "done")]
INVITE_PICTURE_SIZE = 48
# The invite screen's buttons: HUD icon and caption key.
INVITE_BUTTONS = [("InviteCopy", "OnCopyButton", "hud_quest", "invite_caption_copy"),
                  ("InviteTwitter", "OnTwitterButton", "hud_friends", "invite_caption_twitter"),
                  ("InviteFacebook", "OnFacebookButton", "hud_friends", "invite_caption_facebook"),
                  ("InviteGameCenter", "OnGameCenterButton", "hud_star", "invite_caption_game_center"),
                  ("InviteMail", "OnMailButton", "hud_present", "invite_caption_mail")]


def hud_faced(names, button, size, icon=None, caption_key=None):
    """The button on the HUD's face (cut in nine), its icon before its caption, behind its own
    children."""
    faces = [bordered(town_hud_widget(names, "HubButtonFace", 0, 0, size, "hud_button", z=1, depth=-2))]
    side = min(size[1] - 10, 28)
    if icon:
        x = 0 if caption_key is None else -size[0] // 2 + 8 + side // 2
        faces.append(town_hud_widget(names, "HubButtonIcon", x, 0, (side, side), icon, z=0, depth=-1))
    if caption_key:
        faces.append(dark_label(label(names, "HubButtonCaption", side // 2 + 4 if icon else 0, 0, caption_key)))
    button["children"] = faces + button.get("children", [])
    return button


def hud_frame(names, size, y=0):
    return bordered(town_hud_widget(names, "DialogFrame", 0, y, size, "hud_panel", z=2, depth=-3))


def share_dialog(names):
    """The share popup on its frame: the preview of the post, the text entry on the dialog's own
    object (its edits reach the dialog) on its field, post and cancel."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("ShareDialog"), "components": [
        transform(0, 0, -30), full_screen_collider(),
        behaviour("ShareDialog", previewLabel=o("ShareDialogPreview"), textInput=o("ShareDialog")),
        behaviour("UITextEntry", label=o("ShareDialogEntryText"))], "children": [
        hud_frame(names, (420, 230)),
        bordered(town_hud_widget(names, "ShopBackdrop", 0, 0, (340, 40), "hud_strip", z=1, depth=-2)),
        quest_label(names, "ShareDialogPreview", 0, 60),
        {"name": o("ShareDialogEntryText"), "components": [transform(-150, 0, -2, (16, 16, 1)), behaviour("UITextControl")]},
        hud_faced(names, aimed_button(names, "ShareDialogPost", 80, -80, (120, 40), "OnPostButton", "ShareDialog"), (120, 40),
                  "hud_yes", "share_dialog_post"),
        hud_faced(names, aimed_button(names, "ShareDialogCancel", -80, -80, (120, 40), "OnCancelButton", "ShareDialog"), (120, 40),
                  "hud_no", "share_dialog_cancel")]}]}


def campaign_assets(names):
    """The campaign's atlas of open and done icons, and its reward popup with the named close child."""
    o = lambda key: names.get("objects", key)
    objects, atlas = levelup_icon_atlas("CampaignAtlas", "../../Textures/CampaignAtlas.png", CAMPAIGN_ICONS, LEVELUP_CELL, SHOP_ATLAS_SIZE, 1.0)
    popup = {"name": o("CampaignReward"), "components": [transform(0, 0, -40), full_screen_collider()], "children": [
        hud_frame(names, (320, 170), -10),
        quest_label(names, "CampaignRewardLabel", 0, 30),
        hud_faced(names, quest_button(names, "CampaignRewardClose", 0, -50, (120, 40), "OnRewardPopupClose"), (120, 40), "hud_yes",
                  "levelup_reward_close")]}
    return {"Assets/Share/CampaignAtlas.json": {"objects": objects, "gameObjects": [{"name": o("CampaignAtlas"), "components": [transform(), atlas]}]},
            "Assets/Share/CampaignReward.json": {"gameObjects": [popup]},
            "Assets/Share/ShareDialog.json": share_dialog(names)}


def campaign_scene(names):
    """The campaign: its camera, the three targets (status icon and button on its face each) and
    the close button in the content panel, with the page's insets."""
    o = lambda key: names.get("objects", key)
    content = []
    for n, t in enumerate("ABC"):
        content.append(shop_widget(names, "CampaignIcon" + t, -180 + 180 * n, -100, 32, "campaign_%s_open" % t.lower(), "CampaignAtlas#" + o("CampaignAtlas")))
        content.append(hud_faced(names, aimed_button(names, "CampaignShare" + t, -180 + 180 * n, -135, (140, 36), "OnShare%sButton" % t, "CampaignRoot"),
                                 (140, 36), None, "levelup_share_button_" + t.lower()))
    content.append(hud_faced(names, aimed_button(names, "CampaignClose", 250, 140, (50, 30), "OnCloseButton", "CampaignRoot"), (50, 30), "hud_no"))
    screen = behaviour("AccountLinkScreen", contentPanel=o("CampaignContent"), shareDialogPrefab="ShareDialog#" + o("ShareDialog"),
                       rewardPopupPrefab="CampaignReward#" + o("CampaignReward"), iconA=o("CampaignIconA"), iconB=o("CampaignIconB"),
                       iconC=o("CampaignIconC"), insetLeft=40.0, insetRight=40.0, insetBottom=120.0, insetTop=60.0)
    return {"gameObjects": [{"name": o("CampaignRoot"), "components": [transform(), screen], "children": [
        {"name": o("CampaignCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.25, 0.3, 0.35)), behaviour("UICamera")]},
        {"name": o("CampaignContent"), "components": [transform()], "children": content}]}]}


def invite_scene(names):
    """The invite screen: the value and its five ways out on their faces, and the close button."""
    o = lambda key: names.get("objects", key)
    buttons = [hud_faced(names, aimed_button(names, key, -220 + 110 * n, -100, (100, 40), message, "InviteRoot"), (100, 40), icon, caption)
               for n, (key, message, icon, caption) in enumerate(INVITE_BUTTONS)]
    return {"gameObjects": [{"name": o("InviteRoot"), "components": [transform(), behaviour("ClipboardShareScreen", valueLabel=o("InviteValue"))],
                             "children": [
        {"name": o("InviteCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.3, 0.25, 0.3)), behaviour("UICamera")]},
        hud_frame(names, (556, 300)),
        quest_label(names, "InviteValue", 0, 40),
        hud_faced(names, aimed_button(names, "InviteClose", 250, 140, (50, 30), "OnCloseButton", "InviteRoot"), (50, 30), "hud_no")] + buttons}]}


def share_sources(names):
    files = campaign_assets(names)
    files["Scenes/%s.json" % names.get("scenes", "AccountLink")] = campaign_scene(names)
    files["Scenes/%s.json" % names.get("scenes", "InviteShare")] = invite_scene(names)
    return files


def write_share_pictures(out):
    write_png(os.path.join(out, "Textures", "CampaignAtlas.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              interface_icons.icon_atlas(CAMPAIGN_ICONS, LEVELUP_CELL, SHOP_ATLAS_SIZE)[0])
    # The invite mail's attachment, installed beside the data folder: the present of an invitation.
    write_png(os.path.join(out, "Textures", "InviteMail.png"), INVITE_PICTURE_SIZE, INVITE_PICTURE_SIZE,
              interface_icons.icon_cell("present", INVITE_PICTURE_SIZE))


# --- Login bonus scene ---------------------------------------------------------------------------

# The scene's own atlas: the cell frames and stamp, the amount icons the cells, dialogs and detail
# show, the buy button's two looks, the share buttons' open and done looks, arrows and panels.
# Icons in the HUD's cells (the frames one drawing, tinted by the cell); the faces the code swaps
# drawn at their sizes, the share faces with their channel's icon or the done check.
LOGIN_BONUS_ICON_SPRITES = [("frame_normal", "cell_frame"), ("frame_special", "cell_frame"), ("frame_future", "cell_frame"),
                            ("lb_stamp", "stamp"), ("icon_count_b", "gem"), ("icon_count_a", "coin"), ("icon_exp", "star"),
                            ("icon_count_c", "ticket"), ("lb_arrow", "arrow_up"),
                            ("lb_panel", "panel"), ("lb_dialog", "panel"), ("lb_button", "button"), ("lb_completed", "finished")]
LOGIN_BONUS_BUY = (120, 36)
LOGIN_BONUS_SHARE = (84, 30)
LOGIN_BONUS_SHARE_ICONS = ["bubble", "friends", "talk"]
LOGIN_BONUS_SHARE_ICON = 24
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
    ("login_bonus_share_caption_1", "Post"), ("login_bonus_share_caption_2", "Share"), ("login_bonus_share_caption_3", "Send"),
] + [("login_bonus_detail_title_%d" % t, title) for t, title in enumerate(("Gems", "Coins", "Experience", "Tickets"))] + \
    [("login_bonus_detail_count_%d" % t, count) for t, count in enumerate(("{0} gems", "{0} coins", "{0} experience", "{0} tickets"))]


def login_bonus_clips_gltf():
    """Each clip scales the cell's body through three sizes."""
    return animation_gltf([("", [])], [(name, [(0, "scale", [0.0, seconds / 2, seconds], [(s, s, 1.0) for s in scales])])
                                       for name, seconds, scales in LOGIN_BONUS_CLIPS])


def lb_own_panel(names, key, child):
    """A panel of its own for a widget the downloaded atlas may draw: one batch per material, so
    in front of the dialog's panel rather than beside its batches."""
    return {"name": names.get("objects", key), "components": [transform(0, 0, -1), behaviour("UIBatchPanel")], "children": [child]}


def lb_button(names, key, x, y, size, message, target_key, caption_key=None, face="lb_button"):
    value = aimed_button(names, key, x, y, size, message, target_key) if target_key else quest_button(names, key, x, y, size, message)
    value["children"] = [bordered(lb_widget(names, key + "Face", 0, 0, size, face, z=1, depth=-2))] if face else []
    if caption_key is not None:
        value["children"].append(label(names, key + "Caption", 0, 0, caption_key))
    return value


def login_bonus_parts(names):
    """The scene's atlas and the cells' clips."""
    o = lambda key: names.get("objects", key)
    objects, atlas = quest_atlas("LoginBonusParts", "../../Textures/LoginBonusParts.png", [], SHOP_ATLAS_SIZE)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = login_bonus_atlas_drawn()[1]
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
        bordered(lb_widget(names, "LoginBonusBannerBack", 0, 0, (380, 220), "lb_dialog", z=1, depth=-3)),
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
        button["children"] = [lb_widget(names, "LoginBonusDone%d" % n, 0, 0, LOGIN_BONUS_SHARE, "share_%d" % n, z=1, depth=-2),
                              dark_label(label(names, "HubButtonCaption", 10, 0, "login_bonus_share_caption_%d" % n))]
        channels.append(button)
    return {"gameObjects": [{"name": o("LoginBonusReward"), "components": [transform(0, 0, -30), full_screen_collider(), dialog], "children": [
        bordered(lb_widget(names, "LoginBonusRewardBack", 0, 0, (380, 220), "lb_dialog", z=1, depth=-3)),
        quest_label(names, "LoginBonusRewardTitle", 0, 85),
        lb_own_panel(names, "LoginBonusRewardIconPanel", lb_widget(names, "LoginBonusRewardIcon", 0, 45, (40, 40), "icon_count_b")),
        quest_label(names, "LoginBonusRewardText", 0, 5)] + channels + [
        lb_button(names, "LoginBonusRewardClose", 0, -85, (120, 30), "OnCloseButton", "LoginBonusReward", "login_bonus_close")]}]}


def login_bonus_thanks(names):
    """The thanks after a share; the dialog aims its close button by path."""
    o = lambda key: names.get("objects", key)
    return {"gameObjects": [{"name": o("LoginBonusThanks"), "components": [transform(0, 0, -40), full_screen_collider()], "children": [
        {"name": o("LoginBonusThanksPanel"), "components": [transform()], "children": [
            bordered(lb_widget(names, "LoginBonusThanksBack", 0, 0, (260, 140), "lb_dialog", z=1, depth=-3)),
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
        bordered(lb_widget(names, "LoginBonusDetailBack", 0, 0, (380, 240), "lb_dialog", z=1, depth=-3)),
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
        bordered(lb_widget(names, "LoginBonusBack", 0, 0, (540, 300), "lb_panel", z=1, depth=-3)),
        quest_label(names, "LoginBonusPeriod", 0, 135),
        label(names, "LoginBonusInPeriod", -200, 135, "login_bonus_in_period"),
        label(names, "LoginBonusOutOfPeriod", -200, 135, "login_bonus_out_of_period"),
        view,
        lb_widget(names, "LoginBonusUp", 245, 60, (28, 28), "lb_arrow"),
        lb_widget(names, "LoginBonusDown", 245, -60, (28, 28), "lb_arrow_down"),
        buy,
        lb_widget(names, "LoginBonusCompleted", 200, -130, (40, 40), "lb_completed", z=-4, active=False),
        lb_button(names, "LoginBonusClose", 250, 140, (50, 30), "OnCloseButton", "LoginBonusRoot", "login_bonus_close")]}]}


def login_bonus_atlas(names):
    """The atlas the scene loads through the icon loader (set 5): banners and item icons."""
    objects, atlas = quest_atlas("LoginBonusAtlas", "../Textures/LoginBonusAtlas.png", [], LOGIN_BONUS_PICTURES_SIZE)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = login_bonus_pictures()[1]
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


def login_bonus_atlas_parts():
    """The scene's atlas: the icons' cells in rows of five, the buy faces and the share faces below."""
    cell = LEVELUP_CELL
    places, parts = {}, []
    for name, key in LOGIN_BONUS_ICON_SPRITES + [("lb_arrow_down", "arrow_up:turned")]:
        if key not in places:
            n = len(places)
            places[key] = ((n % 5) * cell, (n // 5) * cell, cell, cell)
        parts.append((name, places[key], key if key != "arrow_up:turned" else (lambda: interface_icons.icon_cell("arrow_up", cell)[::-1])))
    w, h = LOGIN_BONUS_BUY
    top = 3 * cell
    parts.append(("buy_on", (0, top, w, h), lambda: face_rows(w, h, (140, 205, 110))))
    parts.append(("buy_done", (w, top, w, h), lambda: grey_rows(face_rows(w, h, (140, 205, 110)))))
    sw, sh = LOGIN_BONUS_SHARE
    at = [(x * sw, top + h + y * sh) for y in range(2) for x in range(3)]
    side = LOGIN_BONUS_SHARE_ICON
    for n in range(3):
        icon = LOGIN_BONUS_SHARE_ICONS[n]
        parts.append(("share_%d" % (n + 1), at[n] + (sw, sh), lambda icon=icon: with_icon(face_rows(sw, sh, (250, 240, 215)), icon, side, 6, 3)))
        parts.append(("share_done_%d" % (n + 1), at[3 + n] + (sw, sh),
                      lambda icon=icon: with_icon(grey_rows(face_rows(sw, sh, (250, 240, 215))), "finished", side, 6, 3)))
    return parts


def login_bonus_atlas_drawn():
    return once("LoginBonusParts", lambda: drawn_atlas(SHOP_ATLAS_SIZE, login_bonus_atlas_parts()))


# The downloaded atlas's pixels: the banner drawn at its size, the items' pictures in cells below.
LOGIN_BONUS_PICTURES_SIZE = 128
LOGIN_BONUS_BANNER = (120, 60)
LOGIN_BONUS_ITEM_PICTURES = {0x160001: "flowerpot"}


def login_bonus_banner_rows():
    w, h = LOGIN_BONUS_BANNER
    rows = interface_icons.panel_rows(w, h, radius=10.0, rim=4.0, outer=(250, 210, 90), inner=(205, 70, 80))
    return with_icon(rows, "present", LEVELUP_CELL, (w - LEVELUP_CELL) // 2, (h - LEVELUP_CELL) // 2)


def login_bonus_pictures():
    def parts():
        banners = [("%03d_icon" % n, (0, 0) + LOGIN_BONUS_BANNER, login_bonus_banner_rows) for n, _c in LOGIN_BONUS_BANNERS]
        cell = LEVELUP_PICTURE_CELL
        items = [("%06X_icon" % i, (n * cell, LOGIN_BONUS_BANNER[1] + 4, cell, cell), LOGIN_BONUS_ITEM_PICTURES[i])
                 for n, (i, _c) in enumerate(LOGIN_BONUS_ITEMS)]
        return drawn_atlas(LOGIN_BONUS_PICTURES_SIZE, banners + items)
    return once("LoginBonusAtlas", parts)


def write_login_bonus_files(out):
    write_json(os.path.join(out, "Models", "LoginBonusClips.gltf"), login_bonus_clips_gltf())
    write_png(os.path.join(out, "Textures", "LoginBonusParts.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE, login_bonus_atlas_drawn()[0])
    write_png(os.path.join(out, "Textures", "LoginBonusAtlas.png"), LOGIN_BONUS_PICTURES_SIZE, LOGIN_BONUS_PICTURES_SIZE,
              login_bonus_pictures()[0])


# --- Web view popup, tap game and count panel -------------------------------------------------

MENU_PARTS_ASSETS = "MenuParts#"
# Drawn (Art/icons.py): the target a star, its hit the stamp's burst, the count's coin, the buttons' face.
MENU_PARTS_SPRITES = [("tap_target", "star"), ("tap_hit", "stamp"), ("count_icon", "coin"), ("menu_button", "button")]
# A target lives for its clip, then goes; a hit flashes once.
MENU_PARTS_CLIPS = [("tap_target", 1.5, (1.0, 0.4)), ("tap_hit", 0.3, (1.0, 2.0))]
# The popup's frame: the page leaves these points of the design screen free on each side.
WEB_VIEW_INSETS = (40, 30, 40, 30)
MENU_PARTS_TEXTS = [
    ("webview_error_title", "The page cannot be shown"),
    ("submenu_to_next", "{0} more to the next reward"), ("submenu_complete", "All rewards received"),
    ("submenu_count", "{0} so far"), ("submenu_second_count", "x{0}"),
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
    value["children"] = [bordered(menu_parts_widget(names, "MenuPartsButtonFace", 0, 0, 36, "menu_button", z=1))]
    value["children"][0]["components"][0] = transform(0, 0, 1, (120, 36, 1))
    return value


def menu_parts(names):
    """The atlas and clips of the three, the tap game with its target and hit effect, the count
    panel and the web view popup's frame, in one file: the game refers to them by file."""
    o = lambda key: names.get("objects", key)
    objects, atlas = levelup_icon_atlas("MenuParts", "../../Textures/MenuParts.png", MENU_PARTS_SPRITES, LEVELUP_CELL, SHOP_ATLAS_SIZE, 1.0)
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
    write_png(os.path.join(out, "Textures", "MenuParts.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              interface_icons.icon_atlas(MENU_PARTS_SPRITES, LEVELUP_CELL, SHOP_ATLAS_SIZE)[0])


# --- Level-up screen, snapshot share screen and message banner ---------------------------------

LEVELUP_PARTS = "LevelUpParts"
# The screen's own sprites, drawn (Art/icons.py): first an empty one (a widget without a sprite
# shows the first), the three shares open and claimed, the coin, the quest row's icon and the
# feature icons with their defaults (nothing shown), the close button, then the window's frame,
# the banner's face and stars, the buttons' face and the slots' cards.
LEVELUP_PART_ICONS = [("slot_empty", "blank"), ("share_a_open", "bubble"), ("share_a_done", "finished"), ("share_b_open", "friends"),
                      ("share_b_done", "finished"), ("share_c_open", "talk"), ("share_c_done", "finished"),
                      ("icon_coin", "coin"), ("icon_quest", "quest"), ("feature_icon_none", "blank"), ("feature_icon_01", "shop"),
                      ("second_icon_none", "blank"), ("button_close", "no"), ("levelup_panel", "panel"), ("levelup_button", "button"),
                      ("levelup_star", "star"), ("levelup_card", "card")]
# In the HUD's cells (the same drawings), shown at two thirds: a sprite sized to itself is 32 points.
LEVELUP_CELL = 48
LEVELUP_PIXEL = 32.0 / LEVELUP_CELL
# The three atlases the screen loads from set 5: item icons (A), list items (B), characters (C),
# each sprite drawn (an icon key) or a town object's picture (its lincity file), in cells of 64
# pixels shown at half: 32 points on the screen's doubled pixels.
LEVELUP_ATLASES = [("LevelUpIconsAtlas", "LevelUpIcons", [("200001_icon", "flowerpot"), ("100001_icon", "reslowlow.png")]),
                   ("LevelUpItemsAtlas", "LevelUpItems", [("200002_icon", "crate")]),
                   ("LevelUpCharactersAtlas", "LevelUpCharacters", [("150001_icon", "portrait")])]
LEVELUP_PICTURE_CELL = 64


def menu_icon_cells():
    """The cells of these screens' drawings, to draw beside the others before they are asked for."""
    return sorted(set([(key, SMALL_CELLS.get(key, LEVELUP_CELL)) for _name, key in LEVELUP_PART_ICONS + SHARE_MENU_ICONS + LOGIN_BONUS_ICON_SPRITES] +
                      [(key, LOGIN_BONUS_SHARE_ICON) for key in LOGIN_BONUS_SHARE_ICONS + ["finished"]] +
                      [(key, LEVELUP_CELL) for _name, key in CAMPAIGN_ICONS + MENU_PARTS_SPRITES] + [("present", INVITE_PICTURE_SIZE)] +
                      [(key, SHOWCASE_SIZE[1]) for key in ("figure_clothes", "figure_rest")] +
                      [(key, LEVELUP_PICTURE_CELL) for _k, _s, sprites in LEVELUP_ATLASES for _n, key in sprites if not key.endswith(".png")]))
LEVELUP_SOUNDS = [("LevelUpFanfare", "levelup_fanfare", [523.0, 659.0, 784.0, 1047.0], 0.12),
                  ("ShareShutter", "share_shutter", [1800.0, 900.0], 0.04)]
# The snapshot screen's buttons: each over its face, with its icon (a drawn icon key, or none) and
# its caption beside it. The button's own sprite shows nothing, or greys the app's face while the
# app is missing.
SHARE_MENU_BUTTONS = {"share_picture": ("camera", "share_caption_picture"), "share_close": ("no", "share_caption_close"),
                      "share_dialog_a": ("bubble", "share_caption_dialog_a"), "share_dialog_b": ("friends", "share_caption_dialog_b"),
                      "share_app": ("talk", "share_caption_app"), "share_back": (None, "share_caption_back"),
                      "share_ok": ("yes", "share_caption_ok")}
SHARE_MENU_ICONS = [(name, "blank") for name in sorted(SHARE_MENU_BUTTONS)] + [("share_app_disabled", "veil"), ("share_face", "button")] + \
                   sorted(set(("share_icon_" + icon, icon) for icon, _caption in SHARE_MENU_BUTTONS.values() if icon))


def drawn_atlas(size, parts):
    """An atlas of sprites at given places: (name, (x, y, width, height), draw), where draw is an
    icon key (drawn in a square cell, cut in nine by its border) or a function giving the place's
    rows. Sprites at one place share its pixels. The rows and the entries."""
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    entries, done = [], set()
    for name, (x, y, w, h), draw in parts:
        key = draw if isinstance(draw, str) else None
        if (x, y) not in done:
            done.add((x, y))
            drawn = interface_icons.icon_cell(key, w) if key else draw()
            for j in range(h):
                rows[y + j][x:x + w] = drawn[j]
        border = interface_icons.BORDERS.get(key.split(":")[0], 0) if key else 0
        entries.append({"name": name, "frameRect": {"x": x, "y": y, "width": w, "height": h},
                        "centerRect": {"x": x + border, "y": y + border, "width": w - 2 * border, "height": h - 2 * border},
                        "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0})
    return rows, entries


# Drawings the shop draws at its 32 pixels already: taken at that size in a larger cell.
SMALL_CELLS = {"card": QUEST_CELL}


def grid_atlas(name, sprites, cell, size):
    """The icons (name, icon key) in cells left to right, top to bottom, one cell a drawing: the
    rows and entries, made once a run."""
    def make():
        places, parts = {}, []
        per_row = size // cell
        for sprite, key in sprites:
            if key not in places:
                n = len(places)
                side = SMALL_CELLS.get(key, cell)
                places[key] = ((n % per_row) * cell, (n // per_row) * cell, side, side)
            parts.append((sprite, places[key], key))
        return drawn_atlas(size, parts)
    return once(name, make)


_drawn_atlases = {}


def once(name, make):
    """The atlas of the name, made once a run (its documents and its picture both ask)."""
    if name not in _drawn_atlases:
        _drawn_atlases[name] = make()
    return _drawn_atlases[name]


_faces = {}


def face_rows(w, h, colour):
    """A button's face drawn at its size, once a run: outlined, a light rim, a bevel line, lit from above."""
    if (w, h, colour) not in _faces:
        light = tuple(min(255, c + 12) for c in colour)
        _faces[(w, h, colour)] = interface_icons.panel_rows(w, h, radius=min(14.0, h / 2.0 - 1), rim=2.0, outer=light, inner=colour)
    return _faces[(w, h, colour)]


def grey_rows(rows):
    return [[((p[0] * 3 + p[1] * 6 + p[2]) // 12,) * 3 + (p[3],) for p in row] for row in rows]


def with_icon(rows, key, cell, x, y):
    """The rows with the icon's cell laid over them at x, y."""
    out = [list(row) for row in rows]
    for j, line in enumerate(interface_icons.icon_cell(key, cell)):
        for i, (r, g, b, a) in enumerate(line):
            if a:
                under = out[y + j][x + i]
                k = a / 255.0
                out[y + j][x + i] = (int(r * k + under[0] * (1 - k) + 0.5), int(g * k + under[1] * (1 - k) + 0.5),
                                     int(b * k + under[2] * (1 - k) + 0.5), max(a, under[3]))
    return out


# The share screen's and banner's clips: name, seconds, scales from and to.
SHARE_PANEL_CLIPS = [("PanelOpen", 0.2, (0.6, 1.0)), ("PanelIdle", 0.1, (1.0, 1.0)), ("PanelClose", 0.2, (1.0, 0.6))]
BANNER_CLIPS = [("BannerIn", 0.3, (0.0, 1.0)), ("BannerOut", 0.3, (1.0, 0.0))]
LEVELUP_TEXTS = [
    ("levelup_title", "Level up!"), ("levelup_share_button_a", "Post"), ("levelup_share_button_b", "Share"),
    ("levelup_share_button_c", "Send"), ("levelup_reward_close", "OK"),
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
    ("share_caption_picture", "Take a picture"), ("share_caption_close", "Close"), ("share_caption_dialog_a", "Post"),
    ("share_caption_dialog_b", "Share"), ("share_caption_app", "Send"), ("share_caption_back", "Back"), ("share_caption_ok", "OK"),
    ("share_dialog_post", "Post"), ("share_dialog_cancel", "Cancel"),
    ("invite_caption_copy", "Copy"), ("invite_caption_twitter", "Post"), ("invite_caption_facebook", "Share"),
    ("invite_caption_game_center", "Friends"), ("invite_caption_mail", "Mail"),
]


def levelup_scale_clips_gltf(clips):
    """One clip a name: the object's own scale from and to over its seconds."""
    return animation_gltf([("", [])], [(name, [(0, "scale", [0.0, seconds], [(a, a, 1.0), (b, b, 1.0)])]) for name, seconds, (a, b) in clips])


def levelup_widget(names, key, x, y, side, sprite="", z=-2, depth=0):
    size = side if isinstance(side, tuple) else (side, side)
    return lb_widget(names, key, x, y, size, sprite, z, atlas=LEVELUP_PARTS + "#" + names.get("objects", "LevelUpPartsAtlas"), depth=depth)


def levelup_button(names, key, x, y, size, message, target_key, atlas, sprite):
    """A button drawn as its sprite: the widget's size is the object's scale, so the box is a unit."""
    value = aimed_button(names, key, x, y, size, message, target_key)
    value["components"][0] = transform(x, y, -3, (size[0], size[1], 1))
    value["components"][1]["m_Size"] = {"x": 1, "y": 1, "z": 1}
    value["components"].append(behaviour("UIAtlasWidget", atlas=atlas, spriteName=sprite, pivot=4))
    return value


def levelup_faced(names, button, size, caption_key, caption_x=0):
    """The button on the screen's face (cut in nine) with its caption."""
    button["children"] = [bordered(levelup_widget(names, "HubButtonFace", 0, 0, size, "levelup_button", z=1, depth=-2)),
                          dark_label(label(names, "HubButtonCaption", caption_x, 0, caption_key))] + button.get("children", [])
    return button


def levelup_icon_atlas(key, file, sprites, cell, size, pixel):
    """An atlas of drawn sprites in cells of cell pixels, shown at pixel points a pixel."""
    objects, atlas = quest_atlas(key, file, [], size)
    objects[0]["m_TextureSettings"]["m_FilterMode"] = "Bilinear"
    atlas["entries"] = interface_icons.icon_atlas(sprites, cell, size, rows=False)[1]
    atlas["pixelSize"] = pixel
    return objects, atlas


def levelup_parts(names):
    """The screen's atlas, its list row and the reward popup with its named close button."""
    o = lambda key: names.get("objects", key)
    objects, atlas = levelup_icon_atlas("LevelUpPartsAtlas", "../../Textures/LevelUpParts.png", [], LEVELUP_CELL,
                                        SHOP_ATLAS_SIZE, LEVELUP_PIXEL)
    atlas["entries"] = grid_atlas("LevelUpParts", LEVELUP_PART_ICONS, LEVELUP_CELL, SHOP_ATLAS_SIZE)[1]
    objects += [{"class": "AudioClip", "name": name, "file": "../../Sounds/%s.wav" % stem, "m_3D": False} for name, stem, _, _ in LEVELUP_SOUNDS]
    row = {"name": o("LevelUpRow"), "components": [transform(), behaviour("LevelUpListItem", nameLabel=o("LevelUpRowLabel"), icon=o("LevelUpRowIcon"))],
           "children": [quest_label(names, "LevelUpRowLabel", 20, 0), levelup_widget(names, "LevelUpRowIcon", -160, 0, 32)]}
    popup = {"name": o("LevelUpRewardPopup"), "components": [transform(0, 0, -40), full_screen_collider()], "children": [
        bordered(levelup_widget(names, "DialogFrame", 0, 0, (320, 170), "levelup_panel", z=2, depth=-3)),
        quest_label(names, "LevelUpRewardText", 0, 30),
        levelup_faced(names, quest_button(names, "LevelUpRewardClose", 0, -50, (120, 40), "CloseRewardPopup"), (120, 40), "levelup_reward_close")]}
    return {"objects": objects, "gameObjects": [{"name": o("LevelUpPartsAtlas"), "components": [transform(), atlas]}, row, popup]}


def levelup_picture_rows(sprites, cell, size):
    """The atlas's pixels: each sprite drawn, or a town object's picture fitted to its cell."""
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    per_row = size // cell
    for n, (_name, key) in enumerate(sprites):
        drawn = town_art.item_picture(key, cell) if key.endswith(".png") else interface_icons.icon_cell(key, cell)
        x0, y0 = (n % per_row) * cell, (n // per_row) * cell
        for y in range(cell):
            rows[y0 + y][x0:x0 + cell] = drawn[y]
    return rows


def levelup_atlas_size(sprites):
    return LEVELUP_PICTURE_CELL * (2 if len(sprites) > 1 else 1)


def levelup_picture_credits():
    """The town pictures the atlases take: (use, lincity file)."""
    return [("level-up icon " + name, key) for _k, _s, sprites in LEVELUP_ATLASES for name, key in sprites if key.endswith(".png")]


def levelup_atlas_bundle(names, key, stem, sprites):
    objects, atlas = levelup_icon_atlas(key, "../Textures/%s.png" % stem, [(name, "blank") for name, _ in sprites],
                                        LEVELUP_PICTURE_CELL, levelup_atlas_size(sprites), 0.5)
    return {"objects": objects, "gameObjects": [{"name": names.get("objects", key), "components": [transform(), atlas]}]}


# The screen's rows of things: banner, labels, reward slots, the unlock list and the shares.
LEVELUP_BANNER_Y, LEVELUP_SLOT_Y, LEVELUP_SHARE_Y = 132, 36, -122
LEVELUP_SLOT_X = [-140, 20, 180]


def levelup_scene(names):
    """The level-up screen on its framed window: the banner with the title between two stars, the
    milestone and feature, three reward slots on their cards, the unlock list on its card, the
    three shares on their faces, the close button, the character host under the object the intro
    hides."""
    o = lambda key: names.get("objects", key)
    parts = LEVELUP_PARTS + "#"
    slots = []
    for n in range(1, 4):
        slots.append({"name": o("LevelUpSlot%d" % n), "components": [
            transform(LEVELUP_SLOT_X[n - 1], LEVELUP_SLOT_Y, 0), behaviour("LevelUpListItem", nameLabel=o("LevelUpSlot%dLabel" % n), icon=o("LevelUpSlot%dIcon" % n))],
            "children": [bordered(levelup_widget(names, "ShopRowCard", 0, 0, (150, 62), "levelup_card", z=1, depth=-2)),
                         levelup_widget(names, "LevelUpSlot%dIcon" % n, 0, 9, 32), quest_label(names, "LevelUpSlot%dLabel" % n, 0, -17)]})
    shares = []
    for n, t in enumerate("ABC"):
        x = LEVELUP_SLOT_X[n]
        shares.append(levelup_faced(names, aimed_button(names, "LevelUpShare" + t, x, LEVELUP_SHARE_Y, (140, 34), "OnShareButton" + t, "LevelUpRoot"),
                                    (140, 34), "levelup_share_button_" + t.lower(), 14))
        shares.append(levelup_widget(names, "LevelUpShareIcon" + t, x - 42, LEVELUP_SHARE_Y, 28, "share_%s_open" % t.lower(), z=-4))
    # The rows go under the layout's own object, which lists its children as rows: the grid.
    panel = {"name": o("LevelUpList"), "components": [
        transform(20, -45, 0), behaviour("UIBatchPanel", clipMode=3, clipArea={"x": 0, "y": 0, "z": 420, "w": 90}),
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
        {"name": o("LevelUpCharacterHost"), "components": [transform(-252, 20, -5)]}]}
    banner = [bordered(lb_widget(names, "LevelUpBanner", 0, LEVELUP_BANNER_Y, (230, 38), "levelup_button", z=-1,
                                 atlas=parts + o("LevelUpPartsAtlas"), depth=1)),
              levelup_widget(names, "LevelUpStarLeft", -124, LEVELUP_BANNER_Y, 40, "levelup_star", z=-2, depth=2),
              levelup_widget(names, "LevelUpStarRight", 124, LEVELUP_BANNER_Y, 40, "levelup_star", z=-2, depth=2),
              dark_label(label(names, "LevelUpTitle", 0, LEVELUP_BANNER_Y, "levelup_title"))]
    # The banner's face warmed to a ribbon's red gold.
    banner[0]["components"][1]["color"] = {"r": 1.0, "g": 0.72, "b": 0.42, "a": 1}
    return {"gameObjects": [{"name": o("LevelUpRoot"), "components": [transform(), screen], "children": [
        {"name": o("LevelUpCamera"), "components": [transform(0, 0, -1000), camera(0, 0xFFFFFFFF, (0.35, 0.3, 0.45)), behaviour("UICamera")]},
        bordered(levelup_widget(names, "DialogFrame", 0, -10, (556, 290), "levelup_panel", z=4, depth=-3)),
        bordered(levelup_widget(names, "ShopBackdrop", 20, -40, (440, 80), "levelup_card", z=3, depth=-2)),
        {"name": o("LevelUpShown"), "active": False, "components": [transform()], "children": banner},
        quest_label(names, "LevelUpMilestone", 0, 104), quest_label(names, "LevelUpFeature", 0, 82),
        levelup_widget(names, "LevelUpFeatureIcon", -160, 82, 24, "feature_icon_none"),
        levelup_widget(names, "LevelUpSecondIcon", 160, 82, 24, "second_icon_none"),
        levelup_button(names, "LevelUpClose", 252, 136, (36, 36), "Close", "LevelUpRoot", parts + o("LevelUpPartsAtlas"), "button_close"),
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

    def drawn(key, x, size, message, target, sprite):
        """The button (its own sprite on top) and, beside it in its panel, its face, icon and caption."""
        button = levelup_button(names, key, x, -220, size, message, target, atlas, sprite)
        button["components"][3]["depth"] = 1
        icon, caption = SHARE_MENU_BUTTONS[sprite]
        side = size[1] - 28
        parts = [bordered(lb_widget(names, "HubButtonFace", x, -220, size, "share_face", z=-1, atlas=atlas, depth=-2)),
                 dark_label(label(names, "HubButtonCaption", x + (side // 2 + 4 if icon else 0), -220, caption))]
        parts[1]["components"][0]["m_LocalPosition"]["z"] = -4
        if icon:
            parts.append(lb_widget(names, "HubButtonIcon", x - size[0] // 2 + 16 + side // 2, -220, (side, side), "share_icon_" + icon,
                                   z=-2, atlas=atlas, depth=-1))
        return parts + [button]

    a = panel("ShareMenuPanelA", "ShareOptionA", {"content": o("ShareMenuContentA")}, [
        {"name": o("ShareMenuContentA"), "components": [transform()], "children": [
            *drawn("ShareMenuPicture", -120, (200, 80), "OnPicture", "ShareMenuPanelA", "share_picture"),
            *drawn("ShareMenuCloseA", 120, (200, 80), "OnClose", "ShareMenuPanelA", "share_close")]}])
    b = panel("ShareMenuPanelB", "ShareOptionB", {"appButton": o("ShareMenuApp")}, [
        *drawn("ShareMenuDialogA", -330, (140, 80), "OnDialogA", "ShareMenuPanelB", "share_dialog_a"),
        *drawn("ShareMenuDialogB", -150, (140, 80), "OnDialogB", "ShareMenuPanelB", "share_dialog_b"),
        *drawn("ShareMenuApp", 150, (140, 80), "OnApp", "ShareMenuPanelB", "share_app"),
        *drawn("ShareMenuBack", 330, (140, 80), "OnBack", "ShareMenuPanelB", "share_back")])
    message = {"name": o("ShareMenuMessage"), "components": [transform(0, 0, -2), behaviour("SysFontLabel", pivot=4), behaviour("TimedLabel")]}
    c = panel("ShareMenuPanelC", "ShareOptionC", {"label": o("ShareMenuMessage")}, [
        message, *drawn("ShareMenuOk", 0, (200, 80), "OnOk", "ShareMenuPanelC", "share_ok")])
    screen = behaviour("ShareMenuScreen", panelA=o("ShareMenuPanelA"), panelB=o("ShareMenuPanelB"), panelC=o("ShareMenuPanelC"),
                       shutterSound=LEVELUP_PARTS + "#ShareShutter", shareDialogPrefab="ShareDialog#" + o("ShareDialog"))
    objects = [{"class": "AnimationClip", "name": name, "file": "../../Models/ShareMenuClips.gltf", "animation": name, "m_WrapMode": 1}
               for name, _, _ in SHARE_PANEL_CLIPS]
    more, sprites = levelup_icon_atlas("ShareMenuAtlas", "../../Textures/ShareMenu.png", SHARE_MENU_ICONS, LEVELUP_CELL, SHOP_ATLAS_SIZE, 1.0)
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


def write_levelup_files(out):
    for _, stem, notes, seconds in LEVELUP_SOUNDS:
        write_notes(os.path.join(out, "Sounds", stem + ".wav"), notes, seconds)
    write_png(os.path.join(out, "Textures", "LevelUpParts.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              grid_atlas("LevelUpParts", LEVELUP_PART_ICONS, LEVELUP_CELL, SHOP_ATLAS_SIZE)[0])
    write_png(os.path.join(out, "Textures", "ShareMenu.png"), SHOP_ATLAS_SIZE, SHOP_ATLAS_SIZE,
              interface_icons.icon_atlas(SHARE_MENU_ICONS, LEVELUP_CELL, SHOP_ATLAS_SIZE)[0])
    for _, stem, sprites in LEVELUP_ATLASES:
        size = levelup_atlas_size(sprites)
        write_png(os.path.join(out, "Textures", stem + ".png"), size, size, levelup_picture_rows(sprites, LEVELUP_PICTURE_CELL, size))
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
    return {"objects": picture_material("ShowcaseMaterial", asset), "gameObjects": [{
        "name": names.get("objects", "ShowcaseModel"), "layer": ui,
        "components": [transform(), {"class": "BoxCollider", "m_Center": {"x": 0, "y": h / 2, "z": 0}, "m_Size": {"x": w, "y": h, "z": 1}}],
        "children": clips}]}


def showcase_documents(names):
    return {"Bundles/Showcase%02d.json" % n: showcase_model(names, n) for n in range(1, SHOWCASE_MODELS + 1)}


def showcase_layer(key):
    """The layer's drawing: the middle of its square cell."""
    w, h = SHOWCASE_SIZE
    left = (h - w) // 2
    return [row[left:left + w] for row in interface_icons.icon_cell(key, h)]


def write_showcase_textures(out):
    """Each model's figure: the clothes in its colour under the rest, drawn once and laid together."""
    w, h = SHOWCASE_SIZE
    clothes, rest = showcase_layer("figure_clothes"), showcase_layer("figure_rest")
    for n in range(1, SHOWCASE_MODELS + 1):
        tint = showcase_colour(n)
        rows = []
        for y in range(h):
            row = []
            for (r, g, b, a), (r2, g2, b2, a2) in zip(clothes[y], rest[y]):
                c = (r * tint[0] // 255, g * tint[1] // 255, b * tint[2] // 255)
                k = a2 / 255.0
                row.append((int(r2 * k + c[0] * (1 - k) + 0.5), int(g2 * k + c[1] * (1 - k) + 0.5), int(b2 * k + c[2] * (1 - k) + 0.5),
                            max(a, a2)))
            rows.append(row)
        write_png(os.path.join(out, "Textures", "Showcase%02d.png" % n), w, h, rows)
