"""The reply records the protocol server may send, as the client must read them.

Each record: its name, its class code (None for an element record, which only travels inside a
list) and its fields in index order as (name, kind); kinds are "int32", "uint32", "int64",
"int16", "uint8", "text" and ("list", element record). Written from the record tables alone,
never from client code.
"""

KIND_RANGES = {
    "int16": (-32768, 32767),
    "uint8": (0, 255),
    "uint32": (0, 4294967295),
    "int32": (-2147483648, 2147483647),
    "int64": (-9223372036854775808, 9223372036854775807),
}


def _fields(text):
    """'name kind, name kind, ...' -> [(name, kind)]; a kind 'list:R' is a list of R."""
    fields = []
    for item in text.split(","):
        name, kind = item.split()
        if kind.startswith("list:"):
            kind = ("list", kind[5:])
        fields.append((name, kind))
    return fields


def _numbered(prefix, first, last, kind):
    return ", ".join("%s%d %s" % (prefix, i, kind) for i in range(first, last + 1))


_TOWN_HEAD = "object_id uint32, cell int32, object_flag uint8, direction int16"
_SHOP_ENTRY = ("entry_id uint32, entry_text text, entry_value_2 uint32, entry_long_3 int64, entry_long_4 int64, "
               "entry_flag_5 uint8, entry_flag_6 uint8, entry_flag_7 uint8")

# (name, class code or None, fields)
_TABLE = [
    ("LumNetMsg73", 1, "class_code int32, status_value_1 uint32, status_text text, count_a uint32, "
                       "status_value_4 int16, status_value_5 int16, status_value_6 uint32, count_b uint32, "
                       "count_c uint32, status_value_9 uint32, status_flag_10 uint8, status_flag_11 uint8, "
                       "status_value_12 int32, status_value_13 int32, status_value_14 uint32, "
                       "status_value_15 int32, status_value_16 int16, status_value_17 int32, "
                       "status_value_18 int16, status_value_19 uint32, status_value_20 int32, "
                       "status_value_21 int16"),
    ("LumNetMsg91", 2, "class_code int32, level_value_1 uint32, level int16, flag_bits uint32, exp uint32, "
                       "level_exp uint32, next_level_exp uint32, level_value_7 int16, level_value_8 int32, "
                       "level_value_9 int16, level_value_10 int32, level_value_11 int32"),
    ("LumNetMsg63", 3, "class_code int32, entries list:LumNetMsg64"),
    ("LumNetMsg64", None, _TOWN_HEAD + ", start_time int32, duration int32"),
    ("LumNetMsg69", 4, "class_code int32, entries list:LumNetMsg70"),
    ("LumNetMsg70", None, _TOWN_HEAD + ", product_id uint32, start_time int32, duration_1 int32, duration_2 int32"),
    ("LumNetMsg87", 5, "class_code int32, entries list:LumNetMsg88"),
    ("LumNetMsg88", None, _TOWN_HEAD + ", start_time int32, duration int32"),
    ("LumNetMsg80", 6, "class_code int32, entries list:LumNetMsg81"),
    ("LumNetMsg81", None, _TOWN_HEAD),
    ("LumNetMsg47", 7, "class_code int32, entries list:LumNetMsg48"),
    ("LumNetMsg48", None, _TOWN_HEAD + ", variant_id uint32"),
    ("LumNetMsg76", 8, "class_code int32, entries list:present_info"),
    ("present_info", None, "present_id int32, present_flag uint8, present_value_2 int16, present_value_3 uint32, "
                           "present_value_4 uint32, present_text text, present_value_6 uint32, "
                           "present_value_7 uint32, present_value_8 uint32, item_type uint32, item_count int16, "
                           "present_value_11 int32, present_value_12 uint32"),
    ("LumNetMsg39", 9, "class_code int32, profile_value_1 uint32, profile_text text, profile_value_3 int16, "
                       "profile_value_4 uint32, profile_flag_5 uint8, profile_flag_6 uint8, profile_flag_7 uint8"),
    ("LumNetMsg33", 10, "class_code int32, entries list:LumNetMsg34"),
    ("LumNetMsg34", None, "item_id uint32, item_value uint8"),
    ("LumNetMsg56", 11, "class_code int32, value_1 int32, text_2 text, long_3 int64, long_4 int64"),
    ("LumNetMsg52", 12, "class_code int32, " + _numbered("value_", 1, 4, "int32")),
    ("LumNetMsg29", 14, "class_code int32, entries list:LumNetMsg30"),
    ("LumNetMsg30", None, _SHOP_ENTRY),
    ("LumNetMsg53", 16, "class_code int32, entries list:LumNetMsg54"),
    ("LumNetMsg54", None, _numbered("value_", 0, 5, "uint32")),
    ("LumNetMsg50", 17, "class_code int32, text_1 text, value_2 int32, long_3 int64, value_4 int32"),
    ("LumNetMsg86", 18, "class_code int32, server_time int32"),
    ("LumNetMsg82", 19, "class_code int32, entries list:quest_info"),
    ("quest_info", None, "quest_id uint32, quest_state uint8, quest_value_2 int32, quest_value_3 int32, "
                         "quest_value_4 int32"),
    ("LumNetMsg90", 20, "class_code uint32, " + _numbered("counter_", 1, 38, "uint32")),
    ("LumNetMsg67", 21, "class_code int32, entries list:LumNetMsg68"),
    ("LumNetMsg68", None, "item_id uint32, count int32, first_value int32, last_value int32"),
    ("LumNetMsg92", 22, "class_code int32, entries list:LumNetMsg93"),
    ("LumNetMsg93", None, "entry_id uint32, entry_text text"),
    ("LumNetMsg74", 23, "class_code int32, request_value int32, entries list:LumNetMsg75"),
    ("LumNetMsg75", None, "player_id uint32, player_text text, player_value_2 int16, player_value_3 uint32"),
    ("LumNetMsg78", 24, "class_code int32, entries list:LumNetMsg79"),
    ("LumNetMsg79", None, "entry_id uint32, entry_text text, value_2 uint32, value_3 int32"),
    ("LumNetMsg40", 25, "class_code int32, entries list:friend_tap_player_info"),
    ("friend_tap_player_info", None, "player_id uint32, player_text text, tap_value_2 uint32, tap_value_3 int32"),
    ("LumNetMsg49", 26, "class_code uint32, value_1 uint32, text_2 text"),
    ("LumNetMsg31", 27, "class_code int32, entries list:LumNetMsg32"),
    ("LumNetMsg32", None, "item_id uint32, item_value int32"),
    ("LumNetMsg42", 28, "class_code int32, entries list:LumNetMsg43"),
    ("LumNetMsg43", None, "item_id uint32, count uint32, count_flag int16"),
    ("LumNetMsg44", 29, "class_code int32, entries list:gacha_play_info"),
    ("gacha_play_info", None, "gacha_id uint32, play_kind int16, play_count int16"),
    ("LumNetMsg46", 30, "class_code uint32, draw_value_1 uint32, draw_value_2 int16, "
                        + _numbered("draw_value_", 3, 8, "int32")),
    ("LumNetMsg27", 31, "class_code int32, entries list:LumNetMsg28"),
    ("LumNetMsg28", None, _SHOP_ENTRY),
    ("LumNetMsg94", 32, "class_code int32, value_1 int32, text_2 text"),
    ("LumNetMsg65", 33, "class_code int32, text_1 text"),
    ("LumNetMsg37", 34, "class_code int32, entries list:LumNetMsg38"),
    ("LumNetMsg38", None, "friend_id uint32, friend_text text, friend_state uint8, state_time int32, "
                          + _numbered("friend_value_", 4, 8, "int32")),
    ("LumNetMsg51", 35, "class_code int32, " + _numbered("value_", 1, 7, "int32")),
    ("LumNetMsg71", 36, "class_code int32, entries list:LumNetMsg72"),
    ("LumNetMsg72", None, "entry_id uint32, entry_text text, value_2 int32, value_3 int32"),
    ("LumNetMsg55", 37, "class_code uint32, value_1 uint32"),
    ("LumNetMsg95", 38, "class_code uint32, value_1 uint32, value_2 uint32"),
    ("LumNetMsg35", 39, "class_code int32, entries list:friend_action_info"),
    ("friend_action_info", None, "player_id uint32, player_text text, action_kind int32, action_value int32"),
    ("LumNetMsg60", 40, "class_code uint32, entries list:LumNetMsg61"),
    ("LumNetMsg61", None, "daily_id uint32, daily_value_1 uint32, stamp int32, "
                          + _numbered("daily_value_", 3, 9, "uint32")),
    ("LumNetMsg58", 41, "class_code int32, entries list:LumNetMsg59"),
    ("LumNetMsg59", None, "game_value_0 uint32, game_value_1 uint32, game_value_2 int32"),
    ("LumNetMsg62", 42, "class_code uint32, result_value_1 uint32, result_value_2 uint32, entries list:LumNetMsg59"),
    ("LumNetMsg57", 43, "class_code uint32, " + _numbered("rank_value_", 1, 8, "uint32") + ", rank_value_9 int16"),
]

RECORDS = [(name, code, _fields(fields)) for name, code, fields in _TABLE]
BY_NAME = dict((name, (code, fields)) for name, code, fields in RECORDS)
# 13 and 15 name no record.
CODES = dict((code, name) for name, code, _ in RECORDS if code is not None)


def check_record(record):
    """The faults of a scenario record against its class code's layout (empty when it fits).
    Values past the last field are the record's own business and pass."""
    code = record[0] if record else None
    if isinstance(code, bool) or not isinstance(code, int) or code not in CODES:
        return []
    return _check(CODES[code], record, "code %s" % code)


def _check(name, values, where):
    faults = []
    fields = BY_NAME[name][1]
    if len(values) < len(fields):
        return ["%s: %d values for %d fields" % (where, len(values), len(fields))]
    for index, (field, kind) in enumerate(fields):
        value = values[index]
        at = "%s %s" % (where, field)
        if isinstance(value, dict):
            # An exact wire form or raw the scenario chose for itself.
            continue
        if isinstance(kind, tuple):
            if not isinstance(value, list):
                faults.append("%s: not a list" % at)
                continue
            for number, element in enumerate(value):
                if not isinstance(element, list):
                    faults.append("%s[%d]: not an array" % (at, number))
                else:
                    faults.extend(_check(kind[1], element, "%s[%d]" % (at, number)))
        elif kind == "text":
            if not isinstance(value, str):
                faults.append("%s: not a text" % at)
        elif isinstance(value, bool) or value is None:
            continue
        elif isinstance(value, (int, float)):
            low, high = KIND_RANGES[kind]
            if not low <= round(value) <= high:
                faults.append("%s: %r outside %s" % (at, value, kind))
        else:
            faults.append("%s: not a number" % at)
    return faults
