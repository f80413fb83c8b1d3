#!/usr/bin/python3
"""The game played as scripts/play plays it, headless: the game's content built by the data
builder, then play_session.py (the server on the play scenario and the player) on Town.run,
which plays a new player from the boot scene through the title, the name entry and the
tutorial into the free town, whose frame is Town.png, and then opens the shop. The play must
end with status 0 and no protocol violation, and its town frame must match Town.png as a golden
frame does (golden.py: the frame halved, each channel within the tolerance). Town.png is also
the README's picture of the game.

    play_check.py --build BUILD --source SOURCE [--out FOLDER] [--write]

--write makes Town.png again from the play's frame (Tests/Golden/Play/rewrite does the build
first); look at it before committing it.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, ".."))
import golden  # noqa: E402

RUN = os.path.join(HERE, "Town.run")
REFERENCE = os.path.join(HERE, "Town.png")
NAME = "Play.Town"
PLAY_SECONDS = 900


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
        frames = os.path.join(work, "frames")
        os.makedirs(frames)
        logs = os.path.join(work, "logs")
        env = golden.environment(2)
        result = subprocess.run(["/usr/bin/python3", "-B", os.path.join(args.source, "Tests/Servers/play_session.py"),
                                 "--player", os.path.join(args.build, "duroz-player"), "--app", app, "--logs", logs,
                                 "--run", RUN, "--screenshot", os.path.join(frames, "last.png")],
                                env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=PLAY_SECONDS)
        output = result.stdout.decode("utf-8", "replace")
        lines = output.splitlines()
        summary = [line for line in lines if line.startswith("scripts/play: ")]
        if result.returncode != 0:
            sys.stdout.write(output)
            print("%s: the play ended with %d" % (NAME, result.returncode))
            return 1
        violations = os.path.join(logs, "violations.log")
        if not summary or not re.fullmatch(r"scripts/play: 0 protocol violations, logged in .*", summary[-1]):
            if os.path.exists(violations):
                with open(violations) as f:
                    sys.stdout.write(f.read())
            print("%s: %s" % (NAME, summary[-1] if summary else "the play said nothing of its violations"))
            return 1
        for line in lines:
            if line.startswith("Play: "):
                print(line)
        frame = os.path.join(frames, "Town.png")
        if not os.path.exists(frame):
            print("%s: the play wrote no town frame" % NAME)
            return 1
        if args.write:
            image = golden.read_png(frame)
            golden.write_png(REFERENCE, golden.shrink(image, image.width // 2, image.height // 2))
            print("wrote", REFERENCE)
            return 0
        return 0 if golden.check(frame, REFERENCE, args.out, NAME) else 1


if __name__ == "__main__":
    sys.exit(main())
