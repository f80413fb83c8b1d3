#!/usr/bin/python3
"""The game played by mouse in a window, as `scripts/play --window --name Mika` plays it, under a
virtual X server without a window manager (run under xvfb-run): the game's content built by the
data builder, then play_session.py with --window (the server on the play scenario, the player in
its window on the wall clock). The X server's test extension moves the mouse and presses its
left button in the window: the title's agreement is accepted and the start pressed, the login
(the name given before the play, so no name entry), the data load and the town follow, and the
opening story's pages are clicked through back into the town. Closing the window ends the
player with status 0, the server with it (no process left), with no protocol violation.

    window_play.py --build BUILD --source SOURCE

Each click is repeated until what it does shows in the player's output (a click that comes
before the screen takes input is lost); the points are those of the 1136 x 640 screen the
buttons are laid out on, scaled to the window's size.
"""
import argparse
import ctypes
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "Player"))
import golden  # noqa: E402
from window_close import Event, find_window, start_player, x11, xtest  # noqa: E402

NAME = "Play.Window"
SCREEN = (1136, 640)
# Screen points, from the top left, of what is clicked: the agreement's accept button, the title's
# start button, and the middle of the story's page.
AGREE = (388, 528)
START = (384, 472)
STORY = (568, 320)
# A slow machine under load may take minutes to start the game in a debug build.
STEP_SECONDS = 600
# Between two clicks of the same button: long enough for a frame to take the first.
CLICK_PAUSE = 0.5


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    env = golden.environment(2)
    with tempfile.TemporaryDirectory(prefix="duroz-window-play-") as work:
        app = os.path.join(work, "Game")
        golden.run([os.path.join(args.build, "Tools/duroz-data-builder"), os.path.join(args.source, "Content/Game"), app,
                    os.path.join(args.build, "Data/Managed")], env, "the data builder")
        logs = os.path.join(work, "logs")
        command = ["/usr/bin/python3", "-B", os.path.join(args.source, "Tests/Servers/play_session.py"),
                   "--player", os.path.join(args.build, "duroz-player"), "--app", app, "--logs", logs,
                   "--name", "Mika", "--window"]
        return play(*start_player(command, env, NAME + ":"), logs)


def play(process, lines, reader, fail, logs):
    def seen(text, since=0):
        return any(text in line for line in lines[since:])

    def wait_for(condition, what, act=None):
        deadline = time.monotonic() + STEP_SECONDS
        while not condition():
            if process.poll() is not None:
                return "the play ended (status %d) before %s" % (process.returncode, what)
            if time.monotonic() > deadline:
                return "no %s" % what
            if act is not None:
                act()
            time.sleep(CLICK_PAUSE if act is not None else 0.1)
        return None

    lib = x11()
    lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
    lib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                                 ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    tst = xtest()
    display = lib.XOpenDisplay(None)
    if not display:
        return fail("no X display (run this under xvfb-run)")
    root = lib.XDefaultRootWindow(display)
    found = []

    def title_shown():
        if not found:
            window = find_window(lib, display, root, b"Duroz")
            if window:
                found.append(window)
        return found and seen("TitleScreen: accepted agreement")

    problem = wait_for(title_shown, "window titled Duroz showing the title")
    if problem:
        return fail(problem)
    window = found[0]

    def click(point):
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        lib.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        r, gx, gy, w, h, border, depth = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        lib.XGetGeometry(display, window, ctypes.byref(r), ctypes.byref(gx), ctypes.byref(gy), ctypes.byref(w), ctypes.byref(h), ctypes.byref(border),
                         ctypes.byref(depth))
        at = (x.value + point[0] * w.value // SCREEN[0], y.value + point[1] * h.value // SCREEN[1])
        tst.XTestFakeMotionEvent(display, -1, at[0], at[1], 0)
        lib.XFlush(display)
        # Apart, so the press is a frame's new touch and the release a later frame's end.
        time.sleep(0.1)
        tst.XTestFakeButtonEvent(display, 1, 1, 0)
        lib.XFlush(display)
        time.sleep(0.1)
        tst.XTestFakeButtonEvent(display, 1, 0, 0)
        lib.XFlush(display)

    steps = [
        (AGREE, lambda: seen("TitleScreen: agreement 1 accepted"), "agreement accepted by a click on its accept button"),
        (START, lambda: seen("LumRequestManager sends DeviceLogin"), "login after a click on the start button"),
        (None, lambda: seen("LumRequestManager sends TutorialStep"), "town and its tutorial's first step (the name given, no name entry)"),
    ]
    for point, condition, what in steps:
        problem = wait_for(condition, what, (lambda p=point: click(p)) if point else None)
        if problem:
            return fail(problem)
    # The story is told over the town's scene: its pages are clicked until the town is loaded
    # again and its menu asks for its animation.
    story = len(lines)
    problem = wait_for(lambda: seen("LumRequestManager sends AnimatedMenu", story), "town again after clicks through the story",
                       lambda: click(STORY))
    if problem:
        return fail(problem)

    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    lib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    lib.XFlush(display)
    try:
        status = process.wait(timeout=120)
    except subprocess.TimeoutExpired:
        return fail("the play went on after its window was closed")
    reader.join()
    summary = [line for line in lines if line.startswith("scripts/play: ")]
    if status != 0:
        return fail("the play ended with %d after its window was closed" % status)
    if not summary or not re.fullmatch(r"scripts/play: 0 protocol violations, logged in .*", summary[-1]):
        return fail(summary[-1] if summary else "the play said nothing of its violations")
    with open(os.path.join(logs, "server.pid")) as f:
        server = int(f.read())
    if os.path.exists("/proc/%d" % server):
        return fail("the server (process %d) outlived the play" % server)
    for line in lines:
        if "LumRequestManager sends" in line or line.startswith("TitleScreen: "):
            print(line)
    print("%s: the title, the start and the story played by mouse in the window; closing it ended the play, 0 violations"
          % NAME)
    return 0


if __name__ == "__main__":
    sys.exit(main())
