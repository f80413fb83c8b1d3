"""Writes stored muscle clips with struct, apart from the engine's writer: streamed curves as a key
stream of easily predicted cubics, dense frames, constants, and the values each curve must have at
a few times, computed here in single precision. Broken variants break the stream, the dense frames
or the slots one at a time. <out>/<name>.bytes holds a muscle clip alone as an animation clip
stores it; <out>/object_<name>.bytes a whole animation clip object around it. Listed in
manifest.json.
"""

import argparse
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serialized_file_gen as sf  # noqa: E402

IDENTITY = [[0.0, 0.0, 0.0, 0.0], [0.0, 0.0, 0.0, 1.0], [1.0, 1.0, 1.0, 1.0]]
STREAMED = 6
DENSE_FRAMES, DENSE_CURVES, DENSE_RATE = 10, 2, 30.0
CONSTANTS = [0.5, -1.25, 3.0]


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def bits(v):
    return struct.unpack("<I", struct.pack("<f", v))[0]


def cubic(key, t):
    """((c0 d + c1) d + c2) d + c3, every step rounded to single precision."""
    tf, c0, c1, c2, c3 = key
    d = f32(t - tf)
    v = f32(f32(c0 * d) + c1)
    v = f32(f32(v * d) + c2)
    return f32(f32(v * d) + c3)


def frames():
    """(time, [(curve, c0, c1, c2, c3)]); the last frame lies past every sampled time."""
    result = [(0.0, [(c, 0.0, 0.25 * c, 1.0, float(c)) for c in range(STREAMED)]),
              (0.5, [(0, 1.0, 0.0, 0.0, 2.0), (2, 0.0, 0.0, -1.0, 4.0), (5, 0.5, 0.5, 0.5, 0.5)]),
              (1.0, [(1, 0.0, 2.0, 0.0, -3.0), (3, 0.125, 0.0, 0.0, 8.0)]),
              (100.0, [(c, 0.0, 0.0, 0.0, 0.0) for c in range(STREAMED)])]
    return result


def stream_words(frame_list):
    words = []
    for time, keys in frame_list:
        words += [bits(time), len(keys)]
        for curve, c0, c1, c2, c3 in keys:
            words += [curve, bits(c0), bits(c1), bits(c2), bits(c3)]
    return words


def expected_stream(frame_list, t):
    """Each curve's value at t and the byte offset of the first frame not read."""
    cache = [(0.0, 0.0, 0.0, 0.0, 0.0)] * STREAMED
    cursor = 0
    for time, keys in frame_list:
        if time > t:
            break
        for curve, c0, c1, c2, c3 in keys:
            cache[curve] = (time, c0, c1, c2, c3)
        cursor += 8 + 20 * len(keys)
    return [cubic(cache[c], t) for c in range(STREAMED)], cursor


def dense_samples():
    return [float(f * 10 + c) for f in range(DENSE_FRAMES) for c in range(DENSE_CURVES)]


def expected_dense(samples, t):
    x = f32(f32(t - 0.0) * DENSE_RATE)
    k = int(x)
    w = f32(x - k)
    a = min(max(k, 0), DENSE_FRAMES - 1)
    b = min(max(k + 1, 0), DENSE_FRAMES - 1)
    out = []
    for c in range(DENSE_CURVES):
        A, B = samples[a * DENSE_CURVES + c], samples[b * DENSE_CURVES + c]
        out.append(f32(A + f32(f32(B - A) * w)))
    return out


def muscle(stream, stream_curves, dense, constants, index_array, flags=None):
    frames_, curves, rate, begin, samples = dense
    pose_hand = [IDENTITY, [0.0] * 20, 0.0, 0.0, 0.0, 0.0]
    pose = [IDENTITY, [0.0] * 4, [0.0] * 4, [[IDENTITY, 0.0, 0.0]] * 4, pose_hand, pose_hand, [0.0] * 52]
    clip = [[list(stream), stream_curves], [frames_, curves, rate, begin, list(samples)], [list(constants)], [[]]]
    flag_values = flags or [False] * 10
    return ([pose] + [IDENTITY] * 5 + [[0.0] * 4, clip, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, list(index_array), []]
            + flag_values)


def encode(value):
    return sf.encode_fields([("", "ClipMuscleConstant", value)], False)


def base_index_array():
    """Motion T.x on streamed curve 0, root T.y on dense curve 1, the first muscle on the last constant."""
    index = [-1] * 134
    index[0] = 0
    index[8] = STREAMED + 1
    index[42] = STREAMED + DENSE_CURVES + 2
    return index


def cases():
    frame_list = frames()
    words = stream_words(frame_list)
    samples = dense_samples()
    dense = (DENSE_FRAMES, DENSE_CURVES, DENSE_RATE, 0.0, samples)
    index = base_index_array()
    curve_count = STREAMED + DENSE_CURVES + len(CONSTANTS)
    times = [f32(t) for t in (0.0, 0.25, 0.5, 0.75, 1.0, 1.5, 1.0 / 60.0)]
    samples_expected = []
    for t in times:
        streamed, cursor = expected_stream(frame_list, t)
        samples_expected.append({"time": t, "values": streamed + expected_dense(samples, t) + CONSTANTS, "cursor": cursor})
    base = muscle(words, STREAMED, dense, CONSTANTS, index)
    yield "cubics", base, {"valid": True, "curve_count": curve_count, "stream_bytes": 4 * len(words),
                           "samples": samples_expected}

    broken_index = list(index)
    broken_index[50] = curve_count
    short_frame = words[:-3]
    wrong_curve = list(words)
    wrong_curve[2] = STREAMED
    backwards = stream_words([frame_list[1], frame_list[0]])
    variants = [
        ("truncated_stream", muscle(short_frame, STREAMED, dense, CONSTANTS, index),
         "the last frame's keys run past the data"),
        ("key_curve_out_of_range", muscle(wrong_curve, STREAMED, dense, CONSTANTS, index),
         "a key of curve 6 in a clip of 6 streamed curves"),
        ("frames_backwards", muscle(backwards, STREAMED, dense, CONSTANTS, index), "a frame earlier than the one before"),
        ("dense_no_frames", muscle(words, STREAMED, (0, DENSE_CURVES, DENSE_RATE, 0.0, []), CONSTANTS, index),
         "dense curves without frames"),
        ("dense_short_samples", muscle(words, STREAMED, (DENSE_FRAMES, DENSE_CURVES, DENSE_RATE, 0.0, samples[:-1]), CONSTANTS,
                                       index), "one sample fewer than frames times curves"),
        ("slot_out_of_range", muscle(words, STREAMED, dense, CONSTANTS, broken_index), "a slot naming curve 11 of 11"),
    ]
    for name, value, note in variants:
        yield name, value, {"valid": False, "note": note}


def clip_object(name, value):
    """An animator clip with one legacy float curve around the muscle clip."""
    floats = [[[[0.0, 1.0, 0.0, 0.0], [1.0, 2.0, 0.0, 0.0]], 2, 2], "m_Speed", "body", 114, [0, 0]]
    fields = sf.animation_clip(name, animation_type=2, floats=[floats], muscle_size=len(encode(value)), muscle=value)
    return sf.encode_fields(fields, False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    manifest = {"clips": []}
    for name, value, expected in cases():
        data = encode(value)
        for file_name, payload in ((name + ".bytes", data), ("object_" + name + ".bytes", clip_object(name, value))):
            with open(os.path.join(arguments.out, file_name), "wb") as f:
                f.write(payload)
        entry = {"name": name, "file": name + ".bytes", "object": "object_" + name + ".bytes"}
        entry.update(expected)
        manifest["clips"].append(entry)
    data = encode(next(cases())[1])
    with open(os.path.join(arguments.out, "cut_short.bytes"), "wb") as f:
        f.write(data[: len(data) // 2])
    manifest["clips"].append({"name": "cut_short", "file": "cut_short.bytes", "valid": False, "note": "half the bytes"})
    with open(os.path.join(arguments.out, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
