#!/usr/bin/python3
"""Reference results of behaviour code's shared random generator, written from its description:
a xorshift-128 state (x, y, z, w), seeded with s as x = s and each next word the previous times
1812433253 plus 1; a step t = x ^ (x << 11), x, y, z = y, z, w, w = w ^ (w >> 19) ^ t ^ (t >> 8)
gives the new w; a draw is the step's low 23 bits times the float 1.19209304e-07. All other
arithmetic is single precision, one rounding per operation. sinf, cosf and powf are taken from
the C library, so the model checks the draws and the arithmetic around them, not libm.

Usage: random_reference.py SEED SCRIPT
SCRIPT is a list of operations separated by ";":
  value | range MIN MAX | int MIN MAX | randomrange MIN MAX | randomrangef MIN MAX |
  sphere | onsphere | circle | rotation | uniform | seed | setseed S
Prints one line per operation: its results (floats as their bit patterns in eight hex digits,
integers in decimal), then "x=" and the state's first word in eight hex digits.
"""

import ctypes
import ctypes.util
import math
import struct
import sys

MASK32 = 0xFFFFFFFF

libm = ctypes.CDLL(ctypes.util.find_library("m"))
for name, arguments in (("sinf", 1), ("cosf", 1), ("powf", 2)):
    function = getattr(libm, name)
    function.restype = ctypes.c_float
    function.argtypes = [ctypes.c_float] * arguments


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def bits(value):
    return "%08x" % struct.unpack("<I", struct.pack("<f", value))[0]


UNIT_SCALE = f32(1.19209304e-07)
TWO_PI = f32(6.2831855)
ONE_THIRD = f32(1.0 / 3.0)


class Generator:
    def __init__(self, seed):
        self.seed(seed)

    def seed(self, s):
        self.x = s & MASK32
        self.y = (self.x * 1812433253 + 1) & MASK32
        self.z = (self.y * 1812433253 + 1) & MASK32
        self.w = (self.z * 1812433253 + 1) & MASK32

    def step(self):
        t = (self.x ^ (self.x << 11)) & MASK32
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & MASK32
        return self.w

    def draw(self):
        return f32(float(self.step() & 0x7FFFFF) * UNIT_SCALE)


def between(low, high, u):
    return f32(f32(low * u) + f32(high * f32(1.0 - u)))


def signed(g):
    u = g.draw()
    return f32(f32(1.0 - u) - u)


def angle(g):
    return f32(TWO_PI * f32(1.0 - g.draw()))


def sqrtf(value):
    return f32(math.sqrt(value))


def int_range(g, low, high):
    if low < high:
        return to_int32((low + g.step() % ((high - low) & MASK32)) & MASK32)
    if low > high:
        return to_int32((low - g.step() % ((low - high) & MASK32)) & MASK32)
    return low


def to_int32(word):
    return word - (1 << 32) if word & 0x80000000 else word


def positive_w(q):
    return [-c for c in q] if q[3] < 0.0 else q


def sphere(g):
    z = signed(g)
    a = angle(g)
    r = libm.powf(g.draw(), ONE_THIRD)
    s = sqrtf(f32(1.0 - f32(z * z)))
    rs = f32(r * s)
    return [f32(rs * libm.cosf(a)), f32(rs * libm.sinf(a)), f32(r * z)]


def on_sphere(g):
    z = signed(g)
    a = angle(g)
    s = sqrtf(f32(1.0 - f32(z * z)))
    return [f32(s * libm.cosf(a)), f32(s * libm.sinf(a)), z]


def circle(g):
    a = angle(g)
    r = sqrtf(f32(1.0 - g.draw()))
    return [f32(r * libm.cosf(a)), f32(r * libm.sinf(a))]


def rotation(g):
    c = [signed(g) for _ in range(4)]
    total = f32(c[0] * c[0])
    for value in c[1:]:
        total = f32(total + f32(value * value))
    length = sqrtf(total)
    if length < f32(0.00001):
        return [0.0, 0.0, 0.0, 1.0]
    return positive_w([f32(value / length) for value in c])


def uniform(g):
    v = f32(1.0 - g.draw())
    first = angle(g)
    second = angle(g)
    a = sqrtf(f32(1.0 - v))
    b = sqrtf(v)
    return positive_w([f32(a * libm.sinf(first)), f32(a * libm.cosf(first)),
                       f32(b * libm.sinf(second)), f32(b * libm.cosf(second))])


def run(g, operation):
    words = operation.split()
    name, arguments = words[0], words[1:]
    if name == "value":
        return [bits(g.draw())]
    if name in ("range", "randomrangef"):
        low, high = f32(float(arguments[0])), f32(float(arguments[1]))
        return [bits(between(low, high, g.draw()))]
    if name in ("int", "randomrange"):
        return [str(int_range(g, int(arguments[0]), int(arguments[1])))]
    if name == "seed":
        return [str(to_int32(g.x))]
    if name == "setseed":
        g.seed(int(arguments[0]))
        return []
    shapes = {"sphere": sphere, "onsphere": on_sphere, "circle": circle, "rotation": rotation, "uniform": uniform}
    return [bits(value) for value in shapes[name](g)]


def main():
    generator = Generator(int(sys.argv[1]))
    for operation in sys.argv[2].split(";"):
        results = run(generator, operation.strip())
        print(" ".join(results + ["x=%08x" % generator.x]))


if __name__ == "__main__":
    main()
