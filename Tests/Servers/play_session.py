#!/usr/bin/python3
"""One play of the game (scripts/play): the loopback protocol server on the play scenario
(play_scenario.py) on 127.0.0.1, and the player on the game's data pointed at it.

    play_session.py --player PLAYER --app APP --logs FOLDER [--keep DIR] [--name NAME] [player options]

APP is the data builder's output folder of the game (its Data and Bundles). The player plays
APP/Data in a data folder of its own: a fresh one, removed at the end, or DIR with --keep, kept
with the player's account, so that the next play of DIR is a returning player. --name NAME
registers the name for a player who has none, so that the login skips the name entry (a
window's keys do not reach the system keyboard the name is typed on). In a window (--window)
the wall clock keeps time; headless, the run is as the golden runs are (the screen 1136x640@2,
the capture clock of 30 frames a second, random seed 11, the game clock and the server's fixed
at 1700000000 Unix seconds, TZ=UTC) unless an option says otherwise, and lasts three frames
unless --frames or --run says how long. The folder of the --screenshot file is made first.

The server ends when the player ends, however it ends: its status, a signal (Ctrl-C), a closed
window, a crash; and, since the server's standard input is this process's pipe and the player
gets SIGTERM when this process dies, no process outlives the play. When the server cannot start
or ends during the play, one line says so and the player is ended. Protocol violations do not
end the play: each is written to FOLDER/violations.log, whose path and count the last line
gives; the server's request log is FOLDER/server.log, its process id FOLDER/server.pid. The
status is the player's (128 + the signal when a signal ended it), or 1 when the server failed.
"""
import ctypes
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "loopback_protocol_server.py")
PYTHON = "/usr/bin/python3"
ACCOUNT = "play-account.json"

HEADLESS_DEFAULTS = [("--screen", "1136x640@2"), ("--capture-framerate", "30"), ("--random-seed", "11")]
WINDOW_DEFAULTS = [("--screen", "1136x640@2")]
HEADLESS_FRAMES = "3"
CLOCK = 1700000000
# The server announces its port at once; a machine under load may take a while to start Python.
START_SECONDS = 60
# After SIGTERM the player runs its ending; one that does not end by then is killed.
END_SECONDS = 30
PR_SET_PDEATHSIG = 1


def say(text):
    sys.stderr.write("scripts/play: %s\n" % text)
    sys.stderr.flush()


def player_dies_with_us():
    """In the player's process before it runs: SIGTERM when this process ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def parse(argv):
    options = {"player": None, "app": None, "logs": None, "keep": None, "name": None}
    rest = []
    i = 0
    while i < len(argv):
        name = argv[i][2:] if argv[i].startswith("--") else None
        if name in options:
            if i + 1 >= len(argv):
                raise SystemExit("scripts/play: --%s needs a value" % name)
            options[name] = argv[i + 1]
            i += 2
        else:
            rest.append(argv[i])
            i += 1
    for name in ("player", "app", "logs"):
        if options[name] is None:
            raise SystemExit("play_session.py needs --%s" % name)
    return options, rest


def player_arguments(rest, window):
    arguments = list(rest)
    given = set(a for a in rest if a.startswith("--"))
    for name, value in WINDOW_DEFAULTS if window else HEADLESS_DEFAULTS:
        if name not in given:
            arguments += [name, value]
    if not window and "--frames" not in given and "--run" not in given:
        arguments += ["--frames", HEADLESS_FRAMES]
    return arguments


class Server:
    """The loopback protocol server's process; its standard input is held here."""

    def __init__(self, app, logs, account, clock):
        self.log = os.path.join(logs, "server.log")
        self.violations = os.path.join(logs, "violations.log")
        self.errors = os.path.join(logs, "server.errors")
        command = [PYTHON, "-B", SERVER, "--log", self.log, "--violations", self.violations,
                   "--play", os.path.join(app, "Bundles"), "--account", account]
        if clock is not None:
            command += ["--clock", str(clock)]
        self.stopping = False
        with open(self.errors, "w") as errors:
            # A session of its own: the terminal's Ctrl-C goes to the player, and the server ends
            # when the play is over.
            self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=errors,
                                            start_new_session=True)
        with open(os.path.join(logs, "server.pid"), "w") as f:
            f.write("%d\n" % self.process.pid)
        self.port = None

    def reason(self):
        """The last line the server wrote to its standard error, or its status."""
        with open(self.errors, errors="replace") as f:
            lines = [line.strip() for line in f if line.strip()]
        status = self.process.poll()
        if lines:
            return lines[-1]
        return "it exited with status %s" % status if status is not None else "it said nothing"

    def start(self):
        """True once the server announced its port."""
        deadline = time.monotonic() + START_SECONDS
        line = b""
        while time.monotonic() < deadline and not line.endswith(b"\n"):
            ready, _, _ = select.select([self.process.stdout], [], [], 0.5)
            if ready:
                byte = os.read(self.process.stdout.fileno(), 1)
                if not byte:
                    break
                line += byte
        words = line.decode("ascii", "replace").split()
        if len(words) == 2 and words[0] == "PORT" and words[1].isdigit():
            self.port = int(words[1])
            return True
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        return False

    def watch(self, on_death):
        """Calls on_death(status) if the server ends before stop()."""
        def wait():
            self.process.stdout.read()
            status = self.process.wait()
            if not self.stopping:
                on_death(status)
        threading.Thread(target=wait, daemon=True).start()

    def stop(self):
        self.stopping = True
        if self.process.poll() is None:
            try:
                self.process.stdin.close()
            except OSError:
                pass
            try:
                self.process.wait(timeout=END_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def violation_count(self):
        if not os.path.exists(self.violations):
            return 0
        with open(self.violations, encoding="utf-8") as f:
            return sum(1 for line in f if line.strip())


def main(argv):
    options, rest = parse(argv)
    window = "--window" in rest
    logs = os.path.abspath(options["logs"])
    os.makedirs(logs, exist_ok=True)
    if options["keep"]:
        data = os.path.abspath(options["keep"])
        os.makedirs(data, exist_ok=True)
    else:
        data = tempfile.mkdtemp(prefix="duroz-play-")
    app = os.path.abspath(options["app"])
    # The player writes its screenshots (and a run's named ones) beside the --screenshot file;
    # it makes no folder, so its folder is made here.
    if "--screenshot" in rest and rest.index("--screenshot") + 1 < len(rest):
        os.makedirs(os.path.dirname(os.path.abspath(rest[rest.index("--screenshot") + 1])), exist_ok=True)
    clock = None if window else CLOCK
    account = os.path.join(data, ACCOUNT)
    if options["name"] is not None:
        name_account(account, options["name"])
    server = Server(app, logs, account, clock)
    try:
        if not server.start():
            say("the loopback protocol server could not start (%s); the game was not started" % server.reason())
            return 1
        failed = []
        player = None

        def server_died(status):
            failed.append(status)
            say("the loopback protocol server ended during the play (%s); the player is stopped" % server.reason())
            if player is not None and player.poll() is None:
                player.send_signal(signal.SIGTERM)
                # A player that does not end on SIGTERM is killed.
                timer = threading.Timer(END_SECONDS, lambda: player.poll() is None and player.kill())
                timer.daemon = True
                timer.start()

        env = dict(os.environ)
        env.update({"XDG_DATA_HOME": data, "LANG": "C.UTF-8", "ASAN_OPTIONS": "detect_leaks=0",
                    "DUROZ_SETTINGS_ADDRESS": "http://127.0.0.1:%d%s" % (server.port, settings_path())})
        if not window:
            env.update({"TZ": "UTC", "DUROZ_GAME_CLOCK": str(CLOCK)})
        command = [options["player"], "--data", os.path.join(app, "Data")] + player_arguments(rest, window) + \
            ["--server-port", str(server.port)]
        # The player stays in this process group, so the terminal's Ctrl-C reaches it; a signal
        # that reaches only this process is passed on as SIGTERM.
        player = subprocess.Popen(command, env=env, preexec_fn=player_dies_with_us)

        def pass_on(signum, frame):
            if player.poll() is None:
                player.send_signal(signal.SIGTERM)
        for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(signum, pass_on)
        server.watch(server_died)
        status = player.wait()
        server.stop()
        count = server.violation_count()
        say("%d protocol violation%s, logged in %s" % (count, "" if count == 1 else "s", server.violations))
        if failed:
            return 1
        return 128 - status if status < 0 else status
    finally:
        server.stop()
        if not options["keep"]:
            shutil.rmtree(data, ignore_errors=True)


def name_account(path, name):
    """The account with the name registered, unless it has one: the login then skips the name
    entry, which a window cannot type into."""
    account = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            account = json.load(f)
    if not account.get("name"):
        account["name"] = name
        with open(path, "w", encoding="utf-8") as f:
            json.dump(account, f, indent=1, sort_keys=True)


def settings_path():
    sys.path.insert(0, HERE)
    import loopback_protocol_server as protocol
    return protocol.Literals().settings_url.path


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
