"""The play scenario (play_scenario.py) against the golden scenarios it is made from: each
command answered with its golden reply, the request echoed where the reply must, the times as
the server's clock reads, the merged master data and bundle sets, and the account that makes a
kept data folder a returning player."""

import json
import os
import tempfile
import unittest

import loopback_protocol_server as protocol
import play_scenario as play

CLOCK = 1700000000
NOW = CLOCK - protocol.CLIENT_CLOCK_OFFSET
PORT = 40000


def golden(name):
    return play.read_golden(name, PORT)


def first_reply(name, command):
    return play.replies_of(golden(name), command)[0]


class PlayScenario(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="duroz-play-scenario-")
        self.bundles = os.path.join(self.folder.name, "Bundles")
        for key, names in (("5", ["town_props", "map_area01.asset", "filelist.json"]), ("3", ["LanguageText.asset"])):
            os.makedirs(os.path.join(self.bundles, key))
            for name in names:
                with open(os.path.join(self.bundles, key, name), "wb") as f:
                    f.write(name.encode())
        self.account = os.path.join(self.folder.name, "account.json")

    def tearDown(self):
        self.folder.cleanup()

    def read_account(self):
        with open(self.account) as f:
            return json.load(f)

    def state(self, account=None):
        server = play.make_play_server(os.path.join(self.folder.name, "server.log"), self.bundles, account, CLOCK)
        server.server_close()
        return server.state

    def test_each_command_gets_the_reply_of_the_first_golden_run_that_answers_it(self):
        state = self.state()
        self.assertEqual([[38, 0, 0]], state.reply_for(17, {})["records"])  # the tutorial's, not the hub's
        self.assertEqual([[37, 0]], state.reply_for(4, {})["records"])  # a default reply
        self.assertEqual(first_reply("PresentBox", 67)["records"][0][1][0][5], state.reply_for(67, {})["records"][0][1][0][5])
        self.assertEqual(state.filled(first_reply("FriendList", 71)), state.reply_for(71, {}))
        self.assertEqual(state.filled(first_reply("MiniGamePlayed", 134)), state.reply_for(134, {"minigame_id": 1}))
        # Unknown to every golden run: a success without records.
        self.assertEqual({}, state.reply_for(20, {"object_id": 1, "time": 0}))

    def test_every_reply_fits_its_records_layout(self):
        state = self.state()
        values = {"gacha_id": 1, "first_draw": 1, "minigame_id": 1441792, "target_user_id": 5001}
        for command in sorted(state.answers) + [play.LOGIN]:
            with self.subTest(command=command):
                self.assertEqual([], protocol.layout_faults(state.reply_for(command, values)))

    def test_times_are_the_servers_clock_when_the_reply_goes(self):
        state = self.state()
        self.assertEqual([[18, NOW]], state.reply_for(12, {})["records"])
        state.clock = CLOCK + 600
        self.assertEqual([[18, NOW + 600]], state.reply_for(12, {})["records"])
        presents = state.reply_for(67, {})["records"][0][1]
        self.assertEqual([NOW + 600 - 7200, NOW + 600 - 90000], [p[11] for p in presents])

    def test_replies_echo_what_the_request_chose(self):
        state = self.state()
        draw = state.reply_for(97, {"gacha_id": 2, "first_draw": 0})["records"][0]
        self.assertEqual((2, 0), (draw[1], draw[2]))
        self.assertEqual(first_reply("Gacha", 97)["records"][0][3:], draw[3:])
        self.assertEqual([[77, 2424834, 0]], state.reply_for(132, {"minigame_id": 77})["records"][0][1])
        self.assertEqual([[77, 2424834, 1]], state.reply_for(133, {"minigame_id": 77})["records"][0][3])
        # A profile names the player asked for, by the name the lists gave it.
        for player, name in ((101, "Ann"), (201, "Gus"), (5001, "Cat"), (9999, "Cat")):
            profile = state.reply_for(83, {"target_user_id": player})["records"][0]
            self.assertEqual((player, name), (profile[1], profile[2]))

    def test_the_master_data_takes_every_golden_table_and_the_first_row_of_an_id(self):
        tables = {t["name"]: t["rows"] for t in self.state().scenario["master_data"]["tables"]}
        levels = {row[0]: row for row in tables["MasterTable327"]}
        # The tutorial's level 2 (5 experience), not the gacha run's.
        self.assertEqual(5, levels[2][1])
        golden_tables = {t["name"]: t["rows"] for t in golden("Gacha")["master_data"]["tables"]}
        for name, rows in golden_tables.items():
            ids = {row[0] for row in tables[name]}
            self.assertTrue(all(row[0] in ids for row in rows), name)
        for name, rows in tables.items():
            self.assertEqual(len(rows), len({json.dumps(r) for r in rows}), name)

    def test_the_bundle_sets_serve_what_the_data_builder_made(self):
        sets = {s["key"]: s for s in self.state().scenario["bundle_sets"]}
        self.assertEqual({3: 14, 5: 16, 7: 18}, {k: s["version"] for k, s in sets.items()})
        self.assertEqual(["map_area01.asset", "town_props"], sorted(sets[5]["files"]))
        self.assertEqual(os.path.join(self.bundles, "5", "town_props"), sets[5]["files"]["town_props"]["path"])
        self.assertEqual({}, sets[7]["files"])

    def test_a_kept_account_makes_the_next_login_a_returning_players(self):
        state = self.state(self.account)
        login = state.reply_for(play.LOGIN, {})
        self.assertEqual(first_reply("TutorialPlayed", 1)["records"][0], login["records"][0])
        self.assertEqual("", login["records"][0][2])
        # The quests of the quest screen's run come with both logins.
        quests = [r for r in first_reply("Quests", 1)["records"] if r[0] == 19]
        self.assertEqual(state.filled(quests), [r for r in login["records"] if r[0] == 19])
        state.reply_for(play.NAME_ENTRY, {"text_value": "Noor", "extra_text": ""})
        for _ in range(3):
            state.reply_for(play.TUTORIAL_STEP, {})
        self.assertEqual({"name": "Noor", "tutorial_stage": 3}, self.read_account())
        again = self.state(self.account).reply_for(play.LOGIN, {})
        records = {record[0]: record for record in again["records"]}
        self.assertEqual(("Noor", 1, 3), (records[1][2], records[12][1], records[12][2]))
        self.assertEqual(state.filled(quests)[0], records[19])
        # Without the account (a fresh data folder) the player is new again.
        self.assertEqual("", self.state().reply_for(play.LOGIN, {})["records"][0][2])

    def test_a_name_given_before_any_tutorial_step_is_the_new_players_login_with_it(self):
        with open(self.account, "w") as f:
            json.dump({"name": "Noor"}, f)
        login = self.state(self.account).reply_for(play.LOGIN, {})
        new = self.state().reply_for(play.LOGIN, {})
        records = {record[0]: record for record in login["records"]}
        self.assertEqual(("Noor", 1, 0), (records[1][2], records[12][1], records[12][2]))
        records[1][2], records[12][1] = "", 0
        self.assertEqual(new, login)

    def test_the_tutorial_stage_stops_at_the_finished_tutorial(self):
        state = self.state(self.account)
        for _ in range(play.TUTORIAL_DONE + 3):
            state.reply_for(play.TUTORIAL_STEP, {})
        self.assertEqual(play.TUTORIAL_DONE, self.read_account()["tutorial_stage"])


if __name__ == "__main__":
    unittest.main()
