"""The title picture: a small town of lincity-ng-data's buildings on its isometric grass under an
evening sky, composed here. The loading screens show it too."""

import math

import pictures
import town

# The picture covers the design screen, a texel a unit.
WIDTH = 568
HEIGHT = 320
# Cell of the picture's grid (half the tiles' size: 64 by 32 pixels a cell).
CELL = (64, 32)
HORIZON = 118
# The buildings: lincity file, its cells, the grid cell of its footprint's lowest corner.
BUILDINGS = [
    ("windmill1g.png", 3, (1, 8)), ("reshihi.png", 3, (3, 6)), ("school0.png", 2, (6, 5)),
    ("mill0.png", 2, (1, 4)), ("market-full.png", 2, (4, 3)), ("pottery0.png", 2, (7, 2)),
    ("blacksmith0.png", 2, (9, 4)), ("reslowlow.png", 3, (10, 7)), ("health.png", 2, (8, 8)),
    ("tree.png", 1, (0, 2)), ("tree2.png", 1, (2, 1)), ("tree3.png", 1, (5, 0)), ("tree.png", 1, (10, 1)),
    ("tree2.png", 1, (12, 4)), ("tree3.png", 1, (0, 6)), ("tree.png", 1, (6, 9)), ("tree2.png", 1, (12, 9)),
    ("parkland-lake.png", 1, (3, 9)), ("parkland-plane.png", 1, (4, 10)),
]
FILES = sorted(set(name for name, _cells, _cell in BUILDINGS) | set(town.GROUND_SOURCES))


def sky(x, y):
    t = y / HORIZON
    top, bottom = (70, 110, 190), (250, 200, 150)
    c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
    # Two soft clouds.
    for cx, cy, rx, ry in ((120, 40, 70, 14), (420, 60, 90, 12), (300, 28, 50, 9)):
        d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
        if d < 1:
            k = (1 - d) * 0.6
            c = [v + (255 - v) * k for v in c]
    return [c[0], c[1], c[2]]


def screen_of_cell(gx, gy):
    """The screen point of a grid cell's lowest corner: x to the right and down, y to the left
    and down, the grid's far corner at the horizon's middle."""
    return (WIDTH / 2 + (gx - gy) * CELL[0] / 2, HORIZON + (gx + gy) * CELL[1] / 2)


def blend(canvas, picture, left, top):
    for j, row in enumerate(picture):
        y = top + j
        if not 0 <= y < HEIGHT:
            continue
        line = canvas[y]
        for i, p in enumerate(row):
            x = left + i
            if 0 <= x < WIDTH and p[3]:
                a = p[3] / 255.0
                c = line[x]
                line[x] = [c[0] + (p[0] - c[0]) * a, c[1] + (p[1] - c[1]) * a, c[2] + (p[2] - c[2]) * a]


PREDRAWN = []


def title_rows():
    if PREDRAWN:
        return PREDRAWN[0]
    canvas = [[sky(x, y) for x in range(WIDTH)] if y < HORIZON else None for y in range(HEIGHT)]
    grass = pictures.lincity(town.GROUND_SOURCES[0])
    ground = pictures.ground_lattice([grass], 128, 64, 1, 1, CELL[0], CELL[1], 128, 70)
    for y in range(HORIZON, HEIGHT):
        # The grass repeats along the grid, a little darker far off.
        fade = 0.8 + 0.2 * (y - HORIZON) / (HEIGHT - HORIZON)
        row = ground[int((y - HORIZON) % CELL[1] * 2) % 64]
        canvas[y] = [[v * fade for v in row[int((x - WIDTH / 2) % CELL[0] * 2) % 128][:3]] for x in range(WIDTH)]
    # A soft haze where the grass meets the sky.
    for y in range(HORIZON, HORIZON + 14):
        k = (1 - (y - HORIZON) / 14.0) * 0.6
        canvas[y] = [[v + (b - v) * k for v, b in zip(c, (250, 200, 150))] for c in canvas[y]]
    cache = {}
    # Back to front: by the depth of the footprint's lowest corner.
    for name, cells, (gx, gy) in sorted(BUILDINGS, key=lambda b: (b[2][0] + b[2][1], b[2][0])):
        if name not in cache:
            rows = pictures.lincity(name)
            cache[name] = pictures.scale(rows, len(rows[0]) // 2, len(rows) // 2)
        picture = cache[name]
        sx, sy = screen_of_cell(gx, gy)
        blend(canvas, picture, int(sx - len(picture[0]) / 2), int(sy - len(picture)))
    # A vignette to hold the eye on the middle, where the screen's texts go.
    out = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            d = ((x - WIDTH / 2) / (WIDTH * 0.75)) ** 2 + ((y - HEIGHT / 2) / (HEIGHT * 0.8)) ** 2
            k = 1.0 - 0.35 * min(1.0, d)
            c = canvas[y][x]
            row.append((min(255, int(c[0] * k + 0.5)), min(255, int(c[1] * k + 0.5)), min(255, int(c[2] * k + 0.5)), 255))
        out.append(row)
    return out


# --- Faces of the quest screen ------------------------------------------------------------

OUTLINE = (40, 30, 35)


def _mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def rounded_face(width, height, top_radius, bottom_radius, top, bottom, rim, rim_width=3.0):
    """A face drawn at its own size: a dark outline, a rim of its own colour, a face that runs
    from top to bottom with a gloss over its upper third; corners rounded (the upper and the
    lower by their own radius), edges smoothed over a pixel."""
    rows = []
    for y in range(height):
        py = y + 0.5
        r = top_radius if py < height / 2 else bottom_radius
        t = py / height
        face = _mix(top, bottom, t)
        if t < 0.36:
            face = _mix(face, (255, 255, 255), 0.16 * (1 - t / 0.36))
        row = []
        for x in range(width):
            px = x + 0.5
            qx = max(r - px, 0.0, px - (width - r))
            qy = max(r - py, 0.0, py - (height - r))
            if qx > 0 and qy > 0:
                d = r - (qx * qx + qy * qy) ** 0.5
            else:
                d = min(px, py, width - px, height - py)
            if d <= 0:
                row.append((0, 0, 0, 0))
                continue
            if d < 1.6:
                c = OUTLINE
            elif d < 1.6 + rim_width:
                k = 1.15 - 0.3 * (d - 1.6) / rim_width
                c = [min(255.0, v * k) for v in rim]
            else:
                c = face
            row.append((int(c[0] + 0.5), int(c[1] + 0.5), int(c[2] + 0.5), int(255 * min(1.0, d) + 0.5)))
        rows.append(row)
    return rows


def tab_face(width, height, selected):
    """A tab: rounded above, nearly square below; the chosen one bright on a gold rim."""
    if selected:
        return rounded_face(width, height, 16, 4, (120, 180, 250), (50, 100, 190), (245, 205, 110))
    return rounded_face(width, height, 16, 4, (100, 112, 150), (58, 68, 102), (170, 150, 110))


def bar_face(width, height, filled):
    """The progress bar's track (a dark groove) or its fill (a gold pill)."""
    if filled:
        return rounded_face(width, height, height / 2, height / 2, (255, 225, 110), (220, 150, 40), (255, 240, 190), 1.5)
    return rounded_face(width, height, height / 2, height / 2, (20, 24, 40), (60, 68, 100), (90, 100, 140), 1.0)
