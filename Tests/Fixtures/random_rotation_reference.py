#!/usr/bin/python3
"""Reference pixels of the 16 x 16 random-rotation texture, written from its description: a
xorshift-128 generator from the state (0, 1, 0x6C078966, 0x714ACB3F), one output per pixel in
fill order (rows bottom to top, pixels left to right), the angle and the four channels in
single precision.

Prints one pixel per line as eight hex digits, r g b a.
"""

import math
import struct

MASK32 = 0xFFFFFFFF


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def xorshift128(state):
    x, y, z, w = state
    while True:
        t = (x ^ (x << 11)) & MASK32
        x, y, z = y, z, w
        w = (w ^ (w >> 19) ^ t ^ (t >> 8)) & MASK32
        yield w


def to_byte(value):
    if not value > 0.0:
        return 0
    value = min(value, 1.0)
    return int(f32(f32(value * f32(255.0)) + f32(0.5)))


def pixels(count=256):
    generator = xorshift128((0, 1, 0x6C078966, 0x714ACB3F))
    for _ in range(count):
        w = next(generator)
        theta = f32(f32(f32(float(w & 0x7FFFFF)) * f32(1.19209304e-7)) * f32(6.2831855))
        c = f32(math.cos(theta))
        s = f32(math.sin(theta))
        half = f32(0.5)
        yield (to_byte(f32(half + f32(half * c))), to_byte(f32(half - f32(half * s))),
               to_byte(f32(half + f32(half * s))), to_byte(f32(half + f32(half * c))))


def main():
    for r, g, b, a in pixels():
        print("%02x%02x%02x%02x" % (r, g, b, a))


if __name__ == "__main__":
    main()
