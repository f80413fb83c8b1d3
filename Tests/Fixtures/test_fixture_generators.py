"""Checks the fixture generators against small readers written separately from them.

The readers below follow the file formats on their own, so that a slip in a generator (a field
in the wrong place, a manifest that disagrees with the bytes) shows up here and not as a
puzzling failure in the engine's tests.
"""

import base64
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
sys.path.insert(0, HERE)
from webfile_read import Cursor, Short, parse_web_header, read_container  # noqa: E402


def generate(tool, out_dir):
    subprocess.run([PYTHON, "-B", os.path.join(HERE, tool), "--out", out_dir], check=True)
    with open(os.path.join(out_dir, "manifest.json"), encoding="utf-8") as f:
        return json.load(f)


CORRUPTED = "Failed to read file '%s' because it is corrupted."


def read_serialized(stream, start=0, builtin=False):
    """-> (ok, messages, table {local id: (start, size, type, class, destroyed)}, externals)."""
    if len(stream) < 20:
        return False, [], None, None
    md_size, file_size, version, data_offset = struct.unpack_from(">IIII", stream, start)
    if md_size == 0xFFFFFFFF or version == 1 or version > 9:
        return False, [], None, None
    if version == 9:
        if start + file_size > len(stream) or data_offset > file_size or 20 + md_size > file_size:
            return False, [], None, None
        endian, md_begin, data_end = stream[start + 16], start + 20, file_size
    else:
        if md_size == 0 or start + file_size > len(stream) or md_size > file_size:
            return False, [], None, None
        endian = stream[start + file_size - md_size]
        md_begin, data_offset, data_end, md_size = start + file_size - md_size + 1, 0, file_size - md_size, md_size - 1
    if endian > 1:
        return False, [], None, None
    c = Cursor(stream[md_begin:md_begin + md_size], ">" if endian else "<")
    messages = []
    try:
        engine_version = c.cstring() if version >= 7 else ""
        if version >= 8:
            platform = c.take("I")
            if platform != 9:
                messages.append("The file can not be loaded because it was created for another build target "
                                "that is not compatible with this platform.\nPlease make sure to build asset "
                                "bundles using the build target platform that it is used by.\nFile's Build "
                                "target is: %d\n" % platform)
                return False, messages + [CORRUPTED], None, None
        typetrees = c.take("I")
        if typetrees:
            messages.append("Serialized file contains typetrees but the target can't use them. "
                            "Will ignore typetrees.")
        long_ids = c.take("I") if version >= 7 else 0
        count = c.take("i")
        if count < 0:
            raise Short()
        table = {}
        for _ in range(count):
            if long_ids:
                raw = c.data[c.pos:c.pos + 8]
                c.take("Q")
                local = struct.unpack("<i" if not endian else ">i", raw[:4] if not endian else raw[4:])[0]
            else:
                local = c.take("i")
            first, size, type_id, class_id, destroyed = c.take("IIIHH")
            first += data_offset
            if first >= 1 << 31 or size >= 1 << 31 or first + size > data_end:
                return False, messages + [CORRUPTED], None, None
            fix = lambda i: 1011 if i == 1012 else i  # noqa: E731
            table[local] = (first - data_offset, size, fix(type_id), fix(class_id), destroyed)
        if table and not typetrees and not builtin:
            good = engine_version.split("\n", 1)[1] == "1" if "\n" in engine_version else \
                engine_version == "4.5.4p2"
            if not good:
                messages.append("Invalid serialized file version. File: \"%%s\". Expected version: 4.5.4p2. "
                                "Actual version: %s." % engine_version)
                return False, messages + [CORRUPTED], None, None
        externals = []
        for _ in range(c.take("i")):
            if version < 5:
                externals.append((c.cstring(), 0, [0, 0, 0, 0]))
                continue
            if version >= 6:
                c.cstring()
            guid = list(c.take("IIII"))
            type_ = c.take("i")
            externals.append((c.cstring(), type_, guid))
        if version >= 5:
            c.cstring()
    except Short:
        return False, messages + [CORRUPTED], None, None
    return True, messages, table, externals


def decode_object(class_name, data):
    """The stored forms of the two classes whose fields the self-check decodes."""
    c = Cursor(data, "<")

    def string():
        n = c.take("i")
        text = data[c.pos:c.pos + n].decode("utf-8")
        c.pos = (c.pos + n + 3) // 4 * 4
        return text
    if class_name == "GameObject":
        components = [[c.take("i"), [c.take("i"), c.take("i")]] for _ in range(c.take("i"))]
        values = [components, c.take("I"), string(), c.take("H"), c.take("?")]
    else:
        values = [string(), string(), string()]
    return values, c.pos


class SerializedFixtures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.manifest = generate("serialized_file_gen.py", cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def read(self, entry, builtin=False):
        with open(os.path.join(self.tmp.name, entry["file"]), "rb") as f:
            return read_serialized(f.read(), entry["info"]["start"], builtin)

    def test_outcomes_match_an_independent_header_reader(self):
        for name, entry in self.manifest["cases"].items():
            with self.subTest(name):
                ok, messages, _t, _e = self.read(entry)
                self.assertEqual("ok" if ok else "fail", entry["expected"])
                if entry["messages"] is not None:
                    self.assertEqual(messages, entry["messages"])
                if "expected_builtin" in entry:
                    ok, messages, _t, _e = self.read(entry, builtin=True)
                    self.assertEqual("ok" if ok else "fail", entry["expected_builtin"])
                    self.assertEqual(messages, entry["messages_builtin"])

    def test_tables_externals_and_fields_match_the_manifest(self):
        for name, entry in self.manifest["cases"].items():
            if entry["expected"] != "ok":
                continue
            with self.subTest(name):
                _ok, _m, table, externals = self.read(entry)
                info = entry["info"]
                objects = {o["local_id"]: o for o in info["objects"]}
                self.assertEqual(sorted(table), sorted(objects))
                for local, (first, size, type_id, class_id, destroyed) in table.items():
                    o = objects[local]
                    self.assertEqual((first, size, type_id, class_id, bool(destroyed)),
                                     (o["byte_start"], o["byte_size"], o["stored_type_id"],
                                      o["stored_class_id"], o["destroyed"]))
                self.assertEqual([(x["path"], x["type"], x["guid"]) for x in info["externals"]],
                                 [(p, t, list(g)) for p, t, g in externals])
                with open(os.path.join(self.tmp.name, entry["file"]), "rb") as f:
                    stream = f.read()
                for o in info["objects"]:
                    if info["big_endian"] or o["class"] not in ("GameObject", "TextAsset") \
                            or o["read"]["expected"] != "ok":
                        continue
                    data = stream[o["stream_offset"]:o["stream_offset"] + o["byte_size"]]
                    values, used = decode_object(o["class"], data)
                    self.assertEqual(values, [f["value"] for f in o["fields"]])
                    self.assertEqual(used, o["byte_size"])
                    self.assertEqual(o["stream_offset"] % 4, 0)

    def test_output_is_deterministic(self):
        with tempfile.TemporaryDirectory() as again:
            generate("serialized_file_gen.py", again)
            for file_name in sorted(os.listdir(again)):
                with open(os.path.join(again, file_name), "rb") as a, \
                        open(os.path.join(self.tmp.name, file_name), "rb") as b:
                    self.assertEqual(a.read(), b.read(), file_name)


class WebFileFixtures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.manifest = generate("webfile_gen.py", cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def blob(self, entry):
        with open(os.path.join(self.tmp.name, entry["file"]), "rb") as f:
            return f.read()

    def test_crc_is_the_zlib_one(self):
        self.assertEqual(zlib.crc32(b"abc"), 0x352441C2)

    def test_headers_match_an_independent_parser(self):
        for name, entry in self.manifest["cases"].items():
            with self.subTest(name):
                result, fields = parse_web_header(self.blob(entry))
                if entry["parse_header"] != [1, 2]:
                    self.assertIn(result, entry["parse_header"])
                if result == 0:
                    info = entry["info"]
                    for key, value in fields.items():
                        expected = info[key][:64] if key == "levels" else info[key]
                        self.assertEqual(value[:64] if key == "levels" else value, expected, key)

    def test_data_directory_and_crc_of_good_containers(self):
        for name, entry in self.manifest["cases"].items():
            if entry["expected"] != "ok":
                continue
            with self.subTest(name):
                blob, info = self.blob(entry), entry["info"]
                fields, data, entries = read_container(blob)
                self.assertEqual(fields["header_size"], info["header_size"])
                if not info["compressed"]:
                    self.assertEqual(len(blob), info["complete_file_size"])
                self.assertEqual(len(data), info["data_size"])
                self.assertEqual(entries, [{k: e[k] for k in ("name", "offset", "size")} for e in info["entries"]])
                crc = 0
                for e in entries:
                    crc = zlib.crc32(data[e["offset"]:e["offset"] + e["size"]], crc)
                self.assertEqual(crc if entries else None, info["crc"])
                for e in info["entries"]:
                    if "serialized" in e:
                        packed = data[e["offset"]:e["offset"] + e["size"]]
                        ok, _m, _t, _x = read_serialized(packed)
                        self.assertEqual(ok, e["serialized"]["target_platform"] == 9)
                        # Readers align by absolute position, in the file and in the data alike.
                        self.assertEqual(e["offset"] % 4, 0)
                        self.assertEqual((info["header_size"] + e["offset"]) % 4, 0)

    def test_broken_containers_are_refused_naming_their_fault(self):
        for name, fault in (("bad_signature", "no container header"), ("raw_truncated", "its header says"),
                            ("dir_entry_exceeds_data", "lies outside the data"), ("dir_truncated", "cut short"),
                            ("header_cut_in_level_table", "cut short")):
            with self.subTest(name):
                with self.assertRaises(ValueError) as raised:
                    read_container(self.blob(self.manifest["cases"][name]))
                self.assertIn(fault, str(raised.exception))

    def test_sizes_the_stream_tests_rely_on(self):
        cases = self.manifest["cases"]
        self.assertEqual(cases["raw_v3_300k"]["info"]["file_length"], 307200)
        self.assertEqual(cases["web_v3_total_204800"]["info"]["data_size"], 204800)
        self.assertGreater(cases["header_larger_than_block"]["info"]["header_size"], 0x20000)
        twelve = cases["web_lzma_header_12_bytes"]["info"]
        self.assertEqual(twelve["file_length"] - twelve["header_size"], 12)


def png_chunks(blob):
    """The chunks of a PNG file as (type, payload, crc ok); stops where the bytes run out."""
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    chunks, pos = [], 8
    while pos + 8 <= len(blob):
        length, kind = struct.unpack(">I4s", blob[pos:pos + 8])
        end = pos + 8 + length + 4
        if end > len(blob):
            chunks.append((kind, None, False))
            break
        payload = blob[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", blob[end - 4:end])[0]
        chunks.append((kind, payload, crc == zlib.crc32(kind + payload) & 0xFFFFFFFF))
        pos = end
    return chunks


class PngImageFixtures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.manifest = generate("png_image_gen.py", cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def read(self, name):
        with open(os.path.join(self.tmp.name, name), "rb") as f:
            return f.read()

    def test_whole_files_have_valid_chunks_and_scanlines(self):
        channels = {0: 1, 2: 3, 3: 1, 6: 4}
        for name, size in self.manifest.items():
            blob = self.read(name)
            self.assertEqual(len(blob), size)
            if name.startswith("truncated") or not name.endswith(".png"):
                continue
            with self.subTest(name):
                chunks = png_chunks(blob)
                self.assertEqual([c[0] for c in chunks][0], b"IHDR")
                self.assertEqual(chunks[-1][0], b"IEND")
                self.assertTrue(all(ok for _, _, ok in chunks))
                width, height, depth, color = struct.unpack(">IIBB", chunks[0][1][:10])
                raw = zlib.decompress(b"".join(p for k, p, _ in chunks if k == b"IDAT"))
                row = (width * channels[color] * depth + 7) // 8
                self.assertEqual(len(raw), height * (1 + row))

    def test_the_truncated_file_ends_inside_its_image_data(self):
        chunks = png_chunks(self.read("truncated_4x4.png"))
        self.assertEqual(chunks[-1][0], b"IDAT")
        self.assertIsNone(chunks[-1][1])

    def test_whole_jpegs_decode_to_their_images(self):
        expected = {"red_over_blue_8x8.jpg": (b"P6", 8, 8, 3), "grey_8x8.jpg": (b"P5", 8, 8, 1)}
        for name, (magic, width, height, channels) in expected.items():
            with self.subTest(name):
                blob = self.read(name)
                self.assertEqual(blob[:2], b"\xff\xd8")
                self.assertEqual(blob[-2:], b"\xff\xd9")
                decoded = subprocess.run(["/usr/bin/djpeg", "-pnm"], input=blob, check=True, capture_output=True).stdout
                header = decoded.split(b"\n", 3)
                self.assertEqual(header[0], magic)
                self.assertEqual(header[1], b"%d %d" % (width, height))
                pixels = header[3]
                self.assertEqual(len(pixels), width * height * channels)
        pixels = subprocess.run(["/usr/bin/djpeg", "-pnm"], input=self.read("red_over_blue_8x8.jpg"), check=True,
                                capture_output=True).stdout.split(b"\n", 3)[3]
        top, bottom = pixels[:3], pixels[-3:]
        self.assertGreater(top[0], 200)
        self.assertLess(top[2], 60)
        self.assertGreater(bottom[2], 200)
        self.assertLess(bottom[0], 60)

    def test_the_truncated_jpeg_has_no_end_marker(self):
        blob = self.read("truncated_64x64.jpg")
        self.assertEqual(blob[:2], b"\xff\xd8")
        self.assertNotEqual(blob[-2:], b"\xff\xd9")


class AssetSourceFixtures(unittest.TestCase):
    """The builder's sources: images decode to the pixels the manifest names, glTF accessors
    lie inside their buffers (or, for the broken files, break the one rule they are named for)."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.manifest = generate("asset_source_gen.py", cls.tmp.name)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def read(self, name):
        with open(os.path.join(self.tmp.name, name), "rb") as f:
            return f.read()

    def test_every_file_has_the_manifest_size(self):
        for name, facts in self.manifest.items():
            self.assertEqual(len(self.read(name)), facts["bytes"], name)

    def test_good_images_decode_to_the_manifest_rows(self):
        for name in ("pattern_rgba_8x4.png", "pattern_rgb_5x3.png", "blocks_8x8.png"):
            with self.subTest(name):
                facts = self.manifest[name]
                chunks = png_chunks(self.read(name))
                self.assertTrue(all(ok for _, _, ok in chunks))
                width, height, depth, color = struct.unpack(">IIBB", chunks[0][1][:10])
                self.assertEqual((width, height, depth), (facts["width"], facts["height"], 8))
                channels = 4 if color == 6 else 3
                raw = zlib.decompress(b"".join(p for k, p, _ in chunks if k == b"IDAT"))
                stride = 1 + width * channels
                for y in range(height):
                    self.assertEqual(raw[y * stride], 0)
                    row = raw[y * stride + 1:(y + 1) * stride]
                    self.assertEqual([list(row[x * channels:(x + 1) * channels]) for x in range(width)], facts["rows"][y])

    def test_short_png_bodies_claim_more_than_they_hold(self):
        truncated = png_chunks(self.read("truncated.png"))
        self.assertIsNone(truncated[-1][1])
        for name, side in (("huge_header.png", 16384), ("big_claim.png", 4096)):
            chunks = png_chunks(self.read(name))
            self.assertEqual([c[0] for c in chunks], [b"IHDR", b"IDAT", b"IEND"])
            self.assertEqual(struct.unpack(">II", chunks[0][1][:8]), (side, side))
            self.assertLess(len(zlib.decompress(chunks[1][1])), side * 4)

    def test_jpegs_are_whole_and_the_bad_one_differs_in_one_marker(self):
        good, bad = self.read("quadrants_16x16.jpg"), self.read("bad_marker.jpg")
        self.assertEqual(good[:2], b"\xff\xd8")
        self.assertEqual(good[-2:], b"\xff\xd9")
        self.assertEqual(len(good), len(bad))
        differing = [i for i in range(len(good)) if good[i] != bad[i]]
        self.assertEqual(len(differing), 1)
        self.assertEqual(good[differing[0] - 1:differing[0] + 1], b"\xff\xdb")

    def accessor_ends(self, gltf, buffers):
        """-> per accessor (last byte it reads, bytes its view holds, view fits its buffer)."""
        sizes = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
        widths = {5121: 1, 5123: 2, 5125: 4, 5126: 4}
        ends = []
        for accessor in gltf["accessors"]:
            view = gltf["bufferViews"][accessor["bufferView"]]
            element = sizes[accessor["type"]] * widths[accessor["componentType"]]
            stride = view.get("byteStride", element)
            end = accessor.get("byteOffset", 0) + stride * (accessor["count"] - 1) + element
            fits = view.get("byteOffset", 0) + view["byteLength"] <= len(buffers[view["buffer"]])
            ends.append((end, view["byteLength"], fits))
        return ends

    def buffers_of(self, gltf):
        out = []
        for buffer in gltf["buffers"]:
            uri = buffer["uri"]
            if uri.startswith("data:"):
                out.append(base64.b64decode(uri.split(",", 1)[1]))
            elif os.path.exists(os.path.join(self.tmp.name, uri)):
                out.append(self.read(uri))
            else:
                out.append(None)
        return out

    def test_the_figure_reads_inside_its_buffer_and_matches_the_manifest(self):
        gltf = json.loads(self.read("figure.gltf"))
        buffers = self.buffers_of(gltf)
        self.assertEqual(len(buffers[0]), gltf["buffers"][0]["byteLength"])
        for end, length, fits in self.accessor_ends(gltf, buffers):
            self.assertLessEqual(end, length)
            self.assertTrue(fits)
        body = gltf["meshes"][1]
        self.assertEqual(body["name"], "Body")
        figure = self.manifest["figure.gltf"]["figure"]
        position = gltf["accessors"][body["primitives"][0]["attributes"]["POSITION"]]
        view = gltf["bufferViews"][position["bufferView"]]
        values = struct.unpack_from("<12f", buffers[0], view["byteOffset"])
        self.assertEqual([list(values[i:i + 3]) for i in range(0, 12, 3)], figure["positions"][:4])
        self.assertEqual(self.manifest["figure.gltf"]["boneHashes"]["Figure/Hips"], zlib.crc32(b"Figure/Hips"))

    def test_each_broken_gltf_breaks_its_one_rule(self):
        def load(name):
            gltf = json.loads(self.read(name))
            return gltf, self.buffers_of(gltf)

        gltf, buffers = load("bad_index.gltf")
        self.assertEqual(max(struct.unpack_from("<3H", buffers[0], 36)), 5)
        self.assertEqual(gltf["accessors"][0]["count"], 3)
        gltf, buffers = load("past_buffer.gltf")
        self.assertGreater(self.accessor_ends(gltf, buffers)[0][0], self.accessor_ends(gltf, buffers)[0][1])
        gltf, buffers = load("missing_buffer.gltf")
        self.assertIsNone(buffers[0])
        gltf, buffers = load("huge_count.gltf")
        self.assertEqual(gltf["accessors"][0]["count"], 2 ** 31)
        self.assertLess(len(buffers[0]), 64)

    def dense_values(self, gltf, buffers, index):
        """An accessor's float elements as tuples, its sparse values put over its base."""
        accessor = gltf["accessors"][index]
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[accessor["type"]]
        count = accessor["count"]

        def floats(view_index, offset, n):
            view = gltf["bufferViews"][view_index]
            return struct.unpack_from("<%df" % n, buffers[view["buffer"]], view.get("byteOffset", 0) + offset)

        if "bufferView" in accessor:
            flat_values = floats(accessor["bufferView"], accessor.get("byteOffset", 0), count * width)
        else:
            flat_values = (0.0,) * (count * width)
        elements = [tuple(flat_values[i * width:(i + 1) * width]) for i in range(count)]
        sparse = accessor.get("sparse")
        if sparse:
            view = gltf["bufferViews"][sparse["indices"]["bufferView"]]
            indices = struct.unpack_from("<%dH" % sparse["count"], buffers[view["buffer"]], view.get("byteOffset", 0))
            values = floats(sparse["values"]["bufferView"], 0, sparse["count"] * width)
            for n, at in enumerate(indices):
                elements[at] = tuple(values[n * width:(n + 1) * width])
        return elements

    def test_exporter_style_gltf_matches_the_manifest(self):
        gltf = json.loads(self.read("unnamed.gltf"))
        self.assertEqual([n.get("name") for n in gltf["nodes"]], [None, None, "Tip", None])
        self.assertNotIn("name", gltf["meshes"][0])
        self.assertNotIn("name", gltf["animations"][0])
        unnamed = self.manifest["unnamed.gltf"]["unnamed"]
        buffers = self.buffers_of(gltf)
        times = gltf["animations"][0]["samplers"][0]["input"]
        self.assertEqual([t[0] for t in self.dense_values(gltf, buffers, times)], unnamed["times"])

        gltf = json.loads(self.read("morph.gltf"))
        buffers = self.buffers_of(gltf)
        morph = self.manifest["morph.gltf"]["morph"]
        face = gltf["meshes"][0]["primitives"][0]
        smile = gltf["accessors"][face["targets"][0]["POSITION"]]
        self.assertNotIn("bufferView", smile)
        expected = [(0.0, 0.0, 0.0)] * 3
        expected[morph["smile"][0]] = tuple(morph["smile"][1])
        self.assertEqual(self.dense_values(gltf, buffers, face["targets"][0]["POSITION"]), expected)
        other = gltf["meshes"][1]["primitives"][0]["attributes"]["POSITION"]
        expected = [tuple(p) for p in morph["basePositions"]]
        expected[morph["sparsePosition"][0]] = tuple(morph["sparsePosition"][1])
        self.assertEqual(self.dense_values(gltf, buffers, other), expected)
        self.assertEqual(gltf["meshes"][0]["extras"]["targetNames"], ["Smile", "Frown"])

        self.assertEqual(json.loads(self.read("required_extension.gltf"))["extensionsRequired"], ["KHR_draco_mesh_compression"])
        channels = json.loads(self.read("no_target_node.gltf"))["animations"][0]["channels"]
        self.assertEqual(["node" in c["target"] for c in channels], [True, False])
        gltf = json.loads(self.read("unnamed_bad_index.gltf"))
        self.assertNotIn("name", gltf["meshes"][0])


if __name__ == "__main__":
    sys.exit(unittest.main())
