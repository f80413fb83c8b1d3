#!/usr/bin/python3
"""Seed corpora of the fuzz targets, made from the fixture generators' files.

    /usr/bin/python3 make_corpus.py --out DIR

writes DIR/SerializedFile/, DIR/TypeTree/, DIR/WebFile/, DIR/AssetBundle/, DIR/ShaderText/, DIR/NavMeshData/ and DIR/ControllerConstant/, each input in the form its target
takes (see the comment at the top of each *Fuzzer.cpp). Valid and near-valid files both: the
generators lay out good files and each way of breaking them.
"""

import argparse
import hashlib
import json
import os
import shutil
import struct
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "Fixtures"))
import serialized_file_gen  # noqa: E402
import webfile_gen  # noqa: E402
import navgen  # noqa: E402
import controller_constant_gen  # noqa: E402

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


def controller_inputs():
    """Every stored controller case, valid or broken, whole and cut short."""
    for name, case, _ in controller_constant_gen.cases():
        data = controller_constant_gen.controller(case)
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
    files = list(serialized_inputs(serialized)) + list(large_objects())
    write(os.path.join(args.out, "SerializedFile"), files)
    write(os.path.join(args.out, "TypeTree"),
          ((name, converted) for name, converted in ((n, type_tree_input(d)) for n, d in files) if converted))
    write(os.path.join(args.out, "WebFile"), web_file_inputs(web))
    write(os.path.join(args.out, "AssetBundle"), asset_bundle_inputs(web))
    write(os.path.join(args.out, "ShaderText"), shader_text_inputs())
    write(os.path.join(args.out, "NavMeshData"), navigation_inputs())
    write(os.path.join(args.out, "ControllerConstant"), controller_inputs())
    with open(os.path.join(args.out, "stamp"), "w", encoding="utf-8") as f:
        json.dump({name: len(os.listdir(os.path.join(args.out, name)))
                   for name in ("SerializedFile", "TypeTree", "WebFile", "AssetBundle", "ShaderText", "NavMeshData",
                                "ControllerConstant")}, f)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
