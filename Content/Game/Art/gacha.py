"""The gacha screen's pictures, drawn here: the capsule machine, its sign and banner, the prizes'
veil and mark, the glow, arrows, button face and the draw's spark. Shapes are signed distances in
pixels (negative inside), so a shape's edge is smoothed over a pixel and its outline is a band
inside its edge, without samples per pixel; each shape is tested only inside its bounds, and the
deep inside of boxes and discs is filled a run at a time."""

import math

import icons

OUTLINE = icons.OUTLINE
# Outlines' width in pixels (the pictures are drawn at two pixels a unit).
RIM = 2.0
LIGHT = (-0.45, -0.6, 0.66)


# --- Distances -----------------------------------------------------------------------------------

def circle(cx, cy, r):
    def span(y, depth):
        k = r - depth
        h = k * k - (y - cy) ** 2
        return (cx - math.sqrt(h), cx + math.sqrt(h)) if k > 0 and h > 0 else None
    return (lambda x, y: math.hypot(x - cx, y - cy) - r), (cx - r, cy - r, cx + r, cy + r), span


def rounded(x0, y0, x1, y1, r):
    hx, hy, mx, my = (x1 - x0) / 2.0, (y1 - y0) / 2.0, (x0 + x1) / 2.0, (y0 + y1) / 2.0

    def distance(x, y):
        qx, qy = abs(x - mx) - hx + r, abs(y - my) - hy + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

    def span(y, depth):
        # Inside by depth: the box shrunk by depth, its corners' radius less by depth.
        rr = max(r - depth, 0.0)
        top, bottom, left, right = y0 + depth + rr, y1 - depth - rr, x0 + depth, x1 - depth
        dy = top - y if y < top else (y - bottom if y > bottom else 0.0)
        if dy > rr or left >= right:
            return None
        dx = rr - math.sqrt(rr * rr - dy * dy)
        return (left + dx, right - dx) if left + dx < right - dx else None
    return distance, (x0, y0, x1, y1), span


def segment(x0, y0, x1, y1, width):
    dx, dy = x1 - x0, y1 - y0
    length = dx * dx + dy * dy

    def distance(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length))
        return math.hypot(x0 + dx * t - x, y0 + dy * t - y) - width / 2.0
    w = width / 2.0
    return distance, (min(x0, x1) - w, min(y0, y1) - w, max(x0, x1) + w, max(y0, y1) + w)


def convex(points):
    """A convex polygon (its corners in either turn)."""
    turn = sum(ax * by - bx * ay for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]))
    if turn < 0:
        points = list(reversed(points))
    edges = []
    for i, (ax, ay) in enumerate(points):
        bx, by = points[(i + 1) % len(points)]
        length = math.hypot(bx - ax, by - ay)
        edges.append((ax, ay, (by - ay) / length, -(bx - ax) / length))

    def distance(x, y):
        return max((x - ax) * nx + (y - ay) * ny for ax, ay, nx, ny in edges)

    def span(y, depth):
        lo, hi = -1e9, 1e9
        for ax, ay, nx, ny in edges:
            rest = -depth - (y - ay) * ny
            if abs(nx) < 1e-9:
                if rest < 0:
                    return None
            elif nx > 0:
                hi = min(hi, ax + rest / nx)
            else:
                lo = max(lo, ax + rest / nx)
        return (lo, hi) if lo < hi else None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return distance, (min(xs), min(ys), max(xs), max(ys)), span


def ring(cx, cy, r, width):
    """A band of the given width inside a circle's edge; its middle is skipped unasked."""
    outer = circle(cx, cy, r)

    def hole(y):
        k = r - width - 1.0
        h = k * k - (y - cy) ** 2
        return (cx - math.sqrt(h), cx + math.sqrt(h)) if k > 0 and h > 0 else None
    return (lambda x, y: abs(outer[0](x, y) + width / 2.0) - width / 2.0), outer[1], None, hole


def both(a, b):
    """The part of a inside b."""
    da, db = a[0], b[0]
    (ax0, ay0, ax1, ay1), (bx0, by0, bx1, by1) = a[1], b[1]
    bounds = (max(ax0, bx0), max(ay0, by0), min(ax1, bx1), min(ay1, by1))
    if len(a) > 2 and len(b) > 2:
        sa, sb = a[2], b[2]

        def span(y, depth):
            p, q = sa(y, depth), sb(y, depth)
            return (max(p[0], q[0]), min(p[1], q[1])) if p is not None and q is not None and max(p[0], q[0]) < min(p[1], q[1]) else None
        return (lambda x, y: max(da(x, y), db(x, y))), bounds, span
    return (lambda x, y: max(da(x, y), db(x, y))), bounds


def without(a, b):
    da, db = a[0], b[0]
    return (lambda x, y: max(da(x, y), -db(x, y))), a[1]


# --- Paints --------------------------------------------------------------------------------------

class Lit:
    """Lit from the upper left across the shape's bounds, as the interface's icons are: the
    colour times a factor that falls linearly with x and y (worked out in the renderer)."""

    def __init__(self, colour, bounds, top=1.14, bottom=0.8):
        x0, y0, x1, y1 = bounds
        w, h = max(1.0, x1 - x0), max(1.0, y1 - y0)
        self.colour = colour
        self.kx, self.ky = (bottom - top) * 0.35 / w, (bottom - top) * 0.65 / h
        self.k0 = top - self.kx * x0 - self.ky * y0
        # No channel can pass 255: the renderer need not clamp.
        self.safe = max(colour) * max(top, bottom) <= 255.0

    def __call__(self, x, y):
        k = self.k0 + self.kx * x + self.ky * y
        return tuple(min(255.0, c * k) for c in self.colour)


def lit(colour, bounds, top=1.14, bottom=0.8):
    return Lit(colour, bounds, top, bottom)


def ball(colour, cx, cy, r, shine=0.55):
    """A lit sphere: diffuse from the upper left and a soft highlight."""
    lx, ly, lz = LIGHT
    c0, c1, c2 = colour
    spot = shine * 255.0

    def paint(x, y):
        nx, ny = (x - cx) / r, (y - cy) / r
        nz = 1.0 - nx * nx - ny * ny
        d = nx * lx + ny * ly + (math.sqrt(nz) * lz if nz > 0.0 else 0.0)
        if d <= 0.0:
            return (c0 * 0.55, c1 * 0.55, c2 * 0.55)
        k = 0.55 + 0.6 * d
        d2 = d * d
        d4 = d2 * d2
        s = spot * d4 * d4 * d4
        return (min(255.0, c0 * k + s), min(255.0, c1 * k + s), min(255.0, c2 * k + s))
    return paint


def flat(colour):
    return lambda x, y: colour


# A shape: (distance, bounds, paint, outlined, opacity, span, hole); a geometry is (distance,
# bounds) with, for some, span (y, depth) -> the row's x range lying deeper than depth inside,
# and hole (y) -> a range of the row surely outside, or None.
def shape(geometry, paint, outlined=True, opacity=1.0):
    if isinstance(paint, tuple):
        paint = lit(paint, geometry[1])
    return (geometry[0], geometry[1], paint, outlined, opacity, geometry[2] if len(geometry) > 2 else None,
            geometry[3] if len(geometry) > 3 else None)


def _deep_colours(paint, xs, py):
    """The paint's colours along the row at the pixels' centres, as three lists."""
    if isinstance(paint, Lit):
        base = paint.k0 + paint.ky * py
        ks = [base + paint.kx * (x + 0.5) for x in xs]
        if paint.safe:
            return [[c * k for k in ks] for c in paint.colour]
        return [[min(255.0, c * k) for k in ks] for c in paint.colour]
    colours = [paint(x + 0.5, py) for x in xs]
    return [[c[i] for c in colours] for i in range(3)]


def render(shapes, width, height, rim=RIM):
    """The shapes, later over earlier, into rows of RGBA: each edge smoothed over a pixel, each
    outlined shape with a dark band of rim pixels inside its edge. The deep inside of a shape
    with a span is filled a run at a time; the rest is worked out a pixel at a time."""
    rows = []
    for y in range(height):
        py = y + 0.5
        r, g, b, a = [0.0] * width, [0.0] * width, [0.0] * width, [0.0] * width
        for distance, (x0, y0, x1, y1), paint, outlined, opacity, span, hole in shapes:
            if py < y0 - 1 or py > y1 + 1:
                continue
            left, right = max(0, int(x0) - 1), min(width, int(x1) + 2)
            deep = span(py, rim + 1.0) if span is not None else None
            da = db = left
            if deep is not None:
                da, db = max(left, int(math.ceil(deep[0] - 0.5))), min(right, int(math.floor(deep[1] - 0.5)) + 1)
                if db > da:
                    channels = _deep_colours(paint, range(da, db), py)
                    if opacity >= 1.0:
                        r[da:db], g[da:db], b[da:db], a[da:db] = channels[0], channels[1], channels[2], [1.0] * (db - da)
                    else:
                        for target, values in ((r, channels[0]), (g, channels[1]), (b, channels[2])):
                            target[da:db] = [t + (v - t) * opacity for t, v in zip(target[da:db], values)]
                        a[da:db] = [t + (1.0 - t) * opacity for t in a[da:db]]
                else:
                    da = db = left
            skip = hole(py) if hole is not None else None
            ha, hb = (int(math.ceil(skip[0])), int(math.floor(skip[1]))) if skip is not None else (left, left)
            lit_paint = isinstance(paint, Lit)
            for x in range(left, right):
                if da <= x < db or ha <= x < hb:
                    continue
                px = x + 0.5
                d = distance(px, py)
                if d >= 0.5:
                    continue
                cover = (0.5 - d if d > -0.5 else 1.0) * opacity
                if lit_paint:
                    k = paint.k0 + paint.kx * px + paint.ky * py
                    c = paint.colour
                    c = (min(255.0, c[0] * k), min(255.0, c[1] * k), min(255.0, c[2] * k))
                else:
                    c = paint(px, py)
                if outlined and d > -rim - 0.5:
                    t = min(1.0, d + rim + 0.5)
                    c = (c[0] + (OUTLINE[0] - c[0]) * t, c[1] + (OUTLINE[1] - c[1]) * t, c[2] + (OUTLINE[2] - c[2]) * t)
                r[x] += (c[0] - r[x]) * cover
                g[x] += (c[1] - g[x]) * cover
                b[x] += (c[2] - b[x]) * cover
                a[x] += (1.0 - a[x]) * cover
        # Colours are mixed as if over black: take the black back out.
        # (No paint passes 255, so neither can the mean.)
        rows.append([(int(rv / av + 0.5), int(gv / av + 0.5), int(bv / av + 0.5), int(255 * av + 0.5)) if av > 0.0 else (0, 0, 0, 0)
                     for rv, gv, bv, av in zip(r, g, b, a)])
    return rows


def paste(rows, picture, left, top):
    """The picture over the rows at (left, top), by its alpha."""
    for j, line in enumerate(picture):
        target = rows[top + j]
        for i, (r, g, b, a) in enumerate(line):
            if not a:
                continue
            R, G, B, A = target[left + i]
            if a == 255 or not A:
                target[left + i] = (r, g, b, a)
                continue
            k = a / 255.0
            out_a = a + A * (1.0 - k)
            mix = lambda s, d: int((s * a + d * A * (1.0 - k)) / out_a + 0.5)
            target[left + i] = (mix(r, R), mix(g, G), mix(b, B), int(out_a + 0.5))
    return rows


def grey(rows):
    return [[((3 * r + 6 * g + b) // 10,) * 3 + (a,) for r, g, b, a in line] for line in rows]


# --- The machine -----------------------------------------------------------------------------

CAPSULE_COLOURS = [(235, 70, 70), (250, 205, 60), (90, 190, 90), (80, 140, 235), (240, 120, 200), (250, 150, 60)]
# The capsules in the dome: centre and radius in the machine's 192 pixel frame, lowest first.
DOME = (96.0, 66.0, 58.0)
CAPSULES = [(62, 98, 15), (92, 104, 15), (124, 98, 15), (48, 76, 13), (76, 80, 14), (108, 82, 14), (138, 76, 13),
            (62, 56, 13), (94, 60, 14), (126, 56, 13), (80, 36, 12), (110, 36, 12)]


def capsule(cx, cy, r, colour, clip=None, tilt=0.35):
    """A two-part capsule: its coloured cap over its white half, split along a tilted seam; with
    a clip, only its part inside the clip."""
    body = circle(cx, cy, r)
    # The seam's lean as a slope (square roots only: the same bits on every machine).
    k = 1.0 / math.sqrt(1.0 + tilt * tilt)
    nx, ny = tilt * k, -k
    cap = both(body, ((lambda x, y: -((x - cx) * nx + (y - cy) * ny)), body[1]))
    seam = both(segment(cx - r * ny * 1.2, cy + r * nx * 1.2, cx + r * ny * 1.2, cy - r * nx * 1.2, 1.6), body)
    inside = (lambda g: both(g, clip)) if clip is not None else (lambda g: g)
    return [shape(inside(body), ball((250, 250, 245), cx, cy, r)),
            shape(inside(cap), ball(colour, cx, cy, r), outlined=False),
            shape(inside(seam), flat((120, 110, 110)), outlined=False, opacity=0.7)]


def machine_shapes(body):
    """The capsule machine in a 192 pixel square: a glass dome full of capsules on a body of the
    machine's colour with its handle, coin slot and outlet."""
    cx, cy, r = DOME
    light_body = tuple(min(255, c + 50) for c in body)
    dark_body = tuple(c * 0.7 for c in body)
    inner = circle(cx, cy, r - 2.5)
    s = [shape(((lambda x, y: math.hypot((x - 96) / 76.0, (y - 184) / 7.0) * 7.0 - 7.0), (20, 177, 172, 191)),
               flat((0, 0, 0)), outlined=False, opacity=0.3)]
    # The stand, the body and its lip.
    s.append(shape(convex([(40, 118), (152, 118), (160, 182), (32, 182)]), body))
    s.append(shape(rounded(26, 106, 166, 124, 7), light_body))
    s.append(shape(rounded(36, 174, 156, 186, 5), dark_body))
    # The glass: its back, the capsules inside, its rim and its shine.
    s.append(shape(circle(cx, cy, r), lit((190, 225, 245), (cx - r, cy - r, cx + r, cy + r), 1.12, 0.7), outlined=False, opacity=0.55))
    for n, (x, y, rr) in enumerate(CAPSULES):
        s += capsule(x, y, rr, CAPSULE_COLOURS[n % len(CAPSULE_COLOURS)], clip=inner, tilt=0.6 * ((n * 5) % 7 - 3) / 3.0)
    s.append(shape(ring(cx, cy, r, 3.0), flat((235, 245, 255))))
    s.append(shape(both(circle(cx - 20, cy - 22, 24), without(inner, circle(cx - 12, cy - 14, 24))), flat((255, 255, 255)),
                   outlined=False, opacity=0.55))
    s.append(shape(circle(cx + 30, cy - 30, 5), flat((255, 255, 255)), outlined=False, opacity=0.7))
    # The cap on the dome.
    s.append(shape(rounded(78, 2, 114, 14, 5), light_body))
    # The handle: a silver knob with its grip.
    s.append(shape(circle(96, 146, 17), ball((225, 225, 230), 96, 146, 17)))
    s.append(shape(segment(84, 158, 108, 134, 8), flat((170, 60, 60) if body[0] < body[2] else (70, 90, 170))))
    s.append(shape(circle(96, 146, 5), ball((250, 250, 250), 96, 146, 5)))
    # The coin slot on its plate, the outlet with a capsule waiting in it.
    s.append(shape(rounded(126, 130, 148, 160, 4), ball((210, 210, 215), 137, 140, 18)))
    s.append(shape(rounded(135, 136, 139, 154, 2), flat((50, 40, 45)), outlined=False))
    s.append(shape(rounded(44, 150, 74, 172, 6), flat((55, 45, 50))))
    s += capsule(59, 166, 9, CAPSULE_COLOURS[4], clip=rounded(46, 152, 72, 170, 5))
    return s


MACHINE_SIZE = 192


def machine_rows(body):
    return render(machine_shapes(body), MACHINE_SIZE, MACHINE_SIZE)


def logo_rows(colour, width=192, height=48):
    """The machine's sign: a rounded board of its colour on a gold rim, a row of capsules."""
    light = tuple(min(255, c + 40) for c in colour)
    s = [shape(rounded(2, 2, width - 2, height - 2, 16), (250, 205, 70)),
         shape(rounded(7, 7, width - 7, height - 7, 12), light)]
    for n in range(5):
        x = width / 2.0 + (n - 2) * 24
        s += capsule(x, height / 2.0, 10, CAPSULE_COLOURS[(n * 2 + 1) % len(CAPSULE_COLOURS)], tilt=0.5 * (n - 2))
    rows = render(s, width, height)
    star = icons.icon_cell("star", 24)
    paste(rows, star, 12, 12)
    paste(rows, star, width - 36, 12)
    return rows


BANNER = (176, 136)


def banner_rows(colour, machine):
    """A machine's card in the strip: its colour, a light behind the machine's picture (at half
    its size), capsules about."""
    w, h = BANNER
    light = tuple(min(255, c + 60) for c in colour)
    s = [shape(rounded(3, 3, w - 3, h - 3, 16), (250, 205, 70)), shape(rounded(8, 8, w - 8, h - 8, 12), colour)]
    cx, cy = w / 2.0, h / 2.0 + 4

    # A light behind the machine, brightest at its middle.
    glow = circle(cx, cy, 58)
    s.append(shape(both(glow, rounded(11, 11, w - 11, h - 11, 10)),
                   lambda x, y: tuple(c + (255 - c) * max(0.0, 1.0 - math.hypot(x - cx, y - cy) / 58.0) for c in light),
                   outlined=False, opacity=0.6))
    for n, (x, y) in enumerate(((30, 104), (146, 100), (26, 34), (150, 36))):
        s += capsule(x, y, 11, CAPSULE_COLOURS[(n * 2) % len(CAPSULE_COLOURS)], tilt=0.7 - 0.45 * n)
    rows = render(s, w, h)
    side = len(machine) // 2
    return paste(rows, halved(machine), int(cx - side / 2), int(cy - side / 2))


def halved(rows):
    """The picture at half its size, each pixel the mean of four (weighted by their alpha)."""
    out = []
    for j in range(0, len(rows) - 1, 2):
        top, bottom = rows[j], rows[j + 1]
        line = []
        for i in range(0, len(top) - 1, 2):
            quad = (top[i], top[i + 1], bottom[i], bottom[i + 1])
            alpha = quad[0][3] + quad[1][3] + quad[2][3] + quad[3][3]
            if not alpha:
                line.append((0, 0, 0, 0))
                continue
            line.append(tuple((quad[0][c] * quad[0][3] + quad[1][c] * quad[1][3] + quad[2][c] * quad[2][3] + quad[3][c] * quad[3][3]
                               + alpha // 2) // alpha for c in range(3)) + ((alpha + 2) // 4,))
        out.append(line)
    return out


# --- The screen's parts ----------------------------------------------------------------------

def arrow_rows(width, height, right=True):
    """A gold arrowhead pointing along the strip, notched at its back."""
    tip, back, notch = (width - 3.0, height / 2.0), ((4.0, 4.0), (4.0, height - 4.0)), (width * 0.38, height / 2.0)
    far = [(notch[0] + 3 * (x - notch[0]), notch[1] + 3 * (y - notch[1])) for x, y in back]
    head, cut = [tip, back[0], back[1]], [notch, far[0], far[1]]
    if not right:
        head, cut = [(width - x, y) for x, y in head], [(width - x, y) for x, y in cut]
    return render([shape(without(convex(head), convex(cut)), (250, 200, 70))], width, height)


def hint_rows(width=48, height=24):
    return render([shape(convex([(4, 3), (width - 4, 3), (width / 2.0, height - 3)]), (250, 220, 60))], width, height)


def glow_rows(width, height, colour=(255, 240, 160)):
    """A soft light behind an open machine's banner."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            u, v = (x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1
            t = max(0.0, 1.0 - math.sqrt(u * u + v * v))
            row.append(colour + (int(255 * min(1.0, 1.3 * t * t) + 0.5),))
        rows.append(row)
    return rows


def face_rows(size=64, colour=(250, 175, 60)):
    """A button's face, cut in nine: a rounded face with a light band over its upper half."""
    s = [shape(rounded(2, 3, size - 2, size - 2, 16), colour),
         shape(rounded(7, 7, size - 7, size / 2.0, 10), flat((255, 240, 200)), outlined=False, opacity=0.45)]
    return render(s, size, size)


def veil_rows(size=48):
    """The veil over a prize not drawn yet, cut in nine: a dark glass."""
    return render([shape(rounded(2, 2, size - 2, size - 2, 14), flat((25, 25, 45)), outlined=False, opacity=0.5)], size, size)


def mark_rows(size=40):
    """The question mark on its bubble that the veil carries."""
    c = size / 2.0
    arc = circle(c, c - 4, 7.5)[0]
    hook = (lambda x, y: max(abs(arc(x, y)) - 3.0, (y - (c - 4)) if x < c else -1e9)), (c - 11, c - 15, c + 11, c + 7)
    return render([shape(circle(c, c, c - 1.5), (90, 110, 200)), shape(hook, flat((255, 255, 255)), outlined=False),
                   shape(segment(c, c + 3, c, c + 6, 5.5), flat((255, 255, 255)), outlined=False),
                   shape(circle(c, c + 12, 3.0), flat((255, 255, 255)), outlined=False)], size, size)


def spark_rows(size):
    """A spark of the draw: a four-pointed glint, white at its heart, gold at its tips."""
    c = size / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = abs(x + 0.5 - c) / c, abs(y + 0.5 - c) / c
            # Two thin diamonds crossed, and a soft round heart.
            glint = max(0.0, 1.0 - (u + 6 * v)) + max(0.0, 1.0 - (v + 6 * u))
            heart = max(0.0, 1.0 - math.sqrt(u * u + v * v) * 2.2)
            t = min(1.0, glint + heart)
            white = min(1.0, heart * 1.6)
            row.append((255, int(215 + 40 * white), int(120 + 135 * white), int(255 * t + 0.5)))
        rows.append(row)
    return rows


def pack(pictures, width):
    """Pictures (name, rows), tallest first, on shelves left to right, top to bottom, two pixels
    apart: the atlas's rows, its height (a power of two) and each picture's frame (x, y, w, h)."""
    x = y = shelf = 0
    frames = {}
    pictures = sorted(pictures, key=lambda item: -len(item[1]))
    for name, rows in pictures:
        w, h = len(rows[0]), len(rows)
        if x + w > width:
            x, y, shelf = 0, y + shelf + 2, 0
        frames[name] = (x, y, w, h)
        x += w + 2
        shelf = max(shelf, h)
    height = 1
    while height < y + shelf:
        height *= 2
    atlas = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for name, rows in pictures:
        x0, y0, w, h = frames[name]
        for j in range(h):
            atlas[y0 + j][x0:x0 + w] = rows[j]
    return atlas, height, frames
