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
            self.assertEqual(["0000000.asset", "0AAE61.asset", "0AAE62.asset", "1048576_effect.asset", "1048577.asset", "1081344.asset", "1179649.asset", "1179650.asset",
                              "1245185.asset", "1310722.asset", "1376256.asset", "1376257.asset", "ItemIconAtlas.asset", "MiniGameItemIcons.asset"]
                             + ["area_model%02d.asset" % n for n in range(3)]
                             + ["construction_site.asset"] + ["levelup_%s.asset" % k for k in ("characters", "icons", "items")]
                             + ["login_bonus.asset", "map_area00.asset", "map_area01.asset"]
                             + ["mode_%s_icons.asset" % k for k in ("build", "design", "product")]
                             + ["product_icons.asset", "quest_icons.asset"]
                             + ["scenario_set%d.asset" % n for n in range(8)]
                             + ["shop_busy_early.asset", "shop_busy_late.asset", "shop_icons.asset", "shop_spoiled.asset", "town_props"], sorted(listed))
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


# The calls that read a text of the table by its key, and the declarations a key can come from.
TEXT_LOOKUP = re.compile(r"(?<![\w.])(?:ResourceDialogs\.)?(?:TextFormat\.Text|TextFormat\.Of|TextTable\.Instance\.Get|table\.Get|"
                         r"ShowMessageByKey|ShowConfirmByKey|ShowDialog4ByKey|Text|Of|Get|Variant)\(")
STRING_CONSTANT = re.compile(r'const string (\w+) = "([^"]*)";')
STRING_ARRAY = re.compile(r"static readonly string\[\] (\w+) = (?:new string\[\] )?\{([^}]*)\}")


def first_argument(code, start):
    depth = 0
    i = start
    while i < len(code):
        c = code[i]
        if c in "([":
            depth += 1
        elif c in ")]":
            if depth == 0:
                break
            depth -= 1
        elif c == "," and depth == 0:
            break
        elif c == '"':
            i = code.index('"', i + 1)
        i += 1
    return code[start:i].strip()


class TextKeyScan:
    """Every text key the game's code asks the table for: literals, string constants (of the same
    file, of a named class, or of the names table), both sides of a choice and the entries of a key
    array; a key made of a prefix and a number counts as its prefix."""

    def __init__(self, source):
        self.files = {}
        for parent, _, names in os.walk(os.path.join(source, "Game")):
            for name in names:
                if name.endswith(".cs") and not name.endswith("Tests.cs"):
                    with open(os.path.join(parent, name), encoding="utf-8") as f:
                        self.files[os.path.relpath(os.path.join(parent, name), source)] = f.read()
        self.qualified = {}
        self.by_name = {}
        for path, code in self.files.items():
            owner = os.path.basename(path)[:-3]
            for name, values in self.declarations(code).items():
                self.qualified[owner + "." + name] = values
                self.by_name.setdefault(name, set()).update(values)
        with open(os.path.join(source, "Game", "Names", "Names.json"), encoding="utf-8") as f:
            for kind, entries in json.load(f).items():
                for name, value in entries.items():
                    if isinstance(value, str):
                        self.qualified["GameNames.%s%s.%s" % (kind[0].upper(), kind[1:], name)] = [value]
        self.keys = {}
        self.prefixes = {}
        for path, code in self.files.items():
            local = self.declarations(code)
            for call in TEXT_LOOKUP.finditer(code):
                argument = first_argument(code, call.end())
                for key in self.resolve(argument, local):
                    self.keys.setdefault(key, set()).add(path)
                prefix = re.match(r"^([\w.]+) \+ ", argument)
                if prefix:
                    for key in self.resolve(prefix.group(1), local):
                        self.prefixes.setdefault(key, set()).add(path)
            # The server results' messages are chosen by position from the keys of its table.
            for key in re.findall(r'"(net_result_key_\d{5})"', code):
                self.keys.setdefault(key, set()).add(path)

    @staticmethod
    def declarations(code):
        found = {m.group(1): [m.group(2)] for m in STRING_CONSTANT.finditer(code)}
        for m in STRING_ARRAY.finditer(code):
            found[m.group(1)] = re.findall(r'"([^"]*)"', m.group(2))
        return found

    def resolve(self, argument, local):
        argument = argument.strip()
        choice = re.match(r"^[^?\"]+\?([^:]+):(.+)$", argument)
        if choice:
            return self.resolve(choice.group(1), local) + self.resolve(choice.group(2), local)
        indexed = re.match(r"^(\w+)\[.*\]$", argument)
        if indexed:
            argument = indexed.group(1)
        if re.match(r'^"[^"]*"$', argument):
            return [argument[1:-1]]
        if argument in local:
            return local[argument]
        if argument in self.qualified:
            return self.qualified[argument]
        # A bare constant or one of a class (a field of an object is no constant).
        name = argument.rsplit(".", 1)[-1]
        owner = argument[:-len(name) - 1] if "." in argument else ""
        if re.match(r"^\w+$", name) and (not owner or owner[0].isupper()) and len(self.by_name.get(name, ())) == 1:
            return list(self.by_name[name])
        return []


def prefab_text_keys(content):
    """The keys the content's prefabs and scenes bind their labels to."""
    keys = {}
    for parent, _, names in os.walk(content):
        for name in names:
            if not name.endswith(".json"):
                continue
            with open(os.path.join(parent, name), encoding="utf-8") as f:
                document = json.load(f)
            stack = [document]
            while stack:
                node = stack.pop()
                if isinstance(node, dict):
                    if str(node.get("script", "")).endswith("TextTableBinding") and "key" in node:
                        keys.setdefault(node["key"], set()).add(os.path.relpath(os.path.join(parent, name), content))
                    stack.extend(node.values())
                elif isinstance(node, list):
                    stack.extend(node)
    return keys


def shipped_text_tables(content):
    tables = {}
    folder = os.path.join(content, "Texts")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".bytes"):
            table = {}
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                for line in f:
                    key, equals, text = line.partition(" = ")
                    if equals:
                        table[key.strip()] = text.rstrip("\n")
            tables[name] = table
    return tables


class Texts(unittest.TestCase):
    def test_every_key_the_game_asks_for_has_a_text_in_every_shipped_table(self):
        content = os.path.join(ARGS.source, "Content", "Game")
        scan = TextKeyScan(ARGS.source)
        asked = dict(scan.keys)
        for key, where in prefab_text_keys(content).items():
            asked.setdefault(key, set()).update(where)
        # The scan must see the keys it is known to need, or it proves nothing.
        for key in ("net_result_key_00001", "net_retry_question", "mode_spend_coins", "dialog_fixed_a"):
            self.assertIn(key, asked)
        tables = shipped_text_tables(content)
        self.assertIn("PackagedEnglish.bytes", tables)
        for table_name, table in sorted(tables.items()):
            with self.subTest(table_name):
                missing = ["%s (%s)" % (key, sorted(asked[key])[0]) for key in sorted(asked) if key not in table]
                self.assertEqual([], missing, "keys without a text in %s:\n  %s" % (table_name, "\n  ".join(missing)))
                empty = sorted(key for key in asked if table.get(key) == "")
                self.assertEqual([], empty, "keys with an empty text in " + table_name)
                prefixes = sorted(p for p in scan.prefixes if not any(k.startswith(p) for k in table))
                self.assertEqual([], prefixes, "key prefixes without any text in " + table_name)


def read_picture(path):
    sys.path.insert(0, os.path.join(ARGS.source, "Content", "Game", "Art"))
    import pictures
    return pictures.read_png(path)


def colours_in(rows, rect=None):
    """The distinct colours of the picture's pixels that are not clear, in a frame rectangle or all."""
    rect = rect or {"x": 0, "y": 0, "width": len(rows[0]), "height": len(rows)}
    return {p for row in rows[rect["y"]:rect["y"] + rect["height"]] for p in row[rect["x"]:rect["x"] + rect["width"]] if p[3]}


def gltf_primitive_attributes(path, mesh_name):
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    mesh = next(m for m in document["meshes"] if m["name"] == mesh_name)
    attributes = mesh["primitives"][0]["attributes"]
    uvs = None
    if "TEXCOORD_0" in attributes:
        accessor = document["accessors"][attributes["TEXCOORD_0"]]
        view = document["bufferViews"][accessor["bufferView"]]
        with open(os.path.join(os.path.dirname(path), document["buffers"][view["buffer"]]["uri"]), "rb") as f:
            data = f.read()
        flat = struct.unpack_from("<%df" % (2 * accessor["count"]), data, view["byteOffset"])
        uvs = list(zip(flat[0::2], flat[1::2]))
    return attributes, uvs


# The menus' atlases (each asset file's one atlas) and pictures, whose sprites are drawn.
MENU_ATLASES = ["Assets/PresentRows.json", "Assets/Menus/LevelUpParts.json", "Bundles/LevelUpIcons.json", "Bundles/LevelUpItems.json",
                "Bundles/LevelUpCharacters.json", "Assets/Menus/ShareMenu.json", "Assets/LoginBonus/LoginBonusParts.json",
                "Bundles/LoginBonusAtlas.json", "Assets/Share/CampaignAtlas.json", "Assets/Menus/MenuParts.json"]
MENU_PICTURES = ["Textures/InviteMail.png"] + ["Textures/Showcase%02d.png" % n for n in range(1, 16)]


class Art(unittest.TestCase):
    def test_the_skinned_character_s_parts_show_a_drawn_picture_through_their_texture_coordinates(self):
        # The sorter merges a character's parts into one mesh of positions, texture coordinates
        # and weights: a vertex colour does not reach the screen, a picture does.
        bundles = os.path.join(ARGS.source, "Content", "Game", "Bundles")
        with open(os.path.join(bundles, "SkinnedCharacter.json"), encoding="utf-8") as f:
            document = json.load(f)
        objects = {o["name"]: o for o in document["objects"]}
        pictures = {}
        for clip in (c for c in document["gameObjects"][0]["children"] if c["name"].startswith("clip")):
            for part in clip["children"]:
                renderer = next(c for c in part["components"] if c["class"] == "SkinnedMeshRenderer")
                with self.subTest(clip=clip["name"], part=part["name"]):
                    mesh = objects[renderer["m_Mesh"].split("#", 1)[1]]
                    attributes, uvs = gltf_primitive_attributes(os.path.normpath(os.path.join(bundles, mesh["file"])), mesh["mesh"])
                    self.assertIn("TEXCOORD_0", attributes)
                    self.assertTrue(all(0.0 <= c <= 1.0 for uv in uvs for c in uv), uvs)
                    material = objects[renderer["m_Materials"][0].split("#", 1)[1]]
                    texture = material["m_SavedProperties"]["m_TexEnvs"]["_MainTex"]["m_Texture"]
                    self.assertIn(texture, objects, "the material shows %s, not a picture of the character" % texture)
                    rows = read_picture(os.path.normpath(os.path.join(bundles, objects[texture]["file"])))
                    opaque = {p for row in rows for p in row if p[3] == 255}
                    self.assertGreater(len(opaque), 40, "a figure of shaded, outlined clothes, skin and face")
                    self.assertTrue(any(p[3] == 0 for row in rows for p in row), "the figure stands on a clear ground")
                    pictures[clip["name"]] = rows
        # The rest clips face four sides: four different pictures.
        self.assertEqual(4, len({json.dumps(pictures["clip%02d" % row]) for row in range(4)}))

    def test_a_turned_flip_book_clip_shows_its_row_s_side_as_the_walkers_unturned_clip_does(self):
        # The animation manager turns a flip-book model's clips half round about the vertical, an
        # area walker's not: the same figure facing the same side is one sheet's frames mirrored.
        bundles = os.path.join(ARGS.source, "Content", "Game", "Bundles")

        def clip_pictures(source):
            with open(os.path.join(bundles, source), encoding="utf-8") as f:
                document = json.load(f)
            objects = {o["name"]: o for o in document["objects"]}
            found = {}

            # A clip's sheet quad is the clip itself or a child of it.
            def visit(node, clip):
                clip = node["name"] if node["name"].startswith("clip") else clip
                for component in node["components"]:
                    if component.get("script") == "SpriteSheetMesh" and clip is not None:
                        material = objects[component["materials"][0].split("#", 1)[1]]
                        texture = objects[material["m_SavedProperties"]["m_TexEnvs"]["_MainTex"]["m_Texture"]]
                        found[clip] = (read_picture(os.path.normpath(os.path.join(bundles, texture["file"]))), component["frameWidth"])
                for child in node.get("children", []):
                    visit(child, clip)
            for root in document["gameObjects"]:
                visit(root, None)
            return found
        turned, unturned = clip_pictures("FlipBookCharacter.json"), clip_pictures("AreaWalker0.json")
        self.assertEqual(["clip%02d" % row for row in range(14)], sorted(turned))
        for clip in sorted(turned):
            with self.subTest(clip):
                (rows, cell), (walker, _cell) = turned[clip], unturned[clip]
                mirrored = [[p for x0 in range(0, len(row), cell) for p in row[x0:x0 + cell][::-1]] for row in walker]
                self.assertTrue(rows == mirrored, "%s does not show the walker's side, mirrored" % clip)

    def test_the_town_run_s_own_pictures_are_what_its_script_draws(self):
        town = os.path.join(ARGS.source, "Tests", "Golden", "Town")
        with tempfile.TemporaryDirectory() as out:
            result = subprocess.run([PYTHON, "-B", os.path.join(town, "make_sources.py"), "--out", out], capture_output=True, text=True, timeout=60)
            self.assertEqual(0, result.returncode, result.stderr)
            written = files_below(out)
            self.assertEqual(["Textures/RideCar0.png", "Textures/RideCar1.png"], sorted(written))
            self.assertEqual(written, {path: data for path, data in files_below(town).items() if path in written})

    def test_the_reference_runs_take_the_content_s_pictures_from_the_content(self):
        # A copy would keep showing the old art after the content's changes.
        content = {}
        for name, data in files_below(os.path.join(ARGS.source, "Content", "Game", "Textures")).items():
            content[hashlib.md5(data).hexdigest()] = name
        copies = []
        golden = os.path.join(ARGS.source, "Tests", "Golden")
        for path, data in sorted(files_below(golden).items()):
            if path.endswith(".png") and hashlib.md5(data).hexdigest() in content:
                copies.append("%s copies Content/Game/Textures/%s" % (path, content[hashlib.md5(data).hexdigest()]))
        self.assertEqual([], copies)

    def test_the_menus_sprites_are_drawn_not_flat_cells(self):
        # A flat cell is one opaque colour; a drawn sprite is shaded and outlined, or shows nothing.
        content = os.path.join(ARGS.source, "Content", "Game")

        def opaque_colours(rows, rect):
            return len(set(p[:3] for row in rows[rect["y"]:rect["y"] + rect["height"]]
                           for p in row[rect["x"]:rect["x"] + rect["width"]] if p[3] == 255))

        checked = 0
        for asset in MENU_ATLASES:
            path = os.path.join(content, asset)
            with open(path, encoding="utf-8") as f:
                document = json.load(f)
            texture = next(o["file"] for o in document["objects"] if o["class"] == "Texture2D")
            rows = read_picture(os.path.normpath(os.path.join(os.path.dirname(path), texture)))
            entries = next(c for g in document["gameObjects"] for c in g["components"] if c.get("script") == "UISpriteAtlas")["entries"]
            for entry in entries:
                colours = opaque_colours(rows, entry["frameRect"])
                self.assertTrue(colours == 0 or colours >= 8, "%s: %s has %d colours" % (asset, entry["name"], colours))
                checked += 1
        for picture in MENU_PICTURES:
            rows = read_picture(os.path.join(content, picture))
            colours = opaque_colours(rows, {"x": 0, "y": 0, "width": len(rows[0]), "height": len(rows)})
            self.assertGreaterEqual(colours, 8, picture)
        self.assertGreater(checked, 60)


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


def placed(document):
    """Every object of a document with its path and its position summed along its parents."""
    out = []
    stack = [(node, "", (0.0, 0.0, 0.0)) for node in reversed(document.get("gameObjects", []))]
    while stack:
        node, parent, origin = stack.pop()
        path = parent + "/" + node["name"] if parent else node["name"]
        local = next((c.get("m_LocalPosition", {}) for c in node.get("components", []) if c.get("class") == "Transform"), {})
        at = (origin[0] + local.get("x", 0), origin[1] + local.get("y", 0), origin[2] + local.get("z", 0))
        out.append((path, node, at))
        stack.extend((child, path, at) for child in reversed(node.get("children", [])))
    return out


def part(node, name):
    return next((c for c in node.get("components", []) if c.get("script") == name or c.get("class") == name), None)


def scale_of(node):
    value = part(node, "Transform").get("m_LocalScale", {"x": 1, "y": 1})
    return value["x"], value["y"]


class Screens(unittest.TestCase):
    """The title, quest and story screens as a player sees them: buttons on the screen, apart, on
    drawn faces with captions; tabs and rewards drawn; the story's pictures drawn, not flat."""
    HALF_VIEW = (284, 160)

    def content(self, *parts):
        return os.path.join(ARGS.source, "Content", "Game", *parts)

    def load(self, *parts):
        with open(self.content(*parts), encoding="utf-8") as f:
            return json.load(f)

    def caption_keys(self, node):
        return [part(child, "SysFontTextTableBinding")["key"] for child in node.get("children", [])
                if part(child, "SysFontTextTableBinding")]

    def test_the_title_s_buttons_stand_on_screen_apart_on_faces_with_captions(self):
        table = shipped_text_tables(self.content())["PackagedEnglish.bytes"]
        objects = placed(self.load("Scenes", "TitleScene.json"))
        buttons = {}
        for path, node, at in objects:
            if part(node, "ButtonMessageSender"):
                size = part(node, "BoxCollider")["m_Size"]
                buttons[node["name"]] = (path, node, (at[0] - size["x"] / 2, at[1] - size["y"] / 2, at[0] + size["x"] / 2, at[1] + size["y"] / 2))
        own = ["StartButton", "ExtraButton", "ResetButton"]
        agreement = ["AgreeButton", "DeclineButton", "PreviousButton", "NextButton"]
        self.assertEqual(sorted(own + agreement), sorted(buttons))
        for name, (path, node, box) in sorted(buttons.items()):
            with self.subTest(name):
                self.assertTrue(-self.HALF_VIEW[0] <= box[0] and box[2] <= self.HALF_VIEW[0] and
                                -self.HALF_VIEW[1] <= box[1] and box[3] <= self.HALF_VIEW[1], "%s stands off the screen: %s" % (path, box))
                faces = [child for child in node.get("children", []) if part(child, "UIBorderedAtlasWidget")]
                self.assertEqual(1, len(faces), path + " has no face")
                self.assertEqual((box[2] - box[0], box[3] - box[1]), scale_of(faces[0]), path + "'s face is not its size")
                keys = self.caption_keys(node)
                self.assertEqual(1, len(keys), path + " has no caption")
                self.assertTrue(table.get(keys[0]), keys[0] + " has no text")
        overlap = lambda a, b: a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
        for group in (own, agreement):
            for i, a in enumerate(group):
                for b in group[i + 1:]:
                    self.assertFalse(overlap(buttons[a][2], buttons[b][2]), "%s and %s overlap" % (a, b))
        # While the agreement shows, it hides the title's own buttons and takes their taps.
        panel = next(node for path, node, _ in objects if path == "TitleScene/Agreement")
        veil = part(panel, "BoxCollider")["m_Size"]
        self.assertTrue(veil["x"] >= 2 * self.HALF_VIEW[0] and veil["y"] >= 2 * self.HALF_VIEW[1], "the agreement leaves the title's buttons open")
        frame, frame_at = next((node, at) for path, node, at in objects if path == "TitleScene/Agreement/" + node["name"]
                               and part(node, "UIBorderedAtlasWidget"))
        w, h = scale_of(frame)
        for name in own:
            box = buttons[name][2]
            self.assertTrue(frame_at[0] - w / 2 <= box[0] and box[2] <= frame_at[0] + w / 2 and
                            frame_at[1] - h / 2 <= box[1] and box[3] <= frame_at[1] + h / 2, name + " shows beside the agreement")
            face = next(child for child in buttons[name][1]["children"] if part(child, "UIBorderedAtlasWidget"))
            self.assertGreater(part(frame, "UIBorderedAtlasWidget").get("depth", 0), part(face, "UIBorderedAtlasWidget").get("depth", 0))

    def test_the_quest_tabs_have_faces_and_captions_and_the_rewards_their_pictures(self):
        table = shipped_text_tables(self.content())["PackagedEnglish.bytes"]
        tabs = self.load("Assets", "Quest", "QuestTabs.json")
        atlas = part(tabs["gameObjects"][0], "UISpriteAtlas")
        entries = {e["name"]: e["frameRect"] for e in atlas["entries"]}
        texture = next(o["file"] for o in tabs["objects"] if o["class"] == "Texture2D")
        rows = read_picture(os.path.normpath(os.path.join(self.content("Assets", "Quest"), texture)))
        rect = entries.get
        for name in ["tab%d_%s" % (f, state) for f in (0, 1, 2, 3) for state in ("normal", "selected")] + ["icon_count_a", "icon_count_b", "icon_exp"]:
            with self.subTest(name):
                self.assertGreaterEqual(len(colours_in(rows, rect(name))), 24, name + " is a flat cell")
        self.assertNotEqual(colours_in(rows, rect("tab0_normal")), colours_in(rows, rect("tab0_selected")))
        objects = placed(self.load("Scenes", "Quest.json"))
        labels = [(at, node) for _, node, at in objects if part(node, "SysFontTextTableBinding")]
        for n in range(4):
            tab, at = next((node, at) for path, node, at in objects if path.endswith("/Tab%d" % n))
            w, h = scale_of(tab)
            captions = [node for where, node in labels if abs(where[0] - at[0]) < w / 2 and abs(where[1] - at[1]) < h / 2 and where[2] < at[2]]
            self.assertEqual(1, len(captions), "tab %d has no caption" % n)
            self.assertTrue(table.get(part(captions[0], "SysFontTextTableBinding")["key"]))
        # The rewards' pictures: the row's and the popup's widgets name an atlas with the sprites.
        for file, icon in (("QuestPlainRow.json", "RewardIcon"), ("QuestStoryRow.json", "RewardIcon"), ("QuestDetail.json", "Icon")):
            node = next(node for path, node, _ in placed(self.load("Assets", "Quest", file)) if path.endswith("/" + icon))
            self.assertEqual("QuestTabs#QuestTabs", part(node, "UIAtlasWidget").get("atlas"), file)

    def test_the_shop_s_tabs_and_buttons_have_faces_icons_and_captions_and_stand_apart(self):
        table = shipped_text_tables(self.content())["PackagedEnglish.bytes"]
        shop_atlas = self.load("Assets", "Shop", "ShopAtlas.json")
        entries = {e["name"]: e["frameRect"] for e in part(shop_atlas["gameObjects"][0], "UISpriteAtlas")["entries"]}
        texture = next(o["file"] for o in shop_atlas["objects"] if o["class"] == "Texture2D")
        rows = read_picture(os.path.normpath(os.path.join(self.content("Assets", "Shop"), texture)))
        overlap = lambda a, b: a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
        for file in (("Scenes", "ShopScene.json"), ("Assets", "Shop", "Shop.json")):
            objects = placed(self.load(*file))
            boxes, pictures = {}, {}
            for name in ["ShopTab%d" % t for t in range(8)] + ["ShopClose", "ShopTitleButton"]:
                with self.subTest(file=file[-1], button=name):
                    path, node, at = next(o for o in objects if o[1]["name"] == name)
                    size = part(node, "BoxCollider")["m_Size"]
                    box = (at[0] - size["x"] / 2, at[1] - size["y"] / 2, at[0] + size["x"] / 2, at[1] + size["y"] / 2)
                    boxes[name] = box
                    children = node.get("children", [])
                    # The face: a sprite drawn at the size it shows (a tab's label is snapped to
                    # its pixels), or a face cut in nine at the button's size.
                    faces = [child for child in children if part(child, "UIAtlasWidget") or part(child, "UIBorderedAtlasWidget")]
                    self.assertTrue(faces, path + " has no face")
                    for face in faces:
                        widget = part(face, "UIAtlasWidget") or part(face, "UIBorderedAtlasWidget")
                        sprite = widget.get("spriteName")
                        self.assertIn(sprite, entries, path + "'s face names no sprite")
                        self.assertGreaterEqual(len(colours_in(rows, entries[sprite])), 24, sprite + " is a flat cell")
                        w, h = scale_of(face)
                        self.assertTrue(w <= size["x"] and h <= size["y"], "%s's %s is larger than the button" % (path, sprite))
                        if name.startswith("ShopTab"):
                            self.assertEqual((w, h), (entries[sprite]["width"], entries[sprite]["height"]), sprite + " is not drawn at its size")
                    if name.startswith("ShopTab"):
                        t = int(name[len("ShopTab"):])
                        pictures[t] = frozenset(colours_in(rows, entries["shop_tab%d_off" % t]))
                        if t in (0, 1, 2, 5, 6, 7):
                            self.assertEqual(entries["shop_tab%d_on" % t]["width"], entries["shop_tab%d_off" % t]["width"])
                            self.assertNotEqual(pictures[t], frozenset(colours_in(rows, entries["shop_tab%d_on" % t])), name + " looks the same chosen")
                        keys = [part(child, "SysFontTextTableBinding")["key"] for child in children if part(child, "SysFontTextTableBinding")]
                        self.assertEqual(1, len(keys), path + " has no caption")
                        self.assertTrue(table.get(keys[0]), keys[0] + " has no text")
                    else:
                        self.assertEqual(1, len([f for f in faces if part(f, "UIBorderedAtlasWidget") and scale_of(f) == (size["x"], size["y"])]),
                                         path + " has no face of its size")
                        self.assertEqual(2, len(faces), path + " has no icon")
            # Each tab shows its own category's icon.
            self.assertEqual(8, len(set(pictures.values())), "two tabs look the same")
            names = sorted(boxes)
            for i, a in enumerate(names):
                for b in names[i + 1:]:
                    self.assertFalse(overlap(boxes[a], boxes[b]), "%s and %s overlap" % (a, b))

    def test_the_story_s_window_backdrop_and_characters_are_drawn(self):
        assets = self.load("Assets", "Scenario", "ScenarioAssets.json")
        textures = {o["name"]: o["file"] for o in assets["objects"] if o["class"] == "Texture2D"}
        for name in ("ScenarioWindowTexture", "ScenarioBackdropTexture"):
            with self.subTest(name):
                rows = read_picture(os.path.normpath(os.path.join(self.content("Assets", "Scenario"), textures[name])))
                self.assertGreaterEqual(len(colours_in(rows)), 64, name + " is flat")
        window = next(node for node in assets["gameObjects"] if node["name"] == "ScenarioWindow0")
        plates = [key for _, node, _ in placed({"gameObjects": [window]}) for key in [getattr(part(node, "SysFontTextTableBinding"), "get", lambda k: None)("key")] if key]
        self.assertEqual(1, len(plates), "the window has no name plate")
        drawn = []
        for n in range(8):
            bundle = self.load("Bundles", "ScenarioSet%d.json" % n)
            file = next(o["file"] for o in bundle["objects"] if o["class"] == "Texture2D")
            colours = colours_in(read_picture(os.path.normpath(os.path.join(self.content("Bundles"), file))))
            # Drawn in flat tones with their light, shade and outline: far from one colour.
            self.assertGreaterEqual(len(colours), 20, "picture set %d is flat" % n)
            drawn.append(colours)
        self.assertEqual(8, len({frozenset(c) for c in drawn}), "two picture sets are the same")


def content_file(*parts):
    return os.path.join(ARGS.source, "Content", "Game", *parts)




def bundle_textures(document, base):
    """The pixels of every texture a source document names, by texture name."""
    found = {}
    for o in document.get("objects", []):
        if o.get("class") == "Texture2D":
            found[o["name"]] = read_picture(os.path.normpath(os.path.join(base, o["file"])))
    return found


class TownArt(unittest.TestCase):
    def test_every_visual_a_shop_s_companion_asks_for_is_a_drawn_bundle_of_the_town_set(self):
        with open(os.path.join(ARGS.source, "Game", "Town", "MapObjectAttachment.cs"), encoding="utf-8") as f:
            code = f.read()
        wanted = [re.search(r'const string %s = "([^"]+)";' % key, code).group(1) for key in ("EarlyVisual", "LateVisual", "SpoiledVisual")]
        # A ready product's visual is named by the product's id in hexadecimal.
        with open(content_file("Bundles", "ModeProductIcons.json"), encoding="utf-8") as f:
            products = [int(e["name"][:7]) for o in json.load(f)["gameObjects"] for c in o["components"] for e in c.get("entries", [])
                        if e["name"][:7].isdigit()]
        self.assertTrue(products)
        wanted += ["%06X" % p for p in products]
        with open(content_file("content.json"), encoding="utf-8") as f:
            listed = {b["name"]: b for b in json.load(f)["bundles"] if b.get("set") == 5}
        for name in wanted:
            with self.subTest(name):
                self.assertIn(name + ".asset", listed)
                source = listed[name + ".asset"]["assets"][0]
                with open(content_file(source), encoding="utf-8") as f:
                    document = json.load(f)
                quads = [c for c in json.dumps(document["gameObjects"]).split('"MeshRenderer"')[1:]]
                self.assertTrue(quads, "no picture in " + source)
                for texture, rows in bundle_textures(document, os.path.dirname(content_file(source))).items():
                    self.assertGreater(len(colours_in(rows)), 40, texture)

    def test_the_town_s_screens_draw_every_sprite_of_their_atlases(self):
        sources = [("Bundles", "ModeBuildIcons.json"), ("Bundles", "ModeProductIcons.json"), ("Bundles", "ModeDesignIcons.json"),
                   ("Assets", "Town", "TownAreaPopup.json"), ("Assets", "Town", "TownPlacement.json")]
        for parts in sources:
            path = content_file(*parts)
            with open(path, encoding="utf-8") as f:
                document = json.load(f)
            textures = bundle_textures(document, os.path.dirname(path))
            self.assertEqual(1, len(textures), path)
            rows = list(textures.values())[0]
            entries = [e for o in document["gameObjects"] for c in o["components"] if c.get("script") == "UISpriteAtlas" for e in c["entries"]]
            self.assertTrue(entries, path)
            for entry in entries:
                with self.subTest(parts[-1] + " " + entry["name"]):
                    # A flat cell holds one colour; a drawn one is shaded and outlined.
                    self.assertGreater(len(colours_in(rows, entry["frameRect"])), 12)

    # Each timer's bar: the document, the script that shows it and its field naming the bar.
    DRAWN_BARS = [(("Assets", "Town", "TownAreaPopup.json"), "SceneSwitchPanel", "progressBar"),
                  (("Assets", "Town", "TownScreens.json"), "TownModeB", "ProgressBar"),
                  (("Assets", "Town", "TownScreens.json"), "TownModeD", "ProgressBar"),
                  (("Assets", "Town", "TownScreens.json"), "TownModeG", "ProgressBar")]

    def test_the_timers_bars_are_a_drawn_track_under_a_fill_their_control_sets(self):
        for path, script, field in self.DRAWN_BARS:
            with self.subTest(script=script):
                with open(content_file(*path), encoding="utf-8") as f:
                    document = json.load(f)
                owner = next(o for o in document["gameObjects"] if part(o, script))
                objects = {node["name"]: (node, at) for _, node, at in placed({"gameObjects": [owner]})}
                bar, _ = objects[part(owner, script)[field]]
                control = part(bar, "UIPositionControl")
                # The bar itself is not stretched: its track and fill carry their own sizes.
                self.assertEqual((1, 1), scale_of(bar))
                widgets = [child for child in bar.get("children", []) if part(child, "UIBorderedAtlasWidget")]
                self.assertEqual(2, len(widgets), "the bar has no track and fill")
                fill = next((child for child in widgets if child["name"] == control.get("foreground")), None)
                self.assertIsNotNone(fill, "the control sets no fill")
                track = next(child for child in widgets if child is not fill)
                # The fill grows from the track's left end, inside it, in front of it.
                self.assertEqual(3, part(fill, "UIBorderedAtlasWidget")["pivot"])
                fill_at, track_at = part(fill, "Transform")["m_LocalPosition"], part(track, "Transform")["m_LocalPosition"]
                (fw, fh), (tw, th) = scale_of(fill), scale_of(track)
                self.assertAlmostEqual(track_at["x"] - tw / 2, fill_at["x"] - (tw - fw) / 2)
                self.assertLess(fw, tw)
                self.assertLess(fh, th)
                self.assertLess(fill_at["z"], track_at["z"])
                # Both from an atlas the document holds itself, drawn, not flat.
                holder = next(o for o in document["gameObjects"] if part(o, "UISpriteAtlas"))
                entries = {e["name"]: e for e in part(holder, "UISpriteAtlas")["entries"]}
                textures = bundle_textures(document, os.path.dirname(content_file(*path)))
                self.assertEqual(1, len(textures))
                rows = next(iter(textures.values()))
                for widget in (track, fill):
                    sprite = part(widget, "UIBorderedAtlasWidget")
                    self.assertEqual(os.path.splitext(path[-1])[0] + "#" + holder["name"], sprite["atlas"])
                    entry = entries[sprite["spriteName"]]
                    # Cut in nine: its rounded ends keep their size however long the bar is.
                    self.assertLess(entry["centerRect"]["width"], entry["frameRect"]["width"])
                    self.assertGreater(len(colours_in(rows, entry["frameRect"])), 12)
                self.assertNotEqual(part(track, "UIBorderedAtlasWidget")["spriteName"], part(fill, "UIBorderedAtlasWidget")["spriteName"])

    def test_the_town_s_rising_numbers_show_their_text_in_a_font_over_a_drawn_tag(self):
        path = content_file("Assets", "TownNumbers.json")
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        fonts = {o["name"]: c["fontData"] for o in document["gameObjects"] for c in o["components"] if c.get("script") == "UIBitmapFont"}
        textures = bundle_textures(document, os.path.dirname(path))
        numbers = [o for o in document["gameObjects"] if o["name"].endswith("Number")]
        self.assertEqual(4, len(numbers))
        for number in numbers:
            with self.subTest(number["name"]):
                label = [c for child in number["children"] for c in child["components"] if c.get("script") == "UITextControl"]
                self.assertEqual(1, len(label))
                font = label[0].get("font", "#").split("#")[1]
                self.assertIn(font, fonts)
                self.assertLessEqual(set("+-0123456789"), {chr(g["index"]) for g in fonts[font]["glyphs"]})
                materials = [c["m_Materials"][0] for child in number["children"] for c in child["components"] if c["class"] == "MeshRenderer"]
                self.assertEqual(1, len(materials))
                tag = textures[materials[0].split("#")[1] + "Texture"]
                self.assertGreater(len(colours_in(tag)), 40)

    def test_a_working_building_s_visual_and_its_ready_icon_carry_their_state_s_pictures(self):
        # The income kind's visual shows only while it works or holds its takings: each variant
        # carries a plume besides its building; the ready icon hangs the takings over the object.
        with open(content_file("Bundles", "TownVisual1048577.json"), encoding="utf-8") as f:
            visual = json.load(f)
        for variant in visual["gameObjects"][0]["children"][:2]:
            with self.subTest(variant["name"]):
                self.assertGreaterEqual(len(variant["children"]), 2)
        with open(content_file("Assets", "TownIcons.json"), encoding="utf-8") as f:
            icons = {o["name"]: o for o in json.load(f)["gameObjects"]}
        ready = [c for c in icons["ReadyIcon"]["children"] if any(k["class"] == "MeshRenderer" for k in c["components"])]
        self.assertGreater(len(ready), 1)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
