#!/usr/bin/python3
"""Baked navigation tiles ('DNAV', version 13) and tile sets ('MSET', version 1), written from
readable descriptions with the standard library's struct only, independent of the engine.

    /usr/bin/python3 navgen.py --out DIR

writes DIR/<case>.bin for every case below and DIR/manifest.json listing them. A tile is a grid
of square quads over x and z (heights from a plane y = y0 + sx * x + sz * z), each quad one
polygon numbered row by row (index = row * columns + column, rows along z). Its vertices run
(x0, z0), (x0, z1), (x1, z1), (x1, z0), so edge 0 faces -x, edge 1 +z, edge 2 +x, edge 3 -z.
Edges on the tile's rim carry 0x8000 | side when that side is open, else 0 (a wall); walls
inside the grid are listed by (polygon, edge). Detail meshes are fans over the polygon's own
vertices; bounds trees split on the longer axis at the median; off-mesh connections become
two-vertex polygons after the ground ones.
"""

import argparse
import json
import math
import os
import struct

TILE_MAGIC = 0x444E4156
TILE_VERSION = 13
SET_MAGIC = 0x4D534554
SET_VERSION = 1
POLYGON_HEIGHTS = 1
BORDER = 0x8000
OFFMESH_TYPE = 1 << 6

# Sides: the neighbour cell's direction, counter-clockwise from +x.
SIDE_PX, SIDE_PZ, SIDE_NX, SIDE_NZ = 0, 2, 4, 6


def bits_for(count):
    bits = 0
    while (1 << bits) < count:
        bits += 1
    return bits


def tile_ref(generation, slot, max_tiles, max_polygons):
    """The base ref of a slot, as the ref layout of the set's parameters packs it."""
    tile_bits = bits_for(max_tiles)
    poly_bits = bits_for(max_polygons)
    return ((generation << (tile_bits + poly_bits)) | (slot << poly_bits)) & 0xFFFFFFFF


class Tile:
    """One tile's description; build() gives its bytes."""

    def __init__(self, cell=(0, 0), layer=0, columns=2, rows=2, size=2.0, origin=(0.0, 0.0),
                 plane=(0.0, 0.0, 0.0), open_sides=(SIDE_PX, SIDE_PZ, SIDE_NX, SIDE_NZ),
                 walls=(), detail=True, bounds_tree=False, quant=10.0, link_capacity=None,
                 walkable=(2.0, 0.5, 0.4), offmesh=(), area=0, flags=1, extra_bytes=0, areas=None,
                 detail_vertices=()):
        self.cell = cell
        self.layer = layer
        self.columns = columns
        self.rows = rows
        self.size = size
        self.origin = origin
        self.plane = plane
        self.open_sides = set(open_sides)
        self.walls = set(walls)
        self.detail = detail
        self.bounds_tree = bounds_tree
        self.quant = quant
        self.link_capacity = link_capacity
        self.walkable = walkable
        self.offmesh = list(offmesh)
        self.area = area
        self.areas = dict(areas or {})
        self.flags = flags
        self.extra_bytes = extra_bytes
        # Extra detail vertices (x, y, z), stored after the sub-meshes; no triangle names them.
        self.detail_vertices = list(detail_vertices) if detail else []
        self.mutations = []

    def height(self, x, z):
        y0, sx, sz = self.plane
        return y0 + sx * x + sz * z

    def layout(self):
        """Vertices, polygons (vertex indices, neighbours, flags, area byte) and records."""
        cols, rows, s = self.columns, self.rows, self.size
        ox, oz = self.origin
        verts = []
        for r in range(rows + 1):
            for c in range(cols + 1):
                x, z = ox + c * s, oz + r * s
                verts.append((x, self.height(x, z), z))

        def vi(c, r):
            return r * (cols + 1) + c

        polys = []
        for r in range(rows):
            for c in range(cols):
                index = r * cols + c
                vs = [vi(c, r), vi(c, r + 1), vi(c + 1, r + 1), vi(c + 1, r)]
                steps = [(-1, 0, SIDE_NX), (0, 1, SIDE_PZ), (1, 0, SIDE_PX), (0, -1, SIDE_NZ)]
                neis = []
                for edge, (dc, dr, side) in enumerate(steps):
                    nc, nr = c + dc, r + dr
                    if (index, edge) in self.walls:
                        neis.append(0)
                    elif 0 <= nc < cols and 0 <= nr < rows:
                        neis.append(nr * cols + nc + 1)
                    elif side in self.open_sides:
                        neis.append(BORDER | side)
                    else:
                        neis.append(0)
                area = self.areas.get(index, self.area)
                polys.append({"verts": vs, "neis": neis, "flags": self.flags if index not in self.areas else 1 << area,
                              "area": area})
        records = []
        for i, om in enumerate(self.offmesh):
            start, end = om["start"], om["end"]
            vbase = len(verts)
            verts.append(tuple(start))
            verts.append(tuple(end))
            area = om.get("area", 0)
            vs = [vbase, vbase + 1, 0, 0, 0, om.get("link_type", 0)]
            polys.append({"verts": vs, "neis": [0, 0], "flags": 1 << area, "area": OFFMESH_TYPE | area,
                          "count": 2})
            records.append(struct.pack("<3f3fffHBBI", *start, *end, om.get("radius", 0.5),
                                       om.get("cost", -1.0), cols * rows + i,
                                       1 if om.get("bidirectional", True) else 0,
                                       om.get("side", 0xFF), om.get("user_id", 0)))
        return verts, polys, records

    def bounds_nodes(self, verts, polys, bmin):
        """Leaves for the ground polygons, split at the median of the longer axis, depth first."""
        q = self.quant
        items = []
        for index, p in enumerate(polys[:self.columns * self.rows]):
            pts = [verts[v] for v in p["verts"][:4]]
            lo = [min(pt[a] for pt in pts) for a in range(3)]
            hi = [max(pt[a] for pt in pts) for a in range(3)]
            qlo = [max(0, min(65535, int(math.floor((lo[a] - bmin[a]) * q)))) for a in range(3)]
            qhi = [max(0, min(65535, int(math.ceil((hi[a] - bmin[a]) * q)))) for a in range(3)]
            items.append((qlo, qhi, index))
        nodes = []

        def build(group):
            if len(group) == 1:
                lo, hi, index = group[0]
                nodes.append((lo, hi, index))
                return
            lo = [min(g[0][a] for g in group) for a in range(3)]
            hi = [max(g[1][a] for g in group) for a in range(3)]
            at = len(nodes)
            nodes.append(None)
            axis = 0 if hi[0] - lo[0] >= hi[2] - lo[2] else 2
            ordered = sorted(group, key=lambda g: (g[0][axis] + g[1][axis], g[2]))
            half = len(ordered) // 2
            build(ordered[:half])
            build(ordered[half:])
            nodes[at] = (lo, hi, -(len(nodes) - at))

        if items:
            build(items)
        return [struct.pack("<6Hi", *lo, *hi, index) for lo, hi, index in nodes]

    def build(self):
        verts, polys, records = self.layout()
        ground = self.columns * self.rows
        xs = [v[0] for v in verts[:(self.columns + 1) * (self.rows + 1)]]
        ys = [v[1] for v in verts[:(self.columns + 1) * (self.rows + 1)]]
        zs = [v[2] for v in verts[:(self.columns + 1) * (self.rows + 1)]]
        bmin = (min(xs), min(ys), min(zs))
        bmax = (max(xs), max(ys), max(zs))
        detail_meshes, detail_tris = [], []
        if self.detail:
            for i in range(ground):
                detail_meshes.append(struct.pack("<IIHH", 0, 2 * i, 0, 2))
                detail_tris.append(struct.pack("<4H", 0, 1, 2, 0))
                detail_tris.append(struct.pack("<4H", 0, 2, 3, 0))
        nodes = self.bounds_nodes(verts, polys, bmin) if self.bounds_tree else []
        if self.link_capacity is not None:
            links = self.link_capacity
        else:
            links = sum(1 for p in polys for n in p["neis"] if n) * 4 + len(records) * 4
        tile_flags = 0 if self.detail else POLYGON_HEIGHTS
        walk_h, walk_r, walk_c = self.walkable
        header = struct.pack("<IIiiiIiiiiiiiiiIfff3f3ff", TILE_MAGIC, TILE_VERSION, self.cell[0],
                             self.cell[1], self.layer, 0, len(polys), len(verts), links,
                             len(detail_meshes), len(self.detail_vertices), len(detail_tris), len(nodes), len(records),
                             ground, tile_flags, walk_h, walk_r, walk_c, *bmin, *bmax, self.quant)
        assert len(header) == 104
        body = bytearray(header)
        for v in verts:
            body += struct.pack("<3f", *v)
        for p in polys:
            vs = (list(p["verts"]) + [0] * 6)[:6]
            ns = (list(p["neis"]) + [0] * 6)[:6]
            body += struct.pack("<I6H6HIBB2x", 0xFFFFFFFF, *vs, *ns, p["flags"],
                                p.get("count", len(p["neis"])), p["area"])
        body += b"\xAB" * (12 * links)
        for d in detail_meshes:
            body += d
        for v in self.detail_vertices:
            body += struct.pack("<3f", *v)
        for t in detail_tris:
            body += t
        for n in nodes:
            body += n
        for r in records:
            body += r
        body += b"\0" * self.extra_bytes
        for offset, fmt, value in self.mutations:
            struct.pack_into(fmt, body, offset, value)
        return bytes(body)

    # Offsets of the stored arrays, for the corrupt variants.
    def offsets(self):
        verts, polys, records = self.layout()
        links = self.link_capacity
        if links is None:
            links = sum(1 for p in polys for n in p["neis"] if n) * 4 + len(records) * 4
        ground = self.columns * self.rows
        o = {"verts": 104}
        o["polys"] = o["verts"] + 12 * len(verts)
        o["links"] = o["polys"] + 36 * len(polys)
        o["detail_meshes"] = o["links"] + 12 * links
        o["detail_vertices"] = o["detail_meshes"] + (12 * ground if self.detail else 0)
        o["detail_tris"] = o["detail_vertices"] + 12 * len(self.detail_vertices)
        o["nodes"] = o["detail_tris"] + (16 * ground if self.detail else 0)
        return o

    def mutate(self, offset, fmt, value):
        self.mutations.append((offset, fmt, value))
        return self


def tile_set(tiles, params, refs=None, records=None):
    """An 'MSET' block: origin, tile width and height, maximum tiles and polygons, and one
    record per tile (generation 1, slot = its position) unless records are given."""
    ox, oy, oz, width, height, max_tiles, max_polys = params
    if records is None:
        records = []
        for slot, data in enumerate(tiles):
            ref = refs[slot] if refs is not None else tile_ref(1, slot, max_tiles, max_polys)
            records.append((ref, data))
    out = bytearray(struct.pack("<IIi3fffii", SET_MAGIC, SET_VERSION, len(records), ox, oy, oz,
                                width, height, max_tiles, max_polys))
    assert len(out) == 40
    for ref, data in records:
        out += struct.pack("<II", ref, len(data)) + data
    return bytes(out)


def cases():
    """(name, bytes) of every fixture."""
    out = {}
    # A 2 x 2 tile of 2-unit quads at cell (0, 0), every side open, fan details.
    out["tile_2x2"] = Tile().build()
    out["tile_2x2_tree"] = Tile(bounds_tree=True).build()
    out["tile_2x2_fan_heights"] = Tile(detail=False).build()
    # Slanted: y = 1 + 0.25 x, for heights that differ by vertex.
    out["tile_2x2_slanted"] = Tile(plane=(1.0, 0.25, 0.0)).build()
    # Side by side along x: cell (1, 0) beside cell (0, 0).
    out["tile_2x2_slanted_fan"] = Tile(plane=(1.0, 0.25, 0.0), detail=False).build()
    # A corridor of 250 quads in a row: a search along it takes 250 iterations.
    out["tile_1x250"] = Tile(columns=1, rows=250, size=0.1).build()
    out["tile_2x2_cell10"] = Tile(cell=(1, 0), origin=(4.0, 0.0)).build()
    out["tile_2x2_cell01"] = Tile(cell=(0, 1), origin=(0.0, 4.0)).build()
    out["tile_2x2_cell20"] = Tile(cell=(2, 0), origin=(8.0, 0.0)).build()
    out["tile_2x2_cellm11"] = Tile(cell=(-1, 1), origin=(-4.0, 4.0)).build()
    # Half overlaps: a 1 x 1 quad of 2 units shifted by 1 along the shared border.
    out["tile_half_cell10"] = Tile(cell=(1, 0), columns=1, rows=1, origin=(4.0, 1.0)).build()
    out["tile_half_cell01"] = Tile(cell=(0, 1), columns=1, rows=1, origin=(1.0, 4.0)).build()
    # One 4-unit quad beside eight thin ones: more partners than a border edge takes.
    out["tile_one_quad"] = Tile(columns=1, rows=1, size=4.0).build()
    out["tile_one_quad_far"] = Tile(cell=(3, 0), columns=1, rows=1, size=4.0, origin=(12.0, 0.0)).build()
    out["tile_thin_cell10"] = Tile(cell=(1, 0), columns=1, rows=8, size=0.5, origin=(4.0, 0.0)).build()
    # A ledge: the neighbour lies 1.0 higher, beyond twice the climb of 0.4.
    out["tile_2x2_cell10_high"] = Tile(cell=(1, 0), origin=(4.0, 0.0), plane=(1.0, 0.0, 0.0)).build()
    # Room for a single link.
    out["tile_2x2_one_link"] = Tile(link_capacity=1).build()
    out["tile_2x2_no_links"] = Tile(link_capacity=0).build()
    # A wall inside: polygon 0's edge 2 (towards polygon 1) and polygon 1's edge 0.
    out["tile_2x2_wall"] = Tile(walls=((0, 2), (1, 0))).build()
    # The upper layer of cell (0, 0), at y = 5.
    out["tile_2x2_layer1"] = Tile(layer=1, plane=(5.0, 0.0, 0.0)).build()
    # 10 x 7 quads of 1 unit: 70 polygons, with and without a tree.
    out["tile_10x7"] = Tile(columns=10, rows=7, size=1.0).build()
    out["tile_10x7_tree"] = Tile(columns=10, rows=7, size=1.0, bounds_tree=True).build()
    # Stored connections: one inside the tile (both ends anchored), one ending in cell (1, 0).
    inner = {"start": (1.0, 0.0, 1.0), "end": (3.0, 0.0, 3.0), "radius": 0.5, "bidirectional": True,
             "side": 0xFF, "user_id": 77, "area": 2, "link_type": 5}
    outward = {"start": (3.0, 0.0, 1.0), "end": (5.0, 0.0, 1.0), "radius": 0.5, "bidirectional": True,
               "side": SIDE_PX, "user_id": 88, "area": 3}
    oneway = {"start": (1.0, 0.0, 3.0), "end": (3.0, 0.0, 1.0), "radius": 0.5, "bidirectional": False,
              "side": 0xFF, "user_id": 99}
    out["tile_2x2_offmesh"] = Tile(offmesh=[inner, outward, oneway]).build()
    # The wall inside, and a one-way connection from polygon 1 up to polygon 3.
    climb = {"start": (3.0, 0.0, 1.0), "end": (3.0, 0.0, 3.0), "radius": 0.5, "bidirectional": False, "side": 0xFF}
    out["tile_2x2_wall_offmesh"] = Tile(walls=((0, 2), (1, 0)), offmesh=[climb]).build()
    # An end that misses every polygon (radius 0.1 around a point 0.5 beyond the tile's rim).
    missing = {"start": (1.0, 0.0, 1.0), "end": (1.0, 0.0, -0.5), "radius": 0.1, "side": 0xFF}
    out["tile_2x2_offmesh_miss"] = Tile(offmesh=[missing]).build()

    # For the crowd: an open 16 x 16 grid of 1-unit quads; the same with a wall along x = 8 from
    # z = 0 to z = 12; a 32 x 32 grid with short walls; a 14 x 1 strip cut at x = 2 whose only way
    # across is a one-way connection 10 units long.
    out["tile_16x16"] = Tile(columns=16, rows=16, size=1.0).build()
    crowd_wall = [(r * 16 + 7, 2) for r in range(12)] + [(r * 16 + 8, 0) for r in range(12)]
    out["tile_16x16_wall"] = Tile(columns=16, rows=16, size=1.0, walls=crowd_wall).build()
    grid_walls = []
    for r in range(32):
        for c in range(3, 31, 8):
            if r % 8 < 5:
                grid_walls += [(r * 32 + c, 2), (r * 32 + c + 1, 0)]
    out["tile_32x32_walls"] = Tile(columns=32, rows=32, size=1.0, walls=grid_walls).build()
    jump = {"start": (1.5, 0.0, 0.5), "end": (11.5, 0.0, 0.5), "radius": 0.5, "bidirectional": False, "side": 0xFF}
    out["tile_strip_link"] = Tile(columns=14, rows=1, size=1.0, walls=((1, 2), (2, 0)), offmesh=[jump]).build()

    # For the NavMesh asset: the open grid as a set; a 5 x 2 strip whose middle three quads of
    # row 0 are "Jump" (area 2, flags 4), so the way round over row 1 is cheaper.
    grid16 = (0.0, 0.0, 0.0, 16.0, 16.0, 64, 1024)
    out["set_16x16"] = tile_set([out["tile_16x16"]], grid16)
    out["set_16x16_wall"] = tile_set([out["tile_16x16_wall"]], grid16)
    out["set_jump_strip"] = tile_set([Tile(columns=5, rows=2, size=1.0, areas={1: 2, 2: 2, 3: 2}).build()], grid16)
    # The strip cut at x = 2, crossed only by its one-way connection: no way back.
    out["set_strip_link"] = tile_set([out["tile_strip_link"]], grid16)
    # Slot 0 empty: the only record is stored under slot 1.
    out["set_slot0_empty"] = tile_set(None, grid16, records=[(tile_ref(1, 1, 64, 1024), out["tile_16x16"]), (0, out["tile_16x16"])])

    # Corrupt tiles: each breaks one rule of the format.
    base = Tile()
    o = base.offsets()
    good = base.build()
    out["bad_magic"] = b"\x00" + good[1:]
    out["bad_version"] = good[:4] + struct.pack("<I", 12) + good[8:]
    out["bad_truncated"] = good[:-1]
    out["bad_short_header"] = good[:60]
    out["bad_negative_count"] = Tile().mutate(28, "<i", -1).build()
    out["bad_vertex_index"] = Tile().mutate(o["polys"] + 4 + 2, "<H", 9).build()
    out["bad_vertex_count"] = Tile().mutate(o["polys"] + 32, "<B", 7).build()
    out["bad_neighbour_index"] = Tile().mutate(o["polys"] + 16 + 2, "<H", 5).build()
    out["bad_detail_triangles"] = Tile().mutate(o["detail_meshes"] + 12 * 3 + 4, "<I", 7).build()
    out["bad_detail_vertex"] = Tile().mutate(o["detail_tris"] + 2, "<H", 4).build()
    tree = Tile(bounds_tree=True)
    to = tree.offsets()
    out["bad_bounds_leaf"] = Tile(bounds_tree=True).mutate(to["nodes"] + 16 + 12, "<i", 4).build()
    out["bad_bounds_escape"] = Tile(bounds_tree=True).mutate(to["nodes"] + 12, "<i", -8).build()
    om = Tile(offmesh=[inner])
    oo = om.offsets()
    record_offset = oo["nodes"]
    out["bad_offmesh_polygon"] = Tile(offmesh=[inner]).mutate(record_offset + 32, "<H", 9).build()
    out["bad_offmesh_base"] = Tile(offmesh=[inner]).mutate(56, "<i", 5).build()
    # Polygons without a surface, for both kinds of tile: a ground polygon of 0 or 2 vertices,
    # and one marked as a connection with no vertices at all.
    fan = Tile(detail=False)
    fo = fan.offsets()
    out["bad_fan_polygon_no_vertices"] = Tile(detail=False).mutate(fo["polys"] + 32, "<B", 0).build()
    out["bad_fan_polygon_two_vertices"] = Tile(detail=False).mutate(fo["polys"] + 36 + 32, "<B", 2).build()
    out["bad_detail_polygon_two_vertices"] = Tile().mutate(o["polys"] + 32, "<B", 2).build()
    out["bad_fan_offmesh_no_vertices"] = Tile(detail=False).mutate(fo["polys"] + 32, "<B", 0).mutate(fo["polys"] + 33, "<B", OFFMESH_TYPE).build()
    # Coordinates that are not numbers: a vertex's x, a fan tile's height, a detail height.
    nan, inf = float("nan"), float("inf")
    out["bad_vertex_nan"] = Tile().mutate(o["verts"] + 12 * 4, "<f", nan).build()
    out["bad_fan_vertex_infinite_height"] = Tile(detail=False).mutate(fo["verts"] + 12 * 8 + 4, "<f", inf).build()
    spare = Tile(detail_vertices=[(1.0, 0.0, 1.0), (3.0, 0.0, 3.0)])
    out["tile_2x2_detail_vertices"] = spare.build()
    out["bad_detail_vertex_nan"] = Tile(detail_vertices=[(1.0, 0.0, 1.0), (3.0, 0.0, 3.0)]).mutate(spare.offsets()["detail_vertices"] + 12 + 4, "<f", nan).build()
    out["bad_detail_vertex_infinite"] = Tile(detail_vertices=[(1.0, 0.0, 1.0), (3.0, 0.0, 3.0)]).mutate(spare.offsets()["detail_vertices"], "<f", -inf).build()
    # 40 polygons where the ref layout holds 32 (maximum polygons 32).
    out["bad_too_many_polygons"] = Tile(columns=8, rows=5, size=0.5).build()

    # Tile sets. Grid: origin (0, 0, 0), 4 x 4 cells.
    params = (0.0, 0.0, 0.0, 4.0, 4.0, 64, 1024)
    t00, t10 = out["tile_2x2"], out["tile_2x2_cell10"]
    t01 = out["tile_2x2_cell01"]
    t11 = Tile(cell=(1, 1), origin=(4.0, 4.0)).build()
    out["set_2x2"] = tile_set([t00, t10, t01, t11], params)
    out["set_empty"] = tile_set([], params)
    out["set_skipped_records"] = tile_set(None, params, records=[
        (tile_ref(1, 0, 64, 1024), t00), (0, t10), (tile_ref(1, 2, 64, 1024), b""),
        (tile_ref(1, 3, 64, 1024), t11)])
    out["set_duplicate_cell"] = tile_set([t00, t10, Tile(origin=(0.0, 0.0)).build(), t11], params)
    # Records stored under other slots and generations than their order.
    out["set_shuffled_refs"] = tile_set([t00, t10], params, refs=[tile_ref(3, 1, 64, 1024), tile_ref(7, 0, 64, 1024)])
    # Maximum tiles 64 with 3 tiles; maximum tiles 2 with 3 tiles (slot 2 has no ref).
    out["set_max_tiles_64"] = tile_set([t00, t10, t01], params)
    out["set_max_tiles_2"] = tile_set([t00, t10, t01], (0.0, 0.0, 0.0, 4.0, 4.0, 2, 1024))
    out["set_bits_too_many"] = tile_set([t00], (0.0, 0.0, 0.0, 4.0, 4.0, 8192, 1024))
    good_set = out["set_2x2"]
    out["set_bad_magic"] = b"\x00" + good_set[1:]
    out["set_bad_version"] = good_set[:4] + struct.pack("<I", 2) + good_set[8:]
    out["set_short_header"] = good_set[:39]
    # The last record's data is cut short: the first three tiles load, then the fourth fails.
    out["set_truncated_record"] = good_set[:-10]
    # A count beyond what the block could hold.
    out["set_count_too_large"] = good_set[:8] + struct.pack("<i", 100000) + good_set[12:]
    out["set_negative_count"] = good_set[:8] + struct.pack("<i", -1) + good_set[12:]
    # A record claiming 4 GiB.
    out["set_huge_record"] = tile_set(None, params, records=[(tile_ref(1, 0, 64, 1024), t00)])[:44] + \
        struct.pack("<I", 0xFFFFFFF0) + t00
    # A set whose second tile is corrupt inside (vertex index out of range).
    out["set_corrupt_tile"] = tile_set([t00, out["bad_vertex_index"][:8] + struct.pack("<ii", 1, 0) + out["bad_vertex_index"][16:]], params)
    # For carving: a tile with three stored connections as a set; the 2 x 2 tile where the ref
    # layout holds only 4 polygons (maximum polygons 4), so any cut overflows it.
    out["set_2x2_offmesh"] = tile_set([out["tile_2x2_offmesh"]], params)
    out["set_2x2_poly_field_4"] = tile_set([t00], (0.0, 0.0, 0.0, 4.0, 4.0, 4, 4))
    # A corridor of 250 quads of 0.1 as a set, for paths of a few hundred polygons.
    out["set_corridor_250"] = tile_set([out["tile_1x250"]], (0.0, 0.0, 0.0, 32.0, 32.0, 4, 256))
    # Heights from the polygons' own fans (tile flag bit 0): the asset makes a height query.
    out["set_2x2_fan_heights"] = tile_set([out["tile_2x2_fan_heights"]], params)
    # For the polygon-field check: maximum polygons 32.
    out["set_small_poly_field"] = tile_set([out["bad_too_many_polygons"]], (0.0, 0.0, 0.0, 4.0, 4.0, 4, 32))
    return out


def write_cases(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    manifest = {"cases": {}}
    for name, data in sorted(cases().items()):
        with open(os.path.join(out_dir, name + ".bin"), "wb") as f:
            f.write(data)
        manifest["cases"][name] = {"file": name + ".bin", "size": len(data),
                                   "kind": "set" if name.startswith("set_") else "tile"}
    with open(os.path.join(out_dir, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
    return manifest


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    write_cases(args.out)


if __name__ == "__main__":
    main()
