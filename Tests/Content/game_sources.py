#!/usr/bin/python3
"""Checks the game's content generator and the names it shares with the game's code: the committed
sources are what the generator writes, a name the table lacks stops it with that name and nothing
written, and the build's C# constants hold the table's entries.

    /usr/bin/python3 Tests/Content/game_sources.py --build BUILD_DIR --source SOURCE_DIR
"""

import argparse
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

PYTHON = "/usr/bin/python3"
ARGS = None
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Fixtures"))
import webfile_read  # noqa: E402


def generator():
    return os.path.join(ARGS.source, "Content", "Game", "make_sources.py")


def table_path():
    return os.path.join(ARGS.source, "Game", "Names", "Names.json")


def run(out, names=None):
    command = [PYTHON, "-B", generator(), "--out", out]
    if names is not None:
        command += ["--names", names]
    return subprocess.run(command, capture_output=True, text=True, timeout=60)


def files_below(folder):
    found = {}
    for parent, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(parent, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


class Generator(unittest.TestCase):
    def test_committed_sources_are_what_it_writes(self):
        with tempfile.TemporaryDirectory() as out:
            result = run(out)
            self.assertEqual(0, result.returncode, result.stderr)
            written = files_below(out)
            self.assertIn("Scenes/Town.json", written)
            self.assertIn("Sounds/loop0.wav", written)
            for path, data in sorted(written.items()):
                with open(os.path.join(ARGS.source, "Content", "Game", path), "rb") as f:
                    self.assertEqual(data, f.read(), "%s differs from the committed file: run make_sources.py" % path)

    def test_a_name_the_table_lacks_stops_it_before_it_writes(self):
        with open(table_path(), encoding="utf-8") as f:
            table = json.load(f)
        cases = []
        # A key the generator asks for.
        missing = json.loads(json.dumps(table))
        del missing["resources"]["NoticeBoard"]
        cases.append(("a missing key", missing, "no resources named 'NoticeBoard'"))
        no_layer = json.loads(json.dumps(table))
        del no_layer["layers"]
        cases.append(("a missing kind", no_layer, "no layers named 'Map'"))
        for what, changed, expected in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as work:
                names = os.path.join(work, "Names.json")
                with open(names, "w", encoding="utf-8") as f:
                    json.dump(changed, f)
                out = os.path.join(work, "out")
                result = run(out, names)
                self.assertEqual(1, result.returncode, result.stdout + result.stderr)
                self.assertIn(expected, result.stderr)
                self.assertFalse(os.path.exists(out), "nothing is written")


    def test_a_scene_object_named_outside_the_table_is_refused_by_its_name(self):
        sys.path.insert(0, os.path.dirname(generator()))
        import make_sources
        names = make_sources.Names(table_path())
        names.check_objects("Scenes/Town.json", [{"name": "Town", "children": [{"name": "Map"}]}])
        with self.assertRaises(make_sources.MissingName) as raised:
            names.check_objects("Scenes/Town.json", [{"name": "Town", "children": [{"name": "Map", "children": [{"name": "Stranger"}]}]}])
        self.assertIn("Scenes/Town.json: object 'Stranger' is not in", str(raised.exception))


class Build(unittest.TestCase):
    def test_the_content_builds_with_its_bundles_and_writes_nothing_into_the_sources(self):
        content = os.path.join(ARGS.source, "Content", "Game")
        before = files_below(content)
        with tempfile.TemporaryDirectory() as work:
            environment = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
            result = subprocess.run([os.path.join(ARGS.build, "Tools", "duroz-data-builder"), content, os.path.join(work, "App"),
                                     os.path.join(ARGS.build, "Data", "Managed")], capture_output=True, text=True, timeout=120, env=environment)
            self.assertEqual(0, result.returncode, result.stdout + result.stderr)
            with open(os.path.join(work, "App", "Bundles", "5", "filelist.json"), encoding="utf-8") as f:
                listed = json.load(f)
            self.assertEqual(["0000000.asset", "1048576_effect.asset", "1048577.asset", "1081344.asset", "1179649.asset", "1179650.asset",
                              "1245185.asset", "1310722.asset", "1376256.asset", "1376257.asset", "ItemIconAtlas.asset", "MiniGameItemIcons.asset"]
                             + ["area_model%02d.asset" % n for n in range(3)]
                             + ["construction_site.asset"] + ["levelup_%s.asset" % k for k in ("characters", "icons", "items")]
                             + ["login_bonus.asset", "map_area00.asset", "map_area01.asset"]
                             + ["mode_%s_icons.asset" % k for k in ("build", "design", "product")]
                             + ["product_icons.asset", "quest_icons.asset"]
                             + ["scenario_set%d.asset" % n for n in range(8)] + ["shop_icons.asset", "town_props"], sorted(listed))
            set5 = {}
            for name in listed:
                with open(os.path.join(work, "App", "Bundles", "5", name), "rb") as f:
                    set5[name] = f.read()
                self.assertEqual({"size": len(set5[name]), "md5": hashlib.md5(set5[name]).hexdigest()}, listed[name])

            def hashed(name):
                return hashlib.md5(name.encode("utf-16-le")).hexdigest()
            packaged = os.path.join(work, "App", "Data", "Raw", hashed("LumModels"), hashed("models"))
            self.assertTrue(os.path.isfile(packaged))
            # The showcase's fifteen models, by the names it loads them under.
            showcase = [n for n in range(1, 16)
                        if not os.path.isfile(os.path.join(work, "App", "Data", "Raw", hashed("LumModels"), hashed("showcase_%02d.asset" % n)))]
            self.assertEqual([], showcase)
            with open(packaged, "rb") as f:
                packaged_data = f.read()
            # Each bundle's container as a reader of the format alone sees it: one level, one
            # packed serialized file named after its set and name, placed at a multiple of 16.
            for key, blob in (("5/town_props", set5["town_props"]), ("5/map_area01.asset", set5["map_area01.asset"]), ("2/models", packaged_data)):
                with self.subTest(key):
                    fields, area, entries = webfile_read.read_container(blob)
                    self.assertEqual(("DurozRaw", 3, 1, len(blob)), (fields["signature"], fields["format_version"],
                                                                     fields["level_count"], fields["complete_file_size"]))
                    self.assertEqual([[len(blob), len(area)]], fields["levels"])
                    self.assertEqual(["CAB-" + hashlib.md5(key.encode("utf-8")).hexdigest()[:16]], [e["name"] for e in entries])
                    self.assertEqual(0, entries[0]["offset"] % 16)
                    packed = area[entries[0]["offset"]:entries[0]["offset"] + entries[0]["size"]]
                    _metadata, file_size, version = struct.unpack_from(">III", packed)
                    self.assertEqual((entries[0]["size"], 9), (file_size, version))
            self.assertTrue(os.path.isfile(os.path.join(work, "App", "Data", "resources.assets")))
        self.assertEqual(before, files_below(content))


    def test_the_figures_build_in_a_folder_whose_assembly_references_the_game(self):
        content = os.path.join(ARGS.source, "Content", "Game")
        with tempfile.TemporaryDirectory() as work:
            folder = os.path.join(work, "Figures")
            os.makedirs(os.path.join(folder, "Scripts"))
            with open(os.path.join(folder, "Scripts", "FigureCheck.cs"), "w", encoding="utf-8") as f:
                f.write("public class FigureCheck : SpriteSheetRoot {}\n")
            os.makedirs(os.path.join(folder, "Scenes"))
            with open(os.path.join(folder, "Scenes", "FigureCheck.json"), "w", encoding="utf-8") as f:
                json.dump({"gameObjects": [{"name": "Check", "components": [{"class": "Transform"}]}]}, f)
            document = {
                "include": [content],
                "levels": ["Scenes/FigureCheck.json"],
                "assemblies": [{"name": "FigureCheck.dll", "sources": ["Scripts"], "references": ["Game.UI.dll", "Game.dll"]}],
                "bundles": [{"set": 2, "name": name, "main": main, "assets": [os.path.join(content, "Bundles", source)]}
                            for name, main, source in FIGURE_BUNDLES],
            }
            with open(os.path.join(folder, "content.json"), "w", encoding="utf-8") as f:
                json.dump(document, f)
            environment = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
            result = subprocess.run([os.path.join(ARGS.build, "Tools", "duroz-data-builder"), folder, os.path.join(work, "App"),
                                     os.path.join(ARGS.build, "Data", "Managed")], capture_output=True, text=True, timeout=120, env=environment)
            self.assertEqual(0, result.returncode, result.stdout + result.stderr)
            for name, _main, _source in FIGURE_BUNDLES:
                packaged = os.path.join(work, "App", "Data", "Raw", hashlib.md5("LumModels".encode("utf-16-le")).hexdigest(),
                                        hashlib.md5(name.encode("utf-16-le")).hexdigest())
                self.assertTrue(os.path.isfile(packaged), name)

    def test_the_town_characters_have_a_clip_per_row_of_the_animation_table(self):
        models = []
        for source in ("FlipBookCharacter.json", "SkinnedCharacter.json"):
            with open(os.path.join(ARGS.source, "Content", "Game", "Bundles", source), encoding="utf-8") as f:
                models += json.load(f)["gameObjects"]
        for model in models:
            with self.subTest(model["name"]):
                clips = [c for c in model["children"] if c["name"].startswith("clip")]
                self.assertEqual(["clip%02d" % row for row in range(14)], [c["name"] for c in clips])
                for clip in clips:
                    classes = [c["class"] for c in clip["components"]]
                    self.assertIn("Animation", classes, clip["name"])
        markers = {m["name"]: [c.get("script") for c in m["components"]] for m in models}
        self.assertIn("SpriteSheetRoot", markers["FlipBookCharacter"])
        self.assertNotIn("SpriteSheetRoot", markers["SkinnedCharacter"])


# The packaged models' bundles of a folder whose assembly references Game.dll: name, main asset, source
# (ids the game content itself does not use: its area walkers are 600000 and 600001).
FIGURE_BUNDLES = [
    ("figures", "Figures#FlipBookFigure", "Figures.json"),
    ("620000.asset", "FlipBookCharacter#FlipBookCharacter", "FlipBookCharacter.json"),
    ("610000.asset", "SkinnedCharacter#SkinnedCharacter", "SkinnedCharacter.json"),
]


class Constants(unittest.TestCase):
    def test_the_build_s_constants_hold_the_table(self):
        with open(os.path.join(ARGS.build, "Game", "GameNames.cs"), encoding="utf-8") as f:
            code = f.read()
        found = {}
        kind = None
        for line in code.splitlines():
            opened = re.match(r"^    public static class (\w+)$", line)
            if opened:
                kind = opened.group(1)
                found[kind] = {}
                continue
            constant = re.match(r'^        public const (string|int) (\w+) = ("([^"]*)"|\d+);$', line)
            if constant:
                found[kind][constant.group(2)] = constant.group(4) if constant.group(1) == "string" else int(constant.group(3))
        with open(table_path(), encoding="utf-8") as f:
            table = json.load(f)
        expected = {kind[0].upper() + kind[1:]: entries for kind, entries in table.items()}
        self.assertEqual(expected, found)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
