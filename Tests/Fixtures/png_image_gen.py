"""Writes small image files for the image loaders' tests: PNG files built from the format's own
rules (signature, chunks with CRC, zlib-compressed filtered scanlines) with nothing but the
standard library, and JPEG files compressed by cjpeg from PPM and PGM images made here, so the
engine's encoders play no part in them.

Usage: png_image_gen.py --out DIR
"""
import argparse
import json
import os
import struct
import subprocess
import tempfile
import zlib

CJPEG = "/usr/bin/cjpeg"


def chunk(kind, payload):
    body = kind + payload
    return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, bit_depth, color_type, rows, extra=(), interlace=0):
    """rows: one bytes object per scanline, top row first, without the filter byte."""
    header = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace)
    raw = b"".join(b"\x00" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
    for kind, payload in extra:
        out += chunk(kind, payload)
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def jpeg(netpbm, *options):
    """netpbm: a PPM (colour) or PGM (grey) image; cjpeg compresses it."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.pnm")
        with open(source, "wb") as f:
            f.write(netpbm)
        return subprocess.run([CJPEG, *options, source], check=True, capture_output=True).stdout


def ppm(width, height, pixel):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(c for y in range(height) for x in range(width) for c in pixel(x, y))


def pgm(width, height, value):
    return b"P5\n%d %d\n255\n" % (width, height) + bytes(value(x, y) for y in range(height) for x in range(width))


CASES = {
    # Red then blue, full alpha.
    "red_blue_2x1.png": lambda: png(2, 1, 8, 6, [bytes([255, 0, 0, 255, 0, 0, 255, 255])]),
    # Top pixel white, bottom black.
    "white_over_black_1x2.png": lambda: png(1, 2, 8, 2, [bytes([255, 255, 255]), bytes([0, 0, 0])]),
    # 16-bit RGB: the high bytes are what 8 bits keep.
    "rgb16_1x1.png": lambda: png(1, 1, 16, 2, [bytes([0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC])]),
    # Palette of two, the second entry half transparent through tRNS.
    "palette_trns_2x1.png": lambda: png(2, 1, 8, 3, [bytes([0, 1])],
                                        extra=[(b"PLTE", bytes([10, 20, 30, 200, 100, 50])), (b"tRNS", bytes([255, 128]))]),
    # 8-bit grey.
    "grey_2x1.png": lambda: png(2, 1, 8, 0, [bytes([0x40, 0xC0])]),
    # Sixteen RGBA pixels, a downloaded image of its own size.
    "rgba_4x4.png": lambda: png(4, 4, 8, 6, [bytes(range(16))] * 4),
    # Cut inside its image data: the reader runs out of bytes.
    "truncated_4x4.png": lambda: png(4, 4, 8, 6, [bytes(range(16))] * 4)[:60],
    # Wider than a texture may be.
    "too_wide_10001x1.png": lambda: png(10001, 1, 8, 0, [bytes(10001)]),
    # A header that claims 30000 x 30000 pixels over a few bytes of image data.
    "truncated_huge_claim_30000x30000.png": lambda: b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 30000, 30000, 8, 6, 0, 0, 0))
        + chunk(b"IDAT", zlib.compress(b"\x00" * 64)) + chunk(b"IEND", b""),
    # Top half red, bottom half blue; no chroma subsampling, so the halves stay apart.
    "red_over_blue_8x8.jpg": lambda: jpeg(ppm(8, 8, lambda x, y: (255, 0, 0) if y < 4 else (0, 0, 255)),
                                          "-quality", "95", "-sample", "1x1,1x1,1x1"),
    # One grey component.
    "grey_8x8.jpg": lambda: jpeg(pgm(8, 8, lambda x, y: 0x80), "-quality", "95"),
    # A grey ramp cut after three quarters of its bytes: the decoder runs out of data.
    "truncated_64x64.jpg": lambda: (lambda whole: whole[:len(whole) * 3 // 4])(
        jpeg(pgm(64, 64, lambda x, y: (x * 37 + y * 11) & 0xFF), "-quality", "95")),
}


def generate(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    manifest = {}
    for name, make in sorted(CASES.items()):
        data = make()
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        manifest[name] = len(data)
    with open(os.path.join(out_dir, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    generate(parser.parse_args().out)
