#!/usr/bin/python3
"""Reference model of the particle system's arithmetic, written from its description and not
from the engine: the xorshift-128 generator and its unit value, the per-particle random value
of a seed and a salt, the packed colour blend, gradient evaluation (direct and precomputed),
the emission count of a step, and the start values a batch of new particles gets.

Single-precision arithmetic is rounded after every operation, as the engine computes in
floats. Floats are printed as the eight hex digits of their bit pattern, words as hex.

Commands (one result per line):
  next SEED COUNT                  the first COUNT words of a generator seeded with SEED
  float01 SEED COUNT               its first COUNT unit values
  random01 SEED:SALT ...           the per-particle value of each pair
  randombyte SEED:SALT ...         the colour modules' random byte of each pair (decimal)
  blend A:B:W ...                  the packed blend of two rgba words with weight W
  gradient SPEC T ...              the colour at each time; SPEC is
                                   "c=word@time,...;a=byte@time,..." (hex, 16-bit times)
  optimized SPEC T ...             the same through the precomputed form
  emission SPEC                    the counts of a run of steps, "total rate fraction" a line;
                                   SPEC is JSON (see emission_run)
  start SPEC                       the start values of new particles, JSON (see start_run)
  shape SPEC                       where the shape module puts new particles, JSON (see shape_run)
"""

import json
import math
import struct
import sys

MASK32 = 0xFFFFFFFF


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def bits(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def from_bits(word):
    return struct.unpack("<f", struct.pack("<I", word & MASK32))[0]


UNIT = from_bits(0x34000001)


class XorShift:
    def __init__(self, seed):
        self.x = seed & MASK32
        self.y = (self.x * 1812433253 + 1) & MASK32
        self.z = (self.y * 1812433253 + 1) & MASK32
        self.w = (self.z * 1812433253 + 1) & MASK32

    def next(self):
        t = (self.x ^ (self.x << 11)) & MASK32
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & MASK32
        return self.w

    def next_float01(self):
        return f32(float(self.next() & 0x7FFFFF) * UNIT)


def random01(seed, salt):
    return XorShift((seed + salt) & MASK32).next_float01()


def random_byte(seed, salt):
    return (XorShift((seed + salt) & MASK32).next() >> 15) & 0xFF


def blend(a, b, w):
    """a + (b - a) * w / 256 on red with blue and green with alpha, each pair in one word."""
    a_rb = a & 0x00FF00FF
    b_rb = b & 0x00FF00FF
    rb_step = (((b_rb - a_rb) & MASK32) * w) & MASK32
    rb = (a_rb + (rb_step >> 8)) & 0x00FF00FF
    a_ga = a & 0xFF00FF00
    b_ga_low = (b >> 8) & 0x00FF00FF
    ga_step = (((b_ga_low - (a_ga >> 8)) & MASK32) * w) & MASK32
    ga = (ga_step + a_ga) & 0xFF00FF00
    return rb | ga


def to_word(t):
    """Clamped to 0..1, times 65535, plus 0.5, truncated (in floats)."""
    if not t > 0.0:
        return 0
    t = min(t, 1.0)
    return int(f32(f32(f32(t) * f32(65535.0)) + f32(0.5)))


def span_end(times, u):
    for i in range(1, len(times)):
        if times[i] >= u:
            return i
    return len(times) - 1


def weight(u, start, end):
    length = end - start if end != start else 1
    return (((u - start) << 16) // length) >> 8


def evaluate_gradient(colors, alphas, t):
    """colors: [(packed word, time)], alphas: [(alpha byte, time)]."""
    u = to_word(t)
    result = 0xFFFFFFFF
    if len(colors) >= 2:
        times = [time for _, time in colors]
        uc = min(max(u, times[0]), times[-1])
        i = max(span_end(times, uc), 1)
        result = blend(colors[i - 1][0], colors[i][0], weight(uc, times[i - 1], times[i]))
    if len(alphas) >= 2:
        times = [time for _, time in alphas]
        ua = min(max(u, times[0]), times[-1])
        i = max(span_end(times, ua), 1)
        w = weight(ua, times[i - 1], times[i])
        a0, a1 = alphas[i - 1][0], alphas[i][0]
        alpha = a0 + ((a1 - a0) * w) // 256
        result = (result & 0x00FFFFFF) | ((alpha & 0xFF) << 24)
    return result


def optimized_gradient(colors, alphas):
    times = sorted(set([time for _, time in colors] + [time for _, time in alphas]))
    entries = [evaluate_gradient(colors, alphas, f32(f32(float(time)) / f32(65535.0))) for time in times]
    reciprocals = [0]
    for i in range(1, len(times)):
        length = times[i] - times[i - 1] or 1
        reciprocals.append(0x1000000 // length + 1)
    return times, entries, reciprocals


def evaluate_optimized(table, t):
    times, entries, reciprocals = table
    if len(times) < 2:
        return 0xFFFFFFFF
    u = min(max(to_word(t), times[0]), times[-1])
    i = max(span_end(times, u), 1)
    return blend(entries[i - 1], entries[i], ((u - times[i - 1]) * reciprocals[i]) >> 16)


def parse_gradient(spec):
    """Colour keys as packed words (red in the low byte) and alpha keys as bytes, each with a
    16-bit time; the alpha of alpha key k shares colour key k's word in the engine, which the
    colour blend carries along and the alpha step then replaces."""
    colors, alphas = [], []
    for part in spec.split(";"):
        kind, _, keys = part.partition("=")
        for key in filter(None, keys.split(",")):
            value, _, time = key.partition("@")
            (colors if kind == "c" else alphas).append((int(value, 16), int(time)))
    colors = [((word & 0x00FFFFFF) | ((alphas[k][0] if k < len(alphas) else 0) << 24), time) for k, (word, time) in enumerate(colors)]
    return colors, alphas


def rate_at(spec, normalized):
    """The rate curve is a scalar or, with "rateKeys", a linear two-key curve (slopes equal to
    the line's), evaluated with random 1; negative results count as 0."""
    if "rateKeys" in spec:
        v0, v1 = spec["rateKeys"]
        slope = f32(v1 - v0)
        # Hermite with both slopes equal to the line's gives the line; scalar multiplies it.
        x = f32(normalized)
        x = min(max(x, 0.0), 1.0)
        value = f32(f32(v0) + f32(x * slope))
        rate = f32(value * f32(spec.get("rate", 1.0)))
    else:
        rate = f32(spec.get("rate", 1.0))
    return rate if rate > 0.0 else 0.0


LOOP_TIME_SLACK = f32(4.0 * 2.0 ** -23)
COUNT_SLACK = f32(1e-6)


def emission_count(spec, accumulator, previous, current, dt, length, speed=0.0):
    p = max(previous, 0.0)
    c = max(current, 0.0)
    if spec.get("type", 0) == 1:
        amount = f32(f32(f32(speed) * rate_at(spec, f32(current / length))) * f32(dt))
    elif c >= p:
        # The step itself where the loop time moved by it (within a few roundings of the time).
        moved = f32(c - p)
        span = dt if abs(f32(moved - dt)) <= f32(LOOP_TIME_SLACK * max(c, 1.0)) else moved
        amount = f32(f32(span) * rate_at(spec, f32(c / length)))
    else:
        amount = f32(f32(c * rate_at(spec, f32(c / length))) + f32(f32(length - p) * rate_at(spec, 1.0)))
    accumulator[0] = f32(1.0 / amount) if amount >= f32(1e-4) else 1.0
    total = f32(amount + accumulator[1])
    rate_count = 0
    if total >= f32(2147483647.0):
        rate_count = 2147483647
        accumulator[1] = 0.0
    elif total > 0.0:
        # A sum a few roundings short of a whole count reaches it.
        rate_count = int(f32(total + f32(COUNT_SLACK * max(total, 1.0))))
        accumulator[1] = max(f32(total - rate_count), 0.0)
    count = rate_count
    if spec.get("type", 0) == 0:
        bursts = spec.get("bursts", [])[: min(spec.get("burstCount", 0), 4)]
        if c >= p:
            count += sum(n for time, n in bursts if p <= time < c)
        else:
            count += sum(n for time, n in bursts if 0.0 <= time < c)
            count += sum(n for time, n in bursts if p <= time < f32(2.0 * length))
    return count, rate_count


def emission_run(spec):
    """{"rate", "type", "bursts": [[time, count]], "burstCount", "length", "looping", "steps":
    [dt, ...], "speed"}: the loop time advances by each step (wrapped or held at the end, as the
    system does) and each step's count is taken for the step's interval."""
    length = f32(spec.get("length", 5.0))
    looping = spec.get("looping", True)
    accumulator = [0.0, 0.0]
    t = 0.0
    lines = []
    for dt in spec["steps"]:
        dt = f32(dt)
        t0 = t
        t = f32(t + dt)
        if looping:
            if t > length:
                t = f32(t - length)
        else:
            t = min(t, length)
        if spec.get("type", 0) == 1:
            count, rate_count = emission_count(spec, accumulator, t0, t, dt, length, spec.get("speed", 0.0))
        else:
            count, rate_count = emission_count(spec, accumulator, t0, t, dt, length)
        lines.append("%d %d %08x" % (count, rate_count, bits(accumulator[1])))
    return lines


def lerp_constants(low, high, r):
    return f32(f32(f32(1.0 - r) * f32(low)) + f32(f32(r) * f32(high)))


def start_run(spec):
    """{"seed", "count", "lifetime": [min, max], "size": [min, max], "rotation": [min, max],
    "speed": [min, max], "colors": [min word, max word]}: two-constant start values (or one
    constant when both ends are equal and the mode is a scalar, "scalarModes": true) drawn in
    particle order. Prints "lifetime size rotation color seed speed" per particle."""
    generator = XorShift(spec["seed"])
    lines = []
    for _ in range(spec["count"]):
        r = generator.next()
        color_byte = (r >> 15) & 0xFF
        u = f32(float(r & 0x7FFFFF) * UNIT)
        lo, hi = spec["colors"]
        color = blend(lo, hi, color_byte)
        lifetime = max(lerp_constants(*spec["lifetime"], u), 0.0)
        size = max(lerp_constants(*spec["size"], u), 0.0)
        rotation = lerp_constants(*spec["rotation"], u)
        seed = generator.next()
        speed = lerp_constants(*spec["speed"], random01(seed, 0x96AA4DE3))
        lines.append("%08x %08x %08x %08x %08x %08x" % (bits(lifetime), bits(size), bits(rotation), color, seed, bits(speed)))
    return lines


TWO_PI = f32(6.28318548)
DEGREES_TO_RADIANS = f32(0.0174532924)
CUBE_ROOT_EXPONENT = from_bits(0x3EAAAAAB)
MIN_LENGTH = f32(1e-5)


def fsin(x):
    return f32(math.sin(x))


def fcos(x):
    return f32(math.cos(x))


def fsqrt(x):
    return f32(math.sqrt(x))


def phi_of(a):
    return f32(f32(1.0 - a) * TWO_PI)


def normalize3(v):
    length = fsqrt(f32(f32(f32(v[0] * v[0]) + f32(v[1] * v[1])) + f32(v[2] * v[2])))
    if length > MIN_LENGTH:
        return [f32(c / length) for c in v]
    return [0.0, 0.0, 0.0]


def normalize2(x, y):
    length = fsqrt(f32(f32(x * x) + f32(y * y)))
    if length > MIN_LENGTH:
        return f32(x / length), f32(y / length)
    return 0.0, 0.0


def sphere_point(generator):
    z = f32(1.0 - f32(2.0 * generator.next_float01()))
    phi = phi_of(generator.next_float01())
    s = fsqrt(f32(1.0 - f32(z * z)))
    return [f32(s * fcos(phi)), f32(s * fsin(phi)), z]


def shape_run(spec):
    """{"seed", "count", "type", "radius", "angle", "length", "box": [x, y, z],
    "randomDirection"}: the offset from the emitter and the unit direction of each new particle
    of shapes 0 to 5 and 7 to 9, with an identity emitter matrix and unit scale. Prints
    "px py pz dx dy dz" per particle."""
    generator = XorShift(spec["seed"])
    kind = spec["type"]
    radius = f32(spec.get("radius", 1.0))
    length = f32(spec.get("length", 5.0))
    box = [f32(v) for v in spec.get("box", [1.0, 1.0, 1.0])]
    random_direction = spec.get("randomDirection", False)
    angle = f32(f32(spec.get("angle", 25.0)) * DEGREES_TO_RADIANS)
    sin_a, cos_a = fsin(angle), fcos(angle)

    def cone_volume_or_direction(volume, p, d):
        """A volume shape moves the point along its direction by a random share of the length;
        a base shape with randomDirection draws another direction in the cone."""
        if volume:
            travel = f32(generator.next_float01() * length)
            return [f32(a + f32(b * travel)) for a, b in zip(p, normalize3(d))], d
        if random_direction:
            phi2 = phi_of(generator.next_float01())
            rho2 = fsqrt(f32(1.0 - generator.next_float01()))
            return p, [f32(f32(sin_a * rho2) * fcos(phi2)), f32(f32(sin_a * rho2) * fsin(phi2)), cos_a]
        return p, d

    lines = []
    for _ in range(spec["count"]):
        d = [0.0, 0.0, 1.0]
        if kind in (0, 2):
            z = f32(1.0 - f32(2.0 * generator.next_float01()))
            phi = phi_of(generator.next_float01())
            c = f32(math.pow(generator.next_float01(), CUBE_ROOT_EXPONENT))
            s = fsqrt(f32(1.0 - f32(z * z)))
            k = f32(radius * c)
            p = [f32(f32(s * fcos(phi)) * k), f32(f32(s * fsin(phi)) * k), f32(z * k)]
        elif kind in (1, 3):
            p = [f32(v * radius) for v in sphere_point(generator)]
        elif kind in (4, 8):
            phi = phi_of(generator.next_float01())
            rho = fsqrt(f32(1.0 - generator.next_float01()))
            c, s = fcos(phi), fsin(phi)
            p = [f32(f32(radius * rho) * c), f32(f32(radius * rho) * s), 0.0]
            d = [f32(f32(sin_a * rho) * c), f32(f32(sin_a * rho) * s), cos_a]
            p, d = cone_volume_or_direction(kind == 8, p, d)
        elif kind == 5:
            p = []
            for half in (f32(box[0] * 0.5), f32(box[1] * 0.5), f32(box[2] * 0.5)):
                a = generator.next_float01()
                p.append(f32(f32(half * f32(1.0 - a)) - f32(half * a)))
        elif kind in (7, 9):
            phi = phi_of(generator.next_float01())
            c, s = normalize2(fcos(phi), fsin(phi))
            p = [f32(radius * c), f32(radius * s), 0.0]
            d = [f32(sin_a * c), f32(sin_a * s), cos_a]
            p, d = cone_volume_or_direction(kind == 9, p, d)
        else:
            raise SystemExit("shape %d is not modelled" % kind)
        if kind in (2, 3):
            p[2] = abs(p[2])
        if kind in (0, 1, 2, 3):
            d = list(p)
        if random_direction and kind not in (4, 7):
            d = sphere_point(generator)
        d = normalize3(d)
        lines.append(" ".join("%08x" % bits(v) for v in p + d))
    return lines


def main(argv):
    command, args = argv[1], argv[2:]
    if command == "next":
        generator = XorShift(int(args[0], 0))
        out = ["%08x" % generator.next() for _ in range(int(args[1]))]
    elif command == "float01":
        generator = XorShift(int(args[0], 0))
        out = ["%08x" % bits(generator.next_float01()) for _ in range(int(args[1]))]
    elif command == "random01":
        out = []
        for pair in args:
            seed, salt = (int(v, 0) for v in pair.split(":"))
            out.append("%08x" % bits(random01(seed, salt)))
    elif command == "randombyte":
        out = []
        for pair in args:
            seed, salt = (int(v, 0) for v in pair.split(":"))
            out.append("%d" % random_byte(seed, salt))
    elif command == "blend":
        out = []
        for triple in args:
            a, b, w = triple.split(":")
            out.append("%08x" % blend(int(a, 16), int(b, 16), int(w)))
    elif command in ("gradient", "optimized"):
        colors, alphas = parse_gradient(args[0])
        table = optimized_gradient(colors, alphas)
        out = []
        for t in args[1:]:
            t = f32(float(t))
            value = evaluate_gradient(colors, alphas, t) if command == "gradient" else evaluate_optimized(table, t)
            out.append("%08x" % value)
    elif command == "emission":
        out = emission_run(json.loads(args[0]))
    elif command == "start":
        out = start_run(json.loads(args[0]))
    elif command == "shape":
        out = shape_run(json.loads(args[0]))
    else:
        raise SystemExit("unknown command " + command)
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv)
