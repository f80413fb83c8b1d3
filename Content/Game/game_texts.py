"""Texts of the game's messages that the other tables of make_sources.py do not hold: the server
results' messages, the friend screens, the invitations, the menu's questions and the settings the
game reads from the table. Appended to every language file the content ships."""

# The server results' messages, by the key the result table gives each position.
NET_RESULT_TEXTS = [
    ("net_result_key_00000", "Something went wrong. Please try again."),
    ("net_result_key_00001", "Could not reach the game server. Please check your connection."),
    ("net_result_key_00002", "The request could not be handled. Please try again later."),
    ("net_result_key_00003", "Your session has ended. The game returns to the title."),
    ("net_result_key_00004", "There is no more room for this."),
    ("net_result_key_00005", "The transfer could not be made with this password."),
    ("net_result_key_00006", "The data on this device is out of date. The game loads it again."),
    ("net_result_key_00007", "This was already done."),
    ("net_result_key_00008", "The game is under maintenance. Please come back later."),
    ("net_result_key_00009", "That text holds a word that is not allowed."),
    ("net_result_key_00010", "Something is already standing there."),
    ("net_result_key_00011", "This area is not open yet."),
    ("net_result_key_00012", "You have reached today's limit."),
    ("net_result_key_00013", "You are already friends."),
    ("net_result_key_00014", "You have sent too many friend requests."),
    ("net_result_key_00015", "That player has too many friend requests."),
    ("net_result_key_00016", "That player's town is not open yet."),
    ("net_result_key_00017", "That player no longer plays."),
    ("net_retry_question", "The connection was lost. Try again?"),
    ("net_retry_give_up", "The connection is still lost. Return to the title?"),
]

FRIEND_TEXTS = [
    ("friend_activity_action", "Visited your town"),
    ("friend_activity_count", "{0} taps"),
    ("friend_activity_days", "{0} days ago"),
    ("friend_activity_hours", "{0} hours ago"),
    ("friend_activity_minutes", "{0} minutes ago"),
    ("friend_activity_tap", "Helped in your town"),
    ("friend_activity_who", "{0} came by"),
    ("friend_activity_empty", "No visits yet."),
    ("friend_gift_done", "Your gift was sent."),
    ("friend_import_done", "Your friends were added."),
    ("friend_info", "This is {0}'s town."),
    ("friend_list_empty", "No friends yet. Search for a player to add one."),
    ("friend_list_full", "Your friend list is full."),
    ("friend_random_visit_failed", "No town to visit was found. Please try again."),
    ("friend_request_confirm", "Send a friend request to {0}?"),
    ("friend_return_panel_a", "Back to your town"),
    ("friend_return_panel_b", "Back to the list"),
    ("friend_row_confirm", "Answer this friend request?"),
    ("friend_row_state_1", "Request sent"),
    ("friend_row_state_2", "Wants to be friends"),
    ("friend_row_value", "Level {0}"),
    ("friend_search_enter_text", "Please enter a player number."),
    ("friend_search_not_found", "No player has that number."),
    ("friend_search_own_number", "That is your own number."),
    ("friend_search_question", "Visit {0}'s town?"),
    ("friend_second_confirm", "Accept {0} as a friend?"),
    ("friend_shop_done", "You helped {0}'s town."),
    ("friend_shop_effect_7", "Speeds up building by {0} minutes"),
    ("friend_shop_effect_8", "Speeds up products by {0} minutes"),
    ("friend_shop_effect_9", "Gives {0} coins"),
    ("friend_shop_note_a", "Paid in coins."),
    ("friend_shop_note_b", "Paid in gems."),
    ("friend_shop_question", "Use this in {0}'s town?"),
    ("friend_shop_short_a", "You do not have enough coins."),
    ("friend_shop_short_b", "You do not have enough gems."),
    ("friend_third_confirm", "Remove {0} from your friends?"),
    ("friend_visit_error", "The town could not be visited."),
]

SHARE_TEXTS = [
    ("invite_copied", "Your invitation was copied."),
    ("invite_copy_text", "Come and build a town with me! My number: "),
    ("invite_copy_text_b", "Join my town! My number: "),
    ("invite_facebook_caption", "A town of your own"),
    ("invite_facebook_description", "Build shops, homes and parks and visit your friends' towns."),
    ("invite_facebook_name", "Town building"),
    ("invite_facebook_question", "Post an invitation?"),
    ("invite_twitter_question", "Tweet an invitation?"),
    ("invite_mail_subject", "Come and build a town with me"),
    ("invite_posted", "Your invitation was posted."),
    ("campaign_app_notice", "Please install the app to share."),
    ("campaign_app_suffix", " (from the app)"),
    ("campaign_share_failed", "The post could not be sent."),
    ("campaign_share_text", "Come to my town"),
    ("share_placeholder", "Write a message"),
    ("share_tags_common", "#mytown"),
    ("share_tags_twitter", "#townbuilding"),
    ("support_mail_header", "Please write your question above this line."),
    ("notification_action", "Open"),
]

MENU_TEXTS = [
    ("menu_collect_products_confirm", "Collect every finished product?"),
    ("menu_no_finished_products", "No product is finished yet."),
    ("menu_no_idle_shops", "Every shop is busy."),
    ("menu_nothing_to_collect", "There is nothing to collect."),
    ("menu_notice_error_title", "Notice"),
    ("menu_received_objects", "You received {0} objects."),
    ("menu_rush_all_confirm", "Finish everything now for {0} gems? ({1} objects)"),
    ("menu_rush_all_done", "{0} objects were finished."),
    ("town_construction_done", "{0} is finished!"),
    ("placement_cannot_remove", "This cannot be removed."),
    ("placement_no_coins", "You do not have enough gems. Go to the shop?"),
    ("placement_no_money", "You do not have enough coins."),
    ("dialog_fixed_a", "Please try again later."),
    ("dialog_fixed_b", "Please restart the game."),
    ("service_test_question", "Run the service test?"),
]

# Values the game reads from the table as settings, not as texts: no event deadline, and the
# notice page and the banner gate off (the content serves neither).
SETTING_TEXTS = [
    ("event_close_time", "0"),
    ("menu_notice_marker", "off"),
    ("webview_banner_gate", "off"),
]

GAME_TEXTS = NET_RESULT_TEXTS + FRIEND_TEXTS + SHARE_TEXTS + MENU_TEXTS + SETTING_TEXTS

# The town objects of the master data by kind: their names (by the kind in seven digits, and as
# items by the kind in six hex digits) and descriptions.
TOWN_OBJECT_NAMES = [
    (0x100001, "Bakery", "Bakes bread that brings in coins."),
    (0x108000, "Town gate", "The way to the other areas."),
    (0x120000, "Workshop", "Makes the town's first goods."),
    (0x120001, "Market stall", "Sells the town's goods."),
    (0x120002, "Pottery", "Makes pots to sell."),
    (0x130001, "Road", "Joins the town's buildings."),
    (0x140002, "Pond", "A quiet place by the water."),
]
OBJECT_TEXTS = []
for kind, name, description in TOWN_OBJECT_NAMES:
    OBJECT_TEXTS += [("object_name_%07d" % kind, name), ("item_description_%06X" % kind, description)]
    if kind != 0x100001:
        OBJECT_TEXTS.append(("item_name_%06X" % kind, name))

# The texts shown by number: presents, quests' areas and characters, the shop's exchanges.
NUMBERED_TEXTS = [
    ("present_text_001", "A present for you"),
    ("present_text_002", "Thank you for playing"),
    ("present_text_003", "A gift for your town"),
    ("quest_area_001", "the harbour"),
    ("quest_area_002", "the hills"),
    ("quest_chara_600000", "Mira"),
    ("quest_chara_600001", "Toby"),
    ("shop_exchange_name_000001", "Gems for coins"),
    # The workshop's first product in the tutorial.
    ("product_name_2097152", "Wooden toy"),
]

# The hub's buttons' captions.
HUB_TEXTS = [
    ("menu_heading", "Menu"), ("menu_caption_gems", "Get gems"), ("menu_caption_exchange", "Exchange"),
    ("hub_quests", "Quests"), ("hub_friends", "Friends"), ("hub_shop", "Shop"), ("hub_event", "Event"),
    ("hub_idle_shops", "Restart"), ("hub_finished", "Finish"), ("hub_collect_all", "Collect"), ("hub_offers", "Offers"),
    ("hub_area", "Areas"), ("hub_presents", "Presents"), ("hub_storage", "Storage"),
]

TITLE_BUTTON_TEXTS = [
    ("title_button_agree", "Agree"), ("title_button_decline", "Decline"), ("title_button_previous", "Back"),
    ("title_button_next", "Next"),
]

GAME_TEXTS += OBJECT_TEXTS + NUMBERED_TEXTS + HUB_TEXTS + TITLE_BUTTON_TEXTS
