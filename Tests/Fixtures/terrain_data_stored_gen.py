#!/usr/bin/python3
"""The stored form of one terrain asset, laid out field by field without the engine's writer:
the name, the splat database, the detail database (with the tree fields after the waving-grass
settings) and the heightmap, with heights from a formula. Prints the bytes as one line of hex.

Binary transfer: little-endian, natural widths, an array as a UInt32 count and its elements, a
string as its length and bytes, zero bytes up to a multiple of 4 after the name, after each
detail patch's two byte arrays and after the heights. Outside a serialized file an object
reference is two ints, (0, 0) for none.

Usage: terrain_data_stored_gen.py CASE [KEY=VALUE ...]
  CASE: flat (33 x 33 zeros), ramp (65 x 65, raw = 100 x), bump (33 x 33, one raised sample at
  x = 5, z = 7), big (513 x 513, raw = (37 x + 11 z) mod 32767).
  Overrides, to make broken files: width, height, levels, samples (count of heights written),
  errors, ranges (counts of the two float arrays); splat0, splat1 (instance IDs of the layers'
  textures), alpha (instance ID of each alphamap texture), alphas (count of alphamap entries);
  objects (count of the detail patch's numberOfObjects), patchcount (m_PatchCount).
"""

import struct
import sys

BUMP = (5, 7, 20000)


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

    def align(self):
        while len(self.out) % 4:
            self.out.append(0)

    def reference(self, instance_id=0):
        self.i32(instance_id)
        self.i32(0)

    def string(self, text):
        data = text.encode("utf-8")
        self.u32(len(data))
        self.out += data
        self.align()


def levels_side(levels):
    return 16 * (1 << levels) + 1


def patch_count(levels):
    return sum(4 ** (levels - l) for l in range(levels + 1))


def height_formula(case):
    if case == "flat":
        return 1, lambda x, z: 0
    if case == "ramp":
        return 2, lambda x, z: 100 * x
    if case == "bump":
        return 1, lambda x, z: BUMP[2] if (x, z) == (BUMP[0], BUMP[1]) else 0
    if case == "big":
        return 5, lambda x, z: (37 * x + 11 * z) % 32767
    raise SystemExit("unknown case " + case)


def splat_database(w, overrides):
    w.u32(2)                                    # m_Splats
    layers = (((15.0, 15.0), (0.0, 0.0)), ((20.0, 25.0), (5.0, 5.0)))
    for index, (tile, offset) in enumerate(layers):
        w.reference(int(overrides.get("splat%d" % index, 0)))  # texture
        w.reference()                           # normalMap
        w.raw("2f", *tile)                      # tileSize
        w.raw("2f", *offset)                    # tileOffset
    alphas = int(overrides.get("alphas", 1))
    w.u32(alphas)                               # m_AlphaTextures
    for _ in range(alphas):
        w.reference(int(overrides.get("alpha", 0)))
    w.i32(256)                                  # m_AlphamapResolution
    w.i32(128)                                  # m_BaseMapResolution


def detail_database(w, overrides):
    w.u32(1)                                    # m_Patches
    w.raw("6f", 1.0, 2.0, 3.0, 0.5, 0.25, 0.125)  # bounds: m_Center, m_Extent
    w.u32(3)                                    # layerIndices
    w.out += bytes([0, 1, 2])
    w.align()
    objects = int(overrides.get("objects", 3 * 16 * 16))
    w.u32(objects)                              # numberOfObjects: 3 slots of 16 x 16
    w.out += bytes((9 - i) % 256 for i in range(objects))
    w.align()
    w.u32(1)                                    # m_DetailPrototypes
    w.reference()                               # prototype
    w.reference()                               # prototypeTexture
    w.raw("6f", 1.5, 2.5, 1.25, 2.75, 12.0, 0.75)  # widths, heights, noiseSpread, bendFactor
    w.raw("4f", 0.1, 0.9, 0.2, 1.0)             # healthyColor
    w.raw("4f", 0.8, 0.7, 0.1, 1.0)             # dryColor
    w.f32(0.5)                                  # lightmapFactor
    w.i32(1)                                    # renderMode
    w.i32(0)                                    # usePrototypeMesh
    w.i32(int(overrides.get("patchcount", 1)))  # m_PatchCount
    w.i32(16)                                   # m_PatchSamples
    w.u32(2)                                    # m_RandomRotations
    w.raw("3f", 0.0, 1.0, 0.0)
    w.raw("3f", 0.5, 0.5, 0.7)
    w.raw("4f", 0.7, 0.6, 0.5, 0.0)             # WavingGrassTint
    w.f32(0.4)                                  # m_WavingGrassStrength
    w.f32(0.3)                                  # m_WavingGrassAmount
    w.f32(0.2)                                  # m_WavingGrassSpeed
    w.u32(1)                                    # m_TreeInstances
    w.raw("3f", 0.25, 0.0, 0.75)                # position
    w.f32(1.5)                                  # widthScale
    w.f32(2.0)                                  # heightScale
    w.u32(0x11223344)                           # color
    w.u32(0xFF808080)                           # lightmapColor
    w.i32(0)                                    # index
    w.u32(1)                                    # m_TreePrototypes
    w.reference()                               # prefab
    w.f32(0.9)                                  # bendFactor
    w.u32(0)                                    # m_PreloadTextureAtlasData


def heightmap(w, case, overrides):
    levels, formula = height_formula(case)
    side = levels_side(levels)
    heights = [formula(x, z) for x in range(side) for z in range(side)]  # x major
    samples = int(overrides.get("samples", len(heights)))
    heights = (heights + [0] * samples)[:samples]
    patches = patch_count(levels)
    errors = int(overrides.get("errors", patches))
    ranges = int(overrides.get("ranges", 2 * patches))
    w.u32(len(heights))                         # m_Heights
    w.raw("%dh" % len(heights), *heights)
    w.align()
    w.u32(errors)                               # m_PrecomputedError
    w.raw("%df" % errors, *([0.0] * errors))
    w.u32(ranges)                               # m_MinMaxPatchHeights
    w.raw("%df" % ranges, *([0.0] * ranges))
    w.reference()                               # m_DefaultPhysicMaterial
    w.i32(int(overrides.get("width", side)))    # m_Width
    w.i32(int(overrides.get("height", side)))   # m_Height
    w.i32(int(overrides.get("levels", levels)))  # m_Levels
    w.raw("3f", 2.0, 600.0, 3.0)                # m_Scale


def build(case, overrides):
    w = Writer()
    w.string("Hills")                           # m_Name
    splat_database(w, overrides)
    detail_database(w, overrides)
    heightmap(w, case, overrides)
    return bytes(w.out)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    overrides = dict(argument.split("=", 1) for argument in sys.argv[2:])
    data = build(sys.argv[1], overrides).hex()
    # Long streams in lines of 64 KiB of hex.
    for start in range(0, len(data), 65536):
        sys.stdout.write(data[start:start + 65536] + "\n")
