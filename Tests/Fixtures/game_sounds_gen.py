"""Writes the game's test sounds: short 16-bit mono WAV tones, one per effect number and one
loop, each a different pitch, built from the format's own rules with the standard library.

The screen fader's golden run keeps its output in Tests/Golden/Fader/Sounds.

Usage: game_sounds_gen.py --out DIR [--effects N] [--loops N]
"""
import argparse
import math
import os
import struct

RATE = 8000


def tone(hz, seconds):
    frames = int(RATE * seconds)
    # Faded in and out over 10 ms so that the clips start and end silent.
    ramp = RATE // 100
    samples = []
    for i in range(frames):
        gain = min(1.0, i / ramp, (frames - 1 - i) / ramp)
        samples.append(int(round(0.4 * gain * 32767 * math.sin(2.0 * math.pi * hz * i / RATE))))
    return samples


def wav(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(data), b"WAVE", b"fmt ", 16, 1, 1, RATE, RATE * 2, 2, 16,
                         b"data", len(data))
    return header + data


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--effects", type=int, default=9)
    parser.add_argument("--loops", type=int, default=1)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for n in range(args.effects):
        with open(os.path.join(args.out, "se%d.wav" % n), "wb") as f:
            f.write(wav(tone(440.0 * 2 ** (n / 12.0), 0.15)))
    for n in range(args.loops):
        with open(os.path.join(args.out, "loop%d.wav" % n), "wb") as f:
            f.write(wav(tone(220.0, 1.0)))


if __name__ == "__main__":
    main()
