"""The play scenario: the loopback protocol server as the game's server for a person playing
the game (scripts/play), made from the golden runs' scenarios (Tests/Golden/*/server.json).

Every screen a player reaches from the town has a golden run whose scenario answers the
commands that screen sends; the play scenario takes those answers, so a command is answered
with the reply its golden scenario uses:
- the settings table, from the first source that has one;
- the master data: every table of every source, a table's rows from the sources in order, a
  row left out when an earlier source has a row of the same first value (its id);
- the bundle sets: each set key of the sources at the version they give, with every file the
  data builder made for that key (the Bundles folder of the game's build);
- the replies: for each command, the first reply of that command in the sources in order (one
  of the scenario's own replies, else its default reply for the command), sent on every request
  of the command. Where a reply must echo the request (the gacha drawn, the mini game played,
  the player visited), those fields are filled from the request (ECHOES).
The login (command 1) is the new player's login of the tutorial's run, or its returning
player's when the account (below) holds a registered name, with the records of other runs'
logins that the town's screens need (LOGIN_RECORDS: the quests).

Times: ${NOW+S} of a golden scenario is the server's clock when the reply goes (in the
client's seconds), so a play on the wall clock gets replies of its own time.

The server keeps nothing between plays. A play may give it an account file, which belongs to
the play's data folder: the name the player registered (command 18) and the tutorial stage
reached (the tutorial steps, command 19, counted) are written there as they change and read at
the start, so the same data folder plays a returning player, whose login carries that name and
stage; the rest of the returning login is the golden one. An account with a name and no
tutorial step (a name given before the play) is the new player's login with that name.
"""
import copy
import json
import os
import re
import threading

import loopback_protocol_server as protocol

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDEN = os.path.join(HERE, "..", "Golden")

# The golden runs whose scenarios answer the play, in the order their replies are taken: the
# start-up, the title, the name entry, the data load and the tutorial first, then the town's
# screens.
SOURCES = [
    "TutorialPlayed",   # start-up, agreement, login, name entry, data load, tutorial stages
    "Tutorial",         # the tutorial's opening
    "BootTitle",        # the title and the name entry
    "Town",             # the free town: collecting products
    "TownModes",        # building and producing, finishing now
    "TownHub",          # the menu hub
    "Shop",             # the shop's purchase, the offer page
    "Gacha",            # a gacha draw
    "PresentBox",       # the presents
    "FriendList",       # the friend list and its search
    "FriendTown",       # a friend's town
    "FriendVisit",      # visiting a player
    "Quests",           # the quests
    "MiniGamePlayed",   # the mini game's entry, play and result
    "LoginBonus",       # the login bonus
]

LOGIN = 1
NAME_ENTRY = 18
TUTORIAL_STEP = 19
TUTORIAL_DONE = 7
# The tutorial's run: its first login is a new player's, its second a returning player's (at
# stage 2) with the name registered in the first part.
LOGIN_SOURCE = "TutorialPlayed"
PROFILE = 83
# Records of other golden runs' logins that the town's screens need and the tutorial's login
# lacks: the quests the quest screen lists.
LOGIN_RECORDS = {"Quests": [19]}

# Fields of a reply filled from the request: command -> [(path into the records, parameter)];
# "*" stands for every element of a list.
ECHOES = {
    97: [((0, 1), "gacha_id"), ((0, 2), "first_draw")],
    132: [((0, 1, "*", 0), "minigame_id")],
    133: [((0, 3, "*", 0), "minigame_id")],
    PROFILE: [((0, 1), "target_user_id")],
}

# Where the player records of the sources name players (class code -> index of the list, and
# within an element the id's and the name's index), so that a profile (83) names the player asked
# for by the name the lists gave.
PLAYER_LISTS = {34: (1, 0, 1), 23: (2, 0, 1), 39: (1, 0, 1), 25: (1, 0, 1)}
PRESENTS = (8, 1, 4, 5)

BUNDLE_SET_KEYS = (2, 3, 5, 7)


def read_golden(name, port):
    """The golden scenario with ${PORT} filled and each ${NOW+S} a {"now": S} placeholder."""
    with open(os.path.join(GOLDEN, name, "server.json"), encoding="utf-8") as f:
        text = f.read()
    text = text.replace("${PORT}", str(port))

    def now(match):
        return '{"now": %d}' % (int(match.group(2) or 0) * (-1 if match.group(1) == "-" else 1))
    return json.loads(re.sub(r"\$\{NOW(?:([+-])(\d+))?\}", now, text))


def replies_of(scenario, command):
    """The scenario's replies of the command: its own, in order, then its default."""
    found = [r for r in scenario.get("replies", []) if r.get("command") == command]
    default = scenario.get("default_replies", {}).get(str(command))
    return found + ([default] if default is not None else [])


def merge_master_data(sources):
    master, tables, order = None, {}, []
    for scenario in sources:
        data = scenario.get("master_data")
        if data is None:
            continue
        if master is None:
            master = {"version": data.get("version"), "key": data.get("key", 0)}
        source_rows = {}
        for table in data.get("tables", []):
            if table["name"] not in tables:
                tables[table["name"]] = []
                order.append(table["name"])
            source_rows.setdefault(table["name"], []).extend(table.get("rows", []))
        for name, rows in source_rows.items():
            known = {row[0] for row in tables[name] if row}
            tables[name].extend(row for row in rows if not row or row[0] not in known)
    if master is None:
        return None
    master["tables"] = [{"name": name, "rows": tables[name]} for name in order]
    return master


def merge_bundle_sets(sources, bundles):
    versions = {}
    for scenario in sources:
        for bundle_set in scenario.get("bundle_sets", []):
            versions.setdefault(bundle_set["key"], bundle_set["version"])
    sets = []
    for key in BUNDLE_SET_KEYS:
        if key not in versions:
            continue
        folder = os.path.join(bundles, str(key))
        names = sorted(n for n in os.listdir(folder) if n != "filelist.json") if os.path.isdir(folder) else []
        sets.append({"key": key, "version": versions[key],
                     "files": {n: {"path": os.path.join(folder, n)} for n in names}})
    return sets


def player_names(answers):
    """{player id: name} of the players the replies list."""
    names = {}
    for reply in answers.values():
        for record in reply.get("records", []):
            if not record:
                continue
            where = PLAYER_LISTS.get(record[0])
            if where is not None and len(record) > where[0] and isinstance(record[where[0]], list):
                for element in record[where[0]]:
                    names.setdefault(element[where[1]], element[where[2]])
            if record[0] == PRESENTS[0] and len(record) > 1:
                for element in record[PRESENTS[1]]:
                    if element[PRESENTS[3]]:
                        names.setdefault(element[PRESENTS[2]], element[PRESENTS[3]])
    return names


def make_scenario(port, bundles):
    """The play scenario: its settings, master data, bundle sets, the answer of each command and
    the two logins."""
    sources = [read_golden(name, port) for name in SOURCES]
    answers = {}
    for scenario in sources:
        commands = {r.get("command") for r in scenario.get("replies", [])} | {int(c) for c in scenario.get("default_replies", {})}
        for command in sorted(c for c in commands if c is not None):
            if command != LOGIN and command not in answers:
                answers[command] = replies_of(scenario, command)[0]
    logins = [copy.deepcopy(login) for login in replies_of(sources[SOURCES.index(LOGIN_SOURCE)], LOGIN)[:2]]
    for name, codes in LOGIN_RECORDS.items():
        records = [r for r in replies_of(sources[SOURCES.index(name)], LOGIN)[0].get("records", []) if r and r[0] in codes]
        for login in logins:
            login.setdefault("records", []).extend(copy.deepcopy(records))
    scenario = {
        "settings": next(s["settings"] for s in sources if "settings" in s),
        "master_data": merge_master_data(sources),
        "bundle_sets": merge_bundle_sets(sources, bundles),
    }
    return scenario, answers, {"new": logins[0], "returning": logins[1]}, player_names(answers)


def at(records, path):
    """The containers and indexes that a path with "*" names."""
    places = [(records, path[0])]
    for step in path[1:]:
        nested = []
        for container, index in places:
            value = container[index] if isinstance(container, list) and index < len(container) else None
            if not isinstance(value, list):
                continue
            if step == "*":
                nested.extend((value, i) for i in range(len(value)))
            else:
                nested.append((value, step))
        places = nested
    return [(c, i) for c, i in places if isinstance(c, list) and i < len(c)]


class PlayState(protocol.ProtocolState):
    def __init__(self, literals, account_path=None):
        super().__init__(literals)
        self.answers, self.logins, self.names = {}, {}, {}
        self.account_path = account_path
        self.account = {}
        self.account_lock = threading.Lock()
        if account_path is not None and os.path.exists(account_path):
            with open(account_path, encoding="utf-8") as f:
                self.account = json.load(f)

    def keep(self):
        if self.account_path is None:
            return
        partial = self.account_path + ".writing"
        with open(partial, "w", encoding="utf-8") as f:
            json.dump(self.account, f, indent=1, sort_keys=True)
        os.replace(partial, self.account_path)

    def filled(self, value):
        """The reply with its {"now": S} placeholders as the server's clock reads."""
        if isinstance(value, list):
            return [self.filled(v) for v in value]
        if isinstance(value, dict):
            if set(value) == {"now"}:
                return int(self.now()) - protocol.CLIENT_CLOCK_OFFSET + value["now"]
            return {k: self.filled(v) for k, v in value.items()}
        return value

    def login(self):
        with self.account_lock:
            name, stage = self.account.get("name"), self.account.get("tutorial_stage", 0)
        if not name:
            return copy.deepcopy(self.logins["new"])
        # A name registered before any tutorial step (scripts/play --name): the new player's
        # login with the name, which skips the name entry.
        reply = copy.deepcopy(self.logins["returning" if stage > 0 else "new"])
        for record in reply.get("records", []):
            if record and record[0] == 1:
                record[2] = name
            elif record and record[0] == 12:
                # A registered player (0 sends a new player to the name entry) at the stage.
                record[1], record[2] = 1, stage
        return reply

    def reply_for(self, command, values):
        if command == NAME_ENTRY and values.get("text_value"):
            with self.account_lock:
                self.account["name"] = values["text_value"]
                self.keep()
        elif command == TUTORIAL_STEP:
            with self.account_lock:
                self.account["tutorial_stage"] = min(TUTORIAL_DONE, self.account.get("tutorial_stage", 0) + 1)
                self.keep()
        if command == LOGIN:
            reply = self.login()
        else:
            reply = copy.deepcopy(self.answers.get(command, {}))
        records = reply.get("records", [])
        for path, parameter in ECHOES.get(command, []):
            for container, index in at(records, path):
                container[index] = values[parameter]
        if command == PROFILE:
            for container, index in at(records, (0, 2)):
                container[index] = self.names.get(values["target_user_id"], container[index])
        return self.filled(reply)


def make_play_server(log_path, bundles, account_path=None, clock=None):
    """The loopback protocol server on the play scenario, with its settings address its own;
    the times of its master data are the clock's at the start (Unix seconds, None: the wall's)."""
    if not os.path.isdir(bundles):
        raise SystemExit("no Bundles folder %s: the data builder makes it beside the game's Data" % bundles)
    server = protocol.base.make_server(protocol.Handler, log_path)
    port = server.server_address[1]
    literals = protocol.Literals()
    address = "http://127.0.0.1:%d%s" % (port, literals.settings_url.path)
    state = PlayState(protocol.Literals(settings_address=address), account_path)
    scenario, state.answers, state.logins, state.names = make_scenario(port, bundles)
    state.clock = clock
    state.set_scenario(state.filled(scenario))
    server.state = state
    return server
