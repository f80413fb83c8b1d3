"""The interface's icons and faces, drawn here: shaded from the upper left, outlined, smoothed by
4 x 4 samples a pixel. Each icon is a list of shapes in a unit square (0..1 both ways, y down);
a shape is a test of a point and a colour."""

import math

SAMPLES = 3
OUTLINE = (40, 30, 35)


# A shape's test carries the box outside which it is never true (a little wider than its extent,
# against rounding): a pixel away from the box skips the test, with the same result.
EDGE = 1e-9


def _bounded(inside, x0, y0, x1, y1):
    inside.bounds = (x0 - EDGE, y0 - EDGE, x1 + EDGE, y1 + EDGE)
    return inside


def disc(cx, cy, r):
    return _bounded(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, cx - r, cy - r, cx + r, cy + r)


def ring(cx, cy, r0, r1):
    return _bounded(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, cx - r1, cy - r1, cx + r1, cy + r1)


def box(x0, y0, x1, y1, radius=0.0):
    # The corners' sums once (the same values the test would make each time).
    left, right, top, bottom, r2 = x0 + radius, x1 - radius, y0 + radius, y1 - radius, radius * radius

    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        if not radius:
            return True
        # How far past the straight sides (only its square counts, so a zero's sign does not).
        dx = left - x if left - x > x - right else x - right
        dy = top - y if top - y > y - bottom else y - bottom
        return (dx * dx if dx > 0 else 0) + (dy * dy if dy > 0 else 0) <= r2
    return _bounded(inside, x0, y0, x1, y1)


def polygon(points):
    # Each edge from the point before: its ends' y, its start's x and its spans, once.
    edges = []
    for i in range(len(points)):
        (xi, yi), (xj, yj) = points[i], points[i - 1]
        edges.append((yi, yj, xi, xj - xi, yj - yi))

    def inside(x, y):
        result = False
        for yi, yj, xi, dx, dy in edges:
            if (yi > y) != (yj > y) and x < dx * (y - yi) / dy + xi:
                result = not result
        return result
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return _bounded(inside, min(xs), min(ys), max(xs), max(ys))


def star(cx, cy, r0, r1, points=5):
    corners = []
    for k in range(points * 2):
        a = -math.pi / 2 + k * math.pi / points
        r = r1 if k % 2 == 0 else r0
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(corners)


def line(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + dx * t - x, y0 + dy * t - y
        return px * px + py * py <= (width / 2) ** 2
    half = width / 2
    return _bounded(inside, min(x0, x1) - half, min(y0, y1) - half, max(x0, x1) + half, max(y0, y1) + half)


GOLD, GEM, GREEN, RED, CREAM, BROWN, BLUE, PAPER = (245, 190, 50), (70, 150, 240), (90, 190, 80), (225, 70, 70), (250, 240, 215), (150, 100, 60), (80, 120, 210), (245, 240, 225)

# Each icon: shapes drawn in order (a later one over an earlier); "outline" shapes get the dark rim.
ICONS = {
    "coin": [(disc(0.5, 0.5, 0.42), GOLD, True), (ring(0.5, 0.5, 0.28, 0.33), (200, 140, 30), False),
             (box(0.44, 0.32, 0.56, 0.68, 0.04), (255, 230, 120), False)],
    "gem": [(polygon([(0.25, 0.2), (0.75, 0.2), (0.92, 0.4), (0.5, 0.88), (0.08, 0.4)]), GEM, True),
            (polygon([(0.3, 0.24), (0.5, 0.24), (0.42, 0.4), (0.16, 0.4)]), (190, 230, 255), False)],
    "ticket": [(box(0.08, 0.28, 0.92, 0.72, 0.06), (250, 150, 60), True), (box(0.3, 0.36, 0.33, 0.64), (200, 100, 40), False)],
    "star": [(star(0.5, 0.53, 0.2, 0.45), (250, 210, 60), True)],
    "quest": [(box(0.2, 0.1, 0.8, 0.9, 0.06), PAPER, True), (box(0.3, 0.28, 0.7, 0.33), (120, 110, 100), False),
              (box(0.3, 0.44, 0.7, 0.49), (120, 110, 100), False), (box(0.3, 0.6, 0.6, 0.65), (120, 110, 100), False),
              (box(0.38, 0.04, 0.62, 0.16, 0.04), BROWN, True)],
    "friends": [(disc(0.36, 0.34, 0.15), (240, 196, 160), True), (box(0.14, 0.52, 0.58, 0.9, 0.16), BLUE, True),
                (disc(0.64, 0.38, 0.15), (200, 150, 110), True), (box(0.42, 0.56, 0.86, 0.92, 0.16), RED, True)],
    "shop": [(box(0.12, 0.38, 0.88, 0.9, 0.05), CREAM, True), (box(0.08, 0.2, 0.92, 0.42, 0.05), RED, True),
             (box(0.38, 0.56, 0.62, 0.9), BROWN, True)],
    "event": [(box(0.2, 0.1, 0.27, 0.92), BROWN, True), (polygon([(0.27, 0.12), (0.86, 0.26), (0.27, 0.46)]), RED, True)],
    "idle": [(polygon([(0.22, 0.12), (0.78, 0.12), (0.5, 0.5), (0.78, 0.88), (0.22, 0.88), (0.5, 0.5)]), (230, 200, 130), True),
             (polygon([(0.36, 0.72), (0.64, 0.72), (0.5, 0.56)]), (200, 150, 60), False)],
    "finished": [(box(0.12, 0.12, 0.88, 0.88, 0.12), GREEN, True), (line(0.28, 0.52, 0.45, 0.7, 0.1), (255, 255, 255), False),
                 (line(0.45, 0.7, 0.74, 0.32, 0.1), (255, 255, 255), False)],
    "collect": [(box(0.12, 0.46, 0.88, 0.88, 0.08), BROWN, True), (disc(0.36, 0.4, 0.14), GOLD, True),
                (disc(0.62, 0.36, 0.14), GOLD, True), (disc(0.5, 0.22, 0.12), GOLD, True)],
    "offer": [(box(0.1, 0.2, 0.9, 0.8, 0.1), (130, 90, 200), True), (star(0.5, 0.5, 0.12, 0.26), (255, 230, 120), False)],
    "area": [(polygon([(0.08, 0.22), (0.36, 0.12), (0.64, 0.22), (0.92, 0.12), (0.92, 0.78), (0.64, 0.88), (0.36, 0.78), (0.08, 0.88)]),
              (200, 220, 160), True), (line(0.36, 0.14, 0.36, 0.78, 0.04), (140, 160, 110), False),
             (line(0.64, 0.22, 0.64, 0.86, 0.04), (140, 160, 110), False), (disc(0.52, 0.46, 0.08), RED, True)],
    "present": [(box(0.14, 0.36, 0.86, 0.88, 0.04), RED, True), (box(0.1, 0.26, 0.9, 0.42, 0.04), (240, 90, 90), True),
                (box(0.45, 0.26, 0.55, 0.88), GOLD, False), (disc(0.38, 0.2, 0.09), GOLD, True), (disc(0.62, 0.2, 0.09), GOLD, True)],
    "store": [(polygon([(0.1, 0.4), (0.5, 0.12), (0.9, 0.4), (0.9, 0.88), (0.1, 0.88)]), (190, 140, 90), True),
              (box(0.32, 0.52, 0.68, 0.88), (110, 80, 50), True), (box(0.32, 0.62, 0.68, 0.65), (80, 60, 40), False)],
    "yes": [(disc(0.5, 0.5, 0.42), GREEN, True), (line(0.3, 0.52, 0.45, 0.68, 0.1), (255, 255, 255), False),
            (line(0.45, 0.68, 0.72, 0.34, 0.1), (255, 255, 255), False)],
    "no": [(disc(0.5, 0.5, 0.42), RED, True), (line(0.33, 0.33, 0.67, 0.67, 0.1), (255, 255, 255), False),
           (line(0.67, 0.33, 0.33, 0.67, 0.1), (255, 255, 255), False)],
    "bubble": [(box(0.08, 0.06, 0.92, 0.78, 0.2), (252, 252, 250), True), (polygon([(0.38, 0.76), (0.62, 0.76), (0.5, 0.95)]), (252, 252, 250), True)],
    "alert": [(disc(0.5, 0.5, 0.42), RED, True), (box(0.44, 0.22, 0.56, 0.6, 0.04), (255, 255, 255), False),
              (disc(0.5, 0.74, 0.07), (255, 255, 255), False)],
    "talk": [(box(0.06, 0.1, 0.94, 0.74, 0.22), (250, 225, 110), True), (polygon([(0.24, 0.72), (0.44, 0.72), (0.2, 0.94)]), (250, 225, 110), True),
             (disc(0.3, 0.42, 0.06), BROWN, False), (disc(0.5, 0.42, 0.06), BROWN, False), (disc(0.7, 0.42, 0.06), BROWN, False)],
    "menu": [(box(0.04, 0.08, 0.96, 0.92, 0.2), (250, 190, 70), True), (box(0.24, 0.28, 0.76, 0.36, 0.03), BROWN, False),
             (box(0.24, 0.46, 0.76, 0.54, 0.03), BROWN, False), (box(0.24, 0.64, 0.76, 0.72, 0.03), BROWN, False)],
    "lock": [(ring(0.5, 0.4, 0.14, 0.24), (120, 120, 130), True), (box(0.22, 0.42, 0.78, 0.88, 0.06), (200, 160, 60), True),
             (disc(0.5, 0.62, 0.07), (60, 45, 30), False)],
    "badge_red": [(disc(0.5, 0.5, 0.4), RED, True)], "badge_blue": [(disc(0.5, 0.5, 0.4), (70, 190, 240), True)],
    "badge_yellow": [(disc(0.5, 0.5, 0.4), (250, 225, 80), True)], "badge_pink": [(disc(0.5, 0.5, 0.4), (245, 120, 200), True)],
    "pieces": [(disc(0.3, 0.3, 0.2), RED, True), (box(0.52, 0.1, 0.9, 0.48, 0.05), GREEN, True),
               (polygon([(0.3, 0.52), (0.5, 0.72), (0.3, 0.92), (0.1, 0.72)]), GEM, True), (star(0.7, 0.72, 0.09, 0.2), GOLD, True)],
    "capsule": [(disc(0.5, 0.5, 0.4), (240, 120, 190), True), (box(0.1, 0.46, 0.9, 0.54), (255, 255, 255), False),
                (disc(0.5, 0.5, 0.1), (255, 255, 255), True)],
    # The faces behind the icons: a cream button, a dark strip for the status bar and the dialogs'
    # frame (drawn cut in nine: its corners keep their size).
    "card": [(box(0.02, 0.02, 0.98, 0.98, 0.3), (250, 230, 170), True), (box(0.14, 0.14, 0.86, 0.86, 0.18), (80, 100, 150), False)],
    "panel": [(box(0.02, 0.02, 0.98, 0.98, 0.3), (235, 200, 120), True), (box(0.14, 0.14, 0.86, 0.86, 0.18), (45, 55, 85), False)],
    "button": [(box(0.02, 0.04, 0.98, 0.96, 0.18), CREAM, True)],
    "strip": [(box(0.0, 0.1, 1.0, 0.9, 0.3), (50, 60, 90), True)],
    # The gacha screen: experience, an unfilled rarity star, the new machine's burst, the limit
    # badge and the back arrow.
    "gacha_exp": [(disc(0.5, 0.5, 0.42), GREEN, True),
                  (polygon([(0.5, 0.2), (0.77, 0.5), (0.61, 0.5), (0.61, 0.78), (0.39, 0.78), (0.39, 0.5), (0.23, 0.5)]), (255, 255, 255), False)],
    "gacha_star_empty": [(star(0.5, 0.53, 0.2, 0.45), (95, 90, 110), True)],
    "gacha_new": [(star(0.5, 0.5, 0.34, 0.48, points=10), RED, True), (star(0.5, 0.52, 0.12, 0.26), (255, 235, 130), False)],
    "gacha_limit": [(disc(0.5, 0.5, 0.42), (245, 140, 40), True), (box(0.44, 0.22, 0.56, 0.6, 0.04), (255, 255, 255), False),
                    (disc(0.5, 0.74, 0.07), (255, 255, 255), False)],
    "gacha_back": [(polygon([(0.1, 0.5), (0.48, 0.14), (0.48, 0.36), (0.88, 0.36), (0.88, 0.64), (0.48, 0.64), (0.48, 0.86)]),
                    (90, 170, 235), True)],
    # The menus' screens: present box, level-up, share, login bonus and showcase.
    # Rewards' pictures, the snapshot's camera and an empty cell for a sprite that shows nothing.
    "flowerpot": [(polygon([(0.24, 0.56), (0.76, 0.56), (0.68, 0.92), (0.32, 0.92)]), (205, 110, 60), True),
                  (box(0.2, 0.5, 0.8, 0.62, 0.03), (225, 130, 75), True), (line(0.5, 0.5, 0.5, 0.3, 0.06), (70, 140, 60), False),
                  (disc(0.36, 0.4, 0.09), GREEN, True), (disc(0.64, 0.36, 0.09), GREEN, True),
                  (disc(0.5, 0.22, 0.15), (240, 110, 150), True), (disc(0.5, 0.22, 0.06), GOLD, False)],
    "crate": [(box(0.12, 0.22, 0.88, 0.88, 0.04), (200, 150, 90), True), (box(0.12, 0.22, 0.88, 0.34), (170, 120, 70), True),
              (line(0.2, 0.4, 0.8, 0.82, 0.07), (160, 110, 65), False), (line(0.8, 0.4, 0.2, 0.82, 0.07), (160, 110, 65), False)],
    "portrait": [(box(0.14, 0.62, 0.86, 1.0, 0.2), (90, 140, 220), True), (disc(0.5, 0.42, 0.24), (245, 205, 170), True),
                 (polygon([(0.26, 0.38), (0.3, 0.2), (0.5, 0.12), (0.7, 0.2), (0.74, 0.38), (0.6, 0.28), (0.4, 0.28)]), (120, 75, 45), True),
                 (disc(0.41, 0.44, 0.035), (50, 40, 40), False), (disc(0.59, 0.44, 0.035), (50, 40, 40), False)],
    "camera": [(box(0.34, 0.2, 0.56, 0.34, 0.04), (90, 90, 100), True), (box(0.08, 0.3, 0.92, 0.82, 0.1), (70, 75, 90), True),
               (disc(0.5, 0.56, 0.2), (40, 45, 60), True), (disc(0.5, 0.56, 0.12), (110, 170, 230), False),
               (box(0.72, 0.38, 0.84, 0.46), (250, 230, 140), False)],
    "blank": [],
    # A login bonus day's frame (its inside left for the day's icon), its stamp and the scroll arrow
    # (turned over for the other way).
    "cell_frame": [((lambda x, y, o=box(0.03, 0.03, 0.97, 0.97, 0.16), i=box(0.13, 0.13, 0.87, 0.87, 0.08): o(x, y) and not i(x, y)),
                    (250, 244, 230), True)],
    "stamp": [(ring(0.5, 0.5, 0.32, 0.44), (215, 50, 50), True), (star(0.5, 0.53, 0.13, 0.28), (225, 60, 55), True)],
    # The tutorial's pointer, drawn to fill its cell (shown taller than wide).
    "pointer_down": [(polygon([(0.3, 0.03), (0.7, 0.03), (0.7, 0.5), (0.95, 0.5), (0.5, 0.96), (0.05, 0.5), (0.3, 0.5)]), (240, 95, 60), True)],
    "arrow_up": [(polygon([(0.5, 0.12), (0.9, 0.62), (0.66, 0.62), (0.66, 0.88), (0.34, 0.88), (0.34, 0.62), (0.1, 0.62)]), GOLD, True)],
    # The showcase's standing figure, 5 by 8 in the middle of its cell: its clothes (drawn white,
    # then tinted per model) and the rest (head, hair, hands and shoes) laid over them.
    "figure_clothes": [(box(0.35, 0.36, 0.65, 0.68, 0.04), (245, 245, 245), True), (box(0.375, 0.62, 0.4875, 0.93, 0.02), (225, 225, 225), True),
                       (box(0.5125, 0.62, 0.625, 0.93, 0.02), (225, 225, 225), True), (box(0.275, 0.37, 0.3625, 0.6, 0.03), (235, 235, 235), True),
                       (box(0.6375, 0.37, 0.725, 0.6, 0.03), (235, 235, 235), True)],
    "figure_rest": [((lambda x, y: ((x - 0.5) / 0.1375) ** 2 + ((y - 0.2) / 0.1375) ** 2 <= 1), (245, 205, 170), True),
                    (polygon([(0.3625, 0.2), (0.3875, 0.1), (0.5, 0.05), (0.6125, 0.1), (0.6375, 0.2), (0.575, 0.14), (0.425, 0.14)]), (110, 70, 40), True),
                    ((lambda x, y: ((x - 0.3187) / 0.05) ** 2 + ((y - 0.62) / 0.05) ** 2 <= 1), (245, 205, 170), True),
                    ((lambda x, y: ((x - 0.6813) / 0.05) ** 2 + ((y - 0.62) / 0.05) ** 2 <= 1), (245, 205, 170), True),
                    (box(0.3563, 0.9, 0.4938, 0.98, 0.02), (70, 50, 40), True), (box(0.5062, 0.9, 0.6438, 0.98, 0.02), (70, 50, 40), True)],
    # Laid over a button's face to grey it out, stretched to the face's inside.
    "veil": [(box(0.04, 0.16, 0.96, 0.84, 0.1), (150, 150, 150), False)],
    # The town: its objects' states, the placement bar, the storage tabs and the mode screens' marks.
    "crates": [(box(0.06, 0.5, 0.5, 0.94, 0.03), (200, 150, 85), True), (box(0.5, 0.5, 0.94, 0.94, 0.03), (180, 130, 72), True),
               (box(0.26, 0.1, 0.72, 0.52, 0.03), (212, 162, 96), True), (line(0.1, 0.72, 0.46, 0.72, 0.05), (140, 95, 50), False),
               (line(0.54, 0.72, 0.9, 0.72, 0.05), (125, 85, 45), False), (line(0.3, 0.31, 0.68, 0.31, 0.05), (150, 105, 58), False)],
    "coins": [(lambda x, y: ((x - 0.5) / 0.38) ** 2 + ((y - 0.8) / 0.12) ** 2 <= 1 or (0.12 <= x <= 0.88 and 0.62 <= y <= 0.8), (210, 150, 35), True),
              (lambda x, y: ((x - 0.5) / 0.38) ** 2 + ((y - 0.62) / 0.12) ** 2 <= 1 or (0.12 <= x <= 0.88 and 0.44 <= y <= 0.62), (230, 170, 45), True),
              (lambda x, y: ((x - 0.5) / 0.38) ** 2 + ((y - 0.44) / 0.12) ** 2 <= 1 or (0.12 <= x <= 0.88 and 0.26 <= y <= 0.44), GOLD, True),
              (lambda x, y: ((x - 0.5) / 0.38) ** 2 + ((y - 0.26) / 0.12) ** 2 <= 1, (252, 214, 90), True),
              (lambda x, y: ((x - 0.5) / 0.2) ** 2 + ((y - 0.26) / 0.055) ** 2 <= 1, (215, 155, 40), False)],
    "pie": [(lambda x, y: ((x - 0.5) / 0.44) ** 2 + ((y - 0.62) / 0.24) ** 2 <= 1, (170, 110, 60), True),
            (lambda x, y: ((x - 0.5) / 0.38) ** 2 + ((y - 0.54) / 0.2) ** 2 <= 1, (235, 180, 95), True),
            (line(0.36, 0.5, 0.44, 0.58, 0.05), (150, 50, 45), False), (line(0.52, 0.46, 0.6, 0.54, 0.05), (150, 50, 45), False),
            (line(0.44, 0.62, 0.52, 0.7, 0.05), (150, 50, 45), False), (disc(0.7, 0.3, 0.1), (220, 50, 45), True),
            (line(0.7, 0.2, 0.76, 0.1, 0.04), (90, 150, 60), False)],
    "tea": [(lambda x, y: ((x - 0.46) / 0.42) ** 2 + ((y - 0.84) / 0.09) ** 2 <= 1, (235, 235, 240), True),
            (ring(0.78, 0.56, 0.07, 0.13), (240, 240, 245), True), (box(0.2, 0.4, 0.72, 0.82, 0.14), (245, 245, 250), True),
            (lambda x, y: ((x - 0.46) / 0.24) ** 2 + ((y - 0.44) / 0.05) ** 2 <= 1, (150, 95, 40), False),
            (polygon([(0.36, 0.62), (0.46, 0.52), (0.56, 0.62), (0.46, 0.72)]), (90, 170, 80), False),
            (line(0.38, 0.32, 0.42, 0.12, 0.05), (210, 215, 230), False), (line(0.54, 0.32, 0.5, 0.14, 0.05), (210, 215, 230), False)],
    "spoiled": [(lambda x, y: ((x - 0.5) / 0.42) ** 2 + ((y - 0.76) / 0.2) ** 2 <= 1 and y <= 0.9, (120, 130, 80), True),
                (disc(0.36, 0.7, 0.1), (100, 115, 70), False), (disc(0.62, 0.66, 0.12), (135, 140, 85), False),
                (disc(0.3, 0.24, 0.05), (40, 40, 45), False), (disc(0.6, 0.16, 0.05), (40, 40, 45), False),
                (disc(0.74, 0.36, 0.05), (40, 40, 45), False), (ring(0.47, 0.3, 0.16, 0.18), (200, 210, 220), False)],
    "sparkle": [(polygon([(0.5, 0.0), (0.6, 0.4), (1.0, 0.5), (0.6, 0.6), (0.5, 1.0), (0.4, 0.6), (0.0, 0.5), (0.4, 0.4)]), (255, 240, 150), False),
                (disc(0.5, 0.5, 0.1), (255, 255, 235), False)],
    "flip": [(polygon([(0.12, 0.38), (0.4, 0.16), (0.4, 0.3), (0.84, 0.3), (0.84, 0.46), (0.4, 0.46), (0.4, 0.6)]), (255, 255, 255), True),
             (polygon([(0.88, 0.62), (0.6, 0.4), (0.6, 0.54), (0.16, 0.54), (0.16, 0.7), (0.6, 0.7), (0.6, 0.84)]), (255, 255, 255), True)],
    "remove": [(box(0.24, 0.3, 0.76, 0.88, 0.06), (235, 235, 240), True), (box(0.16, 0.18, 0.84, 0.3, 0.04), (245, 245, 250), True),
               (box(0.4, 0.1, 0.6, 0.18, 0.03), (245, 245, 250), True), (box(0.34, 0.4, 0.4, 0.8), (120, 120, 130), False),
               (box(0.47, 0.4, 0.53, 0.8), (120, 120, 130), False), (box(0.6, 0.4, 0.66, 0.8), (120, 120, 130), False)],
    "move": [(polygon([(0.5, 0.06), (0.66, 0.24), (0.56, 0.24), (0.56, 0.44), (0.76, 0.44), (0.76, 0.34), (0.94, 0.5), (0.76, 0.66),
                       (0.76, 0.56), (0.56, 0.56), (0.56, 0.76), (0.66, 0.76), (0.5, 0.94), (0.34, 0.76), (0.44, 0.76), (0.44, 0.56),
                       (0.24, 0.56), (0.24, 0.66), (0.06, 0.5), (0.24, 0.34), (0.24, 0.44), (0.44, 0.44), (0.44, 0.24), (0.34, 0.24)]),
              (255, 255, 255), True)],
    "better": [(polygon([(0.5, 0.08), (0.9, 0.52), (0.66, 0.52), (0.66, 0.92), (0.34, 0.92), (0.34, 0.52), (0.1, 0.52)]), (90, 200, 90), True)],
    "worse": [(polygon([(0.5, 0.92), (0.9, 0.48), (0.66, 0.48), (0.66, 0.08), (0.34, 0.08), (0.34, 0.48), (0.1, 0.48)]), (230, 80, 70), True)],
    "tree": [(box(0.42, 0.6, 0.58, 0.92, 0.03), BROWN, True), (disc(0.5, 0.4, 0.3), (80, 170, 70), True),
             (disc(0.4, 0.32, 0.1), (120, 200, 100), False)],
    "house": [(box(0.18, 0.46, 0.82, 0.9, 0.02), CREAM, True), (polygon([(0.08, 0.5), (0.5, 0.12), (0.92, 0.5)]), RED, True),
              (box(0.42, 0.62, 0.58, 0.9), BROWN, False), (box(0.64, 0.56, 0.76, 0.68), (120, 170, 230), False)],
    "road": [(polygon([(0.3, 0.06), (0.7, 0.06), (0.92, 0.94), (0.08, 0.94)]), (120, 120, 125), True),
             (box(0.47, 0.14, 0.53, 0.3), (250, 240, 200), False), (box(0.47, 0.42, 0.53, 0.58), (250, 240, 200), False),
             (box(0.47, 0.7, 0.53, 0.88), (250, 240, 200), False)],
    "pin": [(polygon([(0.5, 0.95), (0.24, 0.5), (0.76, 0.5)]), (230, 80, 70), True), (disc(0.5, 0.38, 0.28), (230, 80, 70), True),
            (disc(0.5, 0.38, 0.12), (255, 255, 255), False)],
    # The area popup: its build bar's sunken track and its green fill (both cut in nine).
    "area_bar_track": [(box(0.04, 0.06, 0.96, 0.94, 0.36), (35, 40, 62), True), (box(0.14, 0.18, 0.86, 0.4, 0.1), (22, 26, 42), False),
                       (box(0.14, 0.7, 0.86, 0.8, 0.05), (58, 66, 96), False)],
    "area_bar_fill": [(box(0.02, 0.04, 0.98, 0.96, 0.4), (80, 180, 70), True), (box(0.12, 0.16, 0.88, 0.46, 0.14), (160, 230, 120), False),
                      (box(0.12, 0.72, 0.88, 0.84, 0.06), (60, 145, 55), False)],
    # The shop: its title button's way out, a door opened and an arrow through it.
    "exit": [(box(0.08, 0.08, 0.6, 0.94, 0.04), BROWN, True), (box(0.17, 0.17, 0.51, 0.94), (60, 45, 40), False),
             (polygon([(0.17, 0.17), (0.36, 0.26), (0.36, 0.98), (0.17, 0.94)]), (205, 155, 95), True),
             (polygon([(0.44, 0.44), (0.68, 0.44), (0.68, 0.28), (0.95, 0.55), (0.68, 0.82), (0.68, 0.66), (0.44, 0.66)]), GREEN, True)],
}


def _near(near, x0, y0, x1, y1):
    """Of near, (index, test, outlined) of shapes, those whose test may be true in x0..x1, y0..y1."""
    out = []
    for shape in near:
        bounds = getattr(shape[1], "bounds", None)
        if bounds is None or (bounds[0] <= x1 and bounds[2] >= x0 and bounds[1] <= y1 and bounds[3] >= y0):
            out.append(shape)
    return out


def _classify(near, u, v, rim_x, rim_y):
    """Which of the near shapes covers the point and whether on its rim: (index, rim) of the
    topmost, or None."""
    found = None
    for index, inside, outlined in near:
        if inside(u, v):
            rim = outlined and not (inside(u - rim_x, v) and inside(u + rim_x, v) and inside(u, v - rim_y) and inside(u, v + rim_y))
            found = (index, rim)
        elif outlined and found is None and (inside(u - rim_x, v) or inside(u + rim_x, v) or inside(u, v - rim_y) or inside(u, v + rim_y)):
            found = (index, True)
    return found


def _colour(shapes, found, u, v):
    if found[1]:
        return OUTLINE
    light = 1.12 - 0.3 * (u + v) * 0.5
    return tuple(min(255.0, c * light) for c in shapes[found[0]][1])


def icon_pixel(shapes, x, y, width, height, near=None, corners=None):
    """The pixel's colour: the mean of SAMPLES x SAMPLES samples, or of one where the pixel's
    corners and middle all lie in the same part. near: (index, test, outlined) of the shapes that
    may be true in the pixel or within a rim of it (all shapes if None); corners: what lies at
    its corners (x, y), (x + 1, y), (x, y + 1) and (x + 1, y + 1), when known."""
    rim_x, rim_y = 1.6 / width, 1.6 / height
    if near is None:
        near = [(index, inside, outlined) for index, (inside, _fill, outlined) in enumerate(shapes)]
    if not near:
        return (0, 0, 0, 0)
    if corners is None:
        corners = [_classify(near, (x + dx) / width, (y + dy) / height, rim_x, rim_y) for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1))]
    first = corners[0]
    if corners[1] == first and corners[2] == first and corners[3] == first and \
            _classify(near, (x + 0.5) / width, (y + 0.5) / height, rim_x, rim_y) == first:
        if first is None:
            return (0, 0, 0, 0)
        c = _colour(shapes, first, (x + 0.5) / width, (y + 0.5) / height)
        return (int(c[0] + 0.5), int(c[1] + 0.5), int(c[2] + 0.5), 255)
    acc = [0.0, 0.0, 0.0]
    covered = 0
    n = SAMPLES
    for sy in range(n):
        for sx in range(n):
            u = (x + (sx + 0.5) / n) / width
            v = (y + (sy + 0.5) / n) / height
            found = _classify(near, u, v, rim_x, rim_y)
            if found is not None:
                c = _colour(shapes, found, u, v)
                acc = [a + b for a, b in zip(acc, c)]
                covered += 1
    if not covered:
        return (0, 0, 0, 0)
    return (int(acc[0] / covered + 0.5), int(acc[1] / covered + 0.5), int(acc[2] / covered + 0.5), int(255 * covered / (n * n) + 0.5))


_drawn = {}


def icon_cell(key, cell):
    """The icon's cell of pixels, drawn once per run."""
    if (key, cell) not in _drawn:
        shapes = ICONS[key.split(":")[0]]
        grey = key.endswith(":grey")
        rim = 1.6 / cell
        every = [(index, inside, outlined) for index, (inside, _fill, outlined) in enumerate(shapes)]
        # What lies at each pixel corner, once: a corner is shared by four pixels.
        lattice = []
        for j in range(cell + 1):
            v = j / cell
            line_near = _near(every, -1.0, v - rim, 2.0, v + rim)
            lattice.append([_classify(_near(line_near, i / cell - rim, -1.0, i / cell + rim, 2.0), i / cell, v, rim, rim)
                            for i in range(cell + 1)])
        rows = []
        for y in range(cell):
            row = []
            # The shapes that may reach the row's samples or their rims, then the pixel's.
            row_near = _near(every, -1.0, y / cell - rim, 2.0, (y + 1) / cell + rim)
            top, bottom = lattice[y], lattice[y + 1]
            for x in range(cell):
                p = icon_pixel(shapes, x, y, cell, cell, _near(row_near, x / cell - rim, -1.0, (x + 1) / cell + rim, 2.0),
                               (top[x], top[x + 1], bottom[x], bottom[x + 1]))
                if grey:
                    g = (p[0] * 3 + p[1] * 6 + p[2]) // 10
                    p = (g, g, g, p[3])
                row.append(p)
            rows.append(row)
        _drawn[(key, cell)] = rows
    return _drawn[(key, cell)]


# The sprites cut in nine: their border in pixels of the cell.
BORDERS = {"panel": 14, "card": 14, "button": 12, "strip": 14}


def icon_atlas(sprites, cell, size, rows=True):
    """The named icons (name, icon key) in cells left to right, top to bottom: the rows (when
    asked for) and the atlas entries, as the flat-colour atlases give them."""
    per_row = size // cell
    picture = [[(0, 0, 0, 0)] * size for _ in range(size)] if rows else None
    entries = []
    for n, (name, key) in enumerate(sprites):
        x0, y0 = (n % per_row) * cell, (n // per_row) * cell
        if rows:
            drawn = icon_cell(key, cell)
            for y in range(cell):
                picture[y0 + y][x0:x0 + cell] = drawn[y]
        rect = {"x": x0, "y": y0, "width": cell, "height": cell}
        border = BORDERS.get(key.split(":")[0], 0)
        centre = {"x": x0 + border, "y": y0 + border, "width": cell - 2 * border, "height": cell - 2 * border}
        entries.append({"name": name, "frameRect": rect, "centerRect": centre,
                        "marginLeft": 0, "marginRight": 0, "marginTop": 0, "marginBottom": 0})
    return picture, entries


def panel_rows(width, height, radius=14.0, rim=5.0, outer=(235, 200, 120), inner=(45, 55, 85)):
    """A framed panel drawn at its own size: a gold rim round a dark face, its corners rounded,
    a dark outline outside and a soft light from the top; edges smoothed over a pixel."""
    rows = []
    for y in range(height):
        row = []
        # A pixel's colour is a function of its depth inside and its row: each depth once a row.
        made = {}
        for x in range(width):
            px, py = x + 0.5, y + 0.5
            # Distance inside the rounded rectangle (positive inside).
            qx = max(radius - px, 0.0, px - (width - radius))
            qy = max(radius - py, 0.0, py - (height - radius))
            if qx > 0 and qy > 0:
                d = radius - (qx * qx + qy * qy) ** 0.5
            else:
                d = min(px, py, width - px, height - py) if qx == 0 and qy == 0 else radius - max(qx, qy)
            if d in made:
                row.append(made[d])
                continue
            if d <= 0:
                pixel = (0, 0, 0, 0)
            else:
                alpha = min(1.0, d)
                if d < 2.0:
                    c = OUTLINE
                elif d < 2.0 + rim:
                    k = 1.1 - 0.25 * (d - 2.0) / rim
                    c = tuple(min(255.0, v * k) for v in outer)
                elif d < 3.0 + rim:
                    c = tuple(v * 0.6 for v in inner)
                else:
                    k = 1.15 - 0.3 * py / height
                    c = tuple(min(255.0, v * k) for v in inner)
                pixel = (int(c[0] + 0.5), int(c[1] + 0.5), int(c[2] + 0.5), int(255 * alpha + 0.5))
            made[d] = pixel
            row.append(pixel)
        rows.append(row)
    return rows
