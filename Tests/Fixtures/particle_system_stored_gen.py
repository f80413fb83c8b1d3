#!/usr/bin/python3
"""The stored form of one particle system, laid out field by field without the engine's writer:
the component part, the eight settings and all sixteen module blocks, every module enabled and
set off its defaults. Prints the bytes as one line of hex.

Binary transfer: little-endian, natural widths, a growable array as a UInt32 count and its
elements, alignment to 4 counted from the start of the object. Outside a serialized file an
object reference is two ints, (0, 0) for none.

The values chosen are kept by every repair of the reader, so reading and writing the bytes
back must give them unchanged; the test that reads them checks the values written here.
"""

import struct
import sys


class Writer:
    def __init__(self):
        self.out = bytearray()

    def raw(self, fmt, *values):
        self.out += struct.pack("<" + fmt, *values)

    def i32(self, v):
        self.raw("i", v)

    def u32(self, v):
        self.raw("I", v)

    def f32(self, v):
        self.raw("f", v)

    def i16(self, v):
        self.raw("h", v)

    def u16(self, v):
        self.raw("H", v)

    def u8(self, v):
        self.raw("B", v)

    def boolean(self, v):
        self.u8(1 if v else 0)

    def align(self):
        while len(self.out) % 4:
            self.out.append(0)

    def reference(self):
        self.i32(0)
        self.i32(0)

    # (time, value, inSlope, outSlope) keys, then the pre- and post-infinity modes.
    def animation_curve(self, keys, pre=2, post=2):
        self.u32(len(keys))
        for key in keys:
            self.raw("4f", *key)
        self.i32(pre)
        self.i32(post)

    def min_max_curve(self, scalar, state, max_keys, min_keys):
        self.f32(scalar)
        self.animation_curve(max_keys)
        self.animation_curve(min_keys)
        self.i16(state)
        self.align()

    # colours are rgba words; times 16-bit.
    def gradient(self, colors, color_times, alpha_times):
        for i in range(8):
            self.u32(colors[i] if i < len(colors) else 0)
        for i in range(8):
            self.u16(color_times[i] if i < len(color_times) else 0)
        for i in range(8):
            self.u16(alpha_times[i] if i < len(alpha_times) else 0)
        self.u8(len(color_times))
        self.u8(len(alpha_times))
        self.align()

    def min_max_gradient(self, state, min_color, max_color):
        self.gradient([0xFF0000FF, 0xFF00FF00], [0, 65535], [0, 65535])
        self.gradient([0xFFFFFFFF, 0x80FFFFFF], [0, 65535], [0, 65535])
        self.u32(min_color)
        self.u32(max_color)
        self.i16(state)
        self.align()

    def module(self, enabled=True):
        self.boolean(enabled)
        self.align()


FLAT = [(0.0, 1.0, 0.0, 0.0), (1.0, 1.0, 0.0, 0.0)]
RAMP = [(0.0, 0.0, 1.0, 1.0), (1.0, 1.0, 1.0, 1.0)]


def constant(w, value):
    w.min_max_curve(value, 0, FLAT, FLAT)


def build():
    w = Writer()
    w.reference()                     # m_GameObject
    w.f32(4.0)                        # lengthInSec
    w.f32(0.25)                       # startDelay
    w.f32(1.5)                        # speed
    w.u32(1234)                       # randomSeed
    w.boolean(False)                  # looping
    w.boolean(False)                  # prewarm
    w.boolean(True)                   # playOnAwake
    w.boolean(False)                  # moveWithTransform

    # InitialModule
    w.module()
    w.min_max_curve(1.0, 3, [(0.0, 2.0, 0.0, 0.0)], [(0.0, 1.0, 0.0, 0.0)])  # startLifetime 1..2
    constant(w, 6.0)                  # startSpeed
    w.min_max_gradient(2, 0xFF102030, 0xFF405060)  # startColor
    constant(w, 0.75)                 # startSize
    constant(w, 0.5)                  # startRotation
    w.f32(0.3)                        # gravityModifier
    w.f32(0.2)                        # inheritVelocity
    w.i32(321)                        # maxNumParticles

    # ShapeModule
    w.module()
    w.i32(4)                          # type: cone
    w.f32(2.5)                        # radius
    w.f32(30.0)                       # angle
    w.f32(5.0)                        # length
    w.f32(1.0)
    w.f32(2.0)
    w.f32(3.0)                        # boxX, boxY, boxZ
    w.i32(1)                          # placementMode
    w.reference()                     # m_Mesh
    w.boolean(True)                   # randomDirection
    w.align()

    # EmissionModule
    w.module()
    w.i32(0)                          # m_Type
    constant(w, 12.0)                 # rate
    for count in (5, 6, 0, 0):
        w.u16(count)
    for time in (0.5, 1.5, 0.0, 0.0):
        w.f32(time)
    w.u8(2)                           # m_BurstCount
    w.align()

    # SizeModule
    w.module()
    w.min_max_curve(2.0, 1, RAMP, FLAT)
    # RotationModule
    w.module()
    constant(w, 1.25)
    # ColorModule
    w.module()
    w.min_max_gradient(1, 0xFFFFFFFF, 0xFF00FFFF)
    # UVModule
    w.module()
    w.min_max_curve(1.0, 1, RAMP, FLAT)  # frameOverTime
    w.i32(4)                          # tilesX
    w.i32(2)                          # tilesY
    w.i32(1)                          # animationType: single row
    w.i32(1)                          # rowIndex
    w.f32(3.0)                        # cycles
    w.boolean(False)                  # randomRow
    w.align()
    # VelocityModule
    w.module()
    constant(w, 1.0)
    constant(w, -2.0)
    constant(w, 3.0)
    w.boolean(True)                   # inWorldSpace
    w.align()
    # ForceModule
    w.module()
    constant(w, 0.0)
    constant(w, -9.0)
    constant(w, 0.5)
    w.boolean(False)                  # inWorldSpace
    w.boolean(True)                   # randomizePerFrame
    w.align()
    # ExternalForcesModule
    w.module()
    w.f32(2.5)                        # multiplier
    # ClampVelocityModule
    w.module()
    constant(w, 1.0)
    constant(w, 2.0)
    constant(w, 3.0)
    constant(w, 4.5)                  # magnitude
    w.boolean(True)                   # separateAxis
    w.boolean(False)                  # inWorldSpace
    w.align()
    w.f32(0.4)                        # dampen
    # SizeBySpeedModule
    w.module()
    constant(w, 0.5)
    w.f32(1.0)
    w.f32(8.0)                        # range
    # RotationBySpeedModule
    w.module()
    constant(w, 2.0)
    w.f32(0.5)
    w.f32(6.0)                        # range
    # ColorBySpeedModule
    w.module()
    w.min_max_gradient(0, 0xFFFFFFFF, 0x80808080)
    w.f32(2.0)
    w.f32(5.0)                        # range
    # CollisionModule
    w.module()
    w.i32(1)                          # type: world
    for _ in range(6):
        w.reference()                 # plane0 .. plane5
    w.f32(0.2)                        # dampen
    w.f32(0.6)                        # bounce
    w.f32(0.1)                        # energyLossOnCollision
    w.f32(0.05)                       # minKillSpeed
    w.f32(0.3)                        # particleRadius
    w.align()
    w.u32(0x0000FF0F)                 # collidesWith
    w.i32(2)                          # quality
    w.align()
    w.f32(1.5)                        # voxelSize
    w.boolean(True)                   # collisionMessages
    # SubModule: its "enabled" shares the word the collision block left open.
    w.module()
    for _ in range(6):
        w.reference()
    return bytes(w.out)


if __name__ == "__main__":
    sys.stdout.write(build().hex() + "\n")
