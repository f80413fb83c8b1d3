#!/usr/bin/python3
"""The game played as scripts/play plays it, headless: the game's content built by the data
builder, then play_session.py (the server on the play scenario and the player) twice in one kept
data folder. The first play (Town.run) is a new player's, from the boot scene through the title,
the name entry and the tutorial into the free town, whose frame is Town.png, and then the shop.
The second (Returning.run) plays the kept folder again: a returning player, who goes from the
title into the town without a name entry or a tutorial step. Each play must end with status 0
and no protocol violation, and the town frame must match Town.png as a golden frame does
(golden.py: the frame halved, each channel within the tolerance). Town.png is also the README's
picture of the game.

    play_check.py --build BUILD --source SOURCE [--out FOLDER] [--write]

--write makes Town.png again from the first play's frame (Tests/Golden/Play/rewrite does the
build first); look at it before committing it.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Servers"))
import golden  # noqa: E402
import loopback_protocol_server as protocol  # noqa: E402

NEW = os.path.join(HERE, "Town.run")
RETURNING = os.path.join(HERE, "Returning.run")
REFERENCE = os.path.join(HERE, "Town.png")
NAME = "Play.Town"
PLAY_SECONDS = 900
# What a returning player is never sent to: the name entry and the tutorial's steps.
NEW_PLAYER_COMMANDS = (18, 19)


def play(args, app, work, part, run):
    """One play of the kept data folder; False when it failed (and says why)."""
    frames = os.path.join(work, part, "frames")
    os.makedirs(frames)
    logs = os.path.join(work, part, "logs")
    result = subprocess.run(["/usr/bin/python3", "-B", os.path.join(args.source, "Tests/Servers/play_session.py"),
                             "--player", os.path.join(args.build, "duroz-player"), "--app", app, "--logs", logs,
                             "--keep", os.path.join(work, "data"), "--run", run, "--screenshot", os.path.join(frames, "last.png")],
                            env=golden.environment(2), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=PLAY_SECONDS)
    output = result.stdout.decode("utf-8", "replace")
    lines = output.splitlines()
    summary = [line for line in lines if line.startswith("scripts/play: ")]
    if result.returncode != 0:
        sys.stdout.write(output)
        print("%s: the %s player's play ended with %d" % (NAME, part, result.returncode))
        return False
    if not summary or not re.fullmatch(r"scripts/play: 0 protocol violations, logged in .*", summary[-1]):
        violations = os.path.join(logs, "violations.log")
        if os.path.exists(violations):
            with open(violations) as f:
                sys.stdout.write(f.read())
        print("%s: the %s player's play: %s" % (NAME, part, summary[-1] if summary else "nothing said of the violations"))
        return False
    for line in lines:
        if line.startswith("Play: "):
            print(line)
    return True


def paths_sent(work, part):
    """The request paths of a play, as the server logged them."""
    with open(os.path.join(work, part, "logs", "server.log"), encoding="utf-8") as f:
        return [json.loads(line).get("path", "") for line in f if line.strip()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--out")
    parser.add_argument("--write", action="store_true")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="duroz-play-check-") as work:
        app = os.path.join(work, "Game")
        golden.run([os.path.join(args.build, "Tools/duroz-data-builder"), os.path.join(args.source, "Content/Game"), app,
                    os.path.join(args.build, "Data/Managed")], golden.environment(2), "the data builder")
        if not play(args, app, work, "new", NEW):
            return 1
        frame = os.path.join(work, "new", "frames", "Town.png")
        if not os.path.exists(frame):
            print("%s: the play wrote no town frame" % NAME)
            return 1
        if args.write:
            image = golden.read_png(frame)
            golden.write_png(REFERENCE, golden.shrink(image, image.width // 2, image.height // 2))
            print("wrote", REFERENCE)
            return 0
        matches = golden.check(frame, REFERENCE, args.out, NAME)
        if not play(args, app, work, "returning", RETURNING):
            return 1
        literals = protocol.Literals()
        new_player = {literals.path_of(command): command for command in NEW_PLAYER_COMMANDS}
        sent = sorted({new_player[path] for path in paths_sent(work, "returning") if path in new_player})
        if sent:
            print("%s: the returning player was sent the new player's commands %s" % (NAME, sent))
            return 1
        print("%s: the kept data folder played a returning player, with no name entry and no tutorial step" % NAME)
        return 0 if matches else 1


if __name__ == "__main__":
    sys.exit(main())
