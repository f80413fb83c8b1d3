"""Pictures read from installed Debian packages and reshaped for the game, deterministically:
the PNG reader, the area-average scaler and the isometric lattice are plain integer and float
arithmetic in a fixed order, so every machine writes the same bytes."""

import os
import struct
import zlib

# Where each package keeps the files the content takes, and the version they were taken from.
LINCITY_TILES = "/usr/share/games/lincity-ng/images/tiles"


class MissingArt(Exception):
    pass


def read_png(path):
    """Rows of (r, g, b, a) of an 8-bit, non-interlaced PNG (grey, RGB, palette or with alpha)."""
    if path in _read:
        return _read[path]
    if path not in _decoded:
        _decoded[path] = _decode(path)
    width, height, kind, size, palette, alphas, data = _decoded[path]
    stride = width * {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[kind] * size
    opaque = bytes([255]) * width
    rows = []
    for i in range(0, stride * height, stride):
        line = data[i:i + stride]
        # A 16-bit sample keeps its high byte.
        samples = line[::size] if size > 1 else line
        if kind == 6:
            row = list(zip(samples[0::4], samples[1::4], samples[2::4], samples[3::4]))
        elif kind == 2:
            row = list(zip(samples[0::3], samples[1::3], samples[2::3], opaque))
        elif kind == 3:
            row = [palette[v] + ((alphas[v] if v < len(alphas) else 255),) for v in samples]
        elif kind == 4:
            row = list(zip(samples[0::2], samples[0::2], samples[0::2], samples[1::2]))
        else:
            row = list(zip(samples, samples, samples, opaque))
        rows.append(row)
    _read[path] = rows
    return rows


def _decode(path):
    """A PNG file's header, palette and its scanlines unfiltered, end to end."""
    if not os.path.exists(path):
        raise MissingArt("%s is missing: run scripts/install-deps" % path)
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise MissingArt("%s is not a PNG file" % path)
    pos = 8
    chunks = []
    palette = []
    alphas = b""
    width = height = depth = kind = interlace = 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height, depth, kind, _c, _f, interlace = struct.unpack(">IIBBBBB", body)
        elif tag == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif tag == b"tRNS":
            alphas = body
        elif tag == b"IDAT":
            chunks.append(body)
        elif tag == b"IEND":
            break
    if depth not in (8, 16) or (depth == 16 and kind == 3) or interlace:
        raise MissingArt("%s: only 8- and 16-bit non-interlaced pictures are read" % path)
    size = depth // 8
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[kind] * size
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    lines = []
    previous = bytes(stride)
    i = 0
    for _ in range(height):
        previous = unfilter(raw[i], raw[i + 1:i + 1 + stride], previous, channels)
        lines.append(previous)
        i += 1 + stride
    return width, height, kind, size, palette, alphas, b"".join(lines)


# Each package file read: its rows, and its unfiltered scanlines (what the workers hand back).
_read = {}
_decoded = {}


def read_paths():
    return sorted(_read)


def decoded():
    return dict(_decoded)


def _masks(n):
    if n not in _mask:
        _mask[n] = (int.from_bytes(b"\x7f" * n, "big"), int.from_bytes(b"\x80" * n, "big"))
    return _mask[n]


_mask = {}


def _add(x, y, low, high):
    """x + y for each byte of two equally long big-endian numbers, modulo 256."""
    return ((x & low) + (y & low)) ^ ((x ^ y) & high)


def unfilter(kind, line, previous, bpp):
    """A scanline with its PNG filter undone."""
    if kind == 0:
        return bytes(line)
    n = len(line)
    if kind == 2:
        low, high = _masks(n)
        return _add(int.from_bytes(line, "big"), int.from_bytes(previous, "big"), low, high).to_bytes(n, "big")
    if kind == 1:
        # Each byte plus the one bpp before it, carried along the line: sums over doubling spans.
        low, high = _masks(n)
        x = int.from_bytes(line, "big")
        span = bpp
        while span < n:
            x = _add(x, x >> (8 * span), low, high)
            span *= 2
        return x.to_bytes(n, "big")
    out = bytearray(n)
    for c in range(bpp):
        left = 0
        done = []
        keep = done.append
        if kind == 3:
            for a, up in zip(line[c::bpp], previous[c::bpp]):
                left = (a + ((left + up) >> 1)) & 255
                keep(left)
        elif kind == 4:
            corner = 0
            for a, up in zip(line[c::bpp], previous[c::bpp]):
                # The Paeth predictor: whichever of left, up and corner is nearest left + up - corner.
                pa = up - corner if up >= corner else corner - up
                pb = left - corner if left >= corner else corner - left
                pc = left + up - corner - corner
                if pc < 0:
                    pc = -pc
                if pa <= pb and pa <= pc:
                    left = (a + left) & 255
                elif pb <= pc:
                    left = (a + up) & 255
                else:
                    left = (a + corner) & 255
                corner = up
                keep(left)
        else:
            raise MissingArt("unknown PNG filter %d" % kind)
        out[c::bpp] = bytes(done)
    return bytes(out)


def lincity(name):
    return read_png(os.path.join(LINCITY_TILES, name))


def crop_to_content(rows):
    """The picture without its fully transparent border."""
    height, width = len(rows), len(rows[0])
    ys = [y for y in range(height) if any(p[3] for p in rows[y])]
    xs = [x for x in range(width) if any(rows[y][x][3] for y in ys)]
    return [row[xs[0]:xs[-1] + 1] for row in rows[ys[0]:ys[-1] + 1]]


def scale(rows, width, height):
    """Area-average scaling with premultiplied alpha: each target pixel is the mean of the source
    area it covers, weighted by coverage."""
    src_h, src_w = len(rows), len(rows[0])
    if src_w // 2 == width and src_h // 2 == height:
        return halve(rows)
    fx, fy = src_w / width, src_h / height

    def spans(n, f, limit):
        out = []
        for i in range(n):
            a, b = i * f, (i + 1) * f
            parts = []
            s = int(a)
            while s < b and s < limit:
                w = min(b, s + 1) - max(a, s)
                if w > 0:
                    parts.append((s, w))
                s += 1
            out.append(parts)
        return out

    xspans = spans(width, fx, src_w)
    yspans = spans(height, fy, src_h)
    out = []
    for ys in yspans:
        row = []
        for xs in xspans:
            r = g = b = a = total = 0.0
            for sy, wy in ys:
                src = rows[sy]
                for sx, wx in xs:
                    w = wx * wy
                    total += w
                    p = src[sx]
                    # A clear pixel would add nothing but its area.
                    if p[3]:
                        pa = p[3] * w
                        r += p[0] * pa
                        g += p[1] * pa
                        b += p[2] * pa
                        a += pa
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((int(r / a + 0.5), int(g / a + 0.5), int(b / a + 0.5), int(a / total + 0.5)))
        out.append(row)
    return out


def halve(rows):
    """Each pixel the mean of a 2 x 2 block, weighted by alpha (the area average at one half)."""
    out = []
    for y in range(0, len(rows) - 1, 2):
        top, bottom = rows[y], rows[y + 1]
        row = []
        keep = row.append
        for x in range(0, len(top) - 1, 2):
            p, q, s, t = top[x], top[x + 1], bottom[x], bottom[x + 1]
            pa, qa, sa, ta = p[3], q[3], s[3], t[3]
            a = pa + qa + sa + ta
            if a == 0:
                keep((0, 0, 0, 0))
                continue
            # Whole-number sums, so their order does not matter.
            keep((int((p[0] * pa + q[0] * qa + s[0] * sa + t[0] * ta) / a + 0.5),
                  int((p[1] * pa + q[1] * qa + s[1] * sa + t[1] * ta) / a + 0.5),
                  int((p[2] * pa + q[2] * qa + s[2] * sa + t[2] * ta) / a + 0.5), int(a / 4.0 + 0.5)))
        out.append(row)
    return out


def sample(rows, x, y, channels=4):
    """Bilinear sample at a pixel position (centres at .5), clamped at the edges: the first
    channels values."""
    h, w = len(rows), len(rows[0])
    x -= 0.5
    y -= 0.5
    x0 = min(max(int(x // 1), 0), w - 1)
    y0 = min(max(int(y // 1), 0), h - 1)
    x1, y1 = min(x0 + 1, w - 1), min(y0 + 1, h - 1)
    tx, ty = min(max(x - x0, 0.0), 1.0), min(max(y - y0, 0.0), 1.0)
    sx, sy = 1 - tx, 1 - ty
    top, bottom = rows[y0], rows[y1]
    a, b, c, d = top[x0], top[x1], bottom[x0], bottom[x1]
    return [(a[k] * sx + b[k] * tx) * sy + (c[k] * sx + d[k] * tx) * ty for k in range(channels)]


def ground_lattice(tiles, width, height, cells_x, cells_y, cell_w, cell_h, source_w=128, source_h=64):
    """A repeating texture of isometric ground: cells_x by cells_y lattice periods of a diamond
    grid whose cells are cell_w by cell_h, each diamond filled from the diamond at the top of one
    of the tiles (source_w by source_h), chosen and lit by the diamond's place in the lattice."""
    period_w, period_h = cells_x * cell_w, cells_y * cell_h
    offsets = ((0.0, 0.0), (cell_w / 2, cell_h / 2))

    def axis(count, period, cell, offset, cells, source):
        """Along one axis, for each pixel and each of the two lattices: the nearest centre's
        part of the distance, of the diamond's number and of the place sampled in the tile."""
        out = []
        for i in range(count):
            w = (i + 0.5) * period / count
            parts = []
            for o in offset:
                c = round((w - o) / cell) * cell + o
                parts.append((abs(w - c) / (cell / 2), (int(round(c * 2 / cell)) % (2 * cells)), source / 2 + (w - c) * source / cell * 0.8))
            out.append(parts)
        return out

    columns = axis(width, period_w, cell_w, [o[0] for o in offsets], cells_x, source_w)
    lines = axis(height, period_h, cell_h, [o[1] for o in offsets], cells_y, source_h)
    out = []
    for j in range(height):
        row = []
        line = lines[j]
        for i in range(width):
            column = columns[i]
            # The nearest diamond centre: on the lattice of cell corners or of cell middles.
            (dx, nx, sx), (dy, ny, sy) = column[0], line[0]
            d = dx + dy
            dx, mx, tx = column[1]
            dy, my, ty = line[1]
            if dx + dy < d:
                d, nx, ny, sx, sy = dx + dy, mx, my, tx, ty
            # Which diamond of the period, so neighbours differ the same way on every repeat.
            n = nx * 7 + ny * 13
            tile = tiles[n % len(tiles)]
            light = 1.0 + ((n * 37) % 9 - 4) * 0.012
            # A soft seam where the tiles meet.
            if d > 0.94:
                light *= 0.9 + (1.0 - d) * 1.6
            # A little inside the tile's diamond (sx, sy): its outermost pixels are half transparent.
            r, g, b = sample(tile, sx, sy, 3)
            row.append((min(255, int(r * light + 0.5)), min(255, int(g * light + 0.5)), min(255, int(b * light + 0.5)), 255))
        out.append(row)
    return out
