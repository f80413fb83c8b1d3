"""The game protocol's commands as the protocol server checks them.

Each command: its number, the name of its class without "Request" (the enum value), its route
flag (False for the background commands), and its own parameters in wire order as
(vocabulary name, kind, limit). Kinds are "text", "uint32", "int32" and "int16"; a text limit is
"required" or None, a number limit is (min, max) or None for the whole range of the kind. The
texts that travel (API names, pair names) come from protocol_literals.json, keyed by command
number and by vocabulary name. Written from the command tables alone, never from client code.
"""

from collections import namedtuple

Param = namedtuple("Param", "name kind limit")
Command = namedtuple("Command", "number name route params")

KIND_RANGES = {
    "uint32": (0, 4294967295),
    "int32": (-2147483648, 2147483647),
    "int16": (-32768, 32767),
}

# The twelve parameters every request starts with, in wire order (no limit of their own
# beyond the type; client_version must be present and not empty).
COMMON_PARAMS = [
    Param("reserved_head", "int32", None),
    Param("user_id", "uint32", None),
    Param("setting_0", "uint32", None),
    Param("setting_1", "uint32", None),
    Param("setting_2", "uint32", None),
    Param("setting_3", "uint32", None),
    Param("setting_4", "uint32", None),
    Param("setting_5", "uint32", None),
    Param("client_version", "text", "required"),
    Param("setting_6", "uint32", None),
    Param("setting_7", "uint32", None),
    Param("reserved_tail", "uint32", None),
]

REQUIRED = "required"


def text(name, limit=None):
    return Param(name, "text", limit)


def uint32(name, limit=None):
    return Param(name, "uint32", limit)


def int32(name, limit=None):
    return Param(name, "int32", limit)


def int16(name, limit=None):
    return Param(name, "int16", limit)


_IDENTITY = [text("game_center_id"), text("device_id")]
_TOWN_PLACE = [uint32("object_id"), int32("cell"), int16("direction"), uint32("time")]
_TOWN_OBJECT = [uint32("object_id"), int32("cell"), uint32("time")]
_PRODUCTION = [uint32("object_id"), int32("cell"), uint32("product_id"), uint32("use_boost", (0, 1)), uint32("time")]
_PRODUCT = [uint32("object_id"), int32("cell"), uint32("product_id"), uint32("time")]
_VARIANT = [uint32("object_id"), uint32("variant_id"), uint32("prev_variant_id"), uint32("time")]
_TARGET_USER = [uint32("target_user_id")]
_FRIEND_ITEM = [uint32("target_user_id"), uint32("item_id")]
_OBJECT_TIME = [uint32("object_id"), uint32("time")]
_TIMER = [uint32("timer_id"), uint32("time")]
_PLAYER_LEVEL = [int16("player_level", (1, 32767))]
_CONTENT_SHARE = [uint32("target_id"), int16("target_number")]
_DEVICE_TOKEN = [int32("language", (0, 2147483647)), uint32("notify_enabled", (0, 1)), text("device_token")]
_MINIGAME_START = [uint32("object_id"), uint32("carry_value"), uint32("entry_value")]

# (number, name, route flag, parameters)
_TABLE = [
    # Login and account commands
    (0, "TextPairLogin", True, [text("login_text_1", REQUIRED), text("login_text_2", REQUIRED),
                                text("system_language"), text("device_generation")]),
    (1, "DeviceLogin", True, _IDENTITY + [text("system_language"), text("device_generation")]),
    (2, "TextLogin", True, [text("login_text", REQUIRED), text("system_language"), text("device_generation")]),
    (3, "AccountCheck", True, _IDENTITY),
    (4, "StartupIdentity", True, _IDENTITY),
    (5, "Command5", True, [text("login_text", REQUIRED)]),
    (6, "WebViewIdentity", True, _IDENTITY),
    (7, "Command7", True, [text("login_text", REQUIRED)]),
    (8, "FirstChoiceAccount", True, _IDENTITY),
    (9, "SecondChoiceAccount", True, _IDENTITY),
    (10, "LinkCode", True, [text("link_code", REQUIRED)]),
    # Data loading, tutorial and screen commands
    (11, "OneShotLanguage", True, [uint32("language")]),
    (12, "SyncServerTime", True, []),
    (13, "DataLoad13", True, []),
    (14, "FriendScreenOpen", True, []),
    (15, "Command15", True, []),
    (16, "Command16", True, []),
    (17, "AnimatedMenu", True, []),
    (18, "TextEntry", True, [text("text_value", REQUIRED), text("extra_text")]),
    (19, "TutorialStep", True, []),
    # Shop, timer and tap-bonus commands
    (20, "BuyShopItem", False, _OBJECT_TIME),
    (21, "Command21", False, _OBJECT_TIME),
    (22, "Command22", False, _OBJECT_TIME),
    (23, "TutorialData", True, []),
    (24, "PopupAction", True, []),
    (25, "DataLoad25", True, []),
    (26, "TimeReport", False, [uint32("time")]),
    (27, "StartTimer", False, _TIMER),
    (28, "StartTimerPaid", False, _TIMER),
    (29, "FinishTimer", False, _TIMER),
    (30, "Command30", False, _TIMER),
    (31, "CharacterTapBonus", False, [uint32("target_id"), uint32("time")]),
    (32, "DataLoad32", True, []),
    (33, "DataLoad33", True, [uint32("mode_flag", (0, 1))]),
    (34, "DataLoad34", True, []),
    (35, "DataLoad35", True, []),
    (36, "DataLoad36", True, []),
    (37, "DataLoad37", True, []),
    (38, "DataLoad38", True, []),
    # Town placement commands
    (39, "PlaceNewObject", False, _TOWN_PLACE),
    (40, "PlaceNewPaidObject", False, _TOWN_PLACE),
    (41, "PlaceObjectAtCell", False, _TOWN_PLACE),
    # Construction, income and upgrade commands
    (42, "CompleteConstruction", False, _TOWN_OBJECT),
    (43, "FinishConstructionNow", False, _TOWN_OBJECT),
    (44, "MoveObject", False, [uint32("object_id"), int32("from_cell"), int32("to_cell"), int16("direction"),
                               uint32("time")]),
    (45, "RemoveObject", False, _TOWN_OBJECT),
    # Production and variant commands
    (46, "StartProduction", False, _PRODUCTION),
    (47, "StartProductionUnpaid", False, _PRODUCTION),
    (48, "CollectProduct", False, _PRODUCT),
    (49, "FinishProductionNow", False, _PRODUCT),
    (50, "DiscardSpoiledProduct", False, _PRODUCT),
    (51, "ObjectProduct", False, _PRODUCT),
    (52, "CollectIncome", False, _TOWN_OBJECT),
    (53, "FinishIncomeNow", False, _TOWN_OBJECT),
    (54, "UpgradeObject", False, _TOWN_OBJECT),
    (55, "UpgradeObjectPaid", False, _TOWN_OBJECT),
    (56, "BuyVariant", False, _VARIANT),
    (57, "BuyPaidVariant", False, _VARIANT),
    (58, "SwitchVariant", False, _VARIANT),
    (59, "StoreObject", False, _TOWN_OBJECT),
    (60, "PlaceStoredObject", False, _TOWN_PLACE),
    # Present, quest and parameterless commands
    (61, "Command61", True, []),
    (62, "Command62", True, []),
    (63, "Command63", True, []),
    (64, "ClaimQuestReward", False, [uint32("quest_id"), uint32("time")]),
    (65, "Command65", True, []),
    (66, "Command66", True, []),
    (67, "FetchPresents", True, []),
    (68, "ReceivePresent", True, [int32("present_id"), uint32("time")]),
    (69, "PlacePresentObject", True, [int32("present_id"), uint32("item_id"), int32("cell"), int16("direction"),
                                      uint32("time")]),
    (70, "ApplyPresentVariant", True, [int32("present_id"), uint32("item_id"), uint32("variant_id"),
                                       uint32("prev_variant_id"), uint32("time")]),
    # Friend commands
    (71, "FetchFriendList", True, []),
    (72, "FetchFriendActions", True, []),
    (73, "Command73", True, []),
    (74, "FriendAction74", True, _TARGET_USER),
    (75, "FriendAction75", True, _TARGET_USER),
    (76, "FriendAction76", True, _TARGET_USER),
    (77, "FriendAction77", True, _TARGET_USER),
    (78, "FriendAction78", True, _TARGET_USER),
    (79, "Command79", True, [text("text_value", REQUIRED), int32("number_a"), int32("number_b")]),
    (80, "FindPlayerByText", True, [text("search_text")]),
    (81, "Command81", True, []),
    (82, "FetchPlayerList", True, [int32("list_page", (1, 2147483647))]),
    # Player data commands
    (83, "FetchPlayerProfile", True, _TARGET_USER),
    (84, "FetchPlayerData84", True, _TARGET_USER),
    (85, "FetchPlayerData85", True, _TARGET_USER),
    (86, "FetchPlayerData86", True, _TARGET_USER),
    (87, "FetchPlayerData87", True, _TARGET_USER),
    (88, "FetchPlayerData88", True, _TARGET_USER),
    (89, "FetchPlayerData89", True, _TARGET_USER),
    (90, "Command90", True, []),
    (91, "FriendTap", True, _FRIEND_ITEM),
    (92, "BuyFriendShopItem", True, _FRIEND_ITEM),
    (93, "BuyFriendShopItemPaid", True, _FRIEND_ITEM),
    # Gacha, shop and other commands
    (94, "Command94", True, []),
    (95, "Command95", True, []),
    (96, "DrawGacha", True, [uint32("gacha_id")]),
    (97, "DrawCountedGacha", True, [uint32("gacha_id"), uint32("first_draw", (0, 1))]),
    (98, "FetchShopItems", True, []),
    (99, "Command99", True, []),
    # Rows no command table names: the family's pattern for unnamed commands; 100 and 105 are
    # among the users of object_id.
    (100, "Command100", True, [uint32("object_id")]),
    (101, "Command101", True, []),
    (102, "Command102", True, []),
    (103, "Command103", True, []),
    (104, "Command104", True, []),
    (105, "Command105", True, [uint32("object_id")]),
    (106, "Command106", True, []),
    (107, "Command107", True, []),
    # Social sign-in commands
    (108, "TwitterLink", True, [text("twitter_user_id", REQUIRED)]),
    (109, "FacebookLink", True, [text("facebook_user_id", REQUIRED)]),
    (110, "TwitterLinkConfirm", True, [text("twitter_user_id", REQUIRED)]),
    (111, "FacebookLinkConfirm", True, [text("facebook_user_id", REQUIRED)]),
    (112, "TwitterFriendSearch", True, [text("twitter_friend_ids", REQUIRED)]),
    (113, "FacebookFriendSearch", True, [text("facebook_friend_ids", REQUIRED)]),
    (114, "GameCenterFriendSearch", True, [text("game_center_friend_ids", REQUIRED)]),
    # Present page, device, offer-wall and report commands (115, 116), share reports (117 to 126)
    (115, "PresentPageVisit", True, []),
    (116, "SpareCommand", True, []),
    (117, "AccountShareText", True, [int32("language", (0, 2147483647))]),
    (118, "AccountTwitterShare", True, []),
    (119, "AccountFacebookShare", True, []),
    (120, "AccountAppShare", True, []),
    (121, "CharacterTwitterShare", True, _PLAYER_LEVEL),
    (122, "CharacterFacebookShare", True, _PLAYER_LEVEL),
    (123, "CharacterAppShare", True, _PLAYER_LEVEL),
    (124, "ContentTwitterShare", True, _CONTENT_SHARE),
    (125, "ContentFacebookShare", True, _CONTENT_SHARE),
    (126, "ContentAppShare", True, _CONTENT_SHARE),
    (127, "LaunchLinkCode", True, [text("link_code", REQUIRED)]),
    (128, "DeviceToken", True, _DEVICE_TOKEN),
    (129, "DeviceTokenSettings", True, _DEVICE_TOKEN),
    (130, "OfferWall", True, []),
    # Mini-game commands
    (131, "MiniGameStatus", True, []),
    (132, "MiniGameEntryList", True, [uint32("minigame_id")]),
    (133, "MiniGamePlay", True, [uint32("minigame_id")]),
    (134, "MiniGameScore", True, [uint32("minigame_id"), uint32("entry_count"), uint32("level_index"),
                                  uint32("bonus_value")]),
    (135, "MiniGameStart", False, _MINIGAME_START),
    (136, "MiniGamePaidStart", False, _MINIGAME_START),
    (137, "MiniGameClaim", False, [uint32("object_id"), uint32("carry_value")]),
    (138, "ConnectionErrorReport", False, [text("error_text", REQUIRED), text("device_uid"), text("device_model")]),
]

COMMANDS = [Command(number, name, route, list(params)) for number, name, route, params in _TABLE]

# Commands signed with the seed substitute whatever the last reply said: they go before a login.
SUBSTITUTE_SIGNED = frozenset([0, 1, 2, 4])


def vocabulary():
    """Every own parameter name with the kinds it has (one pair literal each)."""
    names = {}
    for command in COMMANDS:
        for param in command.params:
            names.setdefault(param.name, set()).add(param.kind)
    return names


def limits_of(param):
    """(min, max) of a number parameter: its own limit, else the whole kind."""
    return param.limit if param.limit is not None else KIND_RANGES[param.kind]
