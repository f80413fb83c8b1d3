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
            d = _edge_distance(px, py, width, height, r)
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


# --- The story's pictures -----------------------------------------------------------------

# The backdrop: the middle of the title picture, a little dimmed and warmed so that the window
# and the characters stand out; tall enough for the ending's moves.
BACKDROP_CROP = (84, 0, 400, 320)


def backdrop_rows():
    x0, y0, w, h = BACKDROP_CROP
    out = []
    for row in title_rows()[y0:y0 + h]:
        out.append([(int(p[0] * 0.82 + 18), int(p[1] * 0.8 + 10), int(p[2] * 0.76 + 8), 255) for p in row[x0:x0 + w]])
    return out


def message_window(width, height, plate, radius=12.0, rim=4.0):
    """The story's message window drawn at its own size: the dialogs' gold rim round a dark face,
    and a name plate (x, width, height) standing out of its top left edge. Rows are drawn as a
    left band, a flat middle and the band mirrored, so only the edges cost a pixel each."""
    px0, pw, ph = plate
    top = ph // 2
    body = height - top
    band = int(radius + rim + 4)
    rows = []
    for y in range(height):
        by = y - top + 0.5
        if by <= 0:
            rows.append([(0, 0, 0, 0)] * width)
            continue
        k = 1.15 - 0.3 * by / body
        face = (int(45 * k + 0.5), int(55 * k + 0.5), int(85 * k + 0.5), 255)
        left = []
        for x in range(band):
            left.append(_panel_pixel(x + 0.5, by, width, body, radius, rim, face))
        rows.append(left + [face] * (width - 2 * band) + left[::-1])
    # The plate over the window's top edge: cream on the gold rim.
    for y in range(ph):
        line = rows[y]
        for x in range(pw):
            p = _panel_pixel(x + 0.5, y + 0.5, pw, ph, ph / 2.0, 2.5, None, (250, 238, 210), (205, 160, 80))
            if p[3]:
                line[px0 + x] = _over(p, line[px0 + x])
    return rows


def _over(p, q):
    a = p[3] / 255.0
    if not q[3]:
        return p
    return (int(p[0] * a + q[0] * (1 - a) + 0.5), int(p[1] * a + q[1] * (1 - a) + 0.5), int(p[2] * a + q[2] * (1 - a) + 0.5), 255)


def _edge_distance(px, py, width, height, radius):
    """How far inside a rounded rectangle of the size the point lies (0 or less: outside)."""
    qx = max(radius - px, 0.0, px - (width - radius))
    qy = max(radius - py, 0.0, py - (height - radius))
    if qx > 0 and qy > 0:
        return radius - (qx * qx + qy * qy) ** 0.5
    return min(px, py, width - px, height - py)


def _panel_pixel(px, py, width, height, radius, rim, face, fill=None, gold=(235, 200, 120)):
    d = _edge_distance(px, py, width, height, radius)
    if d <= 0:
        return (0, 0, 0, 0)
    if d < 1.8:
        c = OUTLINE
    elif d < 1.8 + rim:
        k = 1.1 - 0.25 * (d - 1.8) / rim
        c = [min(255.0, v * k) for v in gold]
    elif fill is not None:
        k = 1.06 - 0.12 * py / height
        c = [min(255.0, v * k) for v in fill]
    elif d < 2.8 + rim:
        c = [v * 0.6 for v in face[:3]]
    else:
        c = face
    return (int(c[0] + 0.5), int(c[1] + 0.5), int(c[2] + 0.5), int(255 * min(1.0, d) + 0.5))


# The characters: each pose's parts drawn once as a map of part codes (part * 4 + light), then
# coloured by each character's palette. Light 0 is lit, 1 plain, 2 shaded, 3 the outline.
PARTS = ["skin", "hair", "shirt", "skirt", "legs", "shoes", "accent", "eye", "mouth", "cheek", "white"]
PLAIN = {"eye", "mouth", "cheek", "white"}
# Palettes: skin, hair, shirt, skirt or trousers, legs, shoes, accent.
CHARACTERS = [
    ((250, 214, 186), (120, 70, 40), (230, 90, 90), (70, 90, 160), (250, 214, 186), (110, 60, 40), (250, 220, 90)),
    ((240, 200, 170), (40, 40, 55), (90, 160, 230), (60, 60, 80), (60, 60, 80), (50, 45, 45), (255, 255, 255)),
    ((225, 180, 140), (230, 180, 70), (240, 170, 60), (130, 90, 60), (225, 180, 140), (150, 80, 50), (90, 170, 90)),
    ((250, 220, 200), (180, 80, 60), (160, 100, 200), (90, 60, 130), (250, 220, 200), (80, 50, 90), (250, 200, 230)),
    ((200, 150, 110), (30, 25, 25), (90, 200, 160), (50, 110, 100), (50, 110, 100), (60, 50, 40), (250, 240, 200)),
    ((245, 210, 180), (150, 150, 160), (200, 200, 90), (120, 110, 70), (120, 110, 70), (90, 70, 50), (200, 70, 70)),
    ((250, 215, 195), (240, 130, 170), (240, 130, 180), (250, 245, 240), (250, 215, 195), (200, 90, 130), (120, 190, 240)),
    ((180, 130, 95), (90, 55, 35), (140, 140, 150), (80, 80, 100), (80, 80, 100), (40, 40, 45), (230, 150, 60)),
]


def _ellipse(cx, cy, rx, ry, y0=None, y1=None):
    lo = max(int(cy - ry), y0 if y0 is not None else -10 ** 6)
    hi = min(int(cy + ry) + 1, y1 if y1 is not None else 10 ** 6)
    for y in range(lo, hi):
        t = (y + 0.5 - cy) / ry
        if t * t < 1:
            dx = rx * math.sqrt(1 - t * t)
            yield y, int(cx - dx + 0.5), int(cx + dx + 0.5)


def _trapezoid(y0, y1, top, bottom):
    for y in range(int(y0), int(y1)):
        t = (y + 0.5 - y0) / (y1 - y0)
        yield y, int(top[0] + (bottom[0] - top[0]) * t + 0.5), int(top[1] + (bottom[1] - top[1]) * t + 0.5)


def _arc(cx, cy, rx, ry, width):
    """An upturned arc (a closed, smiling eye): the upper half of a ring."""
    for y, a0, a1 in _ellipse(cx, cy, rx, ry, y1=int(cy)):
        inner = [(b0, b1) for yy, b0, b1 in _ellipse(cx, cy, rx - width, ry - width) if yy == y]
        if inner:
            yield y, a0, inner[0][0]
            yield y, inner[0][1], a1
        else:
            yield y, a0, a1


def _pose_parts(pose):
    """The pose's shapes back to front at two pixels a unit: (part, spans, shaded, outlined)."""
    s = []
    if pose == 0:
        s += [("hair", _ellipse(60, 58, 39, 40, y1=98), True, True)]
        s += [("skin", _trapezoid(96, 108, (54, 66), (53, 67)), True, True)]
        for x in (32, 88):
            s += [("shirt", _trapezoid(108, 132, (x - 7, x + 7), (x - 8, x + 8)), True, True),
                  ("skin", _trapezoid(132, 160, (x - 6, x + 6), (x - 6, x + 6)), True, True),
                  ("skin", _ellipse(x, 163, 7, 7), True, True)]
        s += [("legs", _trapezoid(190, 224, (44, 56), (45, 56)), True, True), ("legs", _trapezoid(190, 224, (64, 76), (64, 75)), True, True),
              ("shoes", _ellipse(49, 228, 10, 7), True, True), ("shoes", _ellipse(71, 228, 10, 7), True, True),
              ("shirt", _trapezoid(104, 166, (38, 82), (36, 84)), True, True),
              ("shirt", _ellipse(40, 112, 9, 8), True, False), ("shirt", _ellipse(80, 112, 9, 8), True, False),
              ("skirt", _trapezoid(160, 196, (36, 84), (28, 92)), True, True),
              ("accent", _trapezoid(102, 112, (46, 74), (42, 78)), True, True),
              ("skin", _ellipse(60, 64, 33, 35), True, True),
              ("hair", _ellipse(60, 42, 36, 22, y1=48), True, True),
              ("hair", _ellipse(45, 47, 11, 9), True, True), ("hair", _ellipse(61, 49, 11, 9), True, True),
              ("hair", _ellipse(76, 47, 10, 8), True, True),
              ("hair", _trapezoid(40, 62, (26, 36), (24, 32)), True, True), ("hair", _trapezoid(40, 62, (84, 94), (88, 96)), True, True),
              ("eye", _ellipse(47, 70, 4.5, 6.5), False, False), ("eye", _ellipse(73, 70, 4.5, 6.5), False, False),
              ("white", _ellipse(46, 67, 1.8, 2.2), False, False), ("white", _ellipse(72, 67, 1.8, 2.2), False, False),
              ("cheek", _ellipse(40, 82, 5, 3), False, False), ("cheek", _ellipse(80, 82, 5, 3), False, False),
              ("mouth", _ellipse(60, 86, 6, 3, y0=86), False, False)]
    else:
        # A cheer close up: head and shoulders, eyes closed in a smile, one hand raised.
        s += [("hair", _ellipse(76, 72, 52, 54, y1=128), True, True),
              ("shirt", _ellipse(76, 184, 66, 52, y1=160), True, True),
              ("accent", _trapezoid(124, 136, (60, 92), (54, 98)), True, True),
              ("shirt", _trapezoid(60, 150, (128, 146), (112, 136)), True, True),
              ("skin", _ellipse(138, 50, 13, 14), True, True),
              ("skin", _ellipse(76, 78, 44, 46), True, True),
              ("hair", _ellipse(76, 52, 48, 30, y1=58), True, True),
              ("hair", _ellipse(56, 60, 15, 12), True, True), ("hair", _ellipse(78, 62, 15, 12), True, True),
              ("hair", _ellipse(98, 60, 13, 11), True, True),
              ("hair", _trapezoid(50, 84, (28, 40), (26, 34)), True, True), ("hair", _trapezoid(50, 84, (112, 124), (118, 126)), True, True),
              ("eye", _arc(60, 88, 9, 8, 3), False, False), ("eye", _arc(92, 88, 9, 8, 3), False, False),
              ("cheek", _ellipse(50, 102, 7, 4), False, False), ("cheek", _ellipse(102, 102, 7, 4), False, False),
              ("mouth", _ellipse(76, 106, 11, 9, y0=106), False, False)]
    return s


def pose_map(pose, width, height):
    """The pose's codes, a row a list (-1 where nothing is drawn), outlined two pixels wide
    where a part lies over what is behind it."""
    codes = [[-1] * width for _ in range(height)]
    order = [[-1] * width for _ in range(height)]
    for n, (name, spans, shaded, outlined) in enumerate(_pose_parts(pose)):
        base = PARTS.index(name) * 4
        rank = n if outlined else -2
        for y, x0, x1 in spans:
            if not 0 <= y < height:
                continue
            x0, x1 = max(0, x0), min(width, x1)
            if x1 <= x0:
                continue
            line, ranks = codes[y], order[y]
            if shaded:
                a = x0 + (x1 - x0) * 3 // 10
                b = x1 - (x1 - x0) // 4
                line[x0:a] = [base] * (a - x0)
                line[a:b] = [base + 1] * (b - a)
                line[b:x1] = [base + 2] * (x1 - b)
            else:
                line[x0:x1] = [base + 1] * (x1 - x0)
            ranks[x0:x1] = [rank] * (x1 - x0)
    out = [row[:] for row in codes]
    for y in range(height):
        ranks = order[y]
        for x in range(width):
            r = ranks[x]
            if codes[y][x] < 0 or r == -2:
                continue
            for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1), (-2, 0), (2, 0), (0, -2), (0, 2)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < width and 0 <= ny < height) or order[ny][nx] < r and order[ny][nx] != -2 or codes[ny][nx] < 0:
                    out[y][x] = codes[y][x] // 4 * 4 + 3
                    break
    return out


def character_rows(pose_codes, character):
    """A pose's map in one character's colours."""
    skin, hair, shirt, skirt, legs, shoes, accent = CHARACTERS[character]
    colours = {"skin": skin, "hair": hair, "shirt": shirt, "skirt": skirt, "legs": legs, "shoes": shoes, "accent": accent,
               "eye": (50, 35, 40), "mouth": (190, 70, 80), "cheek": (245, 150, 150), "white": (255, 255, 255)}
    table = {-1: (0, 0, 0, 0)}
    for n, name in enumerate(PARTS):
        c = colours[name]
        for light, k in enumerate((1.12, 1.0, 0.8)):
            table[n * 4 + light] = (min(255, int(c[0] * k + 0.5)), min(255, int(c[1] * k + 0.5)), min(255, int(c[2] * k + 0.5)), 255)
        table[n * 4 + 3] = (int(c[0] * 0.3 + OUTLINE[0] * 0.5), int(c[1] * 0.3 + OUTLINE[1] * 0.5), int(c[2] * 0.3 + OUTLINE[2] * 0.5), 255)
    return [[table[c] for c in row] for row in pose_codes]
