#!/usr/bin/python3
"""Reference MurmurHash2A and MurmurHash64A, written from the published algorithms.

Prints one case per line for MurmurHashTests.cpp:
  2A  <data hex or -> <seed hex> <hash hex>
  64A <data hex or -> <seed low hex> <seed high hex> <hash hex>
"""

M32 = 0x5BD1E995
MASK32 = 0xFFFFFFFF
M64 = 0xC6A4A7935BD1E995
MASK64 = 0xFFFFFFFFFFFFFFFF


def mmix32(h, k):
    k = (k * M32) & MASK32
    k ^= k >> 24
    k = (k * M32) & MASK32
    h = (h * M32) & MASK32
    return h ^ k


def murmur2a(data, seed):
    length = len(data)
    h = seed & MASK32
    full = length - length % 4
    for i in range(0, full, 4):
        h = mmix32(h, int.from_bytes(data[i:i + 4], "little"))
    t = int.from_bytes(data[full:], "little") if full < length else 0
    h = mmix32(h, t)
    h = mmix32(h, length & MASK32)
    h ^= h >> 13
    h = (h * M32) & MASK32
    h ^= h >> 15
    return h


def murmur64a(data, seed):
    length = len(data)
    h = (seed ^ (length * M64)) & MASK64
    full = length - length % 8
    for i in range(0, full, 8):
        k = int.from_bytes(data[i:i + 8], "little")
        k = (k * M64) & MASK64
        k ^= k >> 47
        k = (k * M64) & MASK64
        h ^= k
        h = (h * M64) & MASK64
    if full < length:
        h ^= int.from_bytes(data[full:], "little")
        h = (h * M64) & MASK64
    h ^= h >> 47
    h = (h * M64) & MASK64
    h ^= h >> 47
    return h


def inputs():
    yield b""
    for n in range(1, 18):
        yield bytes(range(1, n + 1))
    yield b"\xff" * 7
    yield b"\x80\x81\x82"
    yield b"The quick brown fox jumps over the lazy dog"
    yield bytes((i * 37 + 11) & 0xFF for i in range(100))


def main():
    seeds32 = [0, 1, 0x9747B28C, 0xFFFFFFFF]
    seeds64 = [(0, 0), (0x186726FE, 0xDEADBEEF), (0xFFFFFFFF, 0x12345678)]
    for data in inputs():
        text = data.hex() if data else "-"
        for seed in seeds32:
            print("2A %s %x %x" % (text, seed, murmur2a(data, seed)))
        for low, high in seeds64:
            print("64A %s %x %x %x" % (text, low, high, murmur64a(data, (high << 32) | low)))


if __name__ == "__main__":
    main()
