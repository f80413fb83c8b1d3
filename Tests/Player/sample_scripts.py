#!/usr/bin/python3
"""What the sample's scripts print, and the sound they play, checked against the scene.

The player runs headless on the build's sample data on the capture clock (30 frames a second),
as scripts/run runs it. The expected values come from the scene file (the scripts' fields, the
objects' transforms) and the tone's WAV file, not from an earlier run.

    sample_scripts.py behaviour --build BUILD --source SOURCE   mover, spawner, fall, particles
    sample_scripts.py pick --build BUILD --source SOURCE        a touch over the target and beside it
    sample_scripts.py gui --build BUILD --source SOURCE         a tap on the OnGUI button and beside it
    sample_scripts.py physics2d --build BUILD --source SOURCE   the 2D body's landing, rest, ray and push
    sample_scripts.py terrain --build BUILD --source SOURCE     the ball at rest on the terrain's ground
    sample_scripts.py navigation --build BUILD --source SOURCE  the agent's way round the wall and its arrival
    sample_scripts.py sound --build BUILD --source SOURCE       the file output on the capture clock
    sample_scripts.py touch-files --build BUILD --source SOURCE bad --touches files end the start
    sample_scripts.py run-options --build BUILD --source SOURCE --screen, --random-seed, --run, --help and unknown options
    sample_scripts.py template --build BUILD --source SOURCE    Content/Template copied, built and run with --data
"""

import argparse
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Support"))
from gl_environment import gl_environment  # noqa: E402

CAPTURE_FRAMERATE = 30
FAILURES = []


def fail(message):
    FAILURES.append(message)
    print("error:", message)


def expect(condition, message):
    if not condition:
        fail(message)
    return condition


def f32(value):
    """The value rounded to a float, as the scripts hold it."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def environment():
    env = gl_environment(2)
    env.update({"LANG": "C.UTF-8", "ASAN_OPTIONS": "detect_leaks=0"})
    env.pop("DUROZ_WINDOW", None)
    return env


def play(build, frames, *extra, code=0):
    command = [os.path.join(build, "duroz-player"), "--frames", str(frames), "--capture-framerate", str(CAPTURE_FRAMERATE)] + list(extra)
    result = subprocess.run(command, env=environment(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    output = result.stdout.decode("utf-8", "replace")
    if result.returncode != code:
        sys.stdout.write(output)
        raise RuntimeError("the player exited with %d, not %d" % (result.returncode, code))
    return output


def lines(output, prefix):
    return [line[len(prefix):].strip() for line in output.splitlines() if line.startswith(prefix)]


def scene_objects(source):
    with open(os.path.join(source, "Content/Sample/Scenes/Sample.json")) as f:
        scene = json.load(f)
    found = {}

    def visit(objects):
        for o in objects:
            found[o["name"]] = o
            visit(o.get("children", []))
    visit(scene["gameObjects"])
    return found


def component(game_object, cls, script=None):
    for c in game_object.get("components", []):
        if c.get("class") == cls and (script is None or c.get("script") == script):
            return c
    raise RuntimeError("%s has no %s" % (game_object["name"], script or cls))


def vector(value, default=0.0):
    return [value.get(axis, default) for axis in "xyz"] if value is not None else [default] * 3


def numbers(text):
    return [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?(?:[eE]-?\d+)?", text)]


# --- Checks --------------------------------------------------------------------------------

def check_behaviour(args):
    objects = scene_objects(args.source)
    output = play(args.build, 90)

    # The mover: update N finds it N float steps from its start, turned N steps about y.
    mover = objects["Mover"]
    mover_fields = component(mover, "MonoBehaviour", "DurozSample.SampleMover")
    start = [f32(v) for v in vector(component(mover, "Transform").get("m_LocalPosition"))]
    step = [f32(v) for v in vector(mover_fields["step"])]
    degrees = mover_fields["degreesPerUpdate"]
    reported = {int(l.split()[0]): numbers(l.split(" ", 1)[1]) for l in lines(output, "SampleMover: update")}
    expect(sorted(reported) == [1, 2, 3, 30], "the mover reported updates %s" % sorted(reported))
    position = list(start)
    for update in range(1, 31):
        position = [f32(p + s) for p, s in zip(position, step)]
        if update in reported:
            expect([f32(v) for v in reported[update][:3]] == position, "the mover at update %d is at %s, not %s" % (update, reported[update][:3], position))
    if 30 in reported:
        half = math.radians(30 * degrees) / 2
        wanted = [0.0, math.sin(half), 0.0, math.cos(half)]
        got = reported[30][3:]
        expect(all(abs(a - b) < 2e-5 for a, b in zip(got, wanted)), "the mover's rotation at update 30 is %s, not %s" % (got, wanted))

    # The spawner: one more copy at each of its updates, at its place, with the template's parts.
    spawner = component(objects["Spawner"], "MonoBehaviour", "DurozSample.SampleSpawner")
    template = objects[spawner["template"]]
    place = vector(component(template, "Transform").get("m_LocalPosition"))
    offset = vector(spawner["offset"])
    spawned = lines(output, "SampleSpawner: update")
    expect(len(spawned) == len(spawner["spawnUpdates"]), "the spawner wrote %s" % spawned)
    for k, (line, update) in enumerate(zip(spawned, spawner["spawnUpdates"]), 1):
        name = template["name"] + "(Clone)"
        expect(line.startswith("%d %s at " % (update, name)), "the spawner's line '%s' is not update %d's copy %s" % (line, update, name))
        got = numbers(line.split(" at ", 1)[1])[:3]
        wanted = [p + k * o for p, o in zip(place, offset)]
        expect(all(abs(a - b) < 1e-5 for a, b in zip(got, wanted)), "copy %d is at %s, not %s" % (k, got, wanted))
        expect(line.endswith(", %d copies, renderer True, collider True" % k), "copy %d: '%s'" % (k, line))

    # The fall: lower at each update until it lands, then at rest on the ground's top face.
    block, ground = objects["Block"], objects["Ground"]
    block_size = vector(component(block, "Transform").get("m_LocalScale"), 1.0)[1]
    ground_transform = component(ground, "Transform")
    ground_top = vector(ground_transform.get("m_LocalPosition"))[1] + vector(ground_transform.get("m_LocalScale"), 1.0)[1] / 2
    rest = ground_top + block_size / 2
    heights = [numbers(l.split("height", 1)[1])[0] for l in lines(output, "SampleFall: update") if "sleeping" not in l]
    expect(len(heights) >= 5, "the fall reported %d heights before landing" % len(heights))
    expect(all(b < a for a, b in zip(heights, heights[1:])), "the heights do not fall frame by frame: %s" % heights)
    landed = lines(output, "SampleFall: landed on")
    expect(len(landed) == 1 and landed[0].startswith("Ground at update %d" % (len(heights) + 1)), "the landing: %s" % landed)
    final = [l for l in lines(output, "SampleFall: update 90 ")]
    if expect(len(final) == 1, "no height at update 90"):
        height = numbers(final[0].split("height", 1)[1])[0]
        expect(abs(height - rest) <= 0.01, "at update 90 the block's centre is at %g, not %g (the ground's top %g)" % (height, rest, ground_top))
        expect(final[0].endswith("sleeping True"), "the block is not asleep at update 90: %s" % final[0])
    asleep = lines(output, "SampleFall: asleep at update")
    expect(len(asleep) == 1 and int(asleep[0]) <= 90, "asleep: %s" % asleep)

    # The particles: the particle systems update after the behaviours, so update N sees the
    # rate's emission over N - 1 frames of the clock, plus the burst (the lifetime outlasts it).
    sparks = objects["Sparks"]
    system = component(sparks, "ParticleSystem")
    script = component(sparks, "MonoBehaviour", "DurozSample.SampleParticles")
    rate = system["EmissionModule"]["rate"]["scalar"]
    lifetime = system["InitialModule"]["startLifetime"]["scalar"]
    expect(lifetime > 1.0, "the particles' lifetime %g ends before update 30" % lifetime)
    wanted = int(math.floor(rate * 29 / CAPTURE_FRAMERATE + 1e-9)) + script["burstCount"]
    counted = lines(output, "SampleParticles: update 30 particleCount")
    expect(counted == [str(wanted)], "particleCount at update 30 is %s, not %d" % (counted, wanted))
    return 0


def check_pick(args):
    golden = os.path.join(args.source, "Tests/Golden")
    over = play(args.build, 30, "--touches", os.path.join(golden, "Stage5-touch.touches"))
    expect(lines(over, "SamplePick:") == ["picked Target"], "a touch over the target wrote %s" % lines(over, "SamplePick:"))
    beside = play(args.build, 30, "--touches", os.path.join(golden, "Stage5-beside.touches"))
    expect(lines(beside, "SamplePick:") == [], "a touch beside the target wrote %s" % lines(beside, "SamplePick:"))
    return 0


def check_gui(args):
    """A tap over the OnGUI button presses it once (the release's extra mouse-up far away
    presses nothing more); a tap beside it and no tap press nothing."""
    golden = os.path.join(args.source, "Tests/Golden")
    over = play(args.build, 30, "--touches", os.path.join(golden, "Stage7-touch.touches"))
    expect(lines(over, "SampleGUI:") == ["pressed"], "a tap on the button wrote %s" % lines(over, "SampleGUI:"))
    beside = play(args.build, 30, "--touches", os.path.join(golden, "Stage7-beside.touches"))
    expect(lines(beside, "SampleGUI:") == [], "a tap beside the button wrote %s" % lines(beside, "SampleGUI:"))
    untouched = play(args.build, 30)
    expect(lines(untouched, "SampleGUI:") == [], "a run without taps wrote %s" % lines(untouched, "SampleGUI:"))
    # The third of three layout labels sits below the other two, from the left edge.
    told = lines(untouched, "SampleGUILines:")
    placed = re.match(r"last label at (-?[0-9.]+),(-?[0-9.]+) ([0-9.]+)x([0-9.]+)$", told[0]) if len(told) == 1 else None
    expect(placed is not None and float(placed.group(1)) == 0 and float(placed.group(2)) >= 2 * float(placed.group(4)),
           "the layout labels told %s" % told)
    return 0


def check_physics2d(args):
    """The 2D crate lands once on the slab with the normal pointing up at it, rests within the
    two polygon skins above it asleep, and after the push moves sideways at push / mass."""
    objects = scene_objects(args.source)
    crate = objects["Crate2D"]
    script = component(crate, "MonoBehaviour", "DurozSample.SampleFall2D")
    mass = component(crate, "Rigidbody2D").get("m_Mass", 1.0)
    push = vector(script["push"])
    rest, pushed = script["restUpdate"], script["pushUpdate"]
    output = play(args.build, pushed + 5)
    entered = [line for line in output.splitlines() if line.startswith("OnCollisionEnter2D")]
    landed = re.match(r"OnCollisionEnter2D (\S+) contacts ([0-9]+) normal \((\S+), (\S+)\)$", entered[0]) if len(entered) == 1 else None
    if expect(landed is not None, "the enter lines are %s, not one" % entered):
        expect(landed.group(1) == "Slab" and int(landed.group(2)) >= 1, "the crate landed as '%s'" % entered[0])
        expect(abs(float(landed.group(3))) < 1e-4 and abs(float(landed.group(4)) - 1) < 1e-4, "the normal is not (0, 1): '%s'" % entered[0])
    told = lines(output, "SampleFall2D:")
    at_rest = re.match(r"update ([0-9]+) gap (\S+) sleeping (\S+)$", told[0]) if told else None
    if expect(at_rest is not None, "the crate told %s" % told):
        gap = float(at_rest.group(2))
        expect(int(at_rest.group(1)) == rest and 0 <= gap <= 0.02 + 1e-6 and at_rest.group(3) == "True",
               "at update %s the gap is %s and sleeping %s" % at_rest.groups())
    # The ray starts 1 above the crate's top and reaches 4 down: it hits the crate a quarter along.
    cast = lines(output, "Raycast2D")
    hit = re.match(r"Crate2D fraction (\S+)$", cast[0]) if len(cast) == 1 else None
    expect(hit is not None and abs(float(hit.group(1)) - 0.25) < 0.005, "the ray wrote %s" % cast)
    moved = re.match(r"velocity \((\S+), (\S+)\)$", told[1]) if len(told) == 2 else None
    expect(moved is not None and abs(float(moved.group(1)) - push[0] / mass) < 1e-3 and abs(float(moved.group(2)) - push[1] / mass) < 1e-3,
           "after a push of %s the crate told %s" % (push, told[1:]))
    return 0


def check_terrain(args):
    """The ball dropped on the terrain tells once, by frame 90, where its bottom rests and the
    terrain's ground under it: both on the ground the heights file gives under the drop point."""
    objects = scene_objects(args.source)
    terrain, ball = objects["Hills"], objects["Ball"]
    origin = vector(component(terrain, "Transform").get("m_LocalPosition"))
    drop = vector(component(ball, "Transform").get("m_LocalPosition"))
    with open(os.path.join(args.source, "Content/Sample/Assets/Terrain.json")) as f:
        data = [o for o in json.load(f)["objects"] if o.get("class") == "TerrainData"][0]
    size = vector(data["size"])
    with open(os.path.join(args.source, "Content/Sample/Assets", data["heights"])) as f:
        rows = [[float(v) for v in line.split()] for line in f if line.strip()]
    side = len(rows) - 1
    column, row = round((drop[0] - origin[0]) / size[0] * side), round((drop[2] - origin[2]) / size[2] * side)
    ground = origin[1] + size[1] * rows[row][column]
    output = play(args.build, 90)
    told = lines(output, "Stage 9 rest:")
    rest = numbers(told[0]) if len(told) == 1 else []
    if expect(len(rest) == 2, "the ball told %s, not one resting line" % told):
        expect(abs(rest[0] - rest[1]) <= 0.01, "the ball's bottom %s and the ground %s differ by more than 0.01" % tuple(rest))
        expect(abs(rest[1] - ground) <= 0.01, "the terrain's ground is %s where the heights file gives %s" % (rest[1], ground))
    return 0


def terrain_ground(source, terrain_object, x, z):
    """The height of a scene terrain's ground at (x, z), bilinear between its heights file's
    samples."""
    origin = vector(component(terrain_object, "Transform").get("m_LocalPosition"))
    with open(os.path.join(source, "Content/Sample/Assets/Terrain.json")) as f:
        data = [o for o in json.load(f)["objects"] if o.get("class") == "TerrainData"][0]
    size = vector(data["size"])
    with open(os.path.join(source, "Content/Sample/Assets", data["heights"])) as f:
        rows = [[float(v) for v in line.split()] for line in f if line.strip()]
    side = len(rows) - 1
    u, v = (x - origin[0]) / size[0] * side, (z - origin[2]) / size[2] * side
    c, r = min(int(u), side - 1), min(int(v), side - 1)
    fu, fv = u - c, v - r
    near = rows[r][c] * (1 - fu) + rows[r][c + 1] * fu
    far = rows[r + 1][c] * (1 - fu) + rows[r + 1][c + 1] * fu
    return origin[1] + size[1] * (near * (1 - fv) + far * fv)


def crosses_box(a, b, box):
    """Whether the segment a-b (x, z) passes through the rectangle box (x0, z0, x1, z1)."""
    low, high = 0.0, 1.0
    for axis, (lo, hi) in enumerate(((box[0], box[2]), (box[1], box[3]))):
        d = b[axis] - a[axis]
        if abs(d) < 1e-9:
            if not lo < a[axis] < hi:
                return False
            continue
        t0, t1 = sorted(((lo - a[axis]) / d, (hi - a[axis]) / d))
        low, high = max(low, t0), min(high, t1)
    return low < high


def check_navigation(args):
    """The agent prints its path once, from where it stands to the target, every leg clear of
    the wall the straight way crosses and a corner beyond the wall's left end; then, before
    frame 90, that it arrived within its stopping distance of the target, on the terrain's
    ground there."""
    objects = scene_objects(args.source)
    walker, wall = objects["Walker"], objects["Wall"]
    agent = component(walker, "NavMeshAgent")
    script = component(walker, "MonoBehaviour", "DurozSample.SampleNavigation")
    start = vector(component(walker, "Transform").get("m_LocalPosition"))
    scale = vector(component(walker, "Transform").get("m_LocalScale"), 1.0)
    target = vector(script["target"])
    centre = vector(component(wall, "Transform").get("m_LocalPosition"))
    extent = vector(component(wall, "Transform").get("m_LocalScale"), 1.0)
    box = (centre[0] - extent[0] / 2, centre[2] - extent[2] / 2, centre[0] + extent[0] / 2, centre[2] + extent[2] / 2)
    if not expect(crosses_box((start[0], start[2]), (target[0], target[2]), box), "the straight way from the agent to the target misses the wall"):
        return 0
    output = play(args.build, 90)
    told = lines(output, "SampleNavigation: corners")
    if expect(len(told) == 1, "the agent told %s, not one line of corners" % told):
        values = numbers(told[0])
        corners = [(values[i], values[i + 2]) for i in range(0, len(values) - 2, 3)]
        expect(len(values) % 3 == 0 and len(corners) >= 3, "the corners '%s' are not a way with a turn" % told[0])
        if corners:
            expect(math.dist(corners[0], (start[0], start[2])) <= 0.01, "the path starts at %s, not at the agent" % (corners[0],))
            expect(math.dist(corners[-1], (target[0], target[2])) <= 0.01, "the path ends at %s, not at the target" % (corners[-1],))
        for a, b in zip(corners, corners[1:]):
            expect(not crosses_box(a, b, box), "the leg %s to %s crosses the wall" % (a, b))
        expect(any(x < box[0] for x, _ in corners), "no corner lies beyond the wall's left end %s: %s" % (box[0], corners))
    arrived = lines(output, "SampleNavigation: arrived at update")
    if expect(len(arrived) == 1, "the agent told %s, not one arrival" % arrived):
        values = numbers(arrived[0])
        update, position = int(values[0]), values[1:4]
        expect(update < 90, "the agent arrived at update %d, not before 90" % update)
        expect(math.dist((position[0], position[2]), (target[0], target[2])) <= agent["m_StoppingDistance"] + 1e-4,
               "the agent stopped at %s, beyond its stopping distance of %s" % (position, target))
        feet = position[1] - agent["m_BaseOffset"] * scale[1]
        ground = terrain_ground(args.source, objects["Hills"], position[0], position[2])
        expect(abs(feet - ground) <= 0.01, "the agent's feet are at %s where the terrain's ground is %s" % (feet, ground))
    expect(not lines(output, "SampleNavigation: no path"), "the agent found no path")
    return 0


def read_wav(path):
    with wave.open(path, "rb") as w:
        channels, rate, width = w.getnchannels(), w.getframerate(), w.getsampwidth()
        data = w.readframes(w.getnframes())
    if width != 2:
        raise RuntimeError("%s is not 16-bit" % path)
    return channels, rate, struct.unpack("<%dh" % (len(data) // 2), data)


def check_sound(args):
    objects = scene_objects(args.source)
    play_update = component(objects["Speaker"], "MonoBehaviour", "DurozSample.SampleSound")["playUpdate"]
    tone_channels, tone_rate, tone = read_wav(os.path.join(args.source, "Content/Sample/Sounds/Tone.wav"))
    frames = 40
    with tempfile.TemporaryDirectory(prefix="duroz-sound-") as work:
        files = []
        for run in range(2):
            path = os.path.join(work, "mix%d.wav" % run)
            output = play(args.build, frames, "--audio-output", path)
            files.append(path)
        expect(lines(output, "SampleSound: play at update") != [], "the sound's script did not start it")
        with open(files[0], "rb") as a, open(files[1], "rb") as b:
            expect(a.read() == b.read(), "two runs wrote different files")
        channels, rate, mixed = read_wav(files[0])
    per_frame = rate // CAPTURE_FRAMERATE
    expect(len(mixed) == frames * per_frame * channels, "the file holds %d frames, not %d frames of %d" % (len(mixed) // channels, frames, per_frame))
    expect(tone_channels == 1 and tone_rate == rate, "the tone is %d channels at %d Hz, not mono at the output's %d" % (tone_channels, tone_rate, rate))
    # Update N runs in presented frame N - 1 (the first frame is shown unpresented); the mix of
    # each presented frame follows it, so the clip starts after N - 2 frames' shares.
    start = (play_update - 2) * per_frame
    before = mixed[:start * channels]
    expect(all(v == 0 for v in before), "the file is not silent before sample %d" % start)
    for channel in range(channels):
        got = [mixed[(start + i) * channels + channel] for i in range(len(tone)) if (start + i) * channels + channel < len(mixed)]
        reference = tone[:len(got)]
        dot = sum(a * b for a, b in zip(got, reference))
        norm = math.sqrt(sum(a * a for a in got) * sum(b * b for b in reference))
        correlation = dot / norm if norm else 0.0
        expect(correlation >= 0.999, "channel %d correlates %.6f with the clip from sample %d" % (channel, correlation, start))
        print("channel %d: correlation %.6f from sample %d, gain %.4f" % (channel, correlation, start, dot / sum(b * b for b in reference)))
    return 0


def check_touch_files(args):
    with tempfile.TemporaryDirectory(prefix="duroz-touches-") as work:
        missing = os.path.join(work, "missing.touches")
        output = play(args.build, 3, "--touches", missing, code=1)
        expect("'%s'" % missing in output and "SampleBehaviour: Start" not in output, "a missing file: %s" % output.strip())
        cases = [
            ("five words", "3 0 began 10\n", 1),
            ("a phase of no kind", "3 0 began 10 10\n4 0 lifted 10 10\n", 2),
            ("frame 0", "0 0 began 10 10\n", 1),
            ("a finger that is not down", "\n5 1 moved 10 10\n", 2),
            ("a finger down twice", "3 0 began 10 10\n4 0 began 12 12\n", 2),
            ("frames out of order", "5 0 began 10 10\n4 0 ended 10 10\n", 2),
            ("a position that is no number", "3 0 began ten 10\n", 1),
        ]
        for what, text, line in cases:
            path = os.path.join(work, "bad.touches")
            with open(path, "w") as f:
                f.write(text)
            output = play(args.build, 3, "--touches", path, code=1)
            expect("%s:%d: " % (path, line) in output, "%s: no reason naming %s:%d in '%s'" % (what, path, line, output.strip()))
    return 0


def check_run_options(args):
    """Tests/Player/RunOptions built and played: its script writes Screen.width and height and
    the first values of the engine's Random."""
    sys.path.insert(0, os.path.join(args.source, "Tests", "Golden"))
    import golden  # noqa: E402
    with tempfile.TemporaryDirectory(prefix="duroz-run-options-") as work:
        content = os.path.join(args.source, "Tests", "Player", "RunOptions")
        app = os.path.join(work, "App")
        os.makedirs(app)
        shutil.copy2(os.path.join(args.build, "duroz-player"), os.path.join(app, "duroz-player"))
        golden.run([os.path.join(args.build, "Tools/duroz-data-builder"), content, app, os.path.join(args.build, "Data/Managed")],
                   environment(), "the data builder")

        def run(*extra, code=0):
            command = [os.path.join(app, "duroz-player"), "--frames", "2", "--capture-framerate", str(CAPTURE_FRAMERATE)] + list(extra)
            result = subprocess.run(command, env=environment(), stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            output = result.stdout.decode("utf-8", "replace")
            expect(result.returncode == code, "%s exited %d, not %d: %s" % (" ".join(extra), result.returncode, code, output[-2000:]))
            return output

        frame = os.path.join(work, "frame.png")
        output = run("--screen", "1136x640@2", "--screenshot", frame)
        expect(lines(output, "RunOptions: screen") == ["1136 640"], "a landscape screen: %s" % lines(output, "RunOptions: screen"))
        image = golden.read_png(frame)
        expect((image.width, image.height) == (1136, 640), "the frame is %dx%d, not 1136x640" % (image.width, image.height))
        output = run()
        expect(lines(output, "RunOptions: screen") == ["320 480"], "the device's own screen: %s" % lines(output, "RunOptions: screen"))

        drawn = [lines(run("--random-seed", seed), "RunOptions: random") for seed in ("7", "7", "8")]
        expect(len(drawn[0]) == 1 and drawn[0] == drawn[1], "the same seed draws the same values: %s" % drawn[:2])
        expect(drawn[0] != drawn[2], "another seed draws others: %s" % drawn)

        # A run file: its steps after each wait, its frame, the end of the file ending the run.
        run_file = os.path.join(work, "steps.run")
        with open(run_file, "w") as f:
            f.write("wait scene RunOptions\nwait frames 3\nprint RunOptions: steps taken\nscreenshot\n")
        os.remove(frame)
        output = run("--frames", "100", "--run", run_file, "--screenshot", frame)
        expect(lines(output, "RunOptions: steps") == ["taken"], "the run file's print: %s" % output[-500:])
        expect(os.path.exists(frame), "the run file's screenshot")
        with open(run_file, "w") as f:
            f.write("print RunOptions: before\nwait scene Nowhere within 4\nprint RunOptions: after\n")
        output = run("--frames", "100", "--run", run_file, code=1)
        expect("%s:2: wait scene Nowhere did not hold within 4 frames" % run_file in output and "RunOptions: after" not in output,
               "a wait not met: %s" % output[-500:])
        with open(run_file, "w") as f:
            f.write("wait scene\n")
        output = run("--run", run_file, code=1)
        expect("%s:1: " % run_file in output and "RunOptions:" not in output, "a malformed run file: %s" % output[-300:])

        # --help prints the options and ends; an argument no one knows ends the start in one line.
        result = subprocess.run([os.path.join(app, "duroz-player"), "--help"], env=environment(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        usage = result.stdout.decode("utf-8", "replace")
        expect(result.returncode == 0 and usage.startswith("Usage: duroz-player") and "--data DIR" in usage and not result.stderr,
               "--help exited %d: %s%s" % (result.returncode, usage[:300], result.stderr[:300]))
        for unknown, line in ((["--fast"], "unknown option '--fast'"), (["--frames", "2", "Content/Game"], "unknown argument 'Content/Game'"),
                              (["--data", work], "--data needs the data folder to load, and '%s' holds no mainData" % work)):
            output = run(*unknown, code=1)
            expect(len(output.strip().splitlines()) == 1 and output.startswith(line) and "RunOptions:" not in output,
                   "%s: not one line naming it: %s" % (" ".join(unknown), output.strip()[-300:]))

        for bad in (["--screen", "0x640"], ["--screen", "1136"], ["--screen", "1136x640@0"], ["--screen", "1136x640@"], ["--random-seed", "-1"],
                    ["--random-seed", "4294967296"], ["--random-seed"]):
            output = run(*bad, code=1)
            expect(bad[0] + " needs" in output and "RunOptions:" not in output, "%s: no reason before the start: %s" % (" ".join(bad), output.strip()[-300:]))
    return 0


def check_template(args):
    """Content/Template as the README has a new user start: copied, built by the data builder and
    played with --data from where it was built. Its camera sees the lit cube turn on its
    background, drawn with the built-in "Diffuse" shader."""
    sys.path.insert(0, os.path.join(args.source, "Tests", "Golden"))
    import golden  # noqa: E402
    with tempfile.TemporaryDirectory(prefix="duroz-template-") as work:
        game = os.path.join(work, "MyGame")
        shutil.copytree(os.path.join(args.source, "Content", "Template"), game)
        output = os.path.join(work, "built", "MyGame")
        data = os.path.join(output, "Data")
        golden.run([os.path.join(args.build, "Tools/duroz-data-builder"), game, output, os.path.join(args.build, "Data/Managed")], environment(), "the data builder")

        def frame(frames, name, *extra):
            path = os.path.join(work, name)
            output = play(args.build, frames, "--data", data, "--screenshot", path, *extra)
            for bad in ("GLSL error", "Unsupported", "Exception", "failed"):
                expect(bad not in output, "%s: the run says %s: %s" % (name, bad, [l for l in output.splitlines() if bad in l][:3]))
            return golden.read_png(path)

        first, later = frame(1, "first.png"), frame(31, "later.png")
        background = (round(0.15 * 255), round(0.2 * 255), round(0.3 * 255))
        corner = first.at(2, 2)
        expect(all(abs(c - b) <= 1 for c, b in zip(corner, background)), "the corner is %s, not the background %s" % (corner, background))
        centre = first.at(first.width // 2 + 20, first.height // 2)
        expect(centre[0] > centre[1] > centre[2] and centre[0] - centre[2] > 80, "the cube's lit face is %s, not orange" % (centre,))
        magenta = sum(1 for p in first.pixels if p[0] > 200 and p[1] < 60 and p[2] > 200)
        expect(magenta == 0, "%d pixels are the error shader's magenta" % magenta)
        cube = sum(1 for p in first.pixels if p != corner)
        expect(cube > 5000, "the cube covers %d pixels" % cube)
        turned = sum(1 for a, b in zip(first.pixels, later.pixels) if a != b)
        expect(turned > 1000, "a second later %d pixels changed: the cube did not turn" % turned)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("check", choices=("behaviour", "pick", "gui", "physics2d", "terrain", "navigation", "sound", "touch-files", "run-options", "template"))
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    try:
        {"behaviour": check_behaviour, "pick": check_pick, "gui": check_gui, "physics2d": check_physics2d, "terrain": check_terrain, "navigation": check_navigation, "sound": check_sound, "touch-files": check_touch_files,
         "run-options": check_run_options, "template": check_template}[args.check](args)
    except (RuntimeError, OSError, KeyError, ValueError, subprocess.TimeoutExpired) as failure:
        fail(str(failure))
    if not FAILURES:
        print("%s: every check held" % args.check)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
