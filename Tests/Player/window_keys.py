#!/usr/bin/python3
"""The keyboard in the player's window under a virtual X server without a window manager (run
under xvfb-run): Tests/Player/Keys is built and played with --data --window; its behaviour
writes what Input says of the keys, and real key events of the X server's test extension press
and release the arrow keys, space and left shift in the window. The window is centred on the
screen and inside it; closing it ends the player with status 0.

    window_keys.py PLAYER DATA_BUILDER MANAGED SOURCE

The keys go through the X library's test extension (libXtst, ctypes, standard library only).
"""

import ctypes
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support"))
from gl_environment import gl_environment  # noqa: E402
from window_close import close_window, find_window, start_player, x11, xtest  # noqa: E402

KEYSYMS = {"UpArrow": 0xFF52, "DownArrow": 0xFF54, "LeftArrow": 0xFF51, "RightArrow": 0xFF53, "Space": 0x20, "LeftShift": 0xFFE1}
WINDOW = (320, 480)


def main():
    player, builder, managed, source = sys.argv[1:5]
    env = gl_environment(2)
    env.update({"LANG": "C.UTF-8", "ASAN_OPTIONS": "detect_leaks=0"})
    with tempfile.TemporaryDirectory(prefix="duroz-window-keys-") as work:
        output = os.path.join(work, "Keys")
        data = os.path.join(output, "Data")
        built = subprocess.run([builder, os.path.join(source, "Tests", "Player", "Keys"), output, managed], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if built.returncode != 0:
            print(built.stdout.decode("utf-8", "replace"))
            print("error: the data builder exited with", built.returncode)
            return 1
        return play(player, data, env)


def play(player, data, env):
    process, lines, reader, fail = start_player([player, "--data", data, "--window"], env)

    def wait_for(condition, what, seconds=120):
        deadline = time.time() + seconds
        while not condition():
            if process.poll() is not None:
                return "the player ended (status %d) before %s" % (process.returncode, what)
            if time.time() > deadline:
                return "no %s" % what
            time.sleep(0.05)
        return None

    lib = x11()
    lib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    lib.XKeysymToKeycode.restype = ctypes.c_ubyte
    lib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
    lib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
                                 ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    lib.XDisplayWidth.argtypes = lib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    tst = xtest()
    display = lib.XOpenDisplay(None)
    if not display:
        return fail("no X display (run this under xvfb-run)")
    root = lib.XDefaultRootWindow(display)
    found = []

    def window_shown():
        if not found:
            window = find_window(lib, display, root, b"Duroz")
            if window:
                found.append(window)
        return found and "Keys: ready" in lines

    problem = wait_for(window_shown, "window titled Duroz showed the frames of Tests/Player/Keys")
    if problem:
        return fail(problem)
    window = found[0]

    def placement():
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        lib.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        r, gx, gy, w, h, border, depth = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        lib.XGetGeometry(display, window, ctypes.byref(r), ctypes.byref(gx), ctypes.byref(gy), ctypes.byref(w), ctypes.byref(h), ctypes.byref(border),
                         ctypes.byref(depth))
        return x.value, y.value, w.value, h.value

    # Centred on the screen once the first frame gave the window its size.
    screen = (lib.XDisplayWidth(display, 0), lib.XDisplayHeight(display, 0))
    wanted = (max(0, (screen[0] - WINDOW[0]) // 2), max(0, (screen[1] - WINDOW[1]) // 2)) + WINDOW
    if wait_for(lambda: placement() == wanted, "window at %s" % (wanted,), 60):
        return fail("on a %dx%d screen the window is at %s (x, y, width, height), not %s" % (screen + (placement(), wanted)))

    # Without a window manager the focus is given by hand, as a manager gives it on a click.
    lib.XSetInputFocus(display, window, 2, 0)
    lib.XFlush(display)

    def key(name, press):
        tst.XTestFakeKeyEvent(display, lib.XKeysymToKeycode(display, KEYSYMS[name]), 1 if press else 0, 0)
        lib.XFlush(display)

    steps = [
        ("RightArrow", True, ["Keys: down RightArrow held", "Keys: horizontal 1"]),
        ("RightArrow", False, ["Keys: up RightArrow", "Keys: horizontal 0"]),
        ("LeftArrow", True, ["Keys: down LeftArrow held", "Keys: horizontal -1"]),
        ("UpArrow", True, ["Keys: down UpArrow held", "Keys: vertical 1"]),
        ("LeftArrow", False, ["Keys: up LeftArrow", "Keys: horizontal 0"]),
        ("UpArrow", False, ["Keys: up UpArrow", "Keys: vertical 0"]),
        ("DownArrow", True, ["Keys: down DownArrow held", "Keys: vertical -1"]),
        ("DownArrow", False, ["Keys: up DownArrow", "Keys: vertical 0"]),
        ("LeftShift", True, ["Keys: down LeftShift held"]),
        ("Space", True, ["Keys: down Space held", "Keys: jump"]),
        ("Space", False, ["Keys: up Space"]),
        ("LeftShift", False, ["Keys: up LeftShift"]),
    ]
    for name, press, expected in steps:
        mark = len(lines)
        key(name, press)
        for text in expected:
            problem = wait_for(lambda: text in lines[mark:], "line '%s' after %s %s" % (text, "pressing" if press else "releasing", name), 60)
            if problem:
                return fail(problem)

    status = close_window(lib, display, window, process)
    if status is None:
        return fail("the player went on after its window was closed")
    reader.join()
    print("\n".join(line for line in lines if line.startswith("Keys:")))
    if status != 0:
        print("error: the player exited with", status)
        return 1
    print("the keys pressed in the %dx%d window at %s on a %dx%d screen reached Input" % (WINDOW + (wanted[:2],) + screen))
    return 0


if __name__ == "__main__":
    sys.exit(main())
