#!/usr/bin/python3
"""Seed corpora of the fuzz targets, made from the fixture generators' files.

    /usr/bin/python3 make_corpus.py --out DIR

writes one folder per target (DIR/SerializedFile/, DIR/AudioClip/, ...), each input in the form its target
takes (see the comment at the top of each *Fuzzer.cpp). Valid and near-valid files both: the
generators lay out good files and each way of breaking them.
"""

import argparse
import hashlib
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "Fixtures"))
import serialized_file_gen  # noqa: E402
import webfile_gen  # noqa: E402
import navgen  # noqa: E402
sys.path.insert(0, os.path.join(HERE, "..", "Servers"))
import loopback_protocol_server as protocol_server  # noqa: E402
import protocol_msgpack as msgpack  # noqa: E402
import protocol_records  # noqa: E402
import controller_constant_gen  # noqa: E402
import clip_muscle_gen  # noqa: E402
import avatar_constant_gen  # noqa: E402

# Piece seeds of the web-file target: 0 feeds the container at once.
PIECE_SEEDS = (0, 1, 0x9E3779B9)


def generated(module, out_dir):
    """(case name, case entry, bytes) for every case the generator writes."""
    manifest = module.write_cases(out_dir)
    for name, entry in sorted(manifest["cases"].items()):
        with open(os.path.join(out_dir, entry["file"]), "rb") as f:
            yield name, entry, f.read()


# The disk reader's block size and the blocks it keeps: a file whose object data starts just
# before the end of the second block makes every read path of the block cache run.
FILE_CACHE_BLOCK = 7168
MOVED_DATA_OFFSET = 2 * FILE_CACHE_BLOCK - 8


def moved_data(data):
    """A version-9 file with its object data moved to MOVED_DATA_OFFSET, or None when the file
    is not one whose header reads."""
    if len(data) < 20:
        return None
    metadata_size, file_size, version, data_offset = struct.unpack(">IIII", data[:16])
    moved = MOVED_DATA_OFFSET
    if version != 9 or file_size > len(data) or data_offset >= moved or data_offset > file_size or \
            20 + metadata_size > data_offset:
        return None
    shift = moved - data_offset
    header = struct.pack(">IIII", metadata_size, file_size + shift, version, moved) + data[16:20]
    return header + data[20:data_offset] + bytes(shift) + data[data_offset:file_size]


def large_objects():
    """Files laid out by the generator whose objects need reads of whole cache blocks."""
    sf = serialized_file_gen
    long_text = "".join(chr(ord("a") + i % 26) for i in range(3 * FILE_CACHE_BLOCK))
    yield "large_text_asset", sf.serialized_file([
        sf.obj(1, "TextAsset", sf.text_asset(long_text, long_text[:FILE_CACHE_BLOCK + 100])),
        sf.obj(2, "GameObject", sf.game_object("after", [])),
    ])[0]
    yield "large_game_object", sf.serialized_file([
        sf.obj(1, "GameObject", sf.game_object(long_text[:2 * FILE_CACHE_BLOCK], [(4, (0, 2))] * 700)),
        sf.obj(2, "Transform", sf.transform((0, 1), children=[(0, 1)] * 1000)),
    ])[0]


def controller_asset_files():
    """The stored controller and avatar assets, sound and corrupt, each the one object of a
    serialized file."""
    sf = serialized_file_gen
    sf.CLASS_IDS.setdefault("AnimatorController", 91)
    sf.CLASS_IDS.setdefault("Avatar", 90)
    for name, data, _ in controller_constant_gen.asset_cases():
        yield "animator_controller_" + name, sf.serialized_file([sf.obj(1, "AnimatorController", [], data=data.hex())])[0]
    for name, data, _ in avatar_constant_gen.asset_cases():
        yield "avatar_" + name, sf.serialized_file([sf.obj(1, "Avatar", [], data=data.hex())])[0]


def serialized_inputs(cases):
    for name, entry, data in cases:
        start = entry.get("info", {}).get("start", 0)
        yield name, data[start:]
        moved = moved_data(data[start:])
        if moved:
            yield name + "_data_at_%d" % MOVED_DATA_OFFSET, moved


def type_tree_input(data):
    """The target's input for a file of version 7 to 9: the file's metadata after the type-tree
    flag and its object data, or None when the file has no such parts."""
    if len(data) < 20:
        return None
    metadata_size, file_size, version, data_offset = struct.unpack(">IIII", data[:16])
    if version not in (7, 8, 9) or file_size > len(data):
        return None
    if version == 9:
        endianness = data[16]
        metadata = data[20:20 + metadata_size]
        objects = data[data_offset:file_size]
    else:
        if metadata_size == 0 or metadata_size > file_size:
            return None
        at = file_size - metadata_size
        endianness = data[at]
        metadata = data[at + 1:file_size]
        objects = data[20:at]
    if endianness > 1:
        return None
    big_endian = endianness == 1
    nul = metadata.find(b"\0")
    if nul < 0:
        return None
    flag_at = nul + 1 + (4 if version >= 8 else 0)
    if len(metadata) < flag_at + 4:
        return None
    flag = struct.unpack(">I" if big_endian else "<I", metadata[flag_at:flag_at + 4])[0]
    tail = metadata[flag_at + 4:]
    if len(tail) > 0xFFFF:
        return None
    control = {9: 0, 8: 1, 7: 2}[version] | (4 if big_endian else 0)
    return bytes([control]) + struct.pack("<IH", flag or 1, len(tail)) + tail + objects


def web_file_inputs(cases):
    for name, entry, data in cases:
        crcs = [0]
        crc = entry.get("info", {}).get("crc")
        if crc:
            crcs.append(crc)
        for seed in PIECE_SEEDS:
            for expected in crcs:
                yield "%s_%x_%x" % (name, seed, expected), struct.pack("<II", seed, expected) + data


def asset_bundle_inputs(cases):
    """Control byte (bit 0 compatibility checks, bit 1 also from a file), then the container:
    bundles with every control, the other containers opened both ways without checks."""
    for name, entry, data in cases:
        controls = (0, 1, 2, 3) if "bundle" in entry else (2,)
        for control in controls:
            yield "%s_%d" % (name, control), bytes([control]) + data


def shader_text_inputs():
    """The hand-written shader texts of the parser's tests, whole and cut short."""
    folder = os.path.join(HERE, "..", "Fixtures", "ShaderText")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".shader"):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        yield name, data
        yield name + ".half", data[:len(data) // 2]


def navigation_inputs():
    """Every navigation fixture behind its mode byte (0 a tile set, 1 one tile), and cut short."""
    for name, data in sorted(navgen.cases().items()):
        mode = b"\x00" if name.startswith("set_") else b"\x01"
        yield name, mode + data
        yield name + ".half", mode + data[:len(data) // 2]


def generator_files(script, out_dir):
    """(name, bytes) of every file a fixture generator writes with --out, its manifest left out."""
    subprocess.run([sys.executable, "-B", os.path.join(HERE, "..", "Fixtures", script), "--out", out_dir],
                   check=True, stdout=subprocess.DEVNULL)
    for name in sorted(os.listdir(out_dir)):
        if name != "manifest.json":
            with open(os.path.join(out_dir, name), "rb") as f:
                yield name, f.read()


# The audio target's sound types by extension, as indexes into its table.
AUDIO_TYPES = {".wav": 1, ".aiff": 2, ".aif": 2, ".mp3": 3, ".ogg": 4, ".mod": 5, ".xm": 6, ".it": 7, ".s3m": 8}


def audio_inputs(files):
    """Load mode, type and 3D bytes, then the sound: every sound file in each load mode, with
    its own type and with the unknown type."""
    for name, data in files:
        own = AUDIO_TYPES.get(os.path.splitext(name)[1].lower(), 0)
        for mode in (0, 1, 2):
            for kind in sorted({own, 0}):
                yield "%s_%d_%d" % (name, mode, kind), bytes([mode, kind, mode & 1]) + data


def image_inputs(files):
    """Format and flags bytes, then the image: each image into RGB24 and ARGB32, and a few into
    every format and flag."""
    for index, (name, data) in enumerate(files):
        for fmt, flags in ((2, 0), (4, 1)) + (tuple((f, f & 3) for f in range(10)) if index < 3 else ()):
            yield "%s_%d_%d" % (name, fmt, flags), bytes([fmt, flags]) + data


def preferences_inputs():
    """Stored preference files as the store writes them, and damaged ones."""
    whole = {
        "volume": {"kind": "integer", "type": "q", "value": 7},
        "small": {"kind": "integer", "type": "s", "value": -3},
        "speed": {"kind": "float", "type": "f", "value": 0.5},
        "nan": {"kind": "float", "type": "f", "value": "NaN", "bits": 2143289344},
        "far": {"kind": "float", "type": "f", "value": "-Infinity"},
        "name": {"kind": "string", "value": "player \u00e9\u4e2d"},
        "AppleLanguages": {"kind": "array", "value": [{"kind": "string", "value": "ja"}, {"kind": "integer", "value": 1}]},
        "other": {"kind": "date", "value": "2026-12-28"},
    }
    text = json.dumps(whole, indent=2).encode()
    yield "whole.json", text
    yield "empty_object.json", b"{}"
    yield "cut.json", text[:len(text) // 2]
    yield "not_an_object.json", b"[1, 2, 3]"
    yield "deep.json", json.dumps({"deep": {"kind": "array", "value": [[[["x"]]]]}}).encode()
    yield "wrong_members.json", json.dumps({"a": {"kind": "integer"}, "b": 3, "c": {"kind": 1, "value": {}}}).encode()


# An example value of each field kind of the reply records.
RECORD_VALUES = {"int16": -2, "uint8": 200, "uint32": 4000000000, "int32": -70000, "int64": 1 << 40, "text": "t\u00e9xt"}


def example_record(name, entries=2):
    """A record of the layout with a value in every field; lists hold `entries` elements."""
    values = []
    for _, kind in protocol_records.BY_NAME[name][1]:
        if isinstance(kind, tuple):
            values.append([example_record(kind[1], 0) for _ in range(entries)])
        else:
            values.append(RECORD_VALUES[kind])
    return values


def reply_inputs():
    """Form and class code bytes, then MessagePack: replies of every record (form 0, the entry
    compresses and masks them), the server's own bodies (form 1) and single records in the
    masked message form (form 2)."""
    lit = protocol_server.Literals()
    rng = random.Random(7)
    header = [protocol_server.from_json(rng, value) for value in protocol_server.header_values(lit, {})]
    codes = sorted(protocol_records.CODES.items())
    records = [protocol_server.record_to_wire(rng, [code] + example_record(name)[1:]) for code, name in codes]
    yield "reply_all_records", b"\x00\x00" + msgpack.pack([header] + records)
    yield "reply_header_only", b"\x00\x00" + msgpack.pack([header])
    for (code, name), record in zip(codes, records):
        yield "reply_record_%d" % code, b"\x00\x00" + msgpack.pack([header, record])
        yield "message_record_%d" % code, bytes([2, code]) + msgpack.pack(record)
    body = protocol_server.reply_body(lit, rng, {"records": [[code] + example_record(name)[1:] for code, name in codes[:4]]})
    yield "server_body", b"\x01\x00" + body


def settings_inputs():
    """Form byte, then the table's rows packed (form 0: the entry compresses and enciphers them)
    or the server's document (form 1)."""
    lit = protocol_server.Literals()
    rows = [[30, 4, "http://127.0.0.1:1/", "http://127.0.0.1:2/", "notice \u00e9", "", 1, 2, 3, 4, 5, 6, 7, 11, 9],
            [29, 0, "", "", "old", "x", 0, 0, 0, 0, 0, 0, 0, 0, 4294967295]]
    rng = random.Random(3)
    readable = [row[:14] + [9] for row in rows]
    yield "table", b"\x00" + msgpack.pack([[protocol_server.from_json(rng, v) for v in row] for row in readable])
    yield "table_out_of_range", b"\x00" + msgpack.pack([[protocol_server.from_json(rng, v) for v in row] for row in rows])
    yield "table_empty", b"\x00" + msgpack.pack([])
    yield "document", b"\x01" + protocol_server.settings_document(lit, rng, readable)


def queue_inputs():
    """Form byte, then a saved queue packed (form 0: the entry enciphers it) or the server's own
    file (form 1): every background command with its fields empty, and a few at once."""
    lit = protocol_server.Literals()
    commands = [command.number for command in protocol_server.schema.COMMANDS if not command.route]
    for number in commands[:40]:
        packed = protocol_server.encode_queue_file(lit, [(number, {})])
        yield "queue_%d" % number, b"\x01" + packed
    plain = protocol_server.crypto.des_decrypt(lit["queue_key"].encode("utf-8"),
                                               protocol_server.encode_queue_file(lit, [(n, {}) for n in commands[:8]]))
    yield "queue_several", b"\x00" + plain


def controller_inputs():
    """Every stored controller case, valid or broken, whole and cut short."""
    for name, case, _ in controller_constant_gen.cases():
        data = controller_constant_gen.controller(case)
        yield name, data
        yield name + ".half", data[:len(data) // 2]


def clip_muscle_inputs():
    """Every stored muscle clip case, valid or broken, whole and cut short."""
    for name, value, _ in clip_muscle_gen.cases():
        data = clip_muscle_gen.encode(value)
        yield name, data
        yield name + ".half", data[:len(data) // 2]


def avatar_inputs():
    """Every stored avatar case of the rig fixture (generic and human), valid or broken, whole and
    cut short."""
    for name, case, _ in avatar_constant_gen.cases():
        data = avatar_constant_gen.avatar(case)
        yield name, data
        yield name + ".half", data[:len(data) // 2]


def write(directory, inputs):
    os.makedirs(directory, exist_ok=True)
    seen = set()
    for name, data in inputs:
        digest = hashlib.sha1(data).hexdigest()
        if digest in seen:
            continue
        seen.add(digest)
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)


def main(argv):
    parser = argparse.ArgumentParser(description="Write the fuzz targets' seed corpora.")
    parser.add_argument("--out", required=True, help="directory to write the corpora into")
    args = parser.parse_args(argv)
    if os.path.isdir(args.out):
        shutil.rmtree(args.out)
    with tempfile.TemporaryDirectory() as work:
        serialized = list(generated(serialized_file_gen, os.path.join(work, "serialized")))
        web = list(generated(webfile_gen, os.path.join(work, "webfile")))
    files = list(serialized_inputs(serialized)) + list(large_objects()) + list(controller_asset_files())
    write(os.path.join(args.out, "SerializedFile"), files)
    write(os.path.join(args.out, "TypeTree"),
          ((name, converted) for name, converted in ((n, type_tree_input(d)) for n, d in files) if converted))
    write(os.path.join(args.out, "WebFile"), web_file_inputs(web))
    write(os.path.join(args.out, "AssetBundle"), asset_bundle_inputs(web))
    write(os.path.join(args.out, "ShaderText"), shader_text_inputs())
    write(os.path.join(args.out, "NavMeshData"), navigation_inputs())
    write(os.path.join(args.out, "ControllerConstant"), controller_inputs())
    write(os.path.join(args.out, "ClipMuscle"), clip_muscle_inputs())
    write(os.path.join(args.out, "AvatarConstant"), avatar_inputs())
    with tempfile.TemporaryDirectory() as work:
        write(os.path.join(args.out, "AudioClip"), audio_inputs(list(generator_files("audio_fixture_gen.py", work))))
    with tempfile.TemporaryDirectory() as work:
        write(os.path.join(args.out, "ImageDecode"), image_inputs(list(generator_files("png_image_gen.py", work))))
    write(os.path.join(args.out, "Preferences"), preferences_inputs())
    write(os.path.join(args.out, "MsgPackReply"), reply_inputs())
    write(os.path.join(args.out, "SettingsTable"), settings_inputs())
    write(os.path.join(args.out, "SavedQueue"), queue_inputs())
    with open(os.path.join(args.out, "stamp"), "w", encoding="utf-8") as f:
        json.dump({name: len(os.listdir(os.path.join(args.out, name)))
                   for name in sorted(os.listdir(args.out)) if os.path.isdir(os.path.join(args.out, name))}, f)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
