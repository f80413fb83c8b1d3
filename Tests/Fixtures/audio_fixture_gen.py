"""Writes the audio fixtures: one sine as WAV (8, 16, 24 and 32-bit integer, 32-bit float) and
AIFF, built from the formats' own rules with the standard library; the same sine as MP3 encoded by
lame and as Ogg Vorbis encoded by oggenc; a small MOD and XM module written here; and damaged
files whose chunk sizes lie. The engine's own code plays no part in any of them.

Usage: audio_fixture_gen.py --out DIR
"""
import argparse
import json
import math
import os
import struct
import subprocess
import tempfile

LAME = "/usr/bin/lame"
OGGENC = "/usr/bin/oggenc"

SINE_HZ = 440.0
SINE_AMPLITUDE = 0.5


def sine(rate, frames, hz=SINE_HZ, amplitude=SINE_AMPLITUDE):
    return [amplitude * math.sin(2.0 * math.pi * hz * i / rate) for i in range(frames)]


def quantise(values, bits):
    scale = float(1 << (bits - 1))
    top = (1 << (bits - 1)) - 1
    return [max(-top - 1, min(top, int(round(v * scale)))) for v in values]


def wav(channels, rate, bits, samples, is_float=False, data_size=None, fmt_size=None, extra_chunks=b""):
    """samples: interleaved values (ints, or floats for is_float)."""
    if is_float:
        data = struct.pack("<%df" % len(samples), *samples)
    elif bits == 8:
        data = bytes((s + 128) & 0xFF for s in samples)
    elif bits == 16:
        data = struct.pack("<%dh" % len(samples), *samples)
    elif bits == 24:
        data = b"".join(struct.pack("<i", s)[:3] for s in samples)
    else:
        data = struct.pack("<%di" % len(samples), *samples)
    block = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 3 if is_float else 1, channels, rate, rate * block, block, bits)
    body = b"WAVE"
    body += b"fmt " + struct.pack("<I", len(fmt) if fmt_size is None else fmt_size) + fmt
    body += extra_chunks
    body += b"data" + struct.pack("<I", len(data) if data_size is None else data_size) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def extended(value):
    """An 80-bit IEEE extended float (AIFF sample rates)."""
    if value == 0:
        return b"\0" * 10
    exponent = int(math.floor(math.log2(value)))
    mantissa = int(value * (1 << (63 - exponent)))
    return struct.pack(">HQ", exponent + 16383, mantissa)


def aiff(channels, rate, bits, samples, frames=None):
    if bits == 16:
        data = struct.pack(">%dh" % len(samples), *samples)
    else:
        data = b"".join(struct.pack(">i", s)[1:] for s in samples)
    count = len(samples) // channels if frames is None else frames
    comm = struct.pack(">hIh", channels, count, bits) + extended(rate)
    ssnd = struct.pack(">II", 0, 0) + data
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm
    body += b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


def mod_module():
    """ProTracker, 4 channels: a looped square sample struck once at C-3; speed 3, eight rows."""
    sample = bytes(([64] * 16 + [(256 - 64)] * 16) * 16)
    header = b"duroz test mod".ljust(20, b"\0")
    samples = struct.pack(">22sHBBHH", b"square".ljust(22, b"\0"), len(sample) // 2, 0, 64, 0, len(sample) // 2)
    for _ in range(30):
        samples += struct.pack(">22sHBBHH", b"\0" * 22, 0, 0, 0, 0, 1)
    orders = bytes([1, 127]) + bytes(128)
    rows = []
    for row in range(64):
        cells = [b"\0\0\0\0"] * 4
        if row == 0:
            period = 428
            # Sample 1 with its note, and effect F03 (speed 3).
            cells[0] = bytes([(1 & 0xF0) | (period >> 8), period & 0xFF, ((1 & 0x0F) << 4) | 0x0F, 0x03])
        if row == 7:
            cells[1] = bytes([0, 0, 0x0D, 0x00])
        rows.append(b"".join(cells))
    return header + samples + orders + b"M.K." + b"".join(rows) + sample


def xm_module():
    """FastTracker II 1.04, 2 channels: one 8-bit looped square instrument struck at C-4."""
    rows = 8
    cells = []
    for row in range(rows):
        for channel in range(2):
            if row == 0 and channel == 0:
                cells.append(bytes([49, 1, 0, 0x0F, 3]))
            elif row == rows - 1 and channel == 1:
                cells.append(bytes([0, 0, 0, 0x0D, 0]))
            else:
                cells.append(bytes(5))
    pattern_data = b"".join(cells)
    header = b"Extended Module: " + b"duroz test xm".ljust(20, b"\0") + b"\x1a" + b"duroz fixtures".ljust(20, b"\0")
    header += struct.pack("<H", 0x0104)
    song = struct.pack("<IHHHHHHHH", 276, 1, 0, 2, 1, 1, 1, 3, 125) + bytes([0]) + bytes(255)
    pattern = struct.pack("<IBHH", 9, 0, rows, len(pattern_data)) + pattern_data
    square = ([40] * 16 + [(256 - 40)] * 16) * 16
    # Sample data holds the differences between neighbouring bytes.
    deltas, previous = [], 0
    for value in square:
        deltas.append((value - previous) & 0xFF)
        previous = value
    instrument = struct.pack("<I22sBH", 263, b"square".ljust(22, b"\0"), 0, 1)
    instrument += struct.pack("<I", 40) + bytes(96) + bytes(48) + bytes(48) + bytes(14) + struct.pack("<H", 0) + bytes(22)
    sample_header = struct.pack("<IIIBbBBbB22s", len(square), 0, len(square), 64, 0, 1, 128, 0, 0, b"square".ljust(22, b"\0"))
    return header + song + pattern + instrument + sample_header + bytes(deltas)


def encoded(tool_arguments, source_wav, suffix):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.wav")
        target = os.path.join(folder, "out" + suffix)
        with open(source, "wb") as f:
            f.write(source_wav)
        subprocess.run(tool_arguments(source, target), check=True, capture_output=True)
        with open(target, "rb") as f:
            return f.read()


def ogg_pages(data):
    """(offset, length, granule position) of each page."""
    pages, at = [], 0
    while at + 27 <= len(data) and data[at:at + 4] == b"OggS":
        segments = data[at + 26]
        length = 27 + segments + sum(data[at + 27:at + 27 + segments])
        pages.append((at, length, struct.unpack_from("<q", data, at + 6)[0]))
        at += length
    return pages


def without_a_middle_page(data):
    """The stream without one page of sound between its first and last: the last page still
    claims the whole length, the stream holds less (a hole where the page was)."""
    pages = ogg_pages(data)
    audio = [i for i, page in enumerate(pages) if page[2] > 0]
    assert len(audio) >= 3, "too few pages of sound to lose one between the first and the last"
    dropped = audio[len(audio) // 2]
    at, length, granule = pages[dropped]
    return data[:at] + data[at + length:], pages[-1][2], granule - pages[dropped - 1][2]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)

    rate = 22050
    frames = 2205
    tone = sine(rate, frames)
    files = {}

    def add(name, data, **facts):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        files[name] = dict(facts, size=len(data))

    # Read back as 32-bit floats, whose resolution bounds the wider formats.
    for bits in (8, 16, 24, 32):
        add("sine_s%d.wav" % bits, wav(1, rate, bits, quantise(tone, bits)), kind="sine", format={8: 1, 16: 2, 24: 3, 32: 4}[bits],
            channels=1, rate=rate, frames=frames, bits=bits, tolerance=max(2.0 / (1 << (bits - 1)), 2.0 ** -23))
    add("sine_f32.wav", wav(1, rate, 32, tone, is_float=True), kind="sine", format=5, channels=1, rate=rate, frames=frames, bits=32,
        tolerance=1e-6)
    add("sine_s16.aiff", aiff(1, rate, 16, quantise(tone, 16)), kind="sine", format=2, channels=1, rate=rate, frames=frames, bits=16,
        tolerance=2.0 / 32768)
    add("sine_s24.aiff", aiff(1, rate, 24, quantise(tone, 24)), kind="sine", format=3, channels=1, rate=rate, frames=frames, bits=24,
        tolerance=2.0 / 8388608)
    # A WAV that carries a chunk of its own before the data, as editors write.
    add("sine_list_chunk.wav", wav(1, rate, 16, quantise(tone, 16), extra_chunks=b"LIST" + struct.pack("<I", 5) + b"INFOx\0"),
        kind="sine", format=2, channels=1, rate=rate, frames=frames, bits=16, tolerance=2.0 / 32768)

    # Stereo at 44100 Hz: left the sine, right its negative; a ramp for exact mixing.
    stereo = []
    for v in sine(44100, 4410):
        stereo += [v, -v]
    add("stereo_s16.wav", wav(2, 44100, 16, quantise(stereo, 16)), kind="stereo", format=2, channels=2, rate=44100, frames=4410, bits=16)
    add("ramp_s16.wav", wav(1, 44100, 16, [i * 4 for i in range(4096)]), kind="ramp", format=2, channels=1, rate=44100, frames=4096,
        bits=16, step=4)

    # The extremes of 32-bit PCM: the most negative sample reads -1.0.
    add("extremes_s32.wav", wav(1, rate, 32, [-(1 << 31), (1 << 31) - 1, 0, -1]), kind="extremes", format=4, channels=1,
        rate=rate, frames=4, bits=32, values=[-1.0, ((1 << 31) - 1) / float(1 << 31), 0.0, -1.0 / float(1 << 31)])

    # The lossy encodings start from one second of the sine at 44100 Hz.
    long_rate, long_frames = 44100, 44100
    source = wav(1, long_rate, 16, quantise(sine(long_rate, long_frames), 16))
    add("sine_44100.wav", source, kind="sine", format=2, channels=1, rate=long_rate, frames=long_frames, bits=16, tolerance=2.0 / 32768)
    add("sine.mp3", encoded(lambda s, t: [LAME, "--quiet", "-b", "192", s, t], source, ".mp3"), kind="sine", channels=1, rate=long_rate,
        frames=long_frames, tolerance=0.02, frame_slack=1152)
    add("sine.ogg", encoded(lambda s, t: [OGGENC, "-Q", "-q", "6", "-o", t, s], source, ".ogg"), kind="sine", channels=1, rate=long_rate,
        frames=long_frames, tolerance=0.01, frame_slack=0)

    # Ogg as shipped files have it: a last page claiming more frames than the stream holds, and
    # chains (logical streams one after another, as concatenated files are) of one format and of
    # two. Fixed serials: the same bytes on every run.
    two_seconds = wav(1, long_rate, 16, quantise(sine(long_rate, 2 * long_rate), 16))
    vorbis = encoded(lambda s, t: [OGGENC, "-Q", "-q", "10", "-s", "5", "-o", t, s], two_seconds, ".ogg")
    short, claimed, lost = without_a_middle_page(vorbis)
    add("short_stream.ogg", short, kind="vorbis_short", channels=1, rate=long_rate, claimed=claimed, lost=lost)
    half = wav(1, long_rate, 16, quantise(sine(long_rate, long_frames // 2), 16))
    first = encoded(lambda s, t: [OGGENC, "-Q", "-q", "4", "-s", "6", "-o", t, s], half, ".ogg")
    second = encoded(lambda s, t: [OGGENC, "-Q", "-q", "4", "-s", "7", "-o", t, s], half, ".ogg")
    add("chained_same.ogg", first + second, kind="vorbis_chained", channels=1, rate=long_rate, frames=long_frames, links=2)
    stereo_22050 = []
    for v in sine(22050, 11025):
        stereo_22050 += [v, -v]
    other = encoded(lambda s, t: [OGGENC, "-Q", "-q", "4", "-s", "8", "-o", t, s], wav(2, 22050, 16, quantise(stereo_22050, 16)), ".ogg")
    add("chained_mixed.ogg", first + other, kind="vorbis_chained", channels=1, rate=long_rate, links=2, link2_channels=2, link2_rate=22050)

    add("square.mod", mod_module(), kind="tracker", type=12)
    add("square.xm", xm_module(), kind="tracker", type=21)

    # Damaged: every one must be refused without reading past its bytes.
    good = wav(1, rate, 16, quantise(tone[:64], 16))
    add("data_past_end.wav", wav(1, rate, 16, quantise(tone[:64], 16), data_size=1000000), kind="damaged")
    add("fmt_past_end.wav", wav(1, rate, 16, quantise(tone[:64], 16), fmt_size=0x7FFFFFF0), kind="damaged")
    add("truncated_header.wav", good[:30], kind="damaged")
    add("frames_past_end.aiff", aiff(1, rate, 16, quantise(tone[:64], 16), frames=100000), kind="damaged")
    add("garbage.bin", bytes((i * 73 + 11) & 0xFF for i in range(512)), kind="damaged")
    add("not_really.ogg", b"OggS" + bytes(200), kind="damaged")
    # Cut inside the data chunk; a sample code (2, ADPCM) the kit does not decode; a header
    # claiming 2^31 frames of 8-bit mono over 64 bytes.
    whole = wav(1, rate, 16, quantise(tone[:256], 16))
    add("cut_in_data.wav", whole[:len(whole) - 200], kind="damaged")
    adpcm = bytearray(good)
    adpcm[20:22] = struct.pack("<H", 2)
    add("adpcm.wav", bytes(adpcm), kind="damaged")
    add("huge_claim.wav", wav(1, rate, 8, quantise(tone[:64], 8), data_size=1 << 31), kind="damaged")

    manifest = {"sine_hz": SINE_HZ, "sine_amplitude": SINE_AMPLITUDE, "files": files}
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
