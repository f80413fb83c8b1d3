"""The play's life (play_session.py, what scripts/play runs): the server starts before the
player and ends with it however the player ends, the player ends with one line when the server
cannot start or dies, nothing outlives the play, and violations are counted in their file. A
stand-in player (written by the tests) talks to the real server in place of the game."""

import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
SESSION = os.path.join(HERE, "play_session.py")
# Conditions are waited for, this long at most on a loaded machine.
DEADLINE = 120

# The stand-in player: it writes its arguments and environment to args.json beside its
# program, then does STAND_IN_ACTION: exits with a status, crashes, sends the server a request
# that breaks the protocol, or waits for SIGTERM or SIGINT.
STAND_IN = r'''#!/usr/bin/python3
import json, os, signal, sys, time, urllib.request
here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "args.json"), "w") as f:
    json.dump({"argv": sys.argv[1:], "env": dict(os.environ), "pid": os.getpid()}, f)
action = os.environ.get("STAND_IN_ACTION", "exit:0")
port = int(sys.argv[sys.argv.index("--server-port") + 1])
if action.startswith("exit:"):
    sys.exit(int(action[5:]))
if action == "crash":
    os.kill(os.getpid(), signal.SIGSEGV)
if action == "violate":
    request = urllib.request.Request("http://127.0.0.1:%d/no/such/route" % port, data=b"x", method="POST")
    try:
        urllib.request.urlopen(request, timeout=60)
    except urllib.error.HTTPError:
        pass
    sys.exit(0)
if action == "wait":
    ended = []
    # As the player's run loop does: the first of the two signals ends it, a second one while it
    # ends changes nothing.
    def end(number, frame):
        ended.append(number)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    open(os.path.join(here, "waiting"), "w").close()
    while not ended:
        signal.pause()
    sys.exit(0)
'''


def alive(pid):
    """True while the process exists and is no zombie."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def wait_until(condition, what):
    deadline = time.monotonic() + DEADLINE
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("%s did not happen within %d s" % (what, DEADLINE))
        time.sleep(0.05)


class PlaySession(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="duroz-play-test-")
        self.root = self.folder.name
        self.app = os.path.join(self.root, "app")
        os.makedirs(os.path.join(self.app, "Data"))
        os.makedirs(os.path.join(self.app, "Bundles", "5"))
        with open(os.path.join(self.app, "Bundles", "5", "town_props"), "wb") as f:
            f.write(b"bundle bytes")
        self.player = os.path.join(self.root, "player", "duroz-player")
        os.makedirs(os.path.dirname(self.player))
        with open(self.player, "w") as f:
            f.write(STAND_IN)
        os.chmod(self.player, 0o755)
        self.logs = os.path.join(self.root, "logs")

    def tearDown(self):
        self.folder.cleanup()

    def start(self, action, *arguments, new_session=False):
        env = dict(os.environ, STAND_IN_ACTION=action)
        return subprocess.Popen([PYTHON, "-B", SESSION, "--player", self.player, "--app", self.app, "--logs", self.logs] +
                                list(arguments), env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=new_session)

    def play(self, action, *arguments):
        process = self.start(action, *arguments)
        out, err = process.communicate(timeout=DEADLINE)
        return process.returncode, err.decode("utf-8", "replace").splitlines()

    def server_pid(self):
        with open(os.path.join(self.logs, "server.pid")) as f:
            return int(f.read())

    def player_run(self):
        with open(os.path.join(os.path.dirname(self.player), "args.json")) as f:
            return json.load(f)

    def test_the_player_status_ends_the_play_and_the_server(self):
        for action, status in (("exit:0", 0), ("exit:3", 3), ("crash", 128 + signal.SIGSEGV)):
            with self.subTest(action=action):
                code, lines = self.play(action)
                self.assertEqual(status, code, lines)
                self.assertEqual("scripts/play: 0 protocol violations, logged in %s" % os.path.join(self.logs, "violations.log"),
                                 lines[-1])
                self.assertFalse(alive(self.server_pid()), "the server outlived the player")

    def test_the_player_gets_the_server_and_the_headless_settings(self):
        code, lines = self.play("exit:0", "--screenshot", "x.png")
        self.assertEqual(0, code, lines)
        run = self.player_run()
        argv, env = run["argv"], run["env"]
        port = argv[argv.index("--server-port") + 1]
        self.assertEqual("http://127.0.0.1:%s/lum/settings/table.dat" % port, env["DUROZ_SETTINGS_ADDRESS"])
        self.assertEqual(os.path.join(self.app, "Data"), argv[argv.index("--data") + 1])
        for name, value in (("--screen", "1136x640@2"), ("--capture-framerate", "30"), ("--random-seed", "11"),
                            ("--frames", "3"), ("--screenshot", "x.png")):
            self.assertEqual(value, argv[argv.index(name) + 1], name)
        self.assertEqual(("1700000000", "UTC"), (env["DUROZ_GAME_CLOCK"], env["TZ"]))
        # A fresh data folder of its own, gone after the play.
        self.assertTrue(env["XDG_DATA_HOME"].startswith(tempfile.gettempdir()))
        self.assertFalse(os.path.exists(env["XDG_DATA_HOME"]))
        # The player's own options hold; a window keeps the wall clock.
        code, lines = self.play("exit:0", "--frames", "7", "--screen", "640x1136@2", "--window")
        argv, env = self.player_run()["argv"], self.player_run()["env"]
        self.assertEqual(("7", "640x1136@2"), (argv[argv.index("--frames") + 1], argv[argv.index("--screen") + 1]))
        self.assertEqual(1, argv.count("--screen"))
        self.assertNotIn("--capture-framerate", argv)
        self.assertNotIn("DUROZ_GAME_CLOCK", env)

    def test_the_screenshots_folder_is_made_before_the_player_writes_there(self):
        # A run's named screenshots go beside the --screenshot file, which need not exist yet.
        for frame in (os.path.join(self.root, "frames", "a", "last.png"), "last.png"):
            with self.subTest(frame=frame):
                code, lines = self.play("exit:0", "--run", "x.run", "--screenshot", frame)
                self.assertEqual(0, code, lines)
                self.assertTrue(os.path.isdir(os.path.dirname(os.path.abspath(frame))))
        self.assertFalse(os.path.exists(os.path.join(self.root, "frames", "a", "last.png")), "the play wrote a frame itself")

    def test_a_kept_folder_is_the_data_folder_and_stays(self):
        kept = os.path.join(self.root, "kept")
        code, lines = self.play("exit:0", "--keep", kept)
        self.assertEqual(0, code, lines)
        self.assertEqual(kept, self.player_run()["env"]["XDG_DATA_HOME"])
        self.assertTrue(os.path.isdir(kept))
        self.assertNotIn("--keep", self.player_run()["argv"])

    def test_a_name_is_registered_in_the_account_unless_it_has_one(self):
        kept = os.path.join(self.root, "kept")
        account = os.path.join(kept, "play-account.json")
        self.play("exit:0", "--keep", kept, "--name", "Noor")
        with open(account) as f:
            self.assertEqual({"name": "Noor"}, json.load(f))
        with open(account, "w") as f:
            json.dump({"name": "Mika", "tutorial_stage": 3}, f)
        code, lines = self.play("exit:0", "--keep", kept, "--name", "Noor")
        self.assertEqual(0, code, lines)
        with open(account) as f:
            self.assertEqual({"name": "Mika", "tutorial_stage": 3}, json.load(f))
        self.assertNotIn("--name", self.player_run()["argv"])

    def test_violations_are_counted_in_their_file_and_do_not_end_the_play(self):
        code, lines = self.play("violate")
        self.assertEqual(0, code, lines)
        log = os.path.join(self.logs, "violations.log")
        self.assertEqual("scripts/play: 1 protocol violation, logged in %s" % log, lines[-1])
        with open(log) as f:
            violations = [json.loads(line) for line in f]
        self.assertEqual(["POST /no/such/route"], [v["request"] for v in violations])

    def test_a_server_that_cannot_start_ends_the_play_with_one_line(self):
        # No Bundles folder: the play scenario has nothing to serve.
        os.rename(os.path.join(self.app, "Bundles"), os.path.join(self.app, "Elsewhere"))
        code, lines = self.play("exit:0")
        self.assertEqual(1, code)
        self.assertEqual(1, len(lines), lines)
        self.assertRegex(lines[0], r"^scripts/play: the loopback protocol server could not start \(.*Bundles.*\); "
                                   r"the game was not started$")
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(self.player), "args.json")))
        self.assertFalse(alive(self.server_pid()))

    def test_a_server_that_dies_ends_the_player_with_one_line(self):
        process = self.start("wait")
        wait_until(lambda: os.path.exists(os.path.join(os.path.dirname(self.player), "waiting")), "the player's start")
        os.kill(self.server_pid(), signal.SIGKILL)
        out, err = process.communicate(timeout=DEADLINE)
        lines = err.decode().splitlines()
        self.assertEqual(1, process.returncode)
        self.assertRegex(lines[0], r"^scripts/play: the loopback protocol server ended during the play \(.*\); the player is stopped$")
        self.assertFalse(alive(self.player_run()["pid"]))

    def test_ctrl_c_ends_the_player_and_the_server(self):
        # As a terminal does: SIGINT to the play's process group.
        process = self.start("wait", new_session=True)
        wait_until(lambda: os.path.exists(os.path.join(os.path.dirname(self.player), "waiting")), "the player's start")
        os.killpg(process.pid, signal.SIGINT)
        out, err = process.communicate(timeout=DEADLINE)
        self.assertEqual(0, process.returncode, err)
        self.assertFalse(alive(self.server_pid()))
        self.assertFalse(alive(self.player_run()["pid"]))

    def test_a_killed_play_leaves_no_process(self):
        process = self.start("wait")
        wait_until(lambda: os.path.exists(os.path.join(os.path.dirname(self.player), "waiting")), "the player's start")
        server, player = self.server_pid(), self.player_run()["pid"]
        process.kill()
        process.communicate(timeout=DEADLINE)
        wait_until(lambda: not alive(server), "the server's end")
        wait_until(lambda: not alive(player), "the player's end")


if __name__ == "__main__":
    unittest.main()
