#!/usr/bin/python3
"""The player in its window under a virtual X server (run under xvfb-run): it runs past the
sample's frames until the window is closed, and closing the window ends the application as
SIGTERM does (the delegate hears the termination, the engine shuts down, status 0).

    window_close.py PLAYER

The window manager's close button is what this sends: a WM_DELETE_WINDOW client message to the
window titled "Duroz", through the X library (ctypes, standard library only).
"""

import ctypes
import ctypes.util
import os
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support"))
from gl_environment import gl_environment  # noqa: E402


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def x11():
    library = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    library.XOpenDisplay.restype = ctypes.c_void_p
    library.XOpenDisplay.argtypes = [ctypes.c_char_p]
    library.XDefaultRootWindow.restype = ctypes.c_ulong
    library.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    library.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
    library.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    library.XInternAtom.restype = ctypes.c_ulong
    library.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    library.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    library.XFlush.argtypes = [ctypes.c_void_p]
    library.XFree.argtypes = [ctypes.c_void_p]
    return library


def find_window(lib, display, window, title):
    name = ctypes.c_char_p()
    if lib.XFetchName(display, window, ctypes.byref(name)) and name.value == title:
        return window
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not lib.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
        return None
    found = None
    for i in range(count.value):
        found = found or find_window(lib, display, children[i], title)
    if children:
        lib.XFree(children)
    return found


def xtest():
    """The XTest extension, for key presses, pointer moves and button presses a window takes as
    real input."""
    library = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    library.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    library.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    library.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return library


def start_player(command, env, prefix="error:"):
    """The player started with its output gathered line by line: the process, the lines so far,
    the reader thread and fail(message), which ends the player, prints its output and the
    message after prefix, and answers the exit status 1."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(l.decode("utf-8", "replace").rstrip("\n") for l in process.stdout))
    reader.start()

    def fail(message):
        if process.poll() is None:
            process.kill()
        reader.join()
        print("\n".join(lines))
        print(prefix, message)
        return 1

    return process, lines, reader, fail


def close_window(lib, display, window, process):
    """What a window manager's close button sends, WM_DELETE_WINDOW in a WM_PROTOCOLS message;
    then the player's exit status, or None where it went on for a minute."""
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = window
    event.client.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    lib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    lib.XFlush(display)
    try:
        return process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        return None


def main():
    player = sys.argv[1]
    env = gl_environment(2)
    env.update({"LANG": "C.UTF-8", "ASAN_OPTIONS": "detect_leaks=0"})
    process, lines, reader, fail = start_player([player, "--window"], env)

    lib = x11()
    display = lib.XOpenDisplay(None)
    if not display:
        return fail("no X display (run this under xvfb-run)")
    window, deadline = None, time.time() + 120
    while window is None or "SampleBehaviour: Update 3" not in lines:
        if process.poll() is not None:
            return fail("the player ended (status %d) before its window was closed" % process.returncode)
        if time.time() > deadline:
            return fail("no window titled Duroz showed the sample's frames")
        time.sleep(0.2)
        window = window or find_window(lib, display, lib.XDefaultRootWindow(display), b"Duroz")
    # The sample's three frames are past: the scene runs on until the window is closed. Half a
    # second is many frames; a headless run ends at the next one.
    time.sleep(0.5)
    if process.poll() is not None:
        return fail("the player ended (status %d) before its window was closed" % process.returncode)

    status = close_window(lib, display, window, process)
    if status is None:
        return fail("the player went on after its window was closed")
    reader.join()
    print("\n".join(lines))
    for wanted in ("-> applicationWillTerminate()", "SampleBehaviour: OnApplicationQuit", "SampleBehaviour: OnDisable"):
        if wanted not in lines:
            print("error: the player did not say", wanted)
            return 1
    if status != 0:
        print("error: the player exited with", status)
        return 1
    print("the window's close ended the player with status 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
