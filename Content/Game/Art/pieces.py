"""The mini game's board pieces, drawn here: each colour a gem of its own shape (round, square,
diamond, triangle, hexagon, star), shaded from the upper left with a dark outline and a glint;
the bonus pieces the same gem with a white ring of sparkle around it; the inert kinds grey
crates. Each pixel is the mean of 4 x 4 samples, so edges are smooth and exact."""

import math

SAMPLES = 4
OUTLINE = (30, 25, 40)


def _inside(shape, x, y):
    """Whether a point (from -1 to 1 across the gem) is in the shape, and the outline's width."""
    ax, ay = abs(x), abs(y)
    if shape == 0:
        return x * x + y * y <= 0.86 * 0.86
    if shape == 1:
        return max(ax, ay) <= 0.74 and not (ax > 0.56 and ay > 0.56 and (ax - 0.56) ** 2 + (ay - 0.56) ** 2 > 0.18 ** 2)
    if shape == 2:
        return ax / 0.8 + ay / 0.92 <= 1.0
    if shape == 3:
        # Pointing up: the base at y 0.7, the apex at y -0.85.
        return -0.85 <= y <= 0.7 and ax <= (y + 0.85) / 1.55 * 0.9
    if shape == 4:
        return ay <= 0.78 and ax * 0.866 + ay * 0.5 <= 0.78
    angle = math.atan2(y, x) + math.pi / 2
    r = math.hypot(x, y)
    k = (angle / (2 * math.pi / 5)) % 1.0
    edge = 0.45 + 0.45 * abs(1 - 2 * k) ** 1.4
    return r <= edge


def gem_pixel(shape, colour, x, y, cell, ring=False):
    """The (r, g, b, a) of the cell's pixel x, y."""
    n = SAMPLES
    # The sums channel by channel, in the samples' order.
    acc_r = acc_g = acc_b = 0.0
    covered = 0
    half = cell / 2.0
    red, green, blue = colour
    for sy in range(n):
        py0 = (y + (sy + 0.5) / n - half) / (half - 1)
        for sx in range(n):
            px = (x + (sx + 0.5) / n - half) / (half - 1)
            py = py0
            if ring:
                r = math.hypot(px, py)
                if 0.86 < r <= 1.0:
                    sparkle = 0.75 + 0.25 * math.cos(math.atan2(py, px) * 8)
                    acc_r += 255 * sparkle
                    acc_g += 250 * sparkle
                    acc_b += 220 * sparkle
                    covered += 1
                    continue
                px, py = px / 0.84, py / 0.84
            if _inside(shape, px, py):
                if not _inside(shape, px * 1.13, py * 1.13):
                    cr, cg, cb = OUTLINE
                else:
                    light = 1.05 - 0.35 * (px + py) * 0.5 - 0.15 * (px * px + py * py)
                    cr, cg, cb = min(255.0, red * light), min(255.0, green * light), min(255.0, blue * light)
                    # The glint on the upper left.
                    g = math.hypot(px + 0.32, py + 0.36)
                    if g < 0.2:
                        cr, cg, cb = (cr + (255 - cr) * (1 - g / 0.2) * 0.85, cg + (255 - cg) * (1 - g / 0.2) * 0.85,
                                      cb + (255 - cb) * (1 - g / 0.2) * 0.85)
                acc_r += cr
                acc_g += cg
                acc_b += cb
                covered += 1
    if covered == 0:
        return (0, 0, 0, 0)
    return (int(acc_r / covered + 0.5), int(acc_g / covered + 0.5), int(acc_b / covered + 0.5),
            int(255 * covered / (n * n) + 0.5))


def crate_pixel(grey, kind, x, y, cell):
    """A grey crate: a bevelled square with planks across, darker for the harder kinds."""
    edge = min(x, y, cell - 1 - x, cell - 1 - y)
    if edge < 2:
        return (0, 0, 0, 0)
    if edge < 3:
        return OUTLINE + (255,)
    light = 1.25 if (x < 6 or y < 6) and edge < 6 else (0.75 if edge < 6 else 1.0)
    plank = (y - 3) % (8 - kind) == 0 or abs(x - y) < 1.5 or abs((cell - 1 - x) - y) < 1.5 and kind == 2
    if plank:
        light *= 0.7
    return tuple(min(255, int(v * light)) for v in grey) + (255,)
