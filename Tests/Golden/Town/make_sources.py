#!/usr/bin/python3
"""Draws the town run's own pictures: the ride's two cars (a tub of paint on two wheels with a
cushioned seat, shaded and outlined), each at the size its quad is shown (20 by 14 points, two
pixels a point). Every other picture the run shows is the game content's own, named by path.
Standard library only, the same bytes on every run.

    /usr/bin/python3 Tests/Golden/Town/make_sources.py [--out DIR]
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The content's own PNG writer (no cache files beside it).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "Content", "Game", "Atlases"))
from make_atlas import write_png  # noqa: E402

WIDTH, HEIGHT = 40, 28
SUPER = 4
OUTLINE = (40, 30, 30)
# The cars' paint: the first red, the second blue.
PAINTS = [(214, 62, 48), (58, 112, 204)]
CUSHION = (236, 214, 168)
TYRE = (44, 42, 46)
HUB = (178, 178, 186)
LAMP = (250, 226, 120)


def rounded_box(x0, y0, x1, y1, r):
    """The signed distance to a box with rounded corners (negative inside)."""
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def distance(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r
    return distance


def ellipse(cx, cy, rx, ry):
    """Near enough a signed distance for shapes this small: the radial one scaled to the radii."""
    def distance(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        return (math.hypot(dx, dy) - 1.0) * min(rx, ry)
    return distance


class Canvas:
    """Sub-pixels of (r, g, b, a), painted back to front, averaged down to the picture."""

    def __init__(self):
        self.w, self.h = WIDTH * SUPER, HEIGHT * SUPER
        self.pixels = [[(0.0, 0.0, 0.0, 0.0)] * self.w for _ in range(self.h)]

    def paint(self, distance, colour, outline=1.0, alpha=1.0, below=None):
        """Fills where the distance is negative with colour(x, y), an outline of the given width
        around it; 'below' keeps the fill to rows under that height."""
        for sy in range(self.h):
            y = (sy + 0.5) / SUPER
            if below is not None and y < below:
                continue
            row = self.pixels[sy]
            for sx in range(self.w):
                x = (sx + 0.5) / SUPER
                d = distance(x, y)
                if d <= 0.0:
                    value = colour(x, y)
                elif d <= outline:
                    value = OUTLINE
                else:
                    continue
                r, g, b, a = row[sx]
                row[sx] = (value[0] * alpha + r * (1 - alpha), value[1] * alpha + g * (1 - alpha),
                           value[2] * alpha + b * (1 - alpha), alpha + a * (1 - alpha))

    def rows(self):
        out = []
        n = SUPER * SUPER
        for y in range(HEIGHT):
            row = []
            for x in range(WIDTH):
                r = g = b = a = 0.0
                for sy in range(SUPER):
                    for sx in range(SUPER):
                        p = self.pixels[y * SUPER + sy][x * SUPER + sx]
                        r, g, b, a = r + p[0] * p[3], g + p[1] * p[3], b + p[2] * p[3], a + p[3]
                if a == 0.0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((int(r / a + 0.5), int(g / a + 0.5), int(b / a + 0.5), int(255 * a / n + 0.5)))
            out.append(row)
        return out


def lit(colour, light):
    return tuple(max(0, min(255, int(c * light))) for c in colour)


def car_rows(paint):
    """A ride's car seen from the front and above: a shadow, two wheels, the painted tub with its
    bumper, lamps and stripe, the dark inside and the seat's cushioned back."""
    c = Canvas()
    c.paint(ellipse(20, 24.6, 18.5, 3.0), lambda x, y: (0, 0, 0), outline=0.0, alpha=0.3)
    for wx in (9.0, 31.0):
        c.paint(ellipse(wx, 22.2, 3.8, 4.3), lambda x, y: lit(TYRE, 1.25 - 0.08 * (y - 18)))
        c.paint(ellipse(wx - 0.4, 21.8, 1.6, 1.9), lambda x, y: lit(HUB, 1.15 - 0.12 * (y - 20)), outline=0.5)
    body = rounded_box(2.5, 7.5, 37.5, 22.0, 6.0)

    def paint_at(x, y):
        # Lit from the upper left; a gloss along the top of the side.
        light = 1.18 - 0.42 * (y - 7.5) / 14.5 - 0.12 * (x - 2.5) / 35.0
        if 11.0 <= y <= 12.4 and 6.0 <= x <= 26.0:
            light += 0.22
        return lit(paint, light)
    c.paint(body, paint_at, outline=1.1)
    # The rubber bumper along the bottom, and a light stripe between the lamps.
    c.paint(rounded_box(3.3, 18.0, 36.7, 21.4, 1.7), lambda x, y: lit((70, 68, 74), 1.3 - 0.25 * (y - 18)), outline=0.5)
    c.paint(rounded_box(13.5, 14.6, 26.5, 16.2, 0.8), lambda x, y: (246, 240, 226), outline=0.0)
    for lx in (8.2, 31.8):
        c.paint(ellipse(lx, 15.0, 2.0, 1.8), lambda x, y: lit(LAMP, 1.2 - 0.1 * (y - 13)), outline=0.6)
        c.paint(ellipse(lx - 0.6, 14.4, 0.6, 0.5), lambda x, y: (255, 255, 250), outline=0.0)
    # The inside of the tub, its front lip catching the light, and the seat standing in it.
    c.paint(ellipse(20, 9.2, 14.5, 4.6), lambda x, y: lit(paint, 0.28 + 0.03 * (y - 5)), outline=0.8)
    c.paint(rounded_box(12.5, 1.5, 27.5, 9.6, 3.0), lambda x, y: lit(CUSHION, 1.12 - 0.3 * (y - 1.5) / 8.1 - 0.1 * (x - 12.5) / 15))
    c.paint(rounded_box(19.6, 2.8, 20.4, 8.0, 0.4), lambda x, y: lit(CUSHION, 0.72), outline=0.0)
    lip = ellipse(20, 9.2, 14.5, 4.6)
    c.paint(lambda x, y: max(-lip(x, y) - 0.9, lip(x, y)) if y > 9.2 else 1.0,
            lambda x, y: lit(paint, 1.3), outline=0.0)
    return c.rows()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=HERE)
    args = parser.parse_args()
    os.makedirs(os.path.join(args.out, "Textures"), exist_ok=True)
    for n, paint in enumerate(PAINTS):
        rows = car_rows(paint)
        write_png(os.path.join(args.out, "Textures", "RideCar%d.png" % n), len(rows[0]), len(rows), rows)


if __name__ == "__main__":
    main()
