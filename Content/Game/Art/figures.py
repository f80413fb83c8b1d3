"""The town's walking figures, drawn here (no packaged art holds small walking people on the
town's grid): a person of shaded, outlined shapes, facing one of the four diagonal directions
the town walks in, in the phases of a walk cycle, a rest pose and an action. Drawn at four times
the size and averaged down, so the edges are smooth and the same on every machine."""

import math

# One frame of the sheet, in pixels; the figure stands on the bottom middle.
FRAME = 64
SUPER = 2
OUTLINE = (40, 30, 30)

# Facing: (screen side, towards the viewer). RightUp walks away to the right, Right towards the
# viewer to the right.
FACINGS = {"RightUp": (1, False), "LeftUp": (-1, False), "Right": (1, True), "Left": (-1, True)}

PALETTES = [
    {"skin": (240, 196, 160), "hair": (110, 70, 40), "shirt": (220, 80, 70), "trousers": (60, 80, 140), "shoes": (70, 50, 40)},
    {"skin": (200, 150, 110), "hair": (40, 35, 30), "shirt": (70, 150, 210), "trousers": (90, 70, 50), "shoes": (40, 40, 40)},
]


def _shade(colour, light):
    return tuple(max(0, min(255, int(c * light))) for c in colour)


class Canvas:
    def __init__(self, size):
        self.size = size
        self.pixels = [[None] * size for _ in range(size)]

    def ellipse(self, cx, cy, rx, ry, colour, outline=True):
        """A filled ellipse lit from the upper left, with a dark rim."""
        s = SUPER
        x0, x1 = int((cx - rx - 2) * s), int((cx + rx + 2) * s) + 1
        y0, y1 = int((cy - ry - 2) * s), int((cy + ry + 2) * s) + 1
        edge = 1.0 + 1.2 / max(min(rx, ry), 1.0)
        for py in range(max(0, y0), min(self.size, y1)):
            for px in range(max(0, x0), min(self.size, x1)):
                dx = ((px + 0.5) / s - cx) / rx
                dy = ((py + 0.5) / s - cy) / ry
                d = dx * dx + dy * dy
                if d <= 1.0:
                    light = 1.12 - 0.22 * (dx + dy) * 0.5 - 0.18 * d
                    r, g, b = colour[0] * light, colour[1] * light, colour[2] * light
                    self.pixels[py][px] = (255 if r > 255 else int(r), 255 if g > 255 else int(g), 255 if b > 255 else int(b))
                elif outline and d <= edge * edge:
                    self.pixels[py][px] = OUTLINE

    def limb(self, x0, y0, x1, y1, radius, colour):
        """A capsule from one joint to the other."""
        steps = max(2, int(math.hypot(x1 - x0, y1 - y0) * 2))
        for i in range(steps + 1):
            t = i / steps
            self.ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, radius, radius, colour, outline=False)

    def outline_limb(self, x0, y0, x1, y1, radius, colour):
        self.limb(x0, y0, x1, y1, radius + 0.8, OUTLINE)
        self.limb(x0, y0, x1, y1, radius, colour)

    def rows(self):
        """Averaged down to the frame: (r, g, b, a) rows."""
        s = SUPER
        out = []
        for y in range(self.size // s):
            row = []
            for x in range(self.size // s):
                r = g = b = n = 0
                for sy in range(s):
                    for sx in range(s):
                        p = self.pixels[y * s + sy][x * s + sx]
                        if p is not None:
                            r += p[0]
                            g += p[1]
                            b += p[2]
                            n += 1
                if n == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5), int(255 * n / (s * s) + 0.5)))
            out.append(row)
        return out


def figure(facing, pose, phase, palette):
    """One frame: pose "walk" (phase 0..1 of the cycle), "rest" or "action" (an arm waving). A
    figure facing left is the one facing right, mirrored."""
    side, towards = FACINGS[facing]
    if side < 0:
        return [row[::-1] for row in figure(facing.replace("Left", "Right"), pose, phase, palette)]
    c = Canvas(FRAME * SUPER)
    # Half the frame is the figure's width; its feet on the bottom row.
    mid = FRAME / 2
    ground = FRAME - 3
    swing = math.sin(phase * 2 * math.pi) if pose == "walk" else 0.0
    bob = abs(math.cos(phase * 2 * math.pi)) * 1.2 if pose == "walk" else 0.0
    hip_y = ground - 14 - bob
    shoulder_y = hip_y - 13
    head_y = shoulder_y - 8
    lean = 1.5 * side if pose == "walk" else 0.0
    # The far leg and arm first, darker.
    far, near = -1, 1
    for leg, light in ((far, 0.8), (near, 1.0)):
        foot_x = mid + side * (swing * 5 * leg) + leg * 2.2 * (1 if towards else -1) * 0.5
        knee_x = (mid + foot_x) / 2 + side * 0.8
        c.outline_limb(mid + leg * 2, hip_y, knee_x, hip_y + 7, 2.4, _shade(palette["trousers"], light))
        c.outline_limb(knee_x, hip_y + 7, foot_x, ground - 1.5, 2.2, _shade(palette["trousers"], light))
        c.ellipse(foot_x + side * 1.2, ground - 1, 2.8, 1.6, _shade(palette["shoes"], light))
        if leg == far:
            arm_swing = -swing * 4 * leg
            hand_x = mid + side * arm_swing - 4.5 * (1 if towards else -1) * 0.3 - 4
            c.outline_limb(mid - 4 + lean, shoulder_y + 1, hand_x + lean, shoulder_y + 11, 1.8, _shade(palette["shirt"], 0.8))
            c.ellipse(hand_x + lean, shoulder_y + 11.5, 1.8, 1.8, _shade(palette["skin"], 0.85))
    # The body.
    c.ellipse(mid + lean, (hip_y + shoulder_y) / 2 + 0.5, 6.2, 8.5, palette["shirt"])
    # The near arm (raised and waving in the action).
    if pose == "action":
        wave = math.sin(phase * 2 * math.pi) * 3
        hand = (mid + 5 + lean + wave * 0.5, shoulder_y - 9)
    else:
        arm_swing = swing * 4
        hand = (mid + 4 + side * arm_swing + lean, shoulder_y + 11)
    c.outline_limb(mid + 4 + lean, shoulder_y + 1, hand[0], hand[1], 1.8, palette["shirt"])
    c.ellipse(hand[0], hand[1] + 0.5, 1.9, 1.9, palette["skin"])
    # The head: a face towards the viewer, the back of the hair away from him.
    hx = mid + lean + side * 0.5
    c.ellipse(hx, head_y, 5.8, 6.0, palette["skin"])
    if towards:
        c.ellipse(hx - side * 0.8, head_y - 3.2, 5.6, 3.4, palette["hair"], outline=False)
        for ex in (-2.0, 2.0):
            c.ellipse(hx + side * 1.2 + ex, head_y + 0.6, 0.8, 1.1, (30, 30, 40), outline=False)
        c.ellipse(hx + side * 1.2, head_y + 3.2, 1.6, 0.6, (190, 90, 90), outline=False)
    else:
        c.ellipse(hx, head_y - 0.8, 5.6, 5.4, palette["hair"], outline=False)
    return c.rows()


def clip_frames(row, palette, frames=16):
    """The frames of one clip row of the town's animation table: rows 0 to 3 rest, 4 to 7 walk,
    8 to 13 one-shot actions, each facing the side of its row."""
    facing = ["RightUp", "LeftUp", "Right", "Left"][row % 4] if row < 8 else ["Right", "Left"][row % 2]
    pose = "rest" if row < 4 else ("walk" if row < 8 else "action")
    cycle = 8
    return [(facing, pose, (n % cycle) / cycle if pose != "rest" else 0.0) for n in range(frames)], palette


# Frames drawn ahead (by the prefetch), by frame key.
PREDRAWN = {}


def sheet_rows(row, palette_index, sheet_size, cell, cache):
    """The clip's sheet: its frames left to right, top to bottom, each drawn once per machine run."""
    specs, palette = clip_frames(row, PALETTES[palette_index])
    per_row = sheet_size // cell
    out = [[(0, 0, 0, 0)] * sheet_size for _ in range(sheet_size)]
    for n, spec in enumerate(specs):
        key = spec + (palette_index,)
        if key not in cache and key in PREDRAWN:
            cache[key] = PREDRAWN[key]
        if key not in cache:
            right = (spec[0].replace("Left", "Right"),) + spec[1:] + (palette_index,)
            if right not in cache:
                cache[right] = figure(right[0], spec[1], spec[2], palette)
            cache[key] = cache[right] if right == key else [row[::-1] for row in cache[right]]
        frame = cache[key]
        ox, oy = (n % per_row) * cell, (n // per_row) * cell
        for y in range(cell):
            out[oy + y][ox:ox + cell] = frame[y]
    return out
