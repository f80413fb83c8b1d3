#!/usr/bin/python3
"""Stored vertex data (the "VertexData" field of a mesh) for the vertex-data reader's tests.

Each case is the field's bytes, little-endian, followed by the int32 0x12345678, so that a
test can tell the reader left the stream where the field ends. The layouts are worked out
here from the channel and stream records, without the engine's layout code.

    /usr/bin/python3 vertex_data_gen.py --out DIR
"""

import argparse
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serialized_file_gen import Encoder  # noqa: E402

SENTINEL = 0x12345678
FORMAT_SIZES = {0: 4, 1: 2, 2: 4, 3: 1}
DEFAULT_FORMATS = [(0, 3), (0, 3), (2, 1), (0, 2), (0, 2), (0, 4)]


def layout(channels, vertex_count, stream_masks, formats):
    """(channel records, stream records, data size) as a reader must derive them."""
    channel_records = [(0, 0, 0, 0)] * 6
    stream_records = []
    offset = 0
    for s, mask in enumerate(stream_masks):
        mask &= channels
        if mask == 0:
            stream_records.append((0, 0, 0, 0, 0))
            continue
        stride = 0
        for c in range(6):
            if mask & (1 << c):
                fmt, dim = formats[c]
                channel_records[c] = (s, stride, fmt, dim)
                stride += FORMAT_SIZES.get(fmt, 0) * dim
        offset = (offset + 15) & ~15
        stream_records.append((mask, offset, stride, 0, 0))
        offset += vertex_count * stride
    return channel_records, stream_records, offset


def vertex_value(channel, vertex, component):
    return float(vertex * 10 + channel * 3 + component) * 0.5 - 2.0


def fill(channel_records, stream_records, vertex_count, size):
    """Every float channel holds vertex_value; colours hold bytes (v, c, 7, 255); halves and
    bytes hold the component number (half 1.0 is 0x3C00)."""
    data = bytearray(size)
    for c, (s, off, fmt, dim) in enumerate(channel_records):
        if dim == 0:
            continue
        mask, base, stride, _, _ = stream_records[s]
        for v in range(vertex_count):
            at = base + v * stride + off
            if fmt == 0:
                for k in range(dim):
                    struct.pack_into("<f", data, at + 4 * k, vertex_value(c, v, k))
            elif fmt == 2:
                data[at:at + 4] = bytes([v & 0xFF, c, 7, 255])
            elif fmt == 1:
                for k in range(dim):
                    struct.pack_into("<H", data, at + 2 * k, [0x3C00, 0xC000, 0x0001, 0x8000][k % 4])
            elif fmt == 3:
                for k in range(dim):
                    data[at + k] = [0, 255, 0, 255][k % 4]
    return bytes(data)


def encode(current_channels, vertex_count, channel_records, stream_records, data):
    enc = Encoder(False)
    enc.pack("I", current_channels)
    enc.pack("I", vertex_count)
    enc.pack("i", len(channel_records))
    for record in channel_records:
        enc.pack("BBBB", *record)
    enc.pack("i", len(stream_records))
    for mask, offset, stride, divider, frequency in stream_records:
        # A stride byte keeps only the low eight bits of what the records add up to.
        enc.pack("IIBBH", mask, offset, stride & 0xFF, divider, frequency)
    enc.pack("i", len(data))
    enc.buf += data
    enc.align()
    enc.pack("I", SENTINEL)
    return bytes(enc.buf)


def laid_out(channels, vertex_count, masks, formats=DEFAULT_FORMATS, short_by=0):
    channel_records, stream_records, size = layout(channels, vertex_count, masks, formats)
    data = fill(channel_records, stream_records, vertex_count, size)
    return encode(channels, vertex_count, channel_records, stream_records, data[:len(data) - short_by])


CASES = {
    # position, colour and uv interleaved in one stream of stride 24
    "single_stream": lambda: laid_out(0x0D, 3, [0x3F, 0, 0, 0]),
    # all six channels of a skinned mesh: stream 1 starts at 128, 188 bytes
    "skin_streams": lambda: laid_out(0x3F, 3, [0x23, 0x1C, 0, 0]),
    # half normals of dimension 4 and half uv beside float positions
    "half_channels": lambda: laid_out(0x0B, 2, [0x3F, 0, 0, 0], [(0, 3), (1, 4), (2, 1), (1, 2), (1, 2), (1, 4)]),
    # no stream records at all: the layout comes from m_CurrentChannels alone
    "no_stream_records": lambda: no_stream_records(),
    # one byte fewer than the layout needs
    "short_data": lambda: laid_out(0x0D, 3, [0x3F, 0, 0, 0], short_by=1),
    # a channel format beyond the four the format table knows
    "format_7": lambda: laid_out(0x03, 2, [0x3F, 0, 0, 0], [(0, 3), (7, 3), (2, 1), (0, 2), (0, 2), (0, 4)]),
    # a vertex wider than a stride byte can say
    "wide_vertex": lambda: laid_out(0x03, 1, [0x3F, 0, 0, 0], [(0, 3), (0, 200), (2, 1), (0, 2), (0, 2), (0, 4)]),
}


def no_stream_records():
    channel_records, stream_records, size = layout(0x09, 4, [0x3F, 0, 0, 0], DEFAULT_FORMATS)
    data = fill(channel_records, stream_records, 4, size)
    zeros = [(0, 0, 0, 0, 0)] * 4
    return encode(0x09, 4, [(0, 0, 0, 0)] * 6, zeros, data)


def write_cases(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    manifest = {"kind": "vertexdata", "sentinel": SENTINEL, "cases": {}}
    for name, build in sorted(CASES.items()):
        data = build()
        with open(os.path.join(out_dir, name + ".bin"), "wb") as f:
            f.write(data)
        manifest["cases"][name] = {"file": name + ".bin", "bytes": len(data)}
    with open(os.path.join(out_dir, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")


def main(argv):
    parser = argparse.ArgumentParser(description="Write stored vertex-data fixtures.")
    parser.add_argument("--out", required=True, help="directory to write the cases into")
    args = parser.parse_args(argv)
    write_cases(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
