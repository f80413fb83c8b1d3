#!/usr/bin/python3
"""Hand-laid web-file containers ("DurozWeb" and "DurozRaw") for stream, bundle and fuzz tests.

The build writes every case to $DUROZ_BINARY_DIR/fixtures/webfile/, together with
manifest.json, which gives for each case its header fields, level table, directory entries,
the right CRC of its packed files (and a wrong one with the text it must produce), and what a
reader must make of it.  Asset-bundle cases pack serialized files laid out by
serialized_file_gen.py; their objects are described in the manifest as well.

Nothing here uses the engine: the containers are laid out field by field, so that a misreading
of the format in the engine cannot pass its own tests.

    /usr/bin/python3 webfile_gen.py --out DIR [--case NAME ...] [--list]
"""

import argparse
import json
import lzma
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # keep the source tree clean when the build runs this
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serialized_file_gen as sf  # noqa: E402

LZMA_HEADER_SIZE = 13
MEMORY_BLOCK = 102400

MSG_CANT_PARSE_HEADER = "Invalid Duroz Web File (Can't parse header)."
MSG_CANT_READ_DIRECTORY = "Invalid Duroz Web File (Can't read Directory)."
MSG_LZMA_SHORT = "Invalid Duroz Web File (LZMA header to short, got %d, needed %d)."
MSG_LZMA_PROPS = "Invalid Duroz Web File (Couldn't Decode LZMA Header, Error %%d, props: %s)"
MSG_DECOMPRESSION = "Invalid Duroz Web File (Decompression Failure)."
MSG_BAD_LENGTH = "Bad file length."
MSG_CRC = "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle"
MSG_MORE_THAN_EXPECTED = "Processing more than expected, %d < %d"
MSG_CACHE_WRITE = "Couldn't write to cache file!"
MSG_NOT_BUNDLE = "The reraz3a file is not a valid asset bundle."
MSG_NOT_RAW = ("This asset bundle was not created with UncompressedAssetBundle flag, expected id "
               "'DurozRaw', got '%s'")
MSG_WRONG_BUILD = ("The asset bundle '%s' can't be loaded because it was not built with the right version "
                   "or build target.")
MSG_NEWER_RUNTIME = ("The asset bundle '%s' could not be loaded because it is not compatible with this "
                     "newer version of the Duroz runtime. Rebuild the AssetBundle to fix this error.")

PLAYER_VERSION = "3.x.x"
ENGINE_VERSION = "4.5.4p2"
IGNORED_WORD = 0x5A5A5A5A


def align_up(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def as_bytes(name):
    return name.encode("utf-8") if isinstance(name, str) else bytes(name)


def content(seed, size):
    """Deterministic bytes that LZMA cannot shrink much (a 32-bit xorshift)."""
    out = bytearray(size)
    x = (seed * 2654435761 + 1) & 0xFFFFFFFF or 1
    for i in range(size):
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        out[i] = x & 0xFF
    return bytes(out)


class Entry:
    def __init__(self, name, data, offset=None, size=None, serialized=None):
        self.name = as_bytes(name)
        self.data = data
        self.offset = offset          # lie about the span when set
        self.size = size
        self.serialized = serialized  # manifest facts of a packed serialized file


def data_area(entries, file_align=16, count=None):
    """The decompressed data: directory, then the packed files at multiples of file_align."""
    directory_length = 4 + sum(len(e.name) + 1 + 8 for e in entries)
    placed = []
    pos = directory_length
    for e in entries:
        pos = align_up(pos, file_align)
        placed.append(pos)
        pos += len(e.data)
    directory = bytearray(struct.pack(">I", len(entries) if count is None else count))
    for e, at in zip(entries, placed):
        offset = at if e.offset is None else e.offset
        size = len(e.data) if e.size is None else e.size
        directory += e.name + b"\0" + struct.pack(">II", offset & 0xFFFFFFFF, size & 0xFFFFFFFF)
    data = bytearray(directory)
    for e, at in zip(entries, placed):
        data += b"\0" * (at - len(data)) + e.data
    return bytes(data), len(directory), placed


def lzma_stream(data):
    # The encoder leaves the size unknown (all ones) and ends with an end marker; the container
    # carries the real size in the 8-byte field, the marker stays.
    packed = bytearray(lzma.compress(data, format=lzma.FORMAT_ALONE, preset=6))
    packed[5:13] = struct.pack("<Q", len(data))
    return packed


def min_prefix_for(packed, needed):
    """Fewest bytes of the LZMA stream after which `needed` decompressed bytes exist."""
    def produced(n):
        return len(lzma.LZMADecompressor(format=lzma.FORMAT_ALONE).decompress(bytes(packed[:n])))
    low, high = LZMA_HEADER_SIZE, len(packed)
    while low < high:
        mid = (low + high) // 2
        if produced(mid) >= needed:
            high = mid
        else:
            low = mid + 1
    return low


def container(signature, version, entries, levels=None, level_count=None, player_version=PLAYER_VERSION,
              engine_version=ENGINE_VERSION, pad_header=True, overrides=None, level_entry_count=None,
              lzma_size=None, lzma_props=None, corrupt_lzma=False, truncate=None, tail=b"",
              file_align=16, directory_count=None, pad_data_to=None, exact_length=None):
    """Lays one container out; returns (bytes, manifest facts).

    levels: decompressed ends of the levels (default: one level, all data).  overrides: header
    fields written as given ("header_size", "level_count", "complete_file_size",
    "directory_size").  exact_length: grow the first entry so the whole container has this size."""
    overrides = dict(overrides or {})
    compressed = signature == "DurozWeb"
    data, directory_size, placed = data_area(entries, file_align, directory_count)
    if exact_length is not None:
        probe, _ = container(signature, version, entries, levels, level_count, player_version, engine_version,
                             pad_header, overrides, level_entry_count, file_align=file_align)
        grow = exact_length - len(probe)
        assert not compressed and grow >= 0
        entries = [Entry(entries[0].name, entries[0].data + content(99, grow))] + list(entries[1:])
        data, directory_size, placed = data_area(entries, file_align, directory_count)
    if pad_data_to is not None:
        data += b"\0" * (pad_data_to - len(data))
    level_ends = [len(data)] if levels is None else list(levels)

    if compressed:
        packed = lzma_stream(data)
        if lzma_size is not None:
            packed[5:13] = struct.pack("<Q", lzma_size)
        payload = packed
    else:
        packed = None
        payload = bytearray(data)

    n = len(level_ends)
    fields = []  # (name, offset) of each header field, for tests that split the header

    def header_bytes(header_size, complete, pairs):
        h = bytearray()

        def put(name, raw):
            fields.append((name, len(h)))
            h.extend(raw)
        put("signature", signature.encode("ascii") + b"\0")
        put("format_version", struct.pack(">I", version))
        put("player_version", as_bytes(player_version) + b"\0")
        put("engine_version", as_bytes(engine_version) + b"\0")
        put("ignored_word", struct.pack(">I", IGNORED_WORD))
        put("header_size", struct.pack(">I", overrides.get("header_size", header_size) & 0xFFFFFFFF))
        put("level_count", struct.pack(">I", overrides.get("level_count", n if level_count is None
                                                           else level_count)))
        put("level_entry_count", struct.pack(">I", n if level_entry_count is None else level_entry_count))
        fields.append(("level_table", len(h)))
        for c, u in pairs:
            h += struct.pack(">II", c, u)
        if version >= 2:
            put("complete_file_size", struct.pack(">I", overrides.get("complete_file_size", complete) & 0xFFFFFFFF))
        if version >= 3:
            put("directory_size", struct.pack(">I", overrides.get("directory_size", directory_size)))
        return h

    natural = len(header_bytes(0, 0, [(0, 0)] * n))
    header_size = align_up(natural, 4) if pad_header else natural
    complete = header_size + len(payload)
    pairs = []
    for u in level_ends:
        if u >= len(data):
            c = complete
        elif compressed:
            c = header_size + min_prefix_for(packed, u)
        else:
            c = header_size + u
        pairs.append((c, u))
    fields.clear()
    header = header_bytes(header_size, complete, pairs)
    header += b"\0" * (header_size - len(header))

    if lzma_props is not None:
        payload[0:5] = lzma_props
    if corrupt_lzma:
        payload[LZMA_HEADER_SIZE] = 0x01  # the range coder's first byte must be 0
    blob = bytes(header) + bytes(payload) + bytes(tail)
    if truncate is not None:
        blob = blob[:truncate]

    entry_facts = []
    spans_ok = True
    for e, at in zip(entries, placed):
        offset = at if e.offset is None else e.offset
        size = len(e.data) if e.size is None else e.size
        inside = offset + size <= len(data)
        spans_ok = spans_ok and inside
        fact = {"name": e.name.decode("utf-8", "replace"), "offset": offset, "size": size,
                "crc32": zlib.crc32(data[offset:offset + size]) if inside else None}
        if b"\0" in e.name or not e.name.isascii():
            fact["name_hex"] = e.name.hex()
        if e.serialized is not None:
            fact["serialized"] = e.serialized
        entry_facts.append(fact)
    crc = None
    if spans_ok and entries:
        crc = 0
        for e, at in zip(entries, placed):
            offset = at if e.offset is None else e.offset
            size = len(e.data) if e.size is None else e.size
            crc = zlib.crc32(data[offset:offset + size], crc)
    info = {
        "signature": signature,
        "compressed": compressed,
        "format_version": version,
        "player_version": as_bytes(player_version).decode("utf-8"),
        "engine_version": as_bytes(engine_version).decode("utf-8"),
        "ignored_word": IGNORED_WORD,
        "header_size": overrides.get("header_size", header_size),
        "level_count": overrides.get("level_count", n if level_count is None else level_count),
        "level_entry_count": n if level_entry_count is None else level_entry_count,
        "levels": [list(p) for p in pairs[:64]],
        "complete_file_size": overrides.get("complete_file_size", complete) if version >= 2 else 0,
        "directory_size": overrides.get("directory_size", directory_size) if version >= 3 else None,
        "data_size": len(data),
        "file_length": len(blob),
        "header_fields": dict(fields),
        "entries": entry_facts,
        "crc": crc,
    }
    if len(pairs) > 64:
        assert all(p == pairs[0] for p in pairs)
        info["levels_note"] = "all %d pairs equal the first; only 64 listed" % len(pairs)
    if compressed:
        info["lzma"] = {"props": bytes(payload[0:5]).hex(),
                        "size_field": struct.unpack("<Q", bytes(payload[5:13]))[0],
                        "size_used": struct.unpack("<I", bytes(payload[5:9]))[0]}
    if crc is not None:
        wrong = crc ^ 0x5A5A5A5A
        info["crc_mismatch"] = {"provided": wrong, "message": MSG_CRC % (wrong, crc)}
    return blob, info


# ---------------------------------------------------------------------------------------------
# Cases.

CASES = []


def case(name, description):
    def register(func):
        CASES.append((name, description, func))
        return func
    return register


def result(file_name, built, expected="ok", parse_header=(0,), **extra):
    blob, info = built
    d = {"file": file_name, "bytes": blob, "info": info, "parse_header": list(parse_header),
         "expected": expected}
    d.update(extra)
    return d


def two_files():
    return [Entry("first.bin", content(1, 300)), Entry("second.bin", content(2, 1000))]


@case("web_v3_basic", "\"DurozWeb\" version 3: one level, two packed files")
def _web_v3():
    return result("web_v3_basic.duroz3d", container("DurozWeb", 3, two_files()))


@case("web_v2_basic", "\"DurozWeb\" version 2: complete file size, no directory size")
def _web_v2():
    return result("web_v2_basic.duroz3d", container("DurozWeb", 2, two_files()))


@case("web_v1_basic", "\"DurozWeb\" version 1: no complete file size (read as 0)")
def _web_v1():
    return result("web_v1_basic.duroz3d", container("DurozWeb", 1, two_files()))


@case("raw_v3_basic", "\"DurozRaw\" version 3: one level, two packed files")
def _raw_v3():
    return result("raw_v3_basic.duroz3d", container("DurozRaw", 3, two_files()))


@case("raw_v2_basic", "\"DurozRaw\" version 2")
def _raw_v2():
    return result("raw_v2_basic.duroz3d", container("DurozRaw", 2, two_files()))


def level_files():
    return [Entry("level0.bin", content(3, 5000)), Entry("level1.bin", content(4, 7000))]


@case("web_v3_two_levels", "\"DurozWeb\": level count 2, level 0 complete at the end of the first file")
def _web_two_levels():
    data, _n, placed = data_area(level_files())
    return result("web_v3_two_levels.duroz3d",
                  container("DurozWeb", 3, level_files(), levels=[placed[0] + 5000, len(data)]))


@case("raw_v3_two_levels", "\"DurozRaw\": level count 2, level 0 complete at the end of the first file")
def _raw_two_levels():
    data, _n, placed = data_area(level_files())
    return result("raw_v3_two_levels.duroz3d",
                  container("DurozRaw", 3, level_files(), levels=[placed[0] + 5000, len(data)]))


@case("web_v3_level_count_below_entries", "Level count 1 with two level entries: usable once level 0 is in")
def _web_level_count_1():
    data, _n, placed = data_area(level_files())
    return result("web_v3_level_count_below_entries.duroz3d",
                  container("DurozWeb", 3, level_files(), levels=[placed[0] + 5000, len(data)], level_count=1))


@case("web_v3_no_levels", "Level count 0 and no level entries (progress queries are out of range)")
def _web_no_levels():
    return result("web_v3_no_levels.duroz3d", container("DurozWeb", 3, two_files(), levels=[]))


@case("web_v3_empty_directory", "A directory with count 0: valid and empty")
def _web_empty_dir():
    return result("web_v3_empty_directory.duroz3d", container("DurozWeb", 3, []))


@case("web_v3_total_204800", "Decompressed size exactly 204800 (two memory blocks, so three are allocated)")
def _web_204800():
    _data, dir_len, _p = data_area([Entry("big.bin", b"")])
    size = 204800 - align_up(dir_len, 16)
    return result("web_v3_total_204800.duroz3d", container("DurozWeb", 3, [Entry("big.bin", content(5, size))]))


@case("raw_v3_300k", "\"DurozRaw\" of exactly 307200 bytes: one piece queues blocks of 128, 128 and 44 KiB")
def _raw_300k():
    return result("raw_v3_300k.duroz3d",
                  container("DurozRaw", 3, [Entry("big.bin", b"")], exact_length=307200))


@case("web_v3_size_high_bits", "The LZMA size field has high word 0xDEADBEEF: only the low 32 bits count")
def _web_high_bits():
    _d, _n, _p = data_area(two_files())
    return result("web_v3_size_high_bits.duroz3d",
                  container("DurozWeb", 3, two_files(), lzma_size=(0xDEADBEEF << 32) | len(_d)))


@case("raw_v3_unpadded_header", "Header size exactly the end of the header fields (not a multiple of 4), "
      "version strings of 2 and 19 bytes")
def _raw_unpadded():
    return result("raw_v3_unpadded_header.duroz3d",
                  container("DurozRaw", 3, two_files(), pad_header=False, player_version="3",
                            engine_version="4.5.4p2-unpadded"))


# Faults.

@case("web_lzma_header_12_bytes", "\"DurozWeb\" whose data area is the first 12 bytes of an LZMA header")
def _web_12():
    blob, info = container("DurozWeb", 3, two_files())
    header_size = info["header_size"]
    blob, info = container("DurozWeb", 3, two_files(), truncate=header_size + 12,
                           overrides={"complete_file_size": header_size + 12})
    return result("web_lzma_header_12_bytes.duroz3d", (blob, info), MSG_LZMA_SHORT % (12, 13))


@case("web_truncated", "\"DurozWeb\" cut 40 bytes before its end: decoding stops short of the LZMA size")
def _web_truncated():
    blob, _i = container("DurozWeb", 3, level_files())
    return result("web_truncated.duroz3d", container("DurozWeb", 3, level_files(), truncate=len(blob) - 40),
                  MSG_BAD_LENGTH)


@case("raw_truncated", "\"DurozRaw\" cut 10 bytes before its complete file size")
def _raw_truncated():
    blob, _i = container("DurozRaw", 3, two_files())
    return result("raw_truncated.duroz3d", container("DurozRaw", 3, two_files(), truncate=len(blob) - 10),
                  MSG_BAD_LENGTH)


@case("raw_trailing_bytes", "\"DurozRaw\" followed by 16 bytes beyond its complete file size; fed as one "
      "piece the stream drops the piece, logs the more-than-expected error and ends short")
def _raw_trailing():
    built = container("DurozRaw", 3, two_files(), tail=b"\xAB" * 16)
    total = built[1]["complete_file_size"] - built[1]["header_size"]
    return result("raw_trailing_bytes.duroz3d", built, MSG_BAD_LENGTH,
                  logged=[MSG_MORE_THAN_EXPECTED % (total + 16, total)])


@case("web_lzma_size_too_large", "The LZMA size field is 1000 more than the stream decodes to (the stream "
      "ends with its end marker)")
def _web_size_large():
    data, _n, _p = data_area(two_files())
    return result("web_lzma_size_too_large.duroz3d",
                  container("DurozWeb", 3, two_files(), lzma_size=len(data) + 1000), "fail",
                  expected_any_of=[MSG_BAD_LENGTH, MSG_DECOMPRESSION])


@case("web_bad_lzma_props", "LZMA property byte 0xE1 (above 224): the decoder refuses the header; the error "
      "number is the decoder's")
def _web_bad_props():
    props = bytes([0xE1, 0x00, 0x00, 0x80, 0x00])
    return result("web_bad_lzma_props.duroz3d", container("DurozWeb", 3, two_files(), lzma_props=props),
                  MSG_LZMA_PROPS % props.hex())


@case("web_corrupt_lzma_data", "The first byte of the LZMA range coder is 1 instead of 0")
def _web_corrupt():
    return result("web_corrupt_lzma_data.duroz3d", container("DurozWeb", 3, two_files(), corrupt_lzma=True),
                  MSG_DECOMPRESSION)


@case("bad_signature", "Signature \"DurozXyz\"")
def _bad_signature():
    return result("bad_signature.duroz3d", container("DurozXyz", 3, two_files()), MSG_CANT_PARSE_HEADER,
                  parse_header=[2], memory_bundle="Error parsing asset bundle")


@case("header_cut_in_level_table", "A \"DurozWeb\" file that ends inside its level table")
def _header_cut():
    blob, info = container("DurozWeb", 3, level_files())
    cut = info["header_fields"]["level_table"] + 4
    return result("header_cut_in_level_table.duroz3d",
                  container("DurozWeb", 3, level_files(), truncate=cut),
                  MSG_CANT_PARSE_HEADER, parse_header=[1], memory_bundle="Asset bundle is incomplete")


@case("header_level_count_exceeds_entries", "Level count 3 with level-entry count 2")
def _level_count_3():
    data, _n, placed = data_area(level_files())
    return result("header_level_count_exceeds_entries.duroz3d",
                  container("DurozWeb", 3, level_files(), levels=[placed[0] + 5000, len(data)], level_count=3),
                  MSG_CANT_PARSE_HEADER, parse_header=[2], memory_bundle="Error parsing asset bundle")


@case("header_huge_level_entry_count", "Level-entry count 0x7FFFFFFF with one pair present")
def _huge_levels():
    return result("header_huge_level_entry_count.duroz3d",
                  container("DurozWeb", 3, two_files(), level_entry_count=0x7FFFFFFF),
                  MSG_CANT_PARSE_HEADER, parse_header=[1, 2])


@case("header_larger_than_block", "A header of more than 128 KiB (16400 level entries): parseable as a "
      "whole, but not from the first 128 KiB block")
def _header_big():
    data, _n, _p = data_area(two_files())
    return result("header_larger_than_block.duroz3d",
                  container("DurozRaw", 3, two_files(), levels=[len(data)] * 16400, level_count=1),
                  MSG_CANT_PARSE_HEADER, parse_header=[0])


@case("raw_v1", "\"DurozRaw\" version 1: no complete file size, so no data size")
def _raw_v1():
    return result("raw_v1.duroz3d", container("DurozRaw", 1, two_files()), MSG_CANT_PARSE_HEADER,
                  parse_header=[0, 2])


@case("raw_complete_size_below_header", "\"DurozRaw\" whose complete file size is one less than its header size")
def _raw_small_complete():
    blob, info = container("DurozRaw", 3, two_files())
    return result("raw_complete_size_below_header.duroz3d",
                  container("DurozRaw", 3, two_files(), overrides={"complete_file_size": info["header_size"] - 1}),
                  MSG_CANT_PARSE_HEADER, parse_header=[0, 2])


@case("dir_entry_offset_overflow", "A directory entry with offset 0xFFFFFFF0 and size 0x20 (the end wraps "
      "to 0x10 in 32 bits)")
def _dir_overflow():
    files = [Entry("wrap.bin", content(6, 64), offset=0xFFFFFFF0, size=0x20)]
    return result("dir_entry_offset_overflow.duroz3d", container("DurozWeb", 3, files), "fail")


@case("dir_entry_exceeds_data", "A directory entry whose end lies 1 MiB beyond the data")
def _dir_exceeds():
    files = [Entry("a.bin", content(7, 64)), Entry("b.bin", content(8, 64), size=0x100000)]
    return result("dir_entry_exceeds_data.duroz3d", container("DurozRaw", 3, files), "fail")


@case("dir_truncated", "Directory count 5 with one entry; the bytes after it hold no NUL")
def _dir_truncated():
    files = [Entry("only.bin", b"A" * 40)]
    return result("dir_truncated.duroz3d", container("DurozWeb", 3, files, directory_count=5, file_align=1),
                  MSG_CANT_READ_DIRECTORY)


def name_case(file_name, name, signature="DurozWeb"):
    files = [Entry("good.bin", content(9, 100)), Entry(name, content(10, 100))]
    return result(file_name, container(signature, 3, files), expected_disk=MSG_CACHE_WRITE)


NAME_CASES = [
    ("name_dotdot_x", "../x"), ("name_info", "__info"), ("name_lock", "__lock"), ("name_empty", ""),
    ("name_dot", "."), ("name_dotdot", ".."), ("name_slash", "a/b"), ("name_backslash", "a\\b"),
]
for _case_name, _entry_name in NAME_CASES:
    case(_case_name, "An entry named %s: fine in memory, refused by the disk cache" % json.dumps(_entry_name))(
        lambda n=_case_name, e=_entry_name: name_case(n + ".duroz3d", e))


@case("raw_name_dotdot_x", "\"DurozRaw\" with an entry named \"../x\": refused by the disk cache")
def _raw_dotdot():
    return name_case("raw_name_dotdot_x.duroz3d", "../x", "DurozRaw")


@case("name_embedded_nul", "Entry name bytes \"ab\\0cd\": the name ends at the NUL and \"cd\\0\" runs into the "
      "offset, which then lies far beyond the data")
def _name_nul():
    files = [Entry(b"ab\0cd", content(11, 100))]
    return result("name_embedded_nul.duroz3d", container("DurozWeb", 3, files), "fail")


# Asset bundles.

BUNDLE_MAIN = "CAB-4d7a1c3e9b2f4a60"
BUNDLE_SHARED = "CAB-4d7a1c3e9b2f4a60-shared"


def packed(name, objects, externals=(), **kw):
    blob, facts = sf.serialized_file(objects, list(externals), **kw)
    return Entry(name, blob, serialized=facts)


def bundle_files():
    main_objects = [
        sf.obj(1, "AssetBundle", sf.asset_bundle(
            "", preload_table=[(0, 3)],
            container=[("hero", sf.asset_info(0, 1, (0, 2))), ("readme", sf.asset_info(0, 0, (0, 4))),
                       ("readme", sf.asset_info(0, 0, (1, 1)))],
            main_asset=sf.asset_info(0, 1, (0, 2)),
            script_compatibility=[{"className": "HeroController", "nameSpace": "Game",
                                   "assemblyName": "Game.dll", "hash": 0x1234ABCD}],
            class_compatibility=[(49, 0x5C3B1F2E)])),
        sf.obj(2, "GameObject", sf.game_object("Hero", [(4, (0, 3))])),
        sf.obj(3, "Transform", sf.transform((0, 2))),
        sf.obj(4, "TextAsset", sf.text_asset("readme", "Bundle readme")),
    ]
    shared_objects = [sf.obj(1, "TextAsset", sf.text_asset("readme", "Shared readme"))]
    return [packed(BUNDLE_MAIN, main_objects, [sf.external(BUNDLE_SHARED)]),
            packed(BUNDLE_SHARED, shared_objects)]


def bundle(file_name, built, extract="ok", from_file="ok", **extra):
    return result(file_name, built, bundle={"extract": extract, "from_file": from_file}, **extra)


@case("bundle_raw_v3", "\"DurozRaw\" asset bundle: " + BUNDLE_MAIN + " holds the AssetBundle object (local ID "
      "1), a game object, its transform and a text asset; " + BUNDLE_SHARED + " holds a second \"readme\"")
def _bundle_raw():
    return bundle("bundle_raw_v3.duroz3d", container("DurozRaw", 3, bundle_files()))


@case("bundle_web_v3", "bundle_raw_v3 compressed (\"DurozWeb\"); same packed file names")
def _bundle_web():
    return bundle("bundle_web_v3.duroz3d", container("DurozWeb", 3, bundle_files()),
                  from_file=MSG_NOT_RAW % "DurozWeb")


@case("bundle_raw_v3_long_version_strings", "bundle_raw_v3 whose version strings take 30 bytes instead of 14, "
      "so the level table does not start at offset 43")
def _bundle_long_versions():
    return bundle("bundle_raw_v3_long_version_strings.duroz3d",
                  container("DurozRaw", 3, bundle_files(), player_version="3.x.x-extended",
                            engine_version="4.5.4p2-extended"))


@case("bundle_raw_v2", "bundle_raw_v3 as container version 2 (no directory size): fine as a stream, refused "
      "by the file loader, which needs version 3")
def _bundle_raw_v2():
    return bundle("bundle_raw_v2.duroz3d", container("DurozRaw", 2, bundle_files()), from_file="fail")


@case("bundle_without_bundle_object", "First entry \"BuildPlayer-level1\" without an AssetBundle object: a "
      "fresh bundle with runtime compatibility 0, refused while compatibility checks are on")
def _bundle_no_object():
    objects = [sf.obj(1, "GameObject", sf.game_object("Level", [(4, (0, 2))])),
               sf.obj(2, "Transform", sf.transform((0, 1)))]
    return bundle("bundle_without_bundle_object.duroz3d",
                  container("DurozRaw", 3, [packed("BuildPlayer-level1", objects)]),
                  extract=MSG_NEWER_RUNTIME, from_file=MSG_NEWER_RUNTIME, extract_unchecked="ok")


@case("bundle_second_entry_buildplayer", "First entry \"level.assets\", second \"BuildPlayer-extra\": valid "
      "from a stream, not from a file; the first file holds its AssetBundle object at local ID 2")
def _bundle_second():
    first_objects = [
        sf.obj(1, "TextAsset", sf.text_asset("level", "level text")),
        sf.obj(2, "AssetBundle", sf.asset_bundle("", [], [("level", sf.asset_info(0, 0, (0, 1)))],
                                                 sf.asset_info(0, 0, (0, 1)))),
    ]
    second_objects = [sf.obj(1, "TextAsset", sf.text_asset("extra", "extra text"))]
    files = [packed("level.assets", first_objects), packed("BuildPlayer-extra", second_objects)]
    return bundle("bundle_second_entry_buildplayer.duroz3d", container("DurozRaw", 3, files),
                  from_file=MSG_NOT_BUNDLE)


@case("bundle_not_a_bundle", "A single packed serialized file named \"data.assets\"")
def _bundle_not():
    files = [packed("data.assets", [sf.obj(1, "TextAsset", sf.text_asset("data", "d"))])]
    return bundle("bundle_not_a_bundle.duroz3d", container("DurozRaw", 3, files),
                  extract=MSG_NOT_BUNDLE, from_file=MSG_NOT_BUNDLE)


@case("bundle_wrong_target_platform", "A \"CAB-\" packed file built for target platform 5: its registration fails")
def _bundle_wrong_target():
    files = [packed("CAB-0badbadbadbadbad", [sf.obj(1, "TextAsset", sf.text_asset("t", "t"))], target_platform=5)]
    return bundle("bundle_wrong_target_platform.duroz3d", container("DurozRaw", 3, files),
                  extract=MSG_WRONG_BUILD, from_file=MSG_WRONG_BUILD,
                  logged=[sf.MSG_BUILD_TARGET % 5, sf.MSG_CORRUPTED])


@case("bundle_second_file_wrong_target", "bundle_raw_v3 whose second packed file is built for target platform 5: "
      "the first registers, the second does not, and the first must not stay registered")
def _bundle_second_wrong_target():
    main = bundle_files()[0]
    shared = packed(BUNDLE_SHARED, [sf.obj(1, "TextAsset", sf.text_asset("readme", "Shared readme"))], target_platform=5)
    return bundle("bundle_second_file_wrong_target.duroz3d", container("DurozRaw", 3, [main, shared]),
                  extract=MSG_WRONG_BUILD, from_file=MSG_WRONG_BUILD, logged=[sf.MSG_BUILD_TARGET % 5, sf.MSG_CORRUPTED])


# Bundles that can be loaded side by side: each packs one file of its own name, whose main asset
# is a game object named after the case.
SIDE_BY_SIDE = ["Icon", "Chara", "Sound", "Model", "Extra", "Badge", "Voice"]


def side_by_side_bundle(name):
    cab = "CAB-%016x" % zlib.crc32(name.encode("ascii"))
    objects = [
        sf.obj(1, "AssetBundle", sf.asset_bundle(
            "", preload_table=[(0, 3)], container=[(name.lower(), sf.asset_info(0, 1, (0, 2)))],
            main_asset=sf.asset_info(0, 1, (0, 2)))),
        sf.obj(2, "GameObject", sf.game_object(name, [(4, (0, 3))])),
        sf.obj(3, "Transform", sf.transform((0, 2))),
    ]
    return bundle("bundle_main_%s.duroz3d" % name.lower(), container("DurozRaw", 3, [packed(cab, objects)]),
                  main_asset=name)


def _register_side_by_side(name):
    @case("bundle_main_" + name.lower(), "\"DurozRaw\" bundle of one packed file of its own, whose main asset is "
          "the game object \"%s\" with its transform" % name)
    def _side_by_side():
        return side_by_side_bundle(name)


for _name in SIDE_BY_SIDE:
    _register_side_by_side(_name)


# ---------------------------------------------------------------------------------------------

SCHEMA = {
    "parse_header": "results ParseWebFileHeader may give for the whole file (0 complete, 1 more data, 2 invalid)",
    "expected": "error text of a memory stream fed the whole file with download complete and no CRC; "
                "\"ok\": none; \"fail\": must fail, text not fixed (see expected_any_of)",
    "logged": "texts logged on the way (\"%s\" stands for a path or name the test chooses)",
    "expected_disk": "error text of a disk-cache file stream fed the data (the download then falls back to "
                     "memory and nothing is cached)",
    "memory_bundle": "text CreateAssetBundleFromMemoryImmediate logs",
    "bundle": "extract: ExtractAssetBundle with compatibility checks on; from_file: CreateAssetBundleFromFile "
              "(\"ok\", a text, or \"fail\" with no fixed text); \"%s\" is the bundle's name or path",
    "info.levels": "pairs (compressed end, uncompressed end); compressed ends count container bytes from "
                   "the file's start, uncompressed ends decompressed bytes",
    "info.header_fields": "byte offset of each header field, for feeding a header in pieces",
    "info.entries[].offset": "offset in the decompressed data (add header_size for a file offset in a raw container)",
    "info.crc": "CRC-32 over the packed files in directory order; info.crc_mismatch: a wrong value and its text",
    "info.entries[].serialized": "facts of a packed serialized file, as in the serialized manifest; its "
                                 "positions count from the entry's offset",
}


def selected_cases(names):
    known = {name for name, _d, _f in CASES}
    for name in names or []:
        if name not in known:
            raise SystemExit("unknown case: %s (see --list)" % name)
    return [(n, d, f) for n, d, f in CASES if not names or n in names]


def write_cases(out_dir, names=None):
    os.makedirs(out_dir, exist_ok=True)
    manifest = {"kind": "webfile", "schema": SCHEMA, "cases": {}}
    for name, description, func in selected_cases(names):
        r = func()
        with open(os.path.join(out_dir, r["file"]), "wb") as f:
            f.write(r["bytes"])
        entry = {"file": r["file"], "description": description}
        entry.update({k: v for k, v in r.items() if k not in ("bytes", "file")})
        manifest["cases"][name] = entry
    with open(os.path.join(out_dir, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=True)
        f.write("\n")
    return manifest


def main(argv):
    parser = argparse.ArgumentParser(description="Write web-file container fixtures.")
    parser.add_argument("--out", help="directory to write the cases and manifest.json into")
    parser.add_argument("--case", action="append", help="write only this case (repeatable)")
    parser.add_argument("--list", action="store_true", help="list the cases and exit")
    args = parser.parse_args(argv)
    if args.list:
        for name, description, _f in CASES:
            print("%-36s %s" % (name, description))
        return 0
    if not args.out:
        parser.error("--out is required")
    write_cases(args.out, args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
