#!/usr/bin/python3
"""The sample's frames against their reference images.

The sample scene (Content/Sample/Scenes/Sample.json) groups its objects under root game objects
named "Stage N"; stage N's frame shows the roots of stages up to N and every root that is no
stage. Each stage has references here: "StageN.png", its third frame, or "StageN-F.png", its
frame F, for each frame its scripts are held at; "StageN-touch.png" is frame TOUCH_FRAMES of a
run whose fingers "StageN-touch.touches" scripts (the player's --touches file); beside a
reference, "StageN-F.txt" may list the lines its run must write, checked as a content folder's
"FrameN.txt" (below). A stage is
rendered by the player on data the data builder makes from a copy of the content with the later
stages left out, headless on Mesa, and its last frame is written through the engine's
screenshot path.

A frame is compared at the reference's size (the reference is the frame shrunk by a whole
factor, each pixel the mean of its block): a pixel differs when one of its red, green and blue
values differs by more than TOLERANCE; the frame matches when at most SHARE of its pixels
differ. On a mismatch the shrunk frame and a difference image (differing pixels red over the
dimmed reference) are written beside the test's output.

Test content folders (a folder of Tests/Golden with a content.json) hold their own references,
"FrameN.png": the frame the player presents N-th, after the one it shows unpresented at start,
so frame N shows what N + 1 frames of behaviour code did. Beside a reference, "FrameN.txt" may
list the lines the run must write: the run's lines that begin as one of them does (up to the
first ":") must be exactly those, in order; "FrameN.probes" may hold pixel probes, "x y r g b
tol" a line (full-size pixels from the top left, each channel within tol), checked first; and
"FrameN.touches" is the run's --touches file. A content.json's "shaderFolders" and "include",
and the levels and assembly sources it names in an included folder ("../Shared/..."), are named
relative to the folder and resolved against the source, since the run builds a copy.

A folder may also hold "FrameN.run", a run file that plays the reference instead of a frame
count (with "FrameN.restart" beside it, the run is in two parts: the first is played with
DUROZ_RUN_PART=1 and must end killed by SIGKILL, which the content's own script does where it
chooses; the second, "FrameN.restart", starts the player again with DUROZ_RUN_PART=2 on the same
data folder against the same server, whose traffic goes on, the game clock where the server's
stands; their lines are checked together) (its "screenshot" step takes the frame, "screenshot NAME" a frame compared with the
folder's NAME.png, or checked by its NAME.probes, one of which it must have; a run file needs no
FrameN.png), with "run.json" ("screen", "capture_framerate"
(30), "random_seed", "clock" in Unix seconds) and "server.json", the scenario of the loopback
protocol server that the run talks to: its "${PORT}", "${NOW}", "${NOW+S}" and "${NOW-S}" (the
clock in game seconds, Unix - 32,400) are filled in, bundle set files named by "path" are read
from the built Bundles folder, and the server's clock is fixed to the run's. The player gets the
server's settings address (DUROZ_SETTINGS_ADDRESS), the clock (DUROZ_GAME_CLOCK), TZ=UTC and an
empty data folder of its own (the folder's "Home/" copied in first). A protocol violation fails
the run; the traffic, a line a command ("command N name field=value ...") or download ("GET
kind name", runs of them sorted), must equal "FrameN.commands", where a field written
"field=~REGEX" matches by the pattern. A "platform NAME" step's record of the platform's
stand-ins must equal the folder's NAME line for line.

    golden.py compare FRAME REFERENCE [--out FOLDER]   one frame against one reference
    golden.py stage N[-F|-touch] --build BUILD --source SOURCE --out FOLDER [--api 2|3]
              [--edit pattern|particle|ground|slab|tree|layer] [--touches FILE --absent PREFIX] [--write]
    golden.py sample --build BUILD --source SOURCE --out FOLDER [--frames F]
    golden.py content FOLDER N --build BUILD --source SOURCE [--out FOLDER] [--api 2|3] [--write]
    golden.py peers FOLDER --build BUILD --source SOURCE  two players of FOLDER as server and client
                                                     on 127.0.0.1, their "NetworkPeers:" lines checked
    golden.py readme --source SOURCE
    golden.py rewrite --build BUILD --source SOURCE    every reference and the README picture
    golden.py self-test                                  the comparison at its limits
"""

import argparse
import itertools
import operator
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support"))
from gl_environment import gl_environment  # noqa: E402

# llvmpipe draws the same frame on one machine; other CPUs may round an edge or a blend by a
# step. Small, but not zero.
TOLERANCE = 3
SHARE = 0.0005
FRAMES = 3
# The touch reference's run: the fingers act before it, the reaction shows in it.
TOUCH_FRAMES = 30
# The clock scripts/run gives a headless run: frame N shows game time N / 30 s on any machine,
# so the walking figure is caught in the same pose each time.
CAPTURE_FRAMERATE = 30
STAGE_PREFIX = "Stage "
README_PICTURE = "Content/Sample/Frame.png"


# --- PNG ---------------------------------------------------------------------------------

class Image:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels  # rows top first, (r, g, b) tuples

    def at(self, x, y):
        return self.pixels[y * self.width + x]


def unfilter(kind, line, previous, channels, path):
    """The row with its PNG filter undone. Sub and Up run as whole-row operations and the
    others as loops: decoding was most of a check's time."""
    if kind == 0:
        return line
    if kind == 2:
        return bytearray(map(operator.and_, map(operator.add, line, previous), itertools.repeat(0xFF)))
    if kind == 1:
        # Each channel is the running sum of its bytes, modulo 256.
        for c in range(channels):
            line[c::channels] = bytes(map(operator.and_, itertools.accumulate(line[c::channels]), itertools.repeat(0xFF)))
    elif kind == 3:
        for i in range(channels):
            line[i] = (line[i] + (previous[i] >> 1)) & 0xFF
        for i in range(channels, len(line)):
            line[i] = (line[i] + ((line[i - channels] + previous[i]) >> 1)) & 0xFF
    elif kind == 4:
        # With nothing to the left, the predictor is the byte above.
        for i in range(channels):
            line[i] = (line[i] + previous[i]) & 0xFF
        for i in range(channels, len(line)):
            left, up, corner = line[i - channels], previous[i], previous[i - channels]
            pa, pb, pc = abs(up - corner), abs(left - corner), abs(left + up - 2 * corner)
            line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
    else:
        raise ValueError(path + ": unknown row filter %d" % kind)
    return line


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    offset, idat, header = 8, bytearray(), None
    while offset + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        offset += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.extend(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError(path + " has no header")
    width, height, depth, color, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(color)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing is read here")
    raw = zlib.decompress(bytes(idat))
    stride = width * channels
    if len(raw) < height * (stride + 1):
        raise ValueError(path + ": the image data is shorter than its header says")
    previous = bytearray(stride)
    pixels = []
    for y in range(height):
        start = y * (stride + 1)
        line = unfilter(raw[start], bytearray(raw[start + 1:start + 1 + stride]), previous, channels, path)
        pixels.extend(zip(line[0::channels], line[1::channels], line[2::channels]))
        previous = line
    return Image(width, height, pixels)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, image):
    raw = bytearray()
    for y in range(image.height):
        raw.append(0)
        for x in range(image.width):
            raw.extend(image.at(x, y))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)) +
                png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def shrink(image, width, height):
    """The image at width x height when its sides are that times a whole factor."""
    if image.width % width or image.height % height or image.width // width != image.height // height:
        raise ValueError("a %dx%d frame is no whole multiple of a %dx%d reference" % (image.width, image.height, width, height))
    f = image.width // width
    if f == 1:
        return image
    area = f * f
    pixels = []
    # Whole-row sums (map over the channel values) in place of a loop per pixel.
    for y in range(height):
        start = y * f * image.width
        sums = [0] * (3 * image.width)
        for j in range(f):
            row = image.pixels[start + j * image.width:start + (j + 1) * image.width]
            sums = list(map(operator.add, sums, itertools.chain.from_iterable(row)))
        channels = []
        for c in range(3):
            values = sums[c::3]
            total = values[0::f]
            for i in range(1, f):
                total = map(operator.add, total, values[i::f])
            channels.append(map(operator.floordiv, map(operator.add, total, itertools.repeat(area // 2)), itertools.repeat(area)))
        pixels.extend(zip(*channels))
    return Image(width, height, pixels)


def compare(frame, reference):
    """The frame at the reference's size, the count of differing pixels and the diff image."""
    actual = shrink(frame, reference.width, reference.height)
    differing, diff = 0, []
    if actual.pixels == reference.pixels:
        # The same pixels: nothing to count, and the difference is only drawn for a failure.
        return actual, 0, None
    for a, r in zip(actual.pixels, reference.pixels):
        if max(abs(a[0] - r[0]), abs(a[1] - r[1]), abs(a[2] - r[2])) > TOLERANCE:
            differing += 1
            diff.append((255, 0, 0))
        else:
            grey = (r[0] * 77 + r[1] * 150 + r[2] * 29) >> 8
            diff.append((grey // 3 + 40,) * 3)
    return actual, differing, Image(reference.width, reference.height, diff)


def check(frame_path, reference_path, out_folder, name):
    """True when the frame matches; prints what it found either way."""
    frame, reference = read_png(frame_path), read_png(reference_path)
    actual, differing, diff = compare(frame, reference)
    allowed = int(SHARE * reference.width * reference.height)
    print("%s: %d of %d pixels differ by more than %d (at most %d may)" %
          (name, differing, reference.width * reference.height, TOLERANCE, allowed))
    if differing <= allowed:
        return True
    if out_folder:
        os.makedirs(out_folder, exist_ok=True)
        actual_path = os.path.join(out_folder, name + ".actual.png")
        diff_path = os.path.join(out_folder, name + ".diff.png")
        write_png(actual_path, actual)
        write_png(diff_path, diff)
        print("%s: the frame is %s, the difference %s" % (name, actual_path, diff_path))
    return False


# --- Rendering a stage -------------------------------------------------------------------

def stage_number(name):
    if not name.startswith(STAGE_PREFIX):
        return None
    try:
        return int(name[len(STAGE_PREFIX):])
    except ValueError:
        return None


def stages(source):
    with open(os.path.join(source, "Content/Sample/Scenes/Sample.json")) as f:
        scene = json.load(f)
    return sorted(n for n in (stage_number(o.get("name", "")) for o in scene["gameObjects"]) if n is not None)


def reference_path(source, stage, label=None):
    """StageN.png, or StageN-LABEL.png for a frame count or the touch run."""
    return os.path.join(source, "Tests/Golden/Stage%d%s.png" % (stage, "" if label is None else "-" + str(label)))


def parse_reference(name):
    """(stage, label) of "N", "N-F" or "N-touch" (a reference's name without "Stage" and
    ".png"); label None for the plain third frame. ValueError for anything else."""
    number, _, label = name.partition("-")
    if not number.isdigit() or (label and label != "touch" and not label.isdigit()):
        raise ValueError("'%s' names no reference: N, N-F or N-touch" % name)
    return int(number), (None if not label else label if label == "touch" else int(label))


def reference_frames(label):
    return FRAMES if label is None else TOUCH_FRAMES if label == "touch" else label


def stage_references(source):
    """Every reference file of the stages as {stage: [label, ...]}."""
    found = {}
    for name in os.listdir(os.path.join(source, "Tests/Golden")):
        if not (name.startswith("Stage") and name.endswith(".png")):
            continue
        try:
            stage, label = parse_reference(name[5:-4])
        except ValueError:
            continue
        found.setdefault(stage, []).append(label)
    return found


def last_reference(labels):
    """The latest frame a stage is held at: its highest frame count, else its plain reference."""
    counts = [label for label in labels if isinstance(label, int)]
    return max(counts) if counts else None


def run(command, environment, what):
    result = subprocess.run(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = result.stdout.decode("utf-8", "replace")
    if result.returncode != 0:
        sys.stdout.write(output)
        raise RuntimeError("%s exited with %d" % (what, result.returncode))
    return output


def environment(api):
    env = gl_environment(api)
    env.update({"LANG": "C.UTF-8", "ASAN_OPTIONS": "detect_leaks=0"})
    env.pop("DUROZ_WINDOW", None)
    return env


def play(player, frame_path, api, frames=FRAMES, touches=None, fonts=None):
    """Runs the player for the frames; its output, checked for a manager made in code. fonts: a
    fontconfig file that names the only fonts the run may use."""
    command = [player, "--frames", str(frames), "--capture-framerate", str(CAPTURE_FRAMERATE), "--screenshot", frame_path]
    if touches is not None:
        command += ["--touches", touches]
    env = environment(api)
    if fonts is not None:
        env["FONTCONFIG_FILE"] = fonts
    # Stored preferences of an earlier run would change what this one loads.
    env["XDG_DATA_HOME"] = os.path.join(os.path.dirname(os.path.abspath(frame_path)), "data-home")
    output = run(command, env, "the player")
    if "Loading manager failed" in output:
        sys.stdout.write(output)
        raise RuntimeError("the player made a global manager from code")
    wanted = {2: "Creating OpenGLES2.0 graphics device", 3: "Creating OpenGL ES 3.0 graphics device"}[api]
    if wanted not in output:
        sys.stdout.write(output)
        raise RuntimeError("the player did not say '%s'" % wanted)
    if not os.path.exists(frame_path):
        sys.stdout.write(output)
        raise RuntimeError("the player wrote no frame")
    return output


def paint_block(path, x0, y0, side):
    """Paints a block of a texture magenta, as a person editing it might (opaque: the PNG
    written back has no alpha)."""
    image = read_png(path)
    pixels = list(image.pixels)
    for y in range(y0, y0 + side):
        for x in range(x0, x0 + side):
            pixels[y * image.width + x] = (255, 0, 255)
    write_png(path, Image(image.width, image.height, pixels))


def move_object(scene, name, dx, dy):
    """Moves the named game object of the scene by (dx, dy)."""
    def visit(objects):
        for o in objects:
            if o.get("name") == name:
                for component in o.get("components", []):
                    if component.get("class") == "Transform":
                        position = component.setdefault("m_LocalPosition", {"x": 0, "y": 0, "z": 0})
                        position["x"] += dx
                        position["y"] += dy
                        return True
            if visit(o.get("children", [])):
                return True
        return False
    if not visit(scene["gameObjects"]):
        raise ValueError("the scene has no game object '%s'" % name)


def move_tree(path, index, du):
    """Moves a terrain's tree along its width by du (a fraction of the width)."""
    with open(path) as f:
        asset = json.load(f)
    terrains = [o for o in asset["objects"] if o.get("class") == "TerrainData"]
    terrains[0]["m_DetailDatabase"]["m_TreeInstances"][index]["position"]["x"] += du
    with open(path, "w") as f:
        json.dump(asset, f, indent=1)


# Each edit and the part of the 160 x 240 reference (x0, y0, x1, y1) its difference must stay
# inside: the pattern's painted square, the particles, the ground block and what rests on it, the
# slab, a terrain's tree, or the terrain's band where its first layer shows.
EDIT_AREAS = {
    "pattern": (48, 38, 112, 102),
    "particle": (10, 100, 60, 170),
    "ground": (40, 140, 110, 190),
    "slab": (110, 55, 160, 105),
    "tree": (25, 145, 65, 180),
    "layer": (0, 150, 160, 225),
}


def build_and_play(build, source_content, work, api, frames, prepare=None, touches=None):
    """The content folder built by the data builder into a player's Data folder and played for
    the frames; the last frame's file and the player's output. prepare(content, description)
    may edit the copy of the content first."""
    player = build_content(build, source_content, work, api, prepare)
    frame = os.path.join(work, "frame.png")
    # A content folder's "fonts.conf" pins the system fonts its texts are drawn with.
    fonts = os.path.join(work, "Content", "fonts.conf")
    return frame, play(player, frame, api, frames, touches, fonts if os.path.exists(fonts) else None)


def name_files_outside(source_content, content):
    """In the copy of a content folder, the file an object of one of its sources names outside the
    folder (a picture of a folder it includes) by its absolute path: from the copy, the relative
    path would lead elsewhere."""
    top = os.path.abspath(source_content)
    for parent, _, files in os.walk(content):
        original = os.path.normpath(os.path.join(top, os.path.relpath(parent, content)))
        for name in sorted(files):
            if not name.endswith(".json") or (parent == content and name == "content.json"):
                continue
            path = os.path.join(parent, name)
            try:
                with open(path, encoding="utf-8") as f:
                    document = json.load(f)
            except ValueError:
                continue
            objects = document.get("objects") if isinstance(document, dict) else None
            changed = False
            for entry in objects if isinstance(objects, list) else []:
                named = entry.get("file") if isinstance(entry, dict) else None
                if isinstance(named, str) and not os.path.isabs(named):
                    full = os.path.normpath(os.path.join(original, named))
                    if full != top and not full.startswith(top + os.sep):
                        entry["file"] = full
                        changed = True
            if changed:
                with open(path, "w", encoding="utf-8") as f:
                    json.dump(document, f, indent=1)


def build_content(build, source_content, work, api, prepare=None):
    """The content folder built by the data builder into the folder of a copy of the player (its
    Data folder, Bundles and copied files); the player's path."""
    content = os.path.join(work, "Content")
    shutil.copytree(source_content, content)
    name_files_outside(source_content, content)
    description_path = os.path.join(content, "content.json")
    with open(description_path) as f:
        description = json.load(f)
    # Shared shader folders and included content are named relative to the content folder: the
    # copy sits elsewhere. So do levels, assembly sources and bundle sources that lie in an
    # included folder.
    def resolved(paths, outside_only=False):
        return [os.path.abspath(os.path.join(source_content, path)) if isinstance(path, str) and (not outside_only or path.startswith("..")) else path
                for path in paths]
    for key in ("shaderFolders", "include"):
        if key in description and isinstance(description[key], list):
            description[key] = resolved(description[key])
    if isinstance(description.get("levels"), list):
        description["levels"] = resolved(description["levels"], True)
    for assembly in description.get("assemblies", []) if isinstance(description.get("assemblies"), list) else []:
        if isinstance(assembly, dict) and isinstance(assembly.get("sources"), list):
            assembly["sources"] = resolved(assembly["sources"], True)
    for bundle in description.get("bundles", []) if isinstance(description.get("bundles"), list) else []:
        if isinstance(bundle, dict) and isinstance(bundle.get("assets"), list):
            bundle["assets"] = resolved(bundle["assets"], True)
    if prepare is not None:
        prepare(content, description)
    if api == 3:
        description.setdefault("settings", {}).setdefault("PlayerSettings", {})["targetGlesGraphics"] = 2
    with open(description_path, "w") as f:
        json.dump(description, f, indent=1)
    # The player reads the Data folder beside its program.
    app = os.path.join(work, "App")
    os.makedirs(app)
    # Assemblies the build compiled already (the sample's): as for a second build over a first,
    # the builder keeps an assembly that is newer than its sources instead of compiling it again.
    managed = os.path.join(app, "Data", "Managed")
    os.makedirs(managed)
    for assembly in description.get("assemblies", []):
        for built in (assembly["name"], assembly["name"] + ".mdb"):
            if os.path.exists(os.path.join(build, "Data/Managed", built)):
                shutil.copy2(os.path.join(build, "Data/Managed", built), managed)
    player = os.path.join(app, "duroz-player")
    shutil.copy2(os.path.join(build, "duroz-player"), player)
    # Everything the builder writes lies below the player's folder: Data, the bundle sets the
    # protocol server hands out (Bundles) and the content's other files.
    run([os.path.join(build, "Tools/duroz-data-builder"), content, app, os.path.join(build, "Data/Managed")],
        environment(api), "the data builder")
    return player


def render_stage(build, source, stage, work, api, edit=None, frames=FRAMES, touches=None):
    """Stage's frame as the player writes it, from content with the later stages left out; the
    frame's file and the player's output."""
    def prepare(content, description):
        scene_path = os.path.join(content, "Scenes/Sample.json")
        with open(scene_path) as f:
            scene = json.load(f)
        scene["gameObjects"] = [o for o in scene["gameObjects"] if (stage_number(o.get("name", "")) or 0) <= stage]
        if edit == "ground":
            move_object(scene, "Ground", 0.0, -0.4)
        elif edit == "slab":
            move_object(scene, "Slab", 0.0, -0.4)
        with open(scene_path, "w") as f:
            json.dump(scene, f, indent=1)
        if edit == "pattern":
            paint_block(os.path.join(content, "Textures/Pattern.png"), 40, 28, 8)
        elif edit == "particle":
            paint_block(os.path.join(content, "Textures/Particle.png"), 0, 0, 8)
        elif edit == "tree":
            move_tree(os.path.join(content, "Assets/Terrain.json"), 0, 0.05)
        elif edit == "layer":
            paint_block(os.path.join(content, "Textures/Grass.png"), 0, 0, 16)

    return build_and_play(build, os.path.join(source, "Content/Sample"), work, api, frames, prepare, touches)


def stage_run_name(stage, api, edit, touches):
    """The name of a stage run's frame and difference in the output folder: runs that ctest may
    start side by side (two edits of one stage) write files of their own, or one would read the
    other's difference."""
    return "Stage%s%s%s%s" % (stage, "" if api == 2 else ".GLES30", ".edited-" + edit if edit else "", ".touched" if touches else "")


def command_stage(args):
    stage, label = parse_reference(args.stage)
    reference = reference_path(args.source, stage, label)
    name = stage_run_name(args.stage, args.api, args.edit, args.touches)
    touches = args.touches
    if label == "touch" and touches is None:
        touches = os.path.join(args.source, "Tests/Golden/Stage%d-touch.touches" % stage)
    if not args.write and not os.path.exists(reference):
        print("%s: no reference %s; make it with Tests/Golden/rewrite" % (name, reference))
        return 1
    with tempfile.TemporaryDirectory(prefix="duroz-golden-") as work:
        frame, output = render_stage(args.build, args.source, stage, work, args.api, args.edit, reference_frames(label), touches)
        if args.write:
            image = read_png(frame)
            write_png(reference, shrink(image, image.width // 2, image.height // 2))
            print("wrote", reference)
            return 0
        matches = check(frame, reference, args.out, name)
    # A reference may list the lines its run must write, as a content folder's frame does.
    expected_lines = os.path.splitext(reference)[0] + ".txt"
    if os.path.exists(expected_lines) and not args.edit and not args.touches and not check_lines(output, expected_lines, name):
        return 1
    if args.absent:
        written = [line for line in output.splitlines() if line.startswith(args.absent)]
        if written:
            print("%s: the run wrote %s" % (name, written))
            return 1
        print("%s: the run wrote no line beginning '%s'" % (name, args.absent))
    if args.edit:
        # The edit must show: a mismatch, and a difference image with the block in it.
        diff = os.path.join(args.out, name + ".diff.png")
        if matches or not os.path.exists(diff):
            print("%s: the edited texture went unnoticed" % name)
            return 1
        image = read_png(diff)
        red = [(x, y) for y in range(image.height) for x in range(image.width) if image.at(x, y) == (255, 0, 0)]
        xs, ys = [p[0] for p in red], [p[1] for p in red]
        print("%s: the difference shows %d pixels in x %d..%d, y %d..%d" % (name, len(red), min(xs), max(xs), min(ys), max(ys)))
        # The difference stays where the edit is: far smaller than the frame.
        x0, y0, x1, y1 = EDIT_AREAS[args.edit]
        if min(xs) < x0 or max(xs) > x1 or min(ys) < y0 or max(ys) > y1:
            print("%s: the difference is not inside x %d..%d, y %d..%d" % (name, x0, x1, y0, y1))
            return 1
        # The pattern's block is one square of the quad: together, and smaller still.
        if args.edit == "pattern" and ((max(xs) - min(xs)) > 20 or (max(ys) - min(ys)) > 20):
            print("%s: the difference is not the one block" % name)
            return 1
        return 0
    return 0 if matches else 1


def command_sample(args):
    """The sample data the build made, run as scripts/run runs it, against the last stage's
    reference at the frame count."""
    last = stages(args.source)[-1]
    labels = stage_references(args.source).get(last, [])
    label = args.frames if args.frames in labels else None if args.frames == FRAMES and None in labels else False
    if label is False:
        print("Sample: stage %d has no reference at frame %d" % (last, args.frames))
        return 1
    with tempfile.TemporaryDirectory(prefix="duroz-golden-") as work:
        frame = os.path.join(work, "frame.png")
        play(os.path.join(args.build, "duroz-player"), frame, 2, args.frames)
        return 0 if check(frame, reference_path(args.source, last, label), args.out, "Sample%d" % args.frames) else 1


def content_folders(source):
    """The test content folders of Tests/Golden and the frame numbers of their references."""
    golden = os.path.join(source, "Tests/Golden")
    folders = []
    for name in sorted(os.listdir(golden)):
        folder = os.path.join(golden, name)
        if not os.path.exists(os.path.join(folder, "content.json")):
            continue
        frames = sorted(int(n[5:-4]) for n in os.listdir(folder) if n.startswith("Frame") and n.endswith(".png") and n[5:-4].isdigit())
        folders.append((os.path.relpath(folder, source), frames))
    return folders


def check_lines(output, expected_path, name):
    """True when the run's lines that begin as an expected one does are exactly the expected."""
    with open(expected_path) as f:
        expected = [line.rstrip("\n") for line in f if line.strip()]
    prefixes = {line.split(":", 1)[0] + ":" for line in expected}
    written = [line for line in output.splitlines() if any(line.startswith(p) for p in prefixes)]
    if written == expected:
        print("%s: the run wrote the %d expected lines" % (name, len(expected)))
        return True
    print("%s: the run wrote\n  %s\nnot\n  %s" % (name, "\n  ".join(written), "\n  ".join(expected)))
    return False


def read_probes(path):
    """The probes of a FrameN.probes file: (line number, line, x, y, (r, g, b), tolerance) for
    each line "x y r g b tol" (full-size pixels from the top left); "#" starts a comment."""
    probes = []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            fields = text.split()
            try:
                values = [int(v) for v in fields]
            except ValueError:
                values = []
            if len(values) != 6 or min(values) < 0 or max(values[2:5]) > 255:
                raise ValueError("%s:%d: a probe is 'x y r g b tol' in whole numbers, not '%s'" % (path, number, text))
            probes.append((number, text, values[0], values[1], tuple(values[2:5]), values[5]))
    return probes


def check_probes(frame, probes_path, name):
    """True when every probe's pixel of the full-size frame is within its tolerance; each
    failing probe prints its line and the pixel found."""
    image = read_png(frame)
    failed = 0
    probes = read_probes(probes_path)
    for number, text, x, y, wanted, tolerance in probes:
        if x >= image.width or y >= image.height:
            print("%s: probe line %d '%s' lies outside the %dx%d frame" % (name, number, text, image.width, image.height))
            failed += 1
            continue
        found = image.at(x, y)[:3]
        if max(abs(a - b) for a, b in zip(found, wanted)) > tolerance:
            print("%s: probe line %d '%s' found %d %d %d" % ((name, number, text) + tuple(found)))
            failed += 1
    print("%s: %d of %d probes hold" % (name, len(probes) - failed, len(probes)))
    return failed == 0


GAME_CLOCK_SHIFT = 32400
RUN_SECONDS = 300


def fill_scenario(text, port, clock):
    """${PORT} and ${NOW}, ${NOW+S}, ${NOW-S} (the run's clock in game seconds) filled in."""
    import re
    now = clock - GAME_CLOCK_SHIFT if clock is not None else None

    def value(match):
        if match.group(1) == "PORT":
            return str(port)
        if now is None:
            raise ValueError("server.json names %s but run.json fixes no clock" % match.group(0))
        return str(now + int(match.group(3) or 0) * (-1 if match.group(2) == "-" else 1))
    return re.sub(r"\$\{(PORT|NOW)(?:([+-])(\d+))?\}", value, text)


def traffic_lines(traffic):
    """A line a command or download, in arrival order; runs of downloads sorted, since
    downloads overlap."""
    lines, run = [], []
    for entry in traffic:
        if "get" in entry:
            run.append("GET %s %s" % (entry["get"], entry["name"]))
            continue
        lines += sorted(run)
        run = []
        values = " ".join("%s=%s" % (key, json.dumps(value, sort_keys=True)) for key, value in entry.get("values", {}).items())
        lines.append(("command %d %s %s" % (entry["command"], entry["name"], values)).rstrip())
    return lines + sorted(run)


def same_traffic(actual, wanted):
    """True when a traffic line is the wanted one, a field written "key=~REGEX" (or "~REGEX")
    there matching by the pattern."""
    import re
    a, w = actual.split(" "), wanted.split(" ")
    if len(a) != len(w):
        return False
    for x, y in zip(a, w):
        key, _, pattern = y.partition("=~") if "=~" in y else ("", "", y[1:] if y.startswith("~") else None)
        if pattern is None:
            if x != y:
                return False
        elif not re.fullmatch(pattern, x[len(key) + 1:] if key else x):
            return False
    return True


def read_commands(path):
    with open(path) as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def written_commands(traffic, expected_path):
    """The traffic as FrameN.commands is to hold it: a line that a patterned line of the file
    before matches keeps that line, so a write does not lose the patterns."""
    patterned = [line for line in read_commands(expected_path) if "~" in line] if os.path.exists(expected_path) else []
    return [next((wanted for wanted in patterned if same_traffic(line, wanted)), line) for line in traffic]


def commands_match(written, expected_path, name):
    """True when the run's traffic equals FrameN.commands, by same_traffic line for line."""
    expected = read_commands(expected_path)
    same = same_traffic
    for number, (actual, wanted) in enumerate(zip(written, expected), 1):
        if not same(actual, wanted):
            print("%s: traffic line %d is\n  %s\nnot\n  %s" % (name, number, actual, wanted))
            return False
    if len(written) != len(expected):
        print("%s: the run's traffic has %d lines, %s %d:\n  %s" % (name, len(written), os.path.basename(expected_path), len(expected), "\n  ".join(written)))
        return False
    print("%s: the traffic matches %d lines" % (name, len(expected)))
    return True


def play_run_file(args, folder, work, api, run_file, name):
    """The folder's content played by its run file against the loopback protocol server of its
    server.json, with run.json's screen, capture rate, seed and clock, in an empty data folder
    of its own under TZ=UTC; the frame's path, the output and the traffic lines."""
    import threading
    setup = {}
    if os.path.exists(os.path.join(folder, "run.json")):
        with open(os.path.join(folder, "run.json")) as f:
            setup = json.load(f)
    player = build_content(args.build, folder, work, api)
    frame = os.path.join(work, "frame.png")
    env = environment(api)
    home = os.path.join(work, "data-home")
    if os.path.isdir(os.path.join(folder, "Home")):
        shutil.copytree(os.path.join(folder, "Home"), home)
    os.makedirs(home, exist_ok=True)
    env.update({"XDG_DATA_HOME": home, "TZ": "UTC"})
    command = [player, "--run", run_file, "--capture-framerate", str(setup.get("capture_framerate", CAPTURE_FRAMERATE)), "--screenshot", frame]
    if "screen" in setup:
        command += ["--screen", setup["screen"]]
    if "random_seed" in setup:
        command += ["--random-seed", str(setup["random_seed"])]
    clock = setup.get("clock")
    if clock is not None:
        env["DUROZ_GAME_CLOCK"] = str(clock)
    fonts = os.path.join(work, "Content", "fonts.conf")
    if os.path.exists(fonts):
        env["FONTCONFIG_FILE"] = fonts
    server = None
    server_json = os.path.join(folder, "server.json")
    if os.path.exists(server_json):
        sys.path.insert(0, os.path.join(args.source, "Tests", "Servers"))
        import loopback_protocol_server as protocol
        server = protocol.make_protocol_server(os.path.join(work, "server.log"))
        port = server.server_address[1]
        literals = protocol.Literals()
        address = "http://127.0.0.1:%d%s" % (port, literals.settings_url.path)
        server.state.lit = protocol.Literals(settings_address=address)
        with open(server_json) as f:
            scenario = json.loads(fill_scenario(f.read(), port, clock))
        bundles = os.path.join(work, "App", "Bundles")
        for bundle_set in scenario.get("bundle_sets", []):
            for entry in bundle_set.get("files", {}).values():
                if "path" in entry:
                    entry["path"] = os.path.join(bundles, entry["path"])
        server.state.set_scenario(scenario)
        server.state.clock = clock
        threading.Thread(target=server.serve_forever, daemon=True).start()
        env["DUROZ_SETTINGS_ADDRESS"] = address
        command += ["--server-port", str(port)]
    restart_file = run_file[:-len(".run")] + ".restart"
    try:
        output = ""
        if os.path.exists(restart_file):
            # A run in two parts: the first is killed where the content's own script kills its
            # process (told by DUROZ_RUN_PART), the second starts again on the same data folder
            # against the same server, whose traffic goes on.
            first = subprocess.run(command, env=dict(env, DUROZ_RUN_PART="1"), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                   timeout=RUN_SECONDS)
            output = first.stdout.decode("utf-8", "replace")
            if first.returncode != -9:
                sys.stdout.write(output)
                raise RuntimeError("%s: the first part ended with %d, not killed" % (name, first.returncode))
            command = [restart_file if word == run_file else word for word in command]
            env = dict(env, DUROZ_RUN_PART="2")
            # The game's clock starts where the first part's "clock +S" steps left the server's.
            if server is not None and server.state.clock is not None:
                env["DUROZ_GAME_CLOCK"] = str(int(server.state.clock))
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=RUN_SECONDS)
        output += result.stdout.decode("utf-8", "replace")
        if result.returncode != 0:
            sys.stdout.write(output)
            raise RuntimeError("%s: the run exited with %d" % (name, result.returncode))
        traffic, violations = [], []
        if server is not None:
            traffic = list(server.state.traffic)
            violations = server.state.fetch_violations()
    finally:
        if server is not None:
            server.shutdown()
            server.server_close()
    for violation in violations:
        print("%s: protocol violation: %s" % (name, json.dumps(violation)))
    if violations:
        raise RuntimeError("%s: %d protocol violations" % (name, len(violations)))
    return frame, output, traffic_lines(traffic)


def platform_files(run_file):
    """The names a run file's "platform NAME" steps write."""
    names = []
    with open(run_file) as f:
        for line in f:
            words = line.split()
            if len(words) == 2 and words[0] == "platform":
                names.append(words[1])
    return names


def file_lines_match(written, expected_path, name):
    """True when the run's platform record equals the folder's, line for line."""
    label = os.path.basename(expected_path)
    if not os.path.exists(expected_path):
        print("%s: no reference %s; make it with --write" % (name, expected_path))
        return False
    with open(written) as f:
        actual = f.read().splitlines()
    with open(expected_path) as f:
        expected = f.read().splitlines()
    for number, (a, e) in enumerate(zip(actual, expected), 1):
        if a != e:
            print("%s: %s line %d is\n  %s\nnot\n  %s" % (name, label, number, a, e))
            return False
    if len(actual) != len(expected):
        print("%s: %s has %d lines, the reference %d:\n  %s" % (name, label, len(actual), len(expected), "\n  ".join(actual)))
        return False
    print("%s: %s matches %d lines" % (name, label, len(expected)))
    return True


def command_content(args):
    folder = os.path.join(args.source, args.folder)
    name = "%s.Frame%d%s" % (os.path.basename(os.path.normpath(folder)), args.frame, "" if args.api == 2 else ".GLES30")
    reference = os.path.join(folder, "Frame%d.png" % args.frame)
    expected = os.path.join(folder, "Frame%d.txt" % args.frame)
    probes = os.path.join(folder, "Frame%d.probes" % args.frame)
    touches = os.path.join(folder, "Frame%d.touches" % args.frame)
    run_file = os.path.join(folder, "Frame%d.run" % args.frame)
    commands = os.path.join(folder, "Frame%d.commands" % args.frame)
    with tempfile.TemporaryDirectory(prefix="duroz-golden-") as work:
        traffic = None
        if os.path.exists(run_file):
            frame, output, traffic = play_run_file(args, folder, work, args.api, run_file, name)
        else:
            frame, output = build_and_play(args.build, folder, work, args.api, args.frame,
                                           touches=touches if os.path.exists(touches) else None)
        lines_match = not os.path.exists(expected) or check_lines(output, expected, name)
        has_frame = os.path.exists(frame)
        probes_hold = not os.path.exists(probes) or (has_frame and check_probes(frame, probes, name))
        # Frames a run's "screenshot NAME" steps wrote, against the folder's NAME.png.
        named_match = True
        for written in sorted(os.listdir(work)):
            if written.endswith(".png") and written != "frame.png":
                named = os.path.join(folder, written)
                named_probes = os.path.join(folder, written[:-4] + ".probes")
                if os.path.exists(named_probes):
                    named_match = check_probes(os.path.join(work, written), named_probes, name + "." + written[:-4]) and named_match
                if args.write:
                    image = read_png(os.path.join(work, written))
                    write_png(named, shrink(image, image.width // 2, image.height // 2))
                elif os.path.exists(named):
                    named_match = check(os.path.join(work, written), named, args.out, name + "." + written[:-4]) and named_match
                elif not os.path.exists(named_probes):
                    print("%s: no reference %s; make it with --write" % (name, named))
                    named_match = False
        traffic_match = traffic is None or (not os.path.exists(commands) and not args.write) or args.write or commands_match(traffic, commands, name)
        # What a run's "platform NAME" steps wrote, against the folder's NAME.
        platform_match = True
        for recorded in platform_files(run_file) if traffic is not None else []:
            written = os.path.join(work, recorded)
            if not os.path.exists(written):
                print("%s: the run wrote no %s" % (name, recorded))
                platform_match = False
            elif args.write:
                shutil.copyfile(written, os.path.join(folder, recorded))
                print("wrote", os.path.join(folder, recorded))
            else:
                platform_match = file_lines_match(written, os.path.join(folder, recorded), name) and platform_match
        named_match = named_match and platform_match
        if args.write:
            if traffic is not None:
                lines = written_commands(traffic, commands)
                with open(commands, "w") as f:
                    f.write("".join(line + "\n" for line in lines))
                print("wrote", commands)
            if has_frame:
                image = read_png(frame)
                write_png(reference, shrink(image, image.width // 2, image.height // 2))
                print("wrote", reference)
            return 0 if lines_match and probes_hold and named_match else 1
        if traffic is not None and not os.path.exists(reference):
            # A run without a picture: its lines, probes and traffic decide.
            return 0 if lines_match and probes_hold and named_match and traffic_match else 1
        if not os.path.exists(reference):
            print("%s: no reference %s; make it with --write" % (name, reference))
            return 1
        matches = has_frame and check(frame, reference, args.out, name)
    return 0 if matches and lines_match and probes_hold and named_match and traffic_match else 1


PEERS_PREFIX = "NetworkPeers: "
PEERS_READY_SECONDS = 20
PEERS_TOTAL_SECONDS = 60


def free_udp_port():
    """A UDP port of 127.0.0.1 free at the moment of asking."""
    import socket
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]
    finally:
        probe.close()


class Peer:
    """One player process with its role; its output lines are collected as they come."""

    def __init__(self, player, role, port, work):
        import threading
        env = environment(2)
        env.update({"DUROZ_PEER_ROLE": role, "DUROZ_PEER_PORT": str(port), "DUROZ_NETKIT_ADDRESS": "127.0.0.1",
                    "XDG_DATA_HOME": os.path.join(work, "data-" + role)})
        os.makedirs(env["XDG_DATA_HOME"])
        self.role = role
        self.lines = []
        self.process = subprocess.Popen([player], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for raw in self.process.stdout:
            self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def said(self, text):
        return any(line == PEERS_PREFIX + text for line in list(self.lines))

    def messages(self, start):
        return [line[len(PEERS_PREFIX):] for line in list(self.lines) if line.startswith(PEERS_PREFIX + start)]

    def end(self, deadline):
        """Waits for the process until the deadline; one still running is ended by its pid.
        True when it exited by itself with 0."""
        import time
        try:
            code = self.process.wait(timeout=max(0.0, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            self.reader.join(5)
            print("%s: still running at the time limit, ended" % self.role)
            return False
        self.reader.join(5)
        if code != 0:
            print("%s: exited with %d" % (self.role, code))
        return code == 0


def position_of(message, kind):
    return tuple(float(value) for value in message[len(kind):].split())


def check_peers(server, client):
    """The session's log checks; each failure printed."""
    failures = []
    for peer in (server, client):
        if peer.said("timeout"):
            failures.append("%s printed 'NetworkPeers: timeout'" % peer.role)
    for event in ("OnPlayerConnected 1", "OnPlayerDisconnected 1"):
        count = len([m for m in server.messages(event) if m == event])
        if count != 1:
            failures.append("the server logged '%s' %d times" % (event, count))
    served = [position_of(m, "server position ") for m in server.messages("server position ")]
    seen = [position_of(m, "client position ") for m in client.messages("client position ")]
    at = 0
    for position in seen:
        while at < len(served) and max(abs(a - b) for a, b in zip(served[at], position)) > 1e-5:
            at += 1
        if at == len(served):
            failures.append("client position %s is no server position in the server's order" % (position,))
            break
    if not seen:
        failures.append("the client printed no position")
    elif max(abs(a - b) for a, b in zip(seen[-1], (2.0, 0.0, 0.0))) > 1e-5:
        failures.append("the client's last position is %s, not (2, 0, 0)" % (seen[-1],))
    # The server calls when its cube is at the target as Vector3's equality has it (within 1e-5):
    # its last step, timed by the wall clock, may stop that close to 2 rather than on it.
    calls = client.messages("rpc Arrived")
    words = calls[0].split() if len(calls) == 1 else []
    arrived_ok = len(words) == 7 and words[5:] == ["done", "0"] and max(
        abs(float(a) - b) for a, b in zip(words[2:5], (2.0, 0.0, 0.0))) <= 1e-5
    if not arrived_ok:
        failures.append("the client's calls were %s" % calls)
    for failure in failures:
        print("NetworkPeers:", failure)
    return not failures


def command_peers(args):
    import time
    folder = os.path.join(args.source, args.folder)
    with tempfile.TemporaryDirectory(prefix="duroz-peers-") as work:
        player = build_content(args.build, folder, work, 2)
        port = free_udp_port()
        started = time.monotonic()
        deadline = started + PEERS_TOTAL_SECONDS
        server = Peer(player, "server", port, work)
        client = None
        while time.monotonic() < started + PEERS_READY_SECONDS and server.process.poll() is None and not server.said("server ready"):
            time.sleep(0.05)
        if server.said("server ready"):
            client = Peer(player, "client", port, work)
        else:
            print("NetworkPeers: the server was not ready within %d s" % PEERS_READY_SECONDS)
        ended = [peer.end(deadline) for peer in (client, server) if peer is not None]
        for peer in (server, client):
            if peer is not None:
                print("---- %s" % peer.role)
                sys.stdout.write("\n".join(peer.lines) + "\n")
        if client is None or not all(ended):
            return 1
        return 0 if check_peers(server, client) else 1


def command_compare(args):
    return 0 if check(args.frame, args.reference, args.out, os.path.splitext(os.path.basename(args.frame))[0]) else 1


def command_readme(args):
    listed = stages(args.source)
    found = stage_references(args.source)
    referenced = sorted(found)
    if referenced != listed:
        print("the scene's stages are %s, the references' %s; Tests/Golden/rewrite makes them agree" % (listed, referenced))
        return 1
    last = listed[-1]
    reference_file = reference_path(args.source, last, last_reference(found[last]))
    picture, reference = read_png(os.path.join(args.source, README_PICTURE)), read_png(reference_file)
    if (picture.width, picture.height, picture.pixels) != (reference.width, reference.height, reference.pixels):
        print("%s differs from %s; Tests/Golden/rewrite makes both" % (README_PICTURE, os.path.basename(reference_file)))
        return 1
    print("%s equals %s" % (README_PICTURE, os.path.basename(reference_file)))
    return 0


def command_rewrite(args):
    listed = stages(args.source)
    found = stage_references(args.source)
    for stage in listed:
        # A new stage starts with its third frame; a stage keeps the frames it is held at.
        for label in found.get(stage) or [None]:
            touches = os.path.join(args.source, "Tests/Golden/Stage%d-touch.touches" % stage) if label == "touch" else None
            with tempfile.TemporaryDirectory(prefix="duroz-golden-") as work:
                frame = read_png(render_stage(args.build, args.source, stage, work, 2, None, reference_frames(label), touches)[0])
                # Half the player's 320 x 480 portrait frame: at most 320 x 240.
                reference = shrink(frame, frame.width // 2, frame.height // 2)
                write_png(reference_path(args.source, stage, label), reference)
                print("wrote", reference_path(args.source, stage, label))
    for stage, labels in found.items():
        if stage not in listed:
            for label in labels:
                os.remove(reference_path(args.source, stage, label))
                print("removed", os.path.basename(reference_path(args.source, stage, label)))
    last = listed[-1]
    shutil.copyfile(reference_path(args.source, last, last_reference(found.get(last) or [None])), os.path.join(args.source, README_PICTURE))
    print("wrote", os.path.join(args.source, README_PICTURE))
    failed = 0
    for folder, frames in content_folders(args.source):
        for frame in frames:
            failed |= command_content(argparse.Namespace(source=args.source, build=args.build, folder=folder, frame=frame, api=2, write=True, out=None))
    return failed


def command_self_test(args):
    """The comparison at its stated limits, on made-up images."""
    failures = []
    reference = Image(20, 30, [(100, 150, 200)] * 600)

    def frame_with(changes, factor=2):
        pixels = list(reference.pixels)
        for index, pixel in changes:
            pixels[index] = pixel
        big = [pixels[(y // factor) * 20 + x // factor] for y in range(30 * factor) for x in range(20 * factor)]
        return Image(20 * factor, 30 * factor, big)

    cases = [
        ("equal", frame_with([]), 0),
        ("a channel off by the tolerance", frame_with([(5, (100 + TOLERANCE, 150, 200 - TOLERANCE))]), 0),
        ("a channel off by one more", frame_with([(5, (100, 150 + TOLERANCE + 1, 200))]), 1),
        ("three pixels off", frame_with([(i, (0, 0, 0)) for i in (1, 50, 599)]), 3),
    ]
    for name, frame, expected in cases:
        _, differing, diff = compare(frame, reference)
        if differing != expected:
            failures.append("%s: %d pixels differ, not %d" % (name, differing, expected))
        red = 0 if diff is None else sum(1 for p in diff.pixels if p == (255, 0, 0))
        if red != expected:
            failures.append("%s: the difference marks %d pixels, not %d" % (name, red, expected))
    # Runs of one stage with different edits or touches write files of their own.
    names = [stage_run_name("9-90", api, edit, touches) for api in (2, 3) for edit in (None,) + tuple(EDIT_AREAS) for touches in (None, "t")]
    if len(set(names)) != len(names):
        failures.append("two stage runs share an output name: %s" % sorted(names))
    # The mean of each 2 x 2 block, rounded: a block of 0, 0, 255, 255 is 128.
    half = shrink(Image(2, 2, [(0, 0, 0), (0, 0, 0), (255, 255, 255), (255, 255, 255)]), 1, 1)
    if half.pixels != [(128, 128, 128)]:
        failures.append("a 2 x 2 block shrinks to %s" % (half.pixels,))
    # Rows under each of the five filters, as libpng may write them, read back as they were.
    with tempfile.TemporaryDirectory(prefix="duroz-golden-") as work:
        width, channels = 5, 4
        noise = random.Random(5)
        rows = [bytes(noise.randrange(256) for _ in range(width * channels)) for _ in range(6)]
        raw, previous = bytearray(), bytes(width * channels)
        for y, row in enumerate(rows):
            kind = y % 5
            raw.append(kind)
            for i, value in enumerate(row):
                left = row[i - channels] if i >= channels else 0
                up, corner = previous[i], previous[i - channels] if i >= channels else 0
                p = left + up - corner
                paeth = left if abs(p - left) <= abs(p - up) and abs(p - left) <= abs(p - corner) else up if abs(p - up) <= abs(p - corner) else corner
                raw.append((value - (0, left, up, (left + up) // 2, paeth)[kind]) & 0xFF)
            previous = row
        path = os.path.join(work, "filters.png")
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0)) +
                    png_chunk(b"IDAT", zlib.compress(bytes(raw))) + png_chunk(b"IEND", b""))
        expected = [tuple(row[x * channels:x * channels + 3]) for row in rows for x in range(width)]
        if read_png(path).pixels != expected:
            failures.append("rows under the five filters read back otherwise")
    # A write keeps the patterned lines the run's traffic still matches, wherever they stood.
    with tempfile.TemporaryDirectory(prefix="duroz-golden-") as work:
        path = os.path.join(work, "Frame1.commands")
        with open(path, "w") as f:
            f.write('command 4 A id=~"[0-9a-f]{4}"\ncommand 1 B id=~"[0-9a-f]{4}" n=1\n')
        traffic = ['GET x', 'command 1 B id="00ff" n=1', 'command 4 A id="beef"', 'command 4 A id="beefy"', 'command 1 B id="00ff" n=2']
        kept = written_commands(traffic, path)
        if kept != ['GET x', 'command 1 B id=~"[0-9a-f]{4}" n=1', 'command 4 A id=~"[0-9a-f]{4}"', 'command 4 A id="beefy"', 'command 1 B id="00ff" n=2']:
            failures.append("a write keeps %s" % kept)
        # Without a file before, the traffic is written as it came.
        fresh = written_commands(traffic, os.path.join(work, "Frame2.commands"))
        if fresh != traffic:
            failures.append("a first write keeps %s" % fresh)
    try:
        shrink(Image(3, 4, [(0, 0, 0)] * 12), 2, 2)
        failures.append("a 3 x 4 frame shrank to 2 x 2")
    except ValueError:
        pass
    # The share: 19 of 38400 pixels may differ, 20 may not.
    with tempfile.TemporaryDirectory(prefix="duroz-golden-") as work:
        big = Image(160, 240, [(10, 20, 30)] * 38400)
        write_png(os.path.join(work, "reference.png"), big)
        for count, matches in ((19, True), (20, False)):
            pixels = list(big.pixels)
            for i in range(count):
                pixels[i * 97] = (200, 20, 30)
            write_png(os.path.join(work, "frame.png"), Image(160, 240, pixels))
            if check(os.path.join(work, "frame.png"), os.path.join(work, "reference.png"), work, "self") != matches:
                failures.append("%d differing pixels of 38400 %s" % (count, "failed" if matches else "passed"))
        if not os.path.exists(os.path.join(work, "self.diff.png")) or not os.path.exists(os.path.join(work, "self.actual.png")):
            failures.append("a mismatch wrote no frame and difference")
        elif read_png(os.path.join(work, "self.diff.png")).at(97 % 160, 97 // 160) != (255, 0, 0):
            failures.append("the difference does not show a differing pixel")
    # Probes: a pixel within its tolerance holds, one more step fails, the top left is (0, 0),
    # and a malformed line is refused with its place.
    with tempfile.TemporaryDirectory(prefix="duroz-golden-") as work:
        pixels = [(10, 20, 30)] * 12
        pixels[1 * 4 + 3] = (200, 100, 50)
        write_png(os.path.join(work, "frame.png"), Image(4, 3, pixels))
        probes = os.path.join(work, "frame.probes")
        for lines, holds in (("3 1 200 100 50 0\n0 0 12 18 30 2  # the corner\n", True), ("3 1 203 100 50 2\n", False),
                             ("1 3 200 100 50 0\n", False), ("0 0 10 20 30 0\n4 0 10 20 30 0\n", False)):
            with open(probes, "w") as f:
                f.write(lines)
            if check_probes(os.path.join(work, "frame.png"), probes, "self") != holds:
                failures.append("the probes %r %s" % (lines, "failed" if holds else "held"))
        for line in ("3 1 200 100 50\n", "3 1 256 0 0 1\n", "a b c d e f\n"):
            with open(probes, "w") as f:
                f.write("0 0 10 20 30 0\n" + line)
            try:
                read_probes(probes)
                failures.append("the probe line %r was taken" % line)
            except ValueError as refused:
                if ":2: " not in str(refused):
                    failures.append("the probe line %r was refused without its place: %s" % (line, refused))
    for failure in failures:
        print("error:", failure)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    c = commands.add_parser("compare")
    c.add_argument("frame")
    c.add_argument("reference")
    c.add_argument("--out", default=".")
    c.set_defaults(run=command_compare)
    commands.add_parser("self-test").set_defaults(run=command_self_test)
    c = commands.add_parser("peers", help="two players of the folder on 127.0.0.1, a server and a client; their logs checked")
    c.add_argument("folder", help="the content folder, relative to the source")
    c.add_argument("--build", required=True)
    c.add_argument("--source", required=True)
    c.set_defaults(run=command_peers)
    for name, function in (("stage", command_stage), ("sample", command_sample), ("content", command_content), ("rewrite", command_rewrite),
                           ("readme", command_readme)):
        c = commands.add_parser(name)
        if name == "stage":
            c.add_argument("stage", help="N (the third frame), N-F (frame F) or N-touch (the touch run)")
            c.add_argument("--edit", choices=sorted(EDIT_AREAS), help="edit the content first: the mismatch must show where")
            c.add_argument("--touches", help="a --touches file for the run, in place of the reference's own")
            c.add_argument("--absent", help="the run must write no line beginning so")
            c.add_argument("--write", action="store_true", help="write the reference instead of comparing with it")
        if name == "sample":
            c.add_argument("--frames", type=int, default=FRAMES)
        if name == "content":
            c.add_argument("folder", help="the content folder, relative to the source")
            c.add_argument("frame", type=int, help="the frame of the reference FrameN.png")
            c.add_argument("--write", action="store_true", help="write the reference instead of comparing with it")
        if name in ("stage", "content"):
            c.add_argument("--api", type=int, choices=(2, 3), default=2)
        if name != "readme":
            c.add_argument("--build", required=True)
        if name in ("stage", "sample"):
            c.add_argument("--out", required=True)
        if name == "content":
            c.add_argument("--out", help="where a mismatch writes its frame and difference")
        c.add_argument("--source", required=True)
        c.set_defaults(run=function)
    args = parser.parse_args()
    try:
        return args.run(args)
    except (RuntimeError, ValueError, OSError) as failure:
        print("error:", failure)
        return 1


if __name__ == "__main__":
    sys.exit(main())
