#!/usr/bin/python3
"""Fails when an engine file includes a header of a higher area.

The layers are the table in the README's layout section; allowed_upward_includes.txt lists the
includes that go up today, each with its reason. Usage:
    check_include_directions.py SOURCE_ROOT     check the tree
    check_include_directions.py --self-test     check the checker on a small tree of its own
"""
import fnmatch
import os
import re
import sys
import tempfile

# Lower number, lower layer. A file may include headers of its own layer and of lower ones. A
# file belongs to the longest folder listed here that holds it, so a lower part of an area (its
# own sub-folder) can sit on a layer of its own.
LAYERS = {
    "Runtime/Core": 0, "Platform": 0, "Runtime/Textures/Image": 0, "Runtime/GfxDevice/PixelFormat": 0,
    "Runtime/Objects": 1, "Runtime/Serialization": 1, "Runtime/IMGUI/Style": 1,
    "Runtime/Mono": 2,
    "Runtime/GfxDevice": 3, "Runtime/Shaders/Properties": 3, "Runtime/Renderers/VertexData": 3,
    "Runtime/Player": 4,
    "Runtime/Shaders": 5, "Runtime/Textures": 5, "Runtime/Camera": 5, "Runtime/Renderers": 5,
    "Runtime/Animation": 5, "Runtime/Audio": 5, "Runtime/Physics": 5, "Runtime/Particles": 5,
    "Runtime/Animator": 5, "Runtime/IMGUI": 5, "Runtime/Canvas": 5, "Runtime/Physics2D": 5, "Runtime/Navigation": 5,
    "Runtime/Terrain": 5, "Runtime/Network": 5, "Runtime/Graphics": 5, "Runtime/Utilities": 5,
    "Runtime/Bindings": 6,
    "Runtime/Player/Main": 7,
    "Classes": 8,
    "Plugins": 9,
}
SCANNED_FOLDERS = ("Runtime", "Platform", "Classes", "Plugins")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]((?:Runtime|Platform|Classes|Plugins)/[^">]+)[">]')
EXCEPTIONS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "allowed_upward_includes.txt")


def area_of(path):
    """The longest listed folder that holds the file; for a file in an unlisted area, that area's
    folder (Runtime/X or the top folder), which has no layer."""
    best = None
    for folder in LAYERS:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    if best is not None:
        return best
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "Runtime" and len(parts) > 2 else parts[0]


def read_exceptions(path):
    """Lines 'FROM-PATTERNS -> TO-PATTERNS : reason'; patterns are comma-separated and '*' also
    matches '/'."""
    exceptions = []
    errors = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            m = re.match(r"^(\S+)\s*->\s*(\S+)\s*:\s*(\S.*)$", line)
            if not m:
                errors.append("%s:%d: expected 'FROM -> TO : reason'" % (path, number))
                continue
            exceptions.append({"from": m.group(1).split(","), "to": m.group(2).split(","), "line": number, "used": False})
    return exceptions, errors


def matches(path, patterns):
    return any(fnmatch.fnmatchcase(path, p) for p in patterns)


def scan(root):
    """Every include of an engine header from an engine file: (file, line, header)."""
    for folder in SCANNED_FOLDERS:
        for directory, subdirs, files in os.walk(os.path.join(root, folder)):
            subdirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(directory, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, text in enumerate(f, 1):
                        m = INCLUDE.match(text)
                        if m:
                            yield rel, number, m.group(1)


def check(root, exceptions_path):
    exceptions, problems = read_exceptions(exceptions_path)
    for rel, number, header in scan(root):
        source_area, target_area = area_of(rel), area_of(header)
        for area in (source_area, target_area):
            if area not in LAYERS:
                problems.append("%s:%d: area %s has no layer: add it to the README's table and to LAYERS" % (rel, number, area))
        if source_area not in LAYERS or target_area not in LAYERS:
            continue
        if LAYERS[target_area] <= LAYERS[source_area]:
            continue
        allowed = [e for e in exceptions if matches(rel, e["from"]) and matches(header, e["to"])]
        for e in allowed:
            e["used"] = True
        if not allowed:
            problems.append("%s:%d: includes %s: %s is above %s" % (rel, number, header, target_area, source_area))
    unused = ["%s:%d: allows nothing any more: remove it" % (exceptions_path, e["line"]) for e in exceptions if not e["used"]]
    return problems, unused


def self_test():
    """The checker finds upward includes (hook headers of a higher area too), accepts listed
    ones and maps a file to its longest listed folder."""
    failures = []
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        write("Runtime/Core/Math/A.h", '#pragma once\n')
        write("Runtime/Objects/B.cpp", '#include "Runtime/Core/Math/A.h"\n#include "Runtime/Player/C.h"\n')
        write("Runtime/Player/C.h", '#include <Runtime/Objects/B.h>\n#include "Runtime/Camera/CameraHooks.h"\n')
        write("Runtime/Player/Main/E.cpp", '#include "Runtime/Camera/CameraHooks.h"\n#include "Runtime/Player/C.h"\n')
        write("Runtime/Shaders/Properties/F.h", '#include "Runtime/Shaders/G.h"\n')
        write("Runtime/Serialization/D.cpp", '  #  include "Runtime/Mono/E.h"\n')
        write("Plugins/Net/P.cpp", '#include "Classes/SendMessageQueue.h"\n#include "Runtime/Core/Math/A.h"\n')
        write("Classes/H.cpp", '#include "Plugins/Net/P.h"\n')
        write("exceptions.txt", "# listed\nRuntime/Serialization/* -> Runtime/Mono/X.h,Runtime/Mono/E.h : a reason\nRuntime/Core/* -> Runtime/Player/* : stale\n")
        problems, unused = check(root, os.path.join(root, "exceptions.txt"))
        expected = ["Classes/H.cpp:1", "Runtime/Objects/B.cpp:2", "Runtime/Player/C.h:2", "Runtime/Shaders/Properties/F.h:1"]
        if len(problems) != len(expected) or any(e not in p for e, p in zip(expected, sorted(problems))):
            failures.append("expected upward includes at %r, got %r" % (expected, problems))
        if len(unused) != 1 or ":3:" not in unused[0]:
            failures.append("expected the unused exception on line 3, got %r" % unused)
        write("Runtime/Newarea/F.cpp", '#include "Runtime/Core/Math/A.h"\n')
        write("bad.txt", "Runtime/Objects/* Runtime/Player/*\n")
        problems, unused = check(root, os.path.join(root, "bad.txt"))
        if not any("Newarea has no layer" in p for p in problems):
            failures.append("an area without a layer went unreported: %r" % problems)
        if not any("expected 'FROM -> TO : reason'" in p for p in problems):
            failures.append("an exception without a reason went unreported: %r" % problems)
    for failure in failures:
        print("self-test: " + failure)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems, unused = check(argv[1], EXCEPTIONS_FILE)
    for p in problems:
        print(p)
    # An exception the tree no longer needs is reported, so the list stays honest, but does not
    # fail the run: another branch may have removed its include first.
    for u in unused:
        print("note: " + u)
    if problems:
        print("%d upward include(s). Make the higher area install a hook at start-up, or list the "
              "include in %s with its reason." % (len(problems), os.path.basename(EXCEPTIONS_FILE)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
