#!/usr/bin/env python3
"""Draws the gameplay sprites into assets/sprites/ (Mobs/, DigBlocks/, Weapons/, Tools/).

Plain Python (standard library only). Every picture is a stack of shapes given as distance
functions, painted back to front with a dark outline, shading and highlights by the canvas of
artlib.py. Textures and scattered details come from generators seeded per picture, so a rerun
writes byte-identical files. A contact sheet of everything goes to build/art-sheet.png.

The sprites drawn are the ones the game data names (tools/make_game_data.py's tables: its cave
levels, block kinds and unit levels), each by the entry of its kind or level in the tables of
painters below; a kind or level without one stops the tool with a message saying what to add.

Usage: python3 tools/make_game_art.py [--jobs N] [--only PREFIX]
"""
import colorsys
import functools
import math
import pathlib
import random
import sys
from concurrent.futures import ProcessPoolExecutor

import make_game_data as data
from artlib import Canvas, write_png

ROOT = pathlib.Path(__file__).resolve().parent.parent
SPRITES = ROOT / "assets" / "sprites"
SHEET = ROOT / "build" / "art-sheet.png"
SAMPLES = 4
INF = math.inf
EVERYWHERE = (-INF, -INF, INF, INF)
hypot, sqrt, sin, cos, pi = math.hypot, math.sqrt, math.sin, math.cos, math.pi


# ---------------------------------------------------------------- shapes

class Shape:
    """A signed distance function (negative inside) and a box that holds the whole shape."""

    __slots__ = ("d", "bb")

    def __init__(self, d, bb):
        self.d = d
        self.bb = bb


def _rot_extent(hw, hh, ang):
    c, s = abs(cos(ang)), abs(sin(ang))
    return hw * c + hh * s, hw * s + hh * c


def circle(cx, cy, r):
    return Shape(lambda x, y: hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry, ang=0.0):
    # Scaled distance times the smaller radius: never more than the true distance.
    m = min(rx, ry)
    ca, sa = cos(ang), sin(ang)

    def d(x, y):
        dx, dy = x - cx, y - cy
        return (hypot((dx * ca + dy * sa) / rx, (dy * ca - dx * sa) / ry) - 1.0) * m

    ex = sqrt((rx * ca) ** 2 + (ry * sa) ** 2)
    ey = sqrt((rx * sa) ** 2 + (ry * ca) ** 2)
    return Shape(d, (cx - ex, cy - ey, cx + ex, cy + ey))


def box(cx, cy, hw, hh, r=0.0, ang=0.0):
    """A rectangle of half sizes hw, hh with corners rounded by r, turned by ang."""
    ca, sa = cos(ang), sin(ang)
    r = min(r, hw, hh)

    def d(x, y):
        dx, dy = x - cx, y - cy
        qx = abs(dx * ca + dy * sa) - hw + r
        qy = abs(dy * ca - dx * sa) - hh + r
        return hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

    ex, ey = _rot_extent(hw, hh, ang)
    return Shape(d, (cx - ex, cy - ey, cx + ex, cy + ey))


def seg(ax, ay, bx, by, r):
    """A capsule: the points within r of the segment a-b."""
    ex, ey = bx - ax, by - ay
    l2 = ex * ex + ey * ey or 1e-9

    def d(x, y):
        wx, wy = x - ax, y - ay
        t = (wx * ex + wy * ey) / l2
        t = 0.0 if t < 0 else 1.0 if t > 1 else t
        return hypot(wx - ex * t, wy - ey * t) - r

    return Shape(d, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def _sign(v):
    return (v > 0) - (v < 0)


def cone(ax, ay, bx, by, ra, rb):
    """A rounded cone from a circle of radius ra at a to one of radius rb at b."""
    bax, bay = bx - ax, by - ay
    l2 = bax * bax + bay * bay
    rr = ra - rb
    if l2 <= rr * rr + 1e-6:
        return circle(ax, ay, ra) if ra >= rb else circle(bx, by, rb)
    a2 = l2 - rr * rr
    il2 = 1.0 / l2
    srr = _sign(rr) * rr * rr

    def d(x, y):
        pax, pay = x - ax, y - ay
        yy = pax * bax + pay * bay
        z = yy - l2
        qx, qy = pax * l2 - bax * yy, pay * l2 - bay * yy
        x2 = qx * qx + qy * qy
        y2 = yy * yy * l2
        z2 = z * z * l2
        k = srr * x2
        if _sign(z) * a2 * z2 > k:
            return sqrt(x2 + z2) * il2 - rb
        if _sign(yy) * a2 * y2 < k:
            return sqrt(x2 + y2) * il2 - ra
        return (sqrt(x2 * a2 * il2) + yy * rr) * il2 - ra

    return Shape(d, (min(ax - ra, bx - rb), min(ay - ra, by - rb), max(ax + ra, bx + rb), max(ay + ra, by + rb)))


def poly(pts):
    """A closed polygon through the points."""
    pts = [p for i, p in enumerate(pts) if hypot(p[0] - pts[i - 1][0], p[1] - pts[i - 1][1]) > 1e-9]
    n = len(pts)
    edges = [(pts[i], pts[i - 1]) for i in range(n)]

    def d(x, y):
        v0 = pts[0]
        best = (x - v0[0]) ** 2 + (y - v0[1]) ** 2
        s = 1.0
        for (vix, viy), (vjx, vjy) in edges:
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            t = (wx * ex + wy * ey) / (ex * ex + ey * ey)
            t = 0.0 if t < 0 else 1.0 if t > 1 else t
            bx, by = wx - ex * t, wy - ey * t
            dd = bx * bx + by * by
            if dd < best:
                best = dd
            c1, c2, c3 = y >= viy, y < vjy, ex * wy > ey * wx
            if (c1 and c2 and c3) or not (c1 or c2 or c3):
                s = -s
        return s * sqrt(best)

    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return Shape(d, (min(xs), min(ys), max(xs), max(ys)))


def halfplane(nx, ny, px, py):
    """Everything on the side of the line through p that the normal n points away from."""
    ln = hypot(nx, ny)
    nx, ny = nx / ln, ny / ln
    return Shape(lambda x, y: (x - px) * nx + (y - py) * ny, EVERYWHERE)


def above(y0):
    return halfplane(0, 1, 0, y0)


def below(y0):
    return halfplane(0, -1, 0, y0)


def _bb_union(bbs):
    return (min(b[0] for b in bbs), min(b[1] for b in bbs), max(b[2] for b in bbs), max(b[3] for b in bbs))


def union(*shapes):
    fns = [s.d for s in shapes]
    if len(fns) == 1:
        return shapes[0]
    if len(fns) == 2:
        f, g = fns
        return Shape(lambda x, y: min(f(x, y), g(x, y)), _bb_union([s.bb for s in shapes]))
    return Shape(lambda x, y: min([f(x, y) for f in fns]), _bb_union([s.bb for s in shapes]))


def smooth(a, b, k):
    """The union of a and b with the seam filled in over about k units."""
    f, g = a.d, b.d

    def d(x, y):
        da, db = f(x, y), g(x, y)
        h = max(k - abs(da - db), 0.0) / k
        return min(da, db) - h * h * k * 0.25

    return Shape(d, _bb_union([a.bb, b.bb]))


def inter(a, b):
    f, g = a.d, b.d
    bb = (max(a.bb[0], b.bb[0]), max(a.bb[1], b.bb[1]), min(a.bb[2], b.bb[2]), min(a.bb[3], b.bb[3]))
    return Shape(lambda x, y: max(f(x, y), g(x, y)), bb)


def sub(a, b):
    f, g = a.d, b.d
    return Shape(lambda x, y: max(f(x, y), -g(x, y)), a.bb)


def grow(s, r):
    f = s.d
    x0, y0, x1, y1 = s.bb
    bb = (x0 - r, y0 - r, x1 + r, y1 + r) if r > 0 else s.bb
    return Shape(lambda x, y: f(x, y) - r, bb)


def ring(s, w):
    """A band of half width w along the edge of s."""
    f = s.d
    x0, y0, x1, y1 = s.bb
    return Shape(lambda x, y: abs(f(x, y)) - w, (x0 - w, y0 - w, x1 + w, y1 + w))


def move(s, dx, dy):
    f = s.d
    x0, y0, x1, y1 = s.bb
    return Shape(lambda x, y: f(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


def turn(s, ang, cx, cy):
    """s turned by ang radians (clockwise on screen) about (cx, cy)."""
    f = s.d
    ca, sa = cos(ang), sin(ang)

    def d(x, y):
        dx, dy = x - cx, y - cy
        return f(cx + dx * ca + dy * sa, cy - dx * sa + dy * ca)

    x0, y0, x1, y1 = s.bb
    if math.isinf(x0):
        return Shape(d, EVERYWHERE)
    pts = [(cx + (px - cx) * ca - (py - cy) * sa, cy + (px - cx) * sa + (py - cy) * ca)
           for px in (x0, x1) for py in (y0, y1)]
    return Shape(d, (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts)))


def pair(s, cx):
    """s and its mirror image about x = cx (s lies on one side of the line)."""
    f = s.d
    x0, y0, x1, y1 = s.bb
    bb = (min(x0, 2 * cx - x1), y0, max(x1, 2 * cx - x0), y1)
    if x0 + x1 < 2 * cx:
        return Shape(lambda x, y: f(cx - abs(x - cx), y), bb)
    return Shape(lambda x, y: f(cx + abs(x - cx), y), bb)


def bezier(p0, p1, p2, t):
    u = 1 - t
    return (u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0], u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1])


def curve(p0, p1, p2, r0, r1, n=7):
    """A tapering tube along a quadratic Bezier curve (horns, tails, flames)."""
    pts = [bezier(p0, p1, p2, i / n) for i in range(n + 1)]
    rs = [r0 + (r1 - r0) * i / n for i in range(n + 1)]
    return union(*[cone(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], rs[i], rs[i + 1]) for i in range(n)])


def star(cx, cy, r_out, r_in, points, ang=-pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = ang + i * pi / points
        pts.append((cx + r * cos(a), cy + r * sin(a)))
    return poly(pts)


def ngon(cx, cy, r, n, ang=-pi / 2):
    return poly([(cx + r * cos(ang + i * 2 * pi / n), cy + r * sin(ang + i * 2 * pi / n)) for i in range(n)])


# ---------------------------------------------------------------- colours and paints

WHITE = (255, 255, 255)
INK = (40, 22, 38)


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def lit(c, t):
    return mix(c, WHITE, t)


def dim(c, t):
    return (c[0] * (1 - t), c[1] * (1 - t), c[2] * (1 - t))


def rgba(c, a):
    return (c[0], c[1], c[2], 255 * a)


def hsv(h, s, v):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, s, v)
    return (r * 255, g * 255, b * 255)


def ink_of(c):
    """The outline colour that goes with a fill: a very dark shade of it."""
    return mix(dim(c, 0.72), INK, 0.45)


def vgrad(top, bottom, y0, y1):
    def paint(x, y, d):
        return mix(top, bottom, clamp((y - y0) / (y1 - y0)))
    return paint


def lgrad(c0, c1, ax, ay, bx, by):
    """A gradient from c0 at a to c1 at b."""
    ex, ey = bx - ax, by - ay
    l2 = ex * ex + ey * ey

    def paint(x, y, d):
        return mix(c0, c1, clamp(((x - ax) * ex + (y - ay) * ey) / l2))
    return paint


def glow(c, width, strength=1.0):
    """For a shape grown by `width` around a core: opaque at the core, fading outwards."""
    def paint(x, y, d):
        t = clamp(-d / width)
        return rgba(c, strength * t * t)
    return paint


def radial(c0, c1, cx, cy, r):
    def paint(x, y, d):
        return mix(c0, c1, clamp(hypot(x - cx, y - cy) / r))
    return paint


class Pen:
    """Draws onto a canvas with outlines of a fixed width in pixels."""

    def __init__(self, canvas, outline=3.5):
        self.cv = canvas
        self.ow = outline / canvas.s

    def fill(self, shape, paint, alpha=1.0):
        self.cv.draw(shape, paint, alpha)

    def ink(self, shape, paint, oc=None, ow=None):
        """The shape with a dark outline around it."""
        w = self.ow if ow is None else ow / self.cv.s
        if oc is None:
            oc = ink_of(paint) if not callable(paint) else INK
        if w > 0:
            self.cv.draw(grow(shape, w), oc)
        self.cv.draw(shape, paint)

    def shade(self, shape, base, dx=4.0, dy=6.0, amount=0.28, alpha=1.0):
        """A darker crescent along the lower right edge of a shape."""
        self.cv.draw(sub(shape, move(shape, -dx, -dy)), dim(base, amount), alpha)

    def shine(self, cx, cy, rx, ry, ang=-0.6, alpha=0.75, dot=True):
        """A glossy highlight: a soft white oval and a small bright dot."""
        self.cv.draw(ellipse(cx, cy, rx, ry, ang), rgba(WHITE, alpha * 0.6))
        if dot:
            self.cv.draw(circle(cx + rx * 0.9, cy + ry * 1.3, min(rx, ry) * 0.42), rgba(WHITE, alpha))

    def shadow(self, cx, cy, rx, ry, alpha=0.28):
        self.cv.draw(ellipse(cx, cy, rx, ry), rgba((20, 10, 20), alpha))


def noise_field(seed, cell):
    """Smooth value noise with a lattice of `cell` units, seeded."""
    rnd = random.Random(seed)
    table = [rnd.random() for _ in range(256)]
    perm = list(range(256))
    rnd.shuffle(perm)

    def lattice(ix, iy):
        return table[perm[(perm[ix & 255] + iy) & 255]]

    def noise(x, y):
        fx, fy = x / cell, y / cell
        ix, iy = math.floor(fx), math.floor(fy)
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a, b = lattice(ix, iy), lattice(ix + 1, iy)
        c, e = lattice(ix, iy + 1), lattice(ix + 1, iy + 1)
        return (a + (b - a) * tx) * (1 - ty) + (c + (e - c) * tx) * ty

    return noise


# ---------------------------------------------------------------- mobs and bosses

# Body colours along the cave levels: green, blue, purple, red, gold, then the dark lords.
MOB_COLOURS = [
    (128, 206, 74), (62, 186, 98), (42, 176, 166), (62, 160, 232), (70, 108, 228),
    (110, 84, 218), (154, 72, 208), (204, 68, 178), (218, 56, 108), (218, 52, 52),
    (234, 100, 36), (242, 150, 36), (84, 64, 92), (240, 194, 56), (120, 28, 48),
    # The deep caves: crystal, abyss and ember creatures.
    (150, 222, 240), (96, 232, 210), (60, 84, 160), (176, 120, 240), (232, 236, 250),
    (52, 140, 120), (250, 120, 170), (140, 40, 170), (40, 44, 64), (255, 120, 80),
    (110, 250, 150), (200, 160, 255), (250, 80, 40), (30, 200, 255), (255, 230, 120),
]
BONE = (242, 232, 206)
STEEL = (168, 178, 194)
GOLD = (246, 196, 64)
DARK_IRON = (78, 72, 96)
EYE_WHITE = (252, 250, 244)
PUPIL = (34, 22, 40)
MOUTH = (96, 22, 40)
TONGUE = (236, 106, 128)
TOOTH = (252, 248, 232)

# What each cave level's mob wears; every level adds or grows something.
MOB_TRAITS = [
    dict(horns=0, spikes=0, eyes="cute", mouth="smile", armour=0, extra=()),
    dict(horns=0, spikes=0, eyes="cute", mouth="tooth", armour=0, extra=("sprout",)),
    dict(horns=1, spikes=0, eyes="lid", mouth="fang", armour=0, extra=()),
    dict(horns=2, spikes=0, eyes="angry", mouth="fangs", armour=0, extra=()),
    dict(horns=2, spikes=3, eyes="angry", mouth="fangs", armour=0, extra=()),
    dict(horns=3, spikes=3, eyes="angry", mouth="grin", armour=0, extra=()),
    dict(horns=3, spikes=5, eyes="three", mouth="grin", armour=0, extra=()),
    dict(horns=4, spikes=5, eyes="three", mouth="jaw", armour=0, extra=("claws",)),
    dict(horns=3, spikes=5, eyes="angry", mouth="jaw", armour=1, extra=("claws",)),
    dict(horns=4, spikes=5, eyes="angry", mouth="jaw", armour=1, extra=("claws", "scar")),
    dict(horns=4, spikes=7, eyes="glow", mouth="jaw", armour=2, extra=()),
    dict(horns=4, spikes=7, eyes="glow", mouth="jaw", armour=2, extra=("flame",)),
    dict(horns=5, spikes=7, eyes="glow", mouth="jaw", armour=0, extra=("lava",)),
    dict(horns=5, spikes=7, eyes="glow", mouth="jaw", armour=3, extra=("gem",)),
    dict(horns=5, spikes=9, eyes="glow", mouth="jaw", armour=3, extra=("aura", "gem", "lava")),
    # The deep caves, past the lava lord: the same vocabulary in new combinations.
    dict(horns=0, spikes=5, eyes="three", mouth="fangs", armour=0, extra=("gem", "aura")),
    dict(horns=2, spikes=9, eyes="lid", mouth="grin", armour=1, extra=("claws",)),
    dict(horns=1, spikes=7, eyes="glow", mouth="jaw", armour=2, extra=("scar", "claws")),
    dict(horns=3, spikes=0, eyes="three", mouth="jaw", armour=3, extra=("flame",)),
    dict(horns=4, spikes=9, eyes="angry", mouth="fangs", armour=0, extra=("aura",)),
    dict(horns=2, spikes=5, eyes="glow", mouth="grin", armour=1, extra=("lava", "claws")),
    dict(horns=5, spikes=3, eyes="three", mouth="jaw", armour=2, extra=("gem", "scar")),
    dict(horns=3, spikes=9, eyes="glow", mouth="fangs", armour=3, extra=("flame", "aura")),
    dict(horns=5, spikes=5, eyes="angry", mouth="jaw", armour=1, extra=("lava", "gem")),
    dict(horns=4, spikes=7, eyes="three", mouth="grin", armour=0, extra=("flame", "claws")),
    dict(horns=1, spikes=9, eyes="glow", mouth="jaw", armour=3, extra=("gem", "aura", "claws")),
    dict(horns=5, spikes=7, eyes="lid", mouth="fangs", armour=2, extra=("lava", "scar")),
    dict(horns=3, spikes=5, eyes="glow", mouth="jaw", armour=3, extra=("flame", "gem", "claws")),
    dict(horns=4, spikes=9, eyes="three", mouth="jaw", armour=1, extra=("aura", "lava", "scar")),
    dict(horns=5, spikes=9, eyes="glow", mouth="jaw", armour=3, extra=("aura", "gem", "flame", "claws")),
]


def horn_colour(level):
    if level >= 14:
        return GOLD
    if level >= 12:
        return (62, 48, 66)
    if level >= 8:
        return (96, 74, 84)
    return BONE


def armour_colours(level):
    """(plate, trim) of a level's armour."""
    if level >= 14:
        return GOLD, (200, 60, 60)
    if level >= 13:
        return DARK_IRON, GOLD
    if level >= 10:
        return (132, 144, 168), GOLD
    return STEEL, (110, 118, 134)


def eye_glow_colour(level):
    return (255, 236, 90) if level < 12 else (255, 90, 60)


def metal(c, y0, y1):
    """A brushed metal look: bright band near the top, darker below."""
    hi, mid, lo = lit(c, 0.45), c, dim(c, 0.3)

    def paint(x, y, d):
        t = clamp((y - y0) / (y1 - y0))
        if t < 0.35:
            return mix(hi, mid, t / 0.35)
        return mix(mid, lo, (t - 0.35) / 0.65)
    return paint


def draw_horns(pen, size, colour, cx, base_y, spread=1.0, extra_pair=False):
    if size <= 0:
        return
    # Left horn of each size as (root, bend, tip, root radius, tip radius).
    forms = {
        1: ((cx - 22, base_y + 6), (cx - 26, base_y - 2), (cx - 28, base_y - 8), 6.5, 3.0),
        2: ((cx - 22, base_y + 8), (cx - 32, base_y - 4), (cx - 32, base_y - 20), 8.0, 2.5),
        3: ((cx - 24, base_y + 8), (cx - 46, base_y - 2), (cx - 42, base_y - 28), 9.0, 2.5),
        4: ((cx - 26, base_y + 10), (cx - 60, base_y + 2), (cx - 50, base_y - 32), 10.5, 2.5),
        5: ((cx - 26, base_y + 10), (cx - 66, base_y + 4), (cx - 54, base_y - 34), 12.0, 3.0),
    }
    root, bend, tip, r0, r1 = forms[min(size, 5)]
    root = (cx + (root[0] - cx) * spread, root[1])
    bend = (cx + (bend[0] - cx) * spread, bend[1])
    tip = (cx + (tip[0] - cx) * spread, tip[1])
    horn = pair(curve(root, bend, tip, r0, r1), cx)
    pen.ink(horn, lgrad(dim(colour, 0.2), lit(colour, 0.3), 0, root[1], 0, tip[1]), ink_of(colour))
    # Growth rings across the bigger horns.
    if size >= 3:
        for t in (0.3, 0.5, 0.68):
            px, py = bezier(root, bend, tip, t)
            r = r0 + (r1 - r0) * t
            band = inter(horn, pair(ring(circle(px, py + r * 0.2, r * 1.02), 0.7), cx))
            pen.fill(inter(band, below(py - r * 0.2)), dim(colour, 0.3), 0.8)
    if extra_pair:
        small = pair(curve((cx - 10, base_y + 6), (cx - 14, base_y - 6), (cx - 8, base_y - 16), 5.5, 2.0), cx)
        pen.ink(small, lgrad(dim(colour, 0.2), lit(colour, 0.3), 0, base_y + 6, 0, base_y - 16), ink_of(colour))


def draw_spikes(pen, count, colour, cx, cy, rx, ry, scale=1.0):
    """Spikes along the top of a body ellipse, drawn behind the body."""
    angles = {3: (-16, 0, 16), 5: (-60, -16, 0, 16, 60), 7: (-82, -60, -16, 0, 16, 60, 82),
              9: (-100, -82, -60, -16, 0, 16, 60, 82, 100)}.get(count, ())
    shapes = []
    for a in angles:
        t = math.radians(a)
        nx, ny = sin(t) * ry, -cos(t) * rx
        ln = hypot(nx, ny)
        nx, ny = nx / ln, ny / ln
        bx, by = cx + (rx - 5) * sin(t), cy - (ry - 5) * cos(t)
        length = (16 if a == 0 else 12 if abs(a) < 30 else 10) * scale
        half = (8 if a == 0 else 7) * scale
        tip = (bx + nx * (length + 5), by + ny * (length + 5))
        shapes.append(grow(poly([(bx - ny * half, by + nx * half), tip, (bx + ny * half, by - nx * half)]), 1.2))
    if shapes:
        spikes = union(*shapes)
        pen.ink(spikes, vgrad(lit(colour, 0.3), dim(colour, 0.2), cy - ry - 16, cy - ry + 20), ink_of(colour))


def draw_eye(pen, ex, ey, rx, ry, style, side, level, boss=False):
    """One eye; side is -1 for the left eye, +1 for the right, 0 for a middle one."""
    white = ellipse(ex, ey, rx, ry)
    lean = side if side else -1
    if style in ("angry", "glow", "three"):
        # Cut the top of the eye along a line that drops towards the nose.
        cut = halfplane(-side * 0.8 * ry, -2 * rx, ex, ey - 0.45 * ry) if side else below(ey - 0.4 * ry)
        shape = inter(white, cut)
    elif style == "lid":
        shape = inter(white, below(ey - 0.2 * ry))
    else:
        shape = white
    glowing = style == "glow" or (boss and level >= 5)
    if glowing:
        gc = eye_glow_colour(level)
        pen.fill(grow(shape, 7), glow(gc, 7, 0.7))
        pen.ink(shape, vgrad(lit(gc, 0.6), mix(gc, (255, 120, 40), 0.5), ey - ry, ey + ry), ow=3)
        pen.fill(inter(ellipse(ex - lean * 0.5, ey + 1, 2.2, ry * 0.7), shape), (120, 20, 20))
    else:
        pen.ink(shape, EYE_WHITE, ow=3)
        pr = rx * (0.62 if style == "cute" else 0.5)
        pupil = inter(circle(ex - side * 1.5, ey + (1 if style == "cute" else 2.5), pr), shape)
        pen.fill(pupil, PUPIL)
        pen.fill(inter(circle(ex - side * 1.5 - pr * 0.35, ey - pr * 0.25, pr * 0.38), shape), WHITE)
        if style == "cute":
            pen.fill(circle(ex - side * 1.5 + pr * 0.4, ey + pr * 0.55, pr * 0.16), WHITE)
    if style in ("angry", "glow", "three") and side:
        outer_x, inner_x = ex + side * (rx + 2), ex - side * (rx + 1)
        pen.fill(seg(outer_x, ey - 0.95 * ry - 3.5, inner_x, ey - 0.05 * ry - 4.5, 3.4 if not boss else 4.2), INK)
    if style == "lid":
        pen.fill(seg(ex - rx - 1, ey - 0.2 * ry, ex + rx + 1, ey - 0.2 * ry, 2.2), INK)


def draw_mouth(pen, style, cx, cy, body_colour):
    if style == "smile":
        arc = inter(ring(circle(cx, cy - 8, 10), 1.9), below(cy - 5))
        pen.fill(arc, INK)
        return
    if style == "fang":
        line = inter(ring(circle(cx + 2, cy - 16, 16), 1.9), below(cy - 6))
        fang = grow(poly([(cx + 4, cy - 1.5), (cx + 11, cy - 2.5), (cx + 8, cy + 6)]), 0.6)
        pen.ink(fang, TOOTH, ow=2.2)
        pen.fill(line, INK)
        return
    if style == "fangs":
        line = inter(ring(circle(cx, cy - 20, 20), 1.9), below(cy - 6))
        fangs = pair(grow(poly([(cx - 11, cy - 1.5), (cx - 4, cy - 0.5), (cx - 8, cy + 8)]), 0.6), cx)
        pen.ink(fangs, TOOTH, ow=2.2)
        pen.fill(line, INK)
        return
    sizes = {"tooth": (9, 8), "grin": (17, 11), "jaw": (20, 14), "maw": (26, 17)}
    w, h = sizes[style]
    top = cy - h * 0.35
    m = inter(ellipse(cx, top, w, h), below(top))
    pen.ink(m, MOUTH, ow=2.6)
    pen.fill(inter(ellipse(cx + 2, top + h * 1.05, w * 0.6, h * 0.55), m), TONGUE)
    teeth = []
    if style == "tooth":
        teeth.append(box(cx + 3, top + 2, 2.6, 3.2, 0.8))
    elif style == "grin":
        for i in range(4):
            x = cx - 10.5 + i * 7
            teeth.append(poly([(x - 3.2, top - 1), (x + 3.2, top - 1), (x, top + 5)]))
    else:
        big = 1.0 if style == "jaw" else 1.3
        teeth.append(pair(poly([(cx - 13 * big, top - 1), (cx - 5 * big, top - 1),
                                (cx - 9 * big, top + 9 * big)]), cx))
        teeth.append(pair(poly([(cx - 12 * big, top + h), (cx - 6 * big, top + h),
                                (cx - 9 * big, top + h - 6 * big)]), cx))
        if style == "maw":
            # Two small teeth between the fangs.
            for x in (cx - 3.2, cx + 3.2):
                teeth.append(poly([(x - 3, top - 1), (x + 3, top - 1), (x, top + 6)]))
    if teeth:
        pen.fill(inter(union(*teeth), grow(m, 1)), TOOTH)


def body_paint(base, y0, y1):
    top, mid, low = lit(base, 0.32), base, dim(base, 0.18)

    def paint(x, y, d):
        t = clamp((y - y0) / (y1 - y0))
        c = mix(top, mid, t / 0.55) if t < 0.55 else mix(mid, low, (t - 0.55) / 0.45)
        # A faint lighter band just inside the lower edge: light bounced from the ground.
        if d > -5 and y > (y0 + y1) / 2:
            c = mix(c, lit(base, 0.12), clamp((d + 5) / 5) * 0.6)
        return c
    return paint


def draw_lava(pen, body, seed, cx, cy):
    rnd = random.Random(seed)
    cracks = []
    for start in ((cx - 30, cy + 20), (cx + 28, cy + 16), (cx - 8, cy + 34), (cx + 34, cy - 8)):
        x, y = start
        ang = rnd.uniform(0, 2 * pi)
        for _ in range(4):
            ang += rnd.uniform(-0.9, 0.9)
            nx, ny = x + 7 * cos(ang), y + 7 * sin(ang)
            cracks.append(seg(x, y, nx, ny, 1.3))
            x, y = nx, ny
    lines = inter(union(*cracks), grow(body, -3))
    pen.fill(grow(lines, 4), glow((255, 120, 30), 4, 0.8))
    pen.fill(lines, (255, 200, 70))


def draw_armour(pen, level, tier, body, cx, top_y, width, boss=False):
    plate, trim = armour_colours(level)
    helm_y = top_y + 22
    if tier >= 2 and not boss:
        # Shoulder pads with a spike each.
        pad = pair(ellipse(cx - width + 4, top_y + 50, 13, 10.5, 0.35), cx)
        spike = pair(grow(poly([(cx - width - 2, top_y + 46), (cx - width - 6, top_y + 26),
                                (cx - width + 8, top_y + 42)]), 1), cx)
        pen.ink(spike, vgrad(lit(trim, 0.3), dim(trim, 0.2), top_y + 26, top_y + 44), ink_of(trim))
        pen.ink(pad, metal(plate, top_y + 40, top_y + 61), ink_of(plate))
        pen.fill(pair(inter(ring(ellipse(cx - width + 4, top_y + 50, 13, 10.5, 0.35), 1.3), below(top_y + 52)), cx),
                 trim)
        pen.fill(pair(circle(cx - width + 2, top_y + 47, 1.8), cx), lit(plate, 0.6))
    cap = inter(grow(body, 2.5), above(helm_y))
    pen.ink(cap, metal(plate, top_y - 2, helm_y), ink_of(plate))
    band = inter(grow(body, 4), inter(below(helm_y - 5), above(helm_y + 3)))
    pen.ink(band, vgrad(lit(trim, 0.3), dim(trim, 0.15), helm_y - 5, helm_y + 3), ink_of(trim), ow=2.5)
    for i in range(-3, 4):
        pen.fill(circle(cx + i * 12, helm_y - 1, 1.8), lit(trim, 0.6))
    pen.fill(inter(ellipse(cx - 16, top_y + 8, 12, 4, -0.35), cap), rgba(WHITE, 0.45))
    if tier >= 3:
        guard = box(cx, helm_y + 8, 3.6, 10, 2)
        pen.ink(guard, metal(plate, helm_y, helm_y + 18), ink_of(plate), ow=2.5)


def draw_crown(pen, level, cx, base_y, gem_colour):
    """A boss's crown: three round-tipped points, then five, then a glowing spiked crown."""
    tier = min(2, level // 5)
    points = (3, 5, 5)[tier]
    width = (20, 25, 28)[tier]
    height = (22, 27, 32)[tier]
    metal_c = GOLD if tier < 2 else (232, 168, 44)

    def tip_height(i):
        if i == points // 2:
            return height
        return height * (0.82 if tier < 2 else (0.62 if i % 2 else 0.9))

    pts = [(cx - width, base_y)]
    for i in range(points):
        x0 = cx - width + (2 * width) * i / points
        x1 = cx - width + (2 * width) * (i + 1) / points
        pts += [(x0, base_y - height * 0.32), ((x0 + x1) / 2, base_y - tip_height(i)), (x1, base_y - height * 0.32)]
    pts.append((cx + width, base_y))
    crown = union(grow(poly(pts), 1.2), box(cx, base_y - 2, width + 2, 5, 2))
    if tier >= 2:
        pen.fill(grow(crown, 8), glow((255, 210, 90), 8, 0.55))
    pen.ink(crown, metal(metal_c, base_y - height, base_y + 3), ink_of(metal_c))
    pen.fill(box(cx, base_y - 2, width + 1, 2.2, 1), dim(metal_c, 0.25))
    # Balls on the tips of the lower crowns, gems in the band.
    if tier < 2:
        for i in range(points):
            x = cx - width + (2 * width) * (i + 0.5) / points
            pen.ink(circle(x, base_y - tip_height(i), 2.6), lit(metal_c, 0.4), ow=2)
    else:
        sparkle(pen, cx, base_y - height - 2, 6, (255, 250, 220))
    gems = (0,) if tier == 0 else (-1, 0, 1)
    for g in gems:
        gx = cx + g * width * 0.62
        r = 4.6 if g == 0 else 3.4
        gem = ngon(gx, base_y - 9, r + (1 if g == 0 and tier else 0), 4, 0)
        pen.ink(gem, vgrad(lit(gem_colour, 0.5), dim(gem_colour, 0.2), base_y - 14, base_y - 4), ow=2)
        pen.fill(circle(gx - 1.2, base_y - 10.5, 1.2), WHITE)


def draw_fists(pen, level, base, cx, y, width):
    """A boss's two big fists at its sides; armoured levels wear spiked gauntlets."""
    armoured = MOB_TRAITS[level]["armour"] > 0 or level >= 12
    fist = pair(ellipse(cx - width - 1, y, 12.5, 12, 0.2), cx)
    colour = armour_colours(level)[0] if armoured else base
    pen.ink(fist, metal(colour, y - 12, y + 12) if armoured else body_paint(base, y - 14, y + 12), ink_of(colour))
    if armoured:
        studs = [grow(poly([(cx - width - 10 + i * 7, y - 9), (cx - width - 4 + i * 7, y - 9),
                            (cx - width - 7 + i * 7, y - 18)]), 0.8) for i in range(3)]
        pen.ink(pair(union(*studs), cx), BONE if level < 14 else (255, 236, 150), ow=2.2)
    for i in range(3):
        kx = cx - width - 9 + i * 6.5
        pen.fill(pair(seg(kx, y - 4, kx + 1, y + 3, 1.2), cx), dim(colour, 0.45))
    pen.fill(pair(ellipse(cx - width - 6, y - 6, 4, 2.4, -0.4), cx), rgba(WHITE, 0.5))


def mob_base_colour(level, boss):
    c = MOB_COLOURS[level]
    return mix(c, dim(c, 0.2), 0.5) if boss else c


def draw_mob(cv, level, boss=False):
    pen = Pen(cv, 3.6)
    traits = dict(MOB_TRAITS[level])
    base = mob_base_colour(level, boss)
    cx = 64.0
    if boss:
        top_y, cy, rx, ry, width, bottom = 40.0, 78.0, 44.0, 38.0, 47.0, 114.0
        traits["horns"] = min(5, traits["horns"] + 1) if level else 1
        traits["spikes"] = min(9, traits["spikes"] + 2 if traits["spikes"] else (3 if level >= 2 else 0))
        traits["mouth"] = "maw"
        traits["eyes"] = "three" if traits["eyes"] == "three" else "glow" if level >= 5 else "angry"
    else:
        top_y, cy, rx, ry, width, bottom = 31.0, 72.0, 45.0, 41.0, 51.0, 113.0
    body = smooth(ellipse(cx, cy, rx, ry), box(cx, bottom - 15, width, 15, 15), 18)
    extra = traits["extra"]

    pen.shadow(cx, bottom + 4, width + 4, 8)
    if "aura" in extra:
        pen.fill(grow(body, 14), glow((255, 170, 60), 14, 0.55))
    spike_c = dim(base, 0.35) if level < 8 else (92, 88, 108) if level < 14 else GOLD
    draw_spikes(pen, traits["spikes"], spike_c, cx, cy, rx, ry, 1.15 if boss else 1.0)
    draw_horns(pen, traits["horns"], horn_colour(level), cx, top_y + 6 if not boss else top_y + 2,
               1.1 if boss else 1.0, extra_pair=level >= 14)
    if "claws" in extra or (boss and level >= 7):
        arm = pair(ellipse(cx - width + 2, bottom - 26, 9, 13, 0.6), cx)
        pen.ink(arm, body_paint(base, bottom - 40, bottom - 10), ink_of(base))
        claws = pair(union(*[grow(poly([(cx - width - 6 + i * 4, bottom - 17), (cx - width - 2 + i * 4, bottom - 17),
                                         (cx - width - 5 + i * 4, bottom - 10)]), 0.6) for i in range(3)]), cx)
        pen.ink(claws, BONE, ow=2)

    pen.ink(body, body_paint(base, top_y, bottom), ink_of(base))
    pen.shade(body, base, 7, 8, 0.2)
    if "lava" in extra:
        draw_lava(pen, body, 1000 + level, cx, cy)
    pen.shine(cx - rx * 0.5, top_y + 17, 11, 6.5, -0.55, 0.7)
    if traits["armour"]:
        draw_armour(pen, level, traits["armour"], body, cx, top_y, width, boss)
    if "flame" in extra and not boss:
        flames = [curve((cx + dx, top_y + 8), (cx + dx * 1.9, top_y - 8),
                        (cx + dx * 0.9 + 3, top_y - 28 + abs(dx) * 0.9), 7 if dx else 9, 0.4) for dx in (-13, 0, 13)]
        flame = union(*flames)
        pen.fill(grow(flame, 6), glow((255, 140, 40), 6, 0.6))
        pen.ink(flame, vgrad((255, 220, 90), (236, 60, 30), top_y - 28, top_y + 8), (120, 30, 20))
        core = union(*[curve((cx + dx, top_y + 8), (cx + dx * 1.5, top_y - 2),
                             (cx + dx * 0.8 + 2, top_y - 14 + abs(dx) * 0.6), 4 if dx else 5, 0.3)
                       for dx in (-12, 0, 12)])
        pen.fill(core, (255, 246, 190))
    eye_y = cy + (0 if not boss else 2)
    style = traits["eyes"]
    if style == "three":
        for side in (-1, 1):
            draw_eye(pen, cx + side * 19, eye_y + 4, 10, 11, style, side, level, boss)
        draw_eye(pen, cx, eye_y - 18, 8, 9, "cute", 0, level, boss)
    else:
        size = (12, 14) if style == "cute" else (11, 12.5)
        for side in (-1, 1):
            draw_eye(pen, cx + side * 19, eye_y, size[0], size[1], style, side, level, boss)
    if style == "cute":
        pen.fill(pair(ellipse(cx - 31, eye_y + 16, 6, 3.6), cx), rgba((255, 120, 150), 0.45))
    if "scar" in extra:
        pen.fill(seg(cx + 12, eye_y - 20, cx + 28, eye_y + 14, 2), (250, 210, 200))
        for t in (0.25, 0.5, 0.75):
            sx, sy = cx + 12 + 16 * t, eye_y - 20 + 34 * t
            pen.fill(seg(sx - 4, sy + 1.5, sx + 4, sy - 1.5, 1.1), (120, 40, 50))
    if "gem" in extra:
        gem = ngon(cx, top_y + 12, 6, 4, 0)
        pen.ink(gem, vgrad((255, 140, 160), (170, 20, 50), top_y + 6, top_y + 18), ow=2.4)
        pen.fill(circle(cx - 1.5, top_y + 10, 1.5), WHITE)
    mouth_y = cy + (22 if not boss else 22)
    draw_mouth(pen, traits["mouth"], cx, mouth_y, base)
    if "sprout" in extra:
        stem = curve((cx, top_y + 3), (cx + 2, top_y - 6), (cx + 6, top_y - 14), 2.4, 1.8)
        pen.ink(stem, (90, 150, 50))
        leaves = union(ellipse(cx - 4, top_y - 16, 9, 4.5, 0.5), ellipse(cx + 14, top_y - 18, 9, 4.5, -0.4))
        pen.ink(leaves, vgrad((170, 236, 90), (70, 160, 50), top_y - 24, top_y - 10), (40, 80, 30))
    if boss:
        draw_fists(pen, level, base, cx, bottom - 16, width)
        if "flame" in extra:
            # The crown takes the top of the head, so this boss carries its fire in its fists.
            fx, fy = cx - width - 1, bottom - 26
            tongues = pair(union(*[curve((fx + dx, fy), (fx + dx * 1.8 - 2, fy - 12),
                                         (fx + dx * 0.6 - 3, fy - 26 + abs(dx)), 5.5 if dx else 7, 0.4)
                                   for dx in (-7, 0, 7)]), cx)
            pen.fill(grow(tongues, 6), glow((255, 130, 40), 6, 0.6))
            pen.ink(tongues, vgrad((255, 236, 130), (236, 60, 30), fy - 26, fy + 4), (120, 30, 20))
            draw_fists(pen, level, base, cx, bottom - 16, width)
        draw_crown(pen, level, cx, top_y + 5, mix(hsv(0.02 + level * 0.07, 0.8, 1.0), WHITE, 0.1))



# ---------------------------------------------------------------- dig blocks

BLOCK = 128


def bevelled(texture, border=(30, 20, 24)):
    """A block face: the texture with a dark seam at the edge and a raised bevel inside it."""
    def paint(x, y, d):
        e = min(x, y, BLOCK - x, BLOCK - y)
        if e < 2.5:
            return border
        c = texture(x, y)
        if e < 12:
            # Which edge is nearest decides the light: the top and left catch it.
            t = 1.0 - (e - 2.5) / 9.5
            t = t * t * (3 - 2 * t)
            if e == y:
                c = lit(c, 0.30 * t)
            elif e == x:
                c = lit(c, 0.16 * t)
            elif e == BLOCK - x:
                c = dim(c, 0.22 * t)
            else:
                c = dim(c, 0.34 * t)
        return c
    return paint


def mottled(base, seed, amount=0.12, cell=18):
    big, small = noise_field(seed, cell), noise_field(seed + 1, cell / 3)

    def texture(x, y):
        v = (big(x, y) - 0.5) * 2 * amount + (small(x, y) - 0.5) * amount * 0.8
        return lit(base, v) if v > 0 else dim(base, -v)
    return texture


def cobbles(base, seed, cells=3, gap=(70, 68, 80)):
    """Rounded stones packed together: Voronoi cells with dark joints and lit upper sides."""
    rnd = random.Random(seed)
    step = BLOCK / cells
    sites = []
    for j in range(-1, cells + 1):
        for i in range(-1, cells + 1):
            sites.append(((i + 0.2 + 0.6 * rnd.random()) * step, (j + 0.2 + 0.6 * rnd.random()) * step,
                          rnd.uniform(-0.08, 0.08)))
    grain = noise_field(seed + 7, 6)

    def texture(x, y):
        best = second = INF
        site = None
        for sx, sy, tone in sites:
            dd = (x - sx) ** 2 + (y - sy) ** 2
            if dd < best:
                best, second, site = dd, best, (sx, sy, tone)
            elif dd < second:
                second = dd
        # Distance to the joint between the two nearest cells.
        edge = (sqrt(second) - sqrt(best)) / 2
        sx, sy, tone = site
        c = lit(base, tone) if tone > 0 else dim(base, -tone)
        c = dim(c, (grain(x, y) - 0.5) * 0.12)
        if edge < 1.9:
            return gap
        if edge < 10:
            # Round the stone off: light on its upper left, shadow on its lower right.
            t = 1 - (edge - 1.9) / 8.1
            t *= t
            side = ((x - sx) * -0.6 + (y - sy) * -0.8) / max(1.0, sqrt(best))
            c = lit(c, 0.42 * t * side) if side > 0 else dim(c, -0.45 * t * side)
        return c
    return texture


def scatter(rnd, count, margin, min_gap, tries=400):
    pts = []
    for _ in range(tries):
        if len(pts) >= count:
            break
        x, y = rnd.uniform(margin, BLOCK - margin), rnd.uniform(margin, BLOCK - margin)
        if all(hypot(x - px, y - py) >= min_gap for px, py in pts):
            pts.append((x, y))
    return pts


def lump(rnd, cx, cy, r, corners=7, wobble=0.3):
    pts = []
    a0 = rnd.uniform(0, 2 * pi)
    for i in range(corners):
        a = a0 + 2 * pi * i / corners + rnd.uniform(-0.2, 0.2)
        rr = r * (1 + rnd.uniform(-wobble, wobble))
        pts.append((cx + rr * cos(a), cy + rr * sin(a)))
    return poly(pts)


def draw_gem_lump(pen, shape, colour, cx, cy, r, facets=True):
    pen.ink(shape, lgrad(lit(colour, 0.35), dim(colour, 0.3), cx - r, cy - r, cx + r, cy + r), ink_of(colour), ow=2.6)
    if facets:
        pen.fill(inter(shape, poly([(cx - r, cy - r), (cx + r * 0.2, cy - r), (cx - r * 0.1, cy + r * 0.1)])),
                 rgba(lit(colour, 0.55), 0.8))
        pen.fill(inter(shape, poly([(cx + r, cy + r), (cx + r, cy - r * 0.1), (cx + r * 0.1, cy + r * 0.2)])),
                 rgba(dim(colour, 0.35), 0.7))
    pen.fill(circle(cx - r * 0.35, cy - r * 0.4, max(1.2, r * 0.16)), rgba(WHITE, 0.9))


def sparkle(pen, x, y, r, colour=WHITE):
    pen.fill(grow(star(x, y, r, r * 0.22, 4), 0.3), colour)


def paint_dirt(pen, rnd):
    """Warm brown earth with pebbles and a few roots."""
    base = (134, 86, 52)
    pen.fill(BLOCK_FACE, bevelled(mottled(base, 11, 0.16, 22)))
    for x, y in scatter(rnd, 22, 12, 8):
        pen.fill(circle(x, y, rnd.uniform(1.2, 2.4)), rgba(dim(base, 0.45), 0.8))
    for (ax, ay), (bx, by), (ex, ey) in (((14, 30), (40, 44), (58, 30)), ((78, 96), (96, 80), (116, 92))):
        pen.fill(curve((ax, ay), (bx, by), (ex, ey), 2.2, 0.8), (176, 128, 84))
    for x, y in scatter(rnd, 7, 20, 26):
        r = rnd.uniform(6, 10)
        tone = rnd.choice([(168, 150, 128), (150, 118, 86), (126, 116, 106)])
        stone = lump(rnd, x, y, r, 8, 0.18)
        pen.ink(stone, vgrad(lit(tone, 0.25), dim(tone, 0.15), y - r, y + r), (62, 38, 24))
        pen.fill(ellipse(x - r * 0.3, y - r * 0.4, r * 0.4, r * 0.22, -0.4), rgba(WHITE, 0.5))


def paint_clay(pen, rnd):
    """Soft layered orange earth."""
    base = (202, 124, 76)
    mott = mottled(base, 21, 0.08, 26)
    wave = noise_field(22, 30)

    def strata(x, y):
        c = mott(x, y)
        band = (y + (wave(x, y) - 0.5) * 22) / 21.0
        t = band - math.floor(band)
        k = int(math.floor(band)) % 3
        c = (lit(c, 0.14), c, dim(c, 0.14))[k]
        if t < 0.09:
            c = dim(c, 0.3)
        return c
    pen.fill(BLOCK_FACE, bevelled(strata))
    for x, y in scatter(rnd, 4, 24, 34):
        r = rnd.uniform(8, 12)
        pebble = ellipse(x, y, r * 1.35, r * 0.8, rnd.uniform(-0.3, 0.3))
        pen.ink(pebble, vgrad((236, 192, 150), (196, 140, 100), y - r, y + r), (110, 56, 34))
        pen.fill(ellipse(x - r * 0.4, y - r * 0.35, r * 0.5, r * 0.22, -0.2), rgba(WHITE, 0.5))
    for x, y in scatter(rnd, 14, 10, 10):
        pen.fill(circle(x, y, rnd.uniform(1, 1.8)), rgba((120, 60, 36), 0.7))


def paint_stone(pen, rnd):
    """Grey cobbles."""
    pen.fill(BLOCK_FACE, bevelled(cobbles((142, 144, 156), 31, 3)))
    for x, y in scatter(rnd, 3, 24, 40):
        crack = union(seg(x, y, x + 8, y + 6, 1.1), seg(x + 8, y + 6, x + 6, y + 14, 1.0))
        pen.fill(crack, (74, 72, 84))


def ore_painter(stone, seed, count, margin, min_gap, radii, ore, joint=None):
    """Cobbles of `stone` with `count` faceted lumps of `ore` scattered over them, at least
    `margin` from the edge and `min_gap` apart."""
    def paint(pen, rnd):
        texture = cobbles(stone, seed, 3) if joint is None else cobbles(stone, seed, 3, joint)
        pen.fill(BLOCK_FACE, bevelled(texture))
        for x, y in scatter(rnd, count, margin, min_gap):
            r = rnd.uniform(*radii)
            draw_gem_lump(pen, lump(rnd, x, y, r, 6, 0.25), ore, x, y, r)
    return paint


def paint_gold_and_crystal(pen, rnd):
    """Warm dark stone with nuggets and glowing crystals."""
    pen.fill(BLOCK_FACE, bevelled(cobbles((118, 108, 128), 61, 3, (56, 46, 62))))
    for x, y in ((34, 86), (96, 40)):
        pen.fill(circle(x, y, 30), glow((120, 230, 255), 30, 0.35))
    for x, y, ang, n in ((34, 92, 0.0, 3), (98, 46, 0.0, 3)):
        shapes = []
        for i, (da, ln, wd) in enumerate(((-0.5, 28, 6.5), (0.0, 36, 8), (0.5, 26, 6))[:n]):
            a = ang + da
            tx, ty = x + ln * sin(a), y - ln * cos(a)
            px, py = cos(a) * wd, sin(a) * wd
            tip = (x + (ln + 7) * sin(a), y - (ln + 7) * cos(a))
            outline = [(x - px, y - py), (tx - px, ty - py), tip, (tx + px, ty + py), (x + px, y + py)]
            shapes.append((poly(outline),
                           tip, (px, py), (x, y), (tx, ty)))
        for shape, tip, (px, py), (bx, by), (tx, ty) in shapes:
            pen.ink(shape, lgrad((200, 250, 255), (60, 160, 230), bx - px, by - py, bx + px, by + py),
                    (20, 60, 100))
            pen.fill(inter(shape, poly([(bx - px, by - py), (tx - px, ty - py), tip, (bx, by)])),
                     rgba(WHITE, 0.45))
    for x, y in ((70, 84), (94, 100), (24, 30), (62, 22), (108, 76)):
        r = rnd.uniform(7, 10)
        draw_gem_lump(pen, lump(rnd, x, y, r, 7, 0.2), (250, 196, 40), x, y, r)
    for x, y, r in ((52, 58, 5), (110, 18, 4), (20, 60, 3.5), (84, 70, 3.5)):
        sparkle(pen, x, y, r)


BLOCK_FACE = box(64, 64, 64, 64)
# The painter of each block kind, in the order of the dig data's kinds (its `BLOCKS`).
BLOCK_PAINTERS = [
    paint_dirt,
    paint_clay,
    paint_stone,
    # Coal: dark stone with glossy black lumps.
    ore_painter((104, 104, 116), 41, 6, 22, 30, (9, 13), (46, 44, 54), joint=(50, 48, 58)),
    # Iron: grey stone with rusty orange ore.
    ore_painter((134, 134, 146), 51, 7, 20, 26, (7, 11), (220, 124, 62)),
    paint_gold_and_crystal,
]


def draw_block(cv, kind):
    pen = Pen(cv, 2.6)
    BLOCK_PAINTERS[kind](pen, random.Random(2000 + kind))


# ---------------------------------------------------------------- weapons

WOOD = (178, 116, 64)
DARK_WOOD = (124, 78, 44)
LEATHER = (120, 72, 46)
IRON = (96, 100, 116)
BRONZE = (206, 124, 58)
ROPE = (226, 200, 150)
# One accent colour per weapon level, in the order of the mobs' colours.
ACCENTS = [(220, 70, 60), (110, 200, 70), (40, 190, 180), (70, 150, 235), (70, 110, 230), (120, 90, 225),
           (160, 80, 215), (210, 70, 180), (225, 55, 70), (240, 120, 40), (80, 230, 255), (255, 205, 70),
           (170, 130, 255), (90, 240, 200), (90, 170, 255), (255, 236, 150)]


def cylinder(c, ax, ay, bx, by, r, shine=0.55):
    """Shading of a tube along a-b of radius r: lit on its upper side, with a bright streak."""
    dx, dy = bx - ax, by - ay
    ln = hypot(dx, dy) or 1.0
    nx, ny = -dy / ln, dx / ln
    if nx * 0.4 + ny * 0.9 < 0:
        nx, ny = -nx, -ny
    hi, lo = lit(c, 0.35), dim(c, 0.42)

    def paint(x, y, d):
        u = clamp(((x - ax) * nx + (y - ay) * ny) / r, -1.0, 1.0)
        col = mix(hi, lo, (u + 1) / 2) if u > -0.2 else mix(hi, c, (u + 1) / 0.8 * 0.5)
        streak = max(0.0, 1 - abs(u + 0.5) / 0.18)
        return lit(col, shine * streak)
    return paint


def along(ax, ay, ang, dist):
    return ax + dist * cos(ang), ay + dist * sin(ang)


def draw_barrel(pen, ax, ay, ang, length, r0, r1, colour, bands=(), band_colour=None, muzzle=1.25,
                muzzle_len=7.0, bore=(30, 24, 30)):
    """A gun barrel from a (breech) along the angle, with rings and a flared muzzle."""
    bx, by = along(ax, ay, ang, length)
    tube = cone(ax, ay, bx, by, r0, r1)
    pen.ink(tube, cylinder(colour, ax, ay, bx, by, r0), ink_of(colour))
    band_colour = band_colour or dim(colour, 0.15)
    for t in bands:
        px, py = along(ax, ay, ang, length * t)
        collar(pen, px, py, ang, 2.4, r0 + (r1 - r0) * t + 1.8, band_colour)
    if muzzle:
        rr = r1 * muzzle
        collar(pen, *along(ax, ay, ang, length - muzzle_len / 2), ang, muzzle_len / 2, rr, band_colour)
        rr_end = rr
    else:
        rr_end = r1
    # The bore, seen at a slant at the end.
    pen.fill(ellipse(bx, by, rr_end * 0.32, rr_end * 0.72, ang), bore)
    return bx, by


def collar(pen, x, y, ang, half_len, r, colour, ow=2.4):
    """A flat ring around a tube running along the angle."""
    ax, ay = along(x, y, ang, -half_len)
    bx, by = along(x, y, ang, half_len)
    pen.ink(box(x, y, half_len, r, 1.2, ang), cylinder(colour, ax, ay, bx, by, r), ink_of(colour), ow=ow)


def draw_wheel(pen, x, y, r, rim=DARK_WOOD, hub=IRON, spokes=6):
    pen.ink(circle(x, y, r), vgrad(lit(rim, 0.2), dim(rim, 0.25), y - r, y + r), ink_of(rim))
    inner = circle(x, y, r * 0.68)
    pen.fill(inner, dim(rim, 0.35))
    spoke = union(*[box(x, y, r * 0.72, 1.7, 0.8, i * pi / spokes) for i in range(spokes)])
    pen.fill(inter(spoke, circle(x, y, r * 0.7)), lit(rim, 0.1))
    pen.ink(circle(x, y, r * 0.24), metal(hub, y - r * 0.24, y + r * 0.24), ink_of(hub), ow=2)
    pen.fill(inter(ring(circle(x, y, r - 1.6), 0.9), above(y - r * 0.2)), rgba(WHITE, 0.35))


def wood_paint(c, y0, y1):
    grain = noise_field(5, 5)
    top, low = lit(c, 0.22), dim(c, 0.22)

    def paint(x, y, d):
        base = mix(top, low, clamp((y - y0) / (y1 - y0)))
        return dim(base, (grain(x * 0.5, y * 2) - 0.5) * 0.18)
    return paint


def draw_platform(pen, colour, accent, y=74, half=34):
    """A riveted armoured base that the turrets of the higher levels stand on."""
    plate = grow(poly([(64 - half, 88), (64 + half, 88), (64 + half - 8, y), (64 - half + 8, y)]), 2)
    pen.ink(plate, metal(colour, y - 2, 90), ink_of(colour))
    pen.fill(inter(plate, inter(below(y + 6), above(y + 10))), accent)
    for i in range(-2, 3):
        pen.fill(circle(64 + i * 13, y + 4, 1.7), lit(colour, 0.5))
        pen.fill(circle(64 + i * 15, 84, 1.7), dim(colour, 0.4))


def flag(pen, x, y, colour, h=18):
    pen.ink(seg(x, y, x, y - h, 1.6), (90, 70, 60), ow=2)
    pen.ink(grow(poly([(x + 1, y - h), (x + 15, y - h + 5), (x + 1, y - h + 10)]), 0.8),
            vgrad(lit(colour, 0.3), dim(colour, 0.2), y - h, y - h + 10), ow=2.2)


def paint_slingshot(pen, acc, up):
    """A wooden slingshot with a pebble in the pouch."""
    fork = union(seg(64, 88, 64, 60, 6.2), pair(curve((64, 64), (49, 58), (45, 22), 6.0, 4.6), 64))
    pen.ink(fork, wood_paint(WOOD, 20, 88), ink_of(WOOD))
    pen.ink(box(64, 76, 7.5, 6, 2.5), vgrad(lit(LEATHER, 0.2), dim(LEATHER, 0.2), 70, 82), ow=2.4)
    pen.ink(pair(seg(45, 24, 58, 44, 2.0), 64), acc, ow=2)
    pen.ink(ellipse(64, 45, 11, 6.5), vgrad(lit(LEATHER, 0.2), dim(LEATHER, 0.3), 39, 51), ow=2.6)
    pen.ink(circle(64, 39, 7.5), vgrad((200, 200, 206), (120, 118, 130), 32, 46), ow=2.6)
    pen.fill(circle(61.5, 36.5, 2.2), rgba(WHITE, 0.8))


def paint_catapult(pen, acc, up):
    """A catapult on wheels with a boulder in its bucket."""
    pen.ink(box(64, 70, 38, 6, 2), wood_paint(DARK_WOOD, 64, 76), ink_of(DARK_WOOD))
    frame = union(seg(52, 70, 62, 42, 4), seg(80, 70, 68, 42, 4), seg(58, 42, 72, 42, 4))
    pen.ink(frame, wood_paint(WOOD, 40, 72), ink_of(WOOD))
    arm = seg(86, 64, 34, 30, 4.5)
    pen.ink(arm, wood_paint(WOOD, 30, 66), ink_of(WOOD))
    bucket = union(inter(circle(32, 26, 12), below(24)), box(32, 24, 12, 2.5, 1))
    pen.ink(bucket, wood_paint(DARK_WOOD, 20, 38), ink_of(DARK_WOOD))
    pen.ink(circle(32, 19, 9), vgrad((190, 186, 190), (110, 106, 118), 10, 28), ow=2.6)
    pen.fill(circle(29, 16, 2.4), rgba(WHITE, 0.7))
    for t in (0.3, 0.6):
        x, y = 86 + (34 - 86) * t, 64 + (30 - 64) * t
        pen.ink(box(x, y, 2.2, 6, 1, math.atan2(34, 52)), metal(IRON, y - 6, y + 6), ow=2)
    pen.ink(seg(65, 44, 66, 58, 1.6), ROPE, ow=2)
    draw_wheel(pen, 38, 78, 11)
    draw_wheel(pen, 90, 78, 11)
    flag(pen, 66, 38, acc)


def paint_bow(pen, acc, up, heavy):
    """A crossbow on a stand, or (heavy) a steel ballista on wheels."""
    cx, cy = 60, 54 if not heavy else 50
    if heavy:
        pen.ink(box(64, 72, 36, 6, 2), wood_paint(DARK_WOOD, 66, 78), ink_of(DARK_WOOD))
        pen.ink(union(seg(56, 72, 60, 54, 4.5), seg(72, 72, 66, 54, 4.5)), wood_paint(WOOD, 52, 74), ink_of(WOOD))
    else:
        pen.ink(union(seg(60, 58, 44, 88, 3.6), seg(60, 58, 78, 88, 3.6), seg(60, 58, 61, 86, 3.2)),
                wood_paint(DARK_WOOD, 56, 88), ink_of(DARK_WOOD))
    length = 74 if not heavy else 86
    back = along(cx, cy, up + pi, length * 0.45)
    front = along(cx, cy, up, length * 0.55)
    stock = cone(back[0], back[1], front[0], front[1], 6 if not heavy else 7.5, 4.5 if not heavy else 6)
    pen.ink(stock, cylinder(WOOD if not heavy else DARK_WOOD, *back, *front, 6), ink_of(WOOD))
    # Bow limbs across the front, bent backwards.
    bow_at = along(cx, cy, up, length * 0.32)
    perp = up + pi / 2
    span = 30 if not heavy else 36
    tips = [along(*along(*bow_at, perp, s * span), up + pi, 14) for s in (-1, 1)]
    mids = [along(*along(*bow_at, perp, s * span * 0.55), up, 6) for s in (-1, 1)]
    limb_c = WOOD if not heavy else STEEL
    string_back = along(cx, cy, up + pi, 6)
    for tip in tips:
        pen.ink(seg(tip[0], tip[1], string_back[0], string_back[1], 1.2), ROPE, ow=1.8)
    limbs = union(*[curve(bow_at, mids[i], tips[i], 4.5 if not heavy else 5.5, 2.5) for i in range(2)])
    limb_paint = cylinder(limb_c, *tips[0], *tips[1], 5) if heavy else wood_paint(limb_c, 10, 80)
    pen.ink(limbs, limb_paint, ink_of(limb_c))
    # The loaded bolt.
    tail = along(cx, cy, up + pi, 10)
    head = along(cx, cy, up, length * 0.55 + 10)
    pen.ink(seg(*tail, *head, 2.2), (230, 210, 170), ow=2)
    tip_pt = along(*head, up, 9)
    side = [along(*head, perp, s * 5) for s in (-1, 1)]
    pen.ink(grow(poly([side[0], tip_pt, side[1]]), 0.6), metal(STEEL, head[1] - 10, head[1] + 4), ow=2.2)
    fl = [along(*along(*tail, perp, s * 5.5), up + pi, 4) for s in (-1, 1)]
    pen.ink(grow(poly([fl[0], along(*tail, up, 8), fl[1]]), 0.6), acc, ow=2.2)
    pen.ink(circle(*along(cx, cy, up, length * 0.32), 4.2), metal(IRON, cy - 8, cy + 4), ow=2.2)
    if heavy:
        draw_wheel(pen, 40, 78, 11, DARK_WOOD)
        draw_wheel(pen, 88, 78, 11, DARK_WOOD)
        pen.ink(pair(box(46, 64, 4, 3, 1), 64), acc, ow=2)


def paint_cannon(pen, acc, up, bronze):
    """An iron cannon on a carriage, or a fat bronze siege cannon raised steeply, with a pile of
    balls: a different outline, not only another metal."""
    if bronze:
        up = math.radians(-62)
    carriage = grow(poly([(34, 80), (90, 80), (84, 66), (60, 54), (40, 62)]), 2)
    pen.ink(carriage, wood_paint(DARK_WOOD if not bronze else (150, 60, 50), 52, 82), ink_of(DARK_WOOD))
    if bronze:
        pen.fill(inter(carriage, inter(below(72), above(75))), GOLD)
    colour = IRON if not bronze else BRONZE
    ax, ay = 40, 66
    r0, r1 = (13, 10) if not bronze else (17, 13)
    pen.ink(circle(*along(ax, ay, up + pi, r0 - 1), 6), metal(colour, ay - 6, ay + 10), ink_of(colour))
    draw_barrel(pen, ax, ay, up, 72 if not bronze else 64, r0, r1, colour,
                bands=(0.12, 0.45) if not bronze else (0.1, 0.35, 0.6), band_colour=acc if not bronze else GOLD,
                muzzle=1.3)
    if bronze:
        # Gold studs along the barrel and a gem on the breech band.
        for t in (22, 37, 52):
            sx, sy = along(*along(ax, ay, up, t), up - pi / 2, 6)
            pen.ink(circle(sx, sy, 2.2), lit(GOLD, 0.3), ow=1.8)
        gx, gy = along(ax, ay, up, 9)
        pen.ink(ngon(gx, gy, 4.5, 4, 0), vgrad(lit(acc, 0.5), dim(acc, 0.2), gy - 5, gy + 5), ow=2)
    draw_wheel(pen, 60, 76, 14 if not bronze else 15, DARK_WOOD if not bronze else (130, 50, 44),
               IRON if not bronze else GOLD, 8)
    if bronze:
        for x, y in ((92, 82), (106, 82), (99, 71)):
            pen.ink(circle(x, y, 7), vgrad((110, 110, 124), (40, 40, 52), y - 7, y + 7), ow=2.4)
            pen.fill(circle(x - 2.4, y - 2.6, 1.8), rgba(WHITE, 0.7))


def paint_turret(pen, acc, up, twin):
    """A steel turret with one long gun, or an armoured twin-gun turret."""
    plate_c = (104, 112, 132) if not twin else (92, 80, 110)
    draw_platform(pen, plate_c, acc)
    ax, ay = 60, 60
    if twin:
        for off in (-6.5, 6.5):
            bx, by = along(ax, ay, up + pi / 2, off)
            draw_barrel(pen, bx, by, up, 56, 6.5, 5.5, STEEL, bands=(0.55,), band_colour=acc, muzzle=1.35)
        hood = grow(poly([(36, 74), (88, 74), (86, 58), (70, 44), (46, 46), (36, 58)]), 2.5)
        pen.ink(hood, metal(plate_c, 42, 76), ink_of(plate_c))
        pen.fill(inter(hood, inter(below(60), above(64))), acc)
        for x in (44, 56, 68, 80):
            pen.fill(circle(x, 69, 1.8), lit(plate_c, 0.5))
        pen.fill(ellipse(52, 52, 10, 3.5, -0.2), rgba(WHITE, 0.45))
    else:
        draw_barrel(pen, ax, ay, up, 62, 7.5, 6, STEEL, bands=(0.4,), band_colour=acc, muzzle=1.45, muzzle_len=9)
        dome = union(inter(ellipse(62, 72, 24, 22), above(72)), box(62, 71, 26, 3.5, 1.5))
        pen.ink(dome, metal(plate_c, 50, 74), ink_of(plate_c))
        pen.fill(inter(dome, inter(below(61), above(65))), acc)
        pen.fill(ellipse(54, 57, 8, 3.5, -0.4), rgba(WHITE, 0.5))
        pen.ink(circle(62, 68, 3), (60, 200, 255), ow=2)


def paint_rotary_gun(pen, acc, up):
    """A rotary gun: a cluster of barrels on a red turret, fed by an ammunition belt."""
    red = (200, 52, 52)
    draw_platform(pen, (110, 100, 110), red)
    pen.ink(box(92, 66, 12, 10, 2.5), metal((120, 110, 70), 56, 76), ink_of((120, 110, 70)))
    belt = union(*[box(84 - i * 4.2, 58 + i * 1.2, 1.8, 5, 1.2, -0.25) for i in range(6)])
    pen.ink(belt, metal(GOLD, 52, 64), ink_of(GOLD), ow=2)
    ax, ay = 52, 62
    for off in (-7, 0, 7):
        bx, by = along(ax, ay, up + pi / 2, off)
        draw_barrel(pen, bx, by, up, 58, 4.2, 4.2, STEEL, muzzle=0)
    for t in (0.35, 0.92):
        collar(pen, *along(ax, ay, up, 58 * t), up, 3, 13, red, 2.6)
    body = ellipse(52, 64, 19, 15, up)
    pen.ink(body, metal(red, 50, 78), ink_of(red))
    pen.fill(ellipse(46, 56, 8, 3.2, -0.5), rgba(WHITE, 0.5))
    pen.ink(circle(52, 64, 4.5), metal(GOLD, 60, 68), ow=2)


def paint_rocket_pod(pen, acc, up):
    """A rocket pod with three armed rockets, on an orange base."""
    orange = (236, 124, 40)
    draw_platform(pen, (100, 96, 108), orange)
    pen.ink(box(58, 70, 10, 8, 2), metal(IRON, 62, 78), ink_of(IRON))
    ax, ay = 46, 66
    pc = along(ax, ay, up, 24)
    pod = box(*pc, 28, 17, 4, up)
    pen.ink(pod, metal(orange, 30, 80), ink_of(orange))
    # Hazard stripes round the back of the pod, vents along its side.
    stripes = inter(pod, inter(halfplane(*along(0, 0, up, -1), *along(ax, ay, up, 6)),
                               halfplane(*along(0, 0, up, 1), *along(ax, ay, up, 16))))
    pen.fill(stripes, (40, 34, 40))
    for i in range(4):
        sx, sy = along(ax, ay, up, 4 + i * 4.5)
        pen.fill(inter(stripes, box(sx, sy, 1.3, 30, 0, up - 0.6)), (250, 210, 60))
    for i in range(4):
        sx, sy = along(*along(ax, ay, up, 24 + i * 7), up + pi / 2, 17)
        ex, ey = along(sx, sy, up - pi / 2, 6)
        pen.fill(inter(seg(sx, sy, ex, ey, 2.2), pod), (40, 34, 40))
    pen.fill(ellipse(*along(*along(ax, ay, up, 28), up - pi / 2, 10), 14, 3.2, up), rgba(WHITE, 0.45))
    for off in (-10, 0, 10):
        bx, by = along(*along(ax, ay, up + pi / 2, off), up, 50)
        mid = along(bx, by, up, 5)
        tip = along(bx, by, up, 18)
        pen.ink(cone(bx, by, *mid, 5, 5), cylinder(WHITE, bx, by, *tip, 5), ow=2.4)
        pen.ink(cone(*mid, *tip, 5, 1.2), cylinder((230, 50, 50), bx, by, *tip, 5), ow=2.4)


def paint_laser(pen, acc, up):
    """A laser emitter: white shell, glowing coils and a crystal at the tip."""
    shell = (226, 232, 244)
    cyan = (70, 226, 255)
    draw_platform(pen, (70, 80, 110), cyan)
    ax, ay = 54, 64
    bx, by = along(ax, ay, up, 58)
    pen.fill(circle(bx, by, 20), glow(cyan, 20, 0.7))
    pen.ink(cone(ax, ay, bx, by, 9, 5), cylinder(shell, ax, ay, bx, by, 9), ink_of((90, 110, 150)))
    for t in (0.3, 0.5, 0.7):
        px, py = along(ax, ay, up, 58 * t)
        r = 9 + (5 - 9) * t + 3
        pen.fill(grow(box(px, py, 2, r, 1, up), 4), glow(cyan, 4, 0.8))
        collar(pen, px, py, up, 2, r, cyan, 2)
    tip = along(bx, by, up, 12)
    side = [along(*along(bx, by, up, 2), up + pi / 2, s * 6) for s in (-1, 1)]
    crystal = grow(poly([side[0], tip, side[1], along(bx, by, up, -5)]), 0.8)
    pen.ink(crystal, lgrad(WHITE, cyan, *tip, bx, by), (20, 70, 110), ow=2.4)
    core = union(inter(ellipse(56, 72, 22, 18), above(72)), box(56, 72, 23, 3, 1.5))
    pen.ink(core, metal(shell, 54, 76), ink_of((90, 110, 150)))
    pen.fill(circle(56, 64, 10), glow(cyan, 10, 0.9))
    pen.ink(circle(56, 64, 5.5), radial(WHITE, cyan, 54, 62, 6), (20, 70, 110), ow=2)
    pen.fill(inter(core, inter(below(68), above(70.5))), cyan)
    sparkle(pen, *along(*tip, up, 2), 7)


def paint_dragon_cannon(pen, acc, up):
    """The dragon cannon: a golden barrel ending in a dragon's head breathing fire."""
    red = (200, 40, 60)
    base = grow(poly([(26, 88), (102, 88), (92, 72), (36, 72)]), 2.5)
    pen.ink(base, metal(GOLD, 70, 90), ink_of(GOLD))
    pen.fill(inter(base, inter(below(77), above(81))), red)
    for x in (40, 64, 88):
        pen.ink(ngon(x, 79, 4, 4, 0), vgrad((255, 140, 160), (170, 20, 50), 75, 83), ow=2)
    ax, ay = 42, 66
    # A spiny red crest along the top of the barrel.
    crest = []
    for t in (0.25, 0.45, 0.65):
        px, py = along(*along(ax, ay, up, 50 * t), up - pi / 2, 10)
        crest.append(grow(poly([along(px, py, up, -5), along(*along(px, py, up - pi / 2, 10), up, -6),
                                along(px, py, up, 5)]), 1))
    pen.ink(union(*crest), vgrad((250, 100, 100), (150, 20, 40), 20, 60), ink_of(red))
    draw_barrel(pen, ax, ay, up, 48, 12, 10, GOLD, bands=(0.2, 0.62), band_colour=red, muzzle=0)
    # The head at the muzzle, drawn pointing right and turned into the barrel's direction.
    hx, hy = along(ax, ay, up, 54)

    def place(shape):
        return turn(move(shape, hx, hy), up, hx, hy)

    fire_at = along(hx, hy, up + 0.15, 34)
    pen.fill(circle(*fire_at, 14), glow((255, 170, 40), 14, 0.9))
    horn = place(curve((-6, -9), (-18, -18), (-28, -14), 4.5, 1.3))
    pen.ink(horn, vgrad(lit(red, 0.3), red, hy - 30, hy), ink_of(red))
    head = union(ellipse(0, 0, 14, 12), ellipse(15, -4, 14, 7.5, 0.08), ellipse(12, 8, 12, 4.5, 0.38))
    pen.ink(place(head), lgrad(lit(GOLD, 0.45), dim(GOLD, 0.3), hx - 10, hy - 12, hx + 10, hy + 12), ink_of(GOLD))
    mouth = ellipse(17, 3, 10, 3, 0.22)
    pen.fill(place(mouth), (120, 20, 30))
    pen.fill(place(union(poly([(12, 0), (15, 0), (13.5, 4)]), poly([(19, 1), (22, 1.5), (20, 5)]))), TOOTH)
    pen.ink(place(circle(4, -5, 3.4)), (255, 60, 50), ow=2)
    pen.fill(place(ellipse(4.3, -5, 1.0, 2.4)), (60, 10, 10))
    pen.fill(place(circle(25, -6, 1.4)), dim(GOLD, 0.6))
    pen.fill(place(ellipse(-2, -6, 6, 2.5, -0.3)), rgba(WHITE, 0.55))
    pen.ink(ellipse(*fire_at, 8, 6, up), vgrad((255, 250, 200), (255, 150, 30), fire_at[1] - 6, fire_at[1] + 6),
            (170, 60, 20), ow=2.2)
    for x, y, r in ((96, 14, 5), (110, 30, 3.5), (82, 8, 3)):
        sparkle(pen, x, y, r, (255, 240, 170))


def paint_tesla_tower(pen, acc, up):
    """A tesla tower: a coiled mast on a violet base, a glowing sphere on top throwing sparks."""
    violet = (130, 90, 220)
    base = grow(poly([(30, 88), (98, 88), (86, 74), (42, 74)]), 2.5)
    pen.ink(base, metal((90, 84, 120), 70, 90), ink_of((90, 84, 120)))
    pen.fill(inter(base, inter(below(79), above(82))), violet)
    mast = cone(64, 74, 64, 26, 10, 5)
    pen.ink(mast, cylinder(STEEL, 54, 50, 74, 50, 10), ink_of(STEEL))
    for i in range(6):
        y = 70 - i * 8
        w = 11 - i * 1.0
        pen.ink(box(64, y, w, 2.2, 1.2, -0.15), metal(BRONZE, y - 2, y + 2), ink_of(BRONZE), ow=2)
    pen.fill(circle(64, 18, 22), glow(violet, 22, 0.8))
    pen.ink(circle(64, 18, 13), radial(WHITE, violet, 60, 14, 14), ink_of(violet))
    for ax, ay, bx, by in ((52, 14, 26, 6), (76, 12, 104, 8), (58, 28, 38, 40), (72, 28, 94, 42)):
        mx, my = (ax + bx) / 2 + 3, (ay + by) / 2 - 5
        pen.fill(union(seg(ax, ay, mx, my, 1.6), seg(mx, my, bx, by, 1.6)), (230, 220, 255))
    sparkle(pen, 64, 18, 6)


def paint_twin_laser(pen, acc, up):
    """Two laser emitters side by side on a wide dark-blue carriage, crystals at both tips."""
    cyan = (90, 240, 200)
    shell = (236, 240, 250)
    pen.ink(box(64, 80, 46, 8, 4), metal((50, 60, 100), 72, 88), ink_of((50, 60, 100)))
    for x in (34, 64, 94):
        pen.ink(circle(x, 88, 6), metal(IRON, 82, 94), ink_of(IRON), ow=2)
    for ax in (40, 76):
        ay = 70
        bx, by = along(ax, ay, up, 46)
        pen.fill(circle(bx, by, 14), glow(cyan, 14, 0.7))
        pen.ink(cone(ax, ay, bx, by, 8, 4.5), cylinder(shell, ax, ay, bx, by, 8), ink_of((90, 110, 150)))
        for t in (0.35, 0.7):
            px, py = along(ax, ay, up, 46 * t)
            collar(pen, px, py, up, 2, 10 - 3 * t, cyan, 2)
        tip = along(bx, by, up, 10)
        side = [along(bx, by, up + pi / 2, k * 5) for k in (-1, 1)]
        pen.ink(grow(poly([side[0], tip, side[1], along(bx, by, up, -4)]), 0.8), lgrad(WHITE, cyan, *tip, bx, by),
                (20, 90, 90), ow=2.2)
        pen.ink(circle(ax, ay, 9), metal(shell, ay - 9, ay + 9), ink_of((90, 110, 150)))
        pen.ink(circle(ax, ay, 4), radial(WHITE, cyan, ax - 1, ay - 1, 4), (20, 90, 90), ow=1.8)


def paint_rail_cannon(pen, acc, up):
    """A rail cannon: two long parallel rails over a heavy tracked hull, charged blue between them."""
    hull_c = (70, 76, 92)
    pen.ink(box(56, 84, 40, 7, 6), metal(DARK_IRON, 77, 91), ink_of(DARK_IRON))
    for x in (24, 40, 56, 72, 88):
        pen.fill(circle(x, 84, 3), lit(DARK_IRON, 0.3))
    hull = grow(poly([(22, 76), (92, 76), (84, 58), (34, 56)]), 2)
    pen.ink(hull, metal(hull_c, 54, 78), ink_of(hull_c))
    ax, ay = 50, 58
    blue = (90, 170, 255)
    bx, by = along(ax, ay, up, 84)
    pen.fill(seg(ax, ay, bx, by, 5), glow(blue, 5, 0.9))
    for off in (-8, 8):
        rx, ry = along(ax, ay, up + pi / 2, off)
        ex, ey = along(rx, ry, up, 84)
        pen.ink(seg(rx, ry, ex, ey, 3.6), metal(STEEL, min(ry, ey), max(ry, ey)), ink_of(STEEL))
    for t in (0.3, 0.6, 0.9):
        collar(pen, *along(ax, ay, up, 84 * t), up, 2.5, 13, acc, 2.2)
    pen.ink(box(ax, ay, 14, 12, 3, up), metal(hull_c, ay - 12, ay + 12), ink_of(hull_c))
    pen.ink(circle(ax, ay, 5), radial(WHITE, blue, ax - 1, ay - 1, 5), ow=2)


def paint_star_forge(pen, acc, up):
    """The star forge: a winged golden mount holding a burning star in a ring of crystal."""
    wing_c = (250, 236, 200)
    wings = pair(grow(poly([(58, 70), (18, 40), (10, 62), (24, 66), (14, 80), (50, 82)]), 1.5), 64)
    pen.ink(wings, vgrad(WHITE, wing_c, 40, 82), ink_of(wing_c))
    for k in range(3):
        pen.fill(pair(seg(52 - k * 10, 72 - k * 2, 22 - k * 2, 46 + k * 10, 1.1), 64), rgba(GOLD, 0.8))
    base = grow(poly([(34, 92), (94, 92), (82, 76), (46, 76)]), 2.5)
    pen.ink(base, metal(GOLD, 74, 94), ink_of(GOLD))
    pen.ink(cone(64, 78, 64, 52, 8, 5), cylinder(GOLD, 56, 64, 72, 64, 8), ink_of(GOLD))
    pen.fill(circle(64, 34, 30), glow((255, 210, 90), 30, 0.8))
    pen.ink(ring(circle(64, 34, 20), 3.5), lgrad((200, 240, 255), (120, 180, 255), 44, 14, 84, 54), (40, 80, 140))
    pen.ink(star(64, 34, 17, 7.5, 5), radial(WHITE, (255, 200, 60), 62, 30, 16), (170, 90, 20))
    for x, y, r in ((20, 18, 5), (108, 22, 4), (104, 52, 3.5)):
        sparkle(pen, x, y, r, (255, 240, 170))


# (half width of the shadow, painter) of each weapon level, in the order of the data's levels.
WEAPON_PAINTERS = [
    (24, paint_slingshot),
    (40, paint_catapult),
    (40, functools.partial(paint_bow, heavy=False)),
    (40, functools.partial(paint_bow, heavy=True)),
    (40, functools.partial(paint_cannon, bronze=False)),
    (40, functools.partial(paint_cannon, bronze=True)),
    (40, functools.partial(paint_turret, twin=False)),
    (40, functools.partial(paint_turret, twin=True)),
    (40, paint_rotary_gun),
    (40, paint_rocket_pod),
    (40, paint_laser),
    (40, paint_dragon_cannon),
    (36, paint_tesla_tower),
    (48, paint_twin_laser),
    (44, paint_rail_cannon),
    (44, paint_star_forge),
]


def draw_weapon(cv, level):
    pen = Pen(cv, 3.4)
    shadow, paint = WEAPON_PAINTERS[level]
    pen.shadow(64, 88, shadow, 5.5)
    paint(pen, ACCENTS[level], math.radians(-36))

# ---------------------------------------------------------------- bullets

def tail(pen, x, y, r, length, colour=WHITE, alpha=0.5):
    """A fading trail behind a bullet flying upwards."""
    def paint(px, py, d):
        return rgba(colour, alpha * (1 - clamp((py - y) / length)) ** 1.5)
    pen.fill(cone(x, y, x, y + length, r, r * 0.3), paint)


def flame(pen, x, y, width, length, outer=(240, 90, 30), inner=(255, 236, 120)):
    """A flame of three licking tongues trailing downwards from (x, y)."""
    w, ln = width, length
    body = union(curve((x, y), (x + w * 0.5, y + ln * 0.55), (x - w * 0.1, y + ln), w, 0.4),
                 curve((x - w * 0.3, y), (x - w * 0.9, y + ln * 0.3), (x - w * 1.0, y + ln * 0.7), w * 0.7, 0.3),
                 curve((x + w * 0.3, y), (x + w * 1.0, y + ln * 0.3), (x + w * 0.9, y + ln * 0.62), w * 0.66, 0.3))
    pen.fill(grow(body, 4), glow(outer, 4, 0.55))
    pen.ink(body, vgrad(mix(outer, inner, 0.6), dim(outer, 0.1), y, y + ln), dim(outer, 0.55), ow=2.2)
    core = curve((x, y), (x + w * 0.2, y + ln * 0.35), (x, y + ln * 0.62), w * 0.6, 1.0)
    pen.fill(core, inner)


def energy(pen, x, y, half, r, colour):
    """A glowing capsule of energy standing upright."""
    bolt = seg(x, y - half, x, y + half, r)
    pen.fill(grow(bolt, 7), glow(colour, 7, 0.75))
    pen.ink(bolt, colour, dim(colour, 0.55), ow=2.2)
    pen.fill(seg(x, y - half, x, y + half * 0.7, r * 0.45), lit(colour, 0.8))


def bullet_pebble(pen, acc):
    tail(pen, 24, 22, 8, 22, (220, 240, 255), 0.7)
    pen.ink(circle(24, 22, 9), vgrad((214, 212, 218), (120, 116, 130), 13, 31), (50, 46, 56))
    pen.fill(circle(21, 19, 2.6), rgba(WHITE, 0.85))


def bullet_rock(pen, acc):
    tail(pen, 24, 22, 10, 22, (255, 240, 210), 0.7)
    rock = grow(ngon(24, 22, 11, 7, -1.3), 1.2)
    pen.ink(rock, vgrad((196, 180, 160), (112, 96, 86), 10, 34), (50, 40, 36))
    pen.fill(inter(rock, poly([(10, 10), (30, 10), (18, 24)])), rgba(WHITE, 0.35))
    pen.fill(circle(19, 17, 2.4), rgba(WHITE, 0.8))


def bullet_bolt(pen, acc, heavy):
    """A crossbow bolt, or (heavy) a glowing steel ballista bolt."""
    if heavy:
        pen.fill(grow(seg(24, 8, 24, 40, 3), 6), glow(acc, 6, 0.6))
    w = 2.2 if not heavy else 3.0
    pen.ink(seg(24, 10, 24, 40, w), (232, 208, 160) if not heavy else (200, 208, 222), (70, 50, 36), ow=2.2)
    fl = grow(union(poly([(24, 33), (15, 44), (17, 36), (24, 26)]),
                    poly([(24, 33), (33, 44), (31, 36), (24, 26)])), 0.6)
    pen.ink(fl, vgrad(lit(acc, 0.3), dim(acc, 0.2), 26, 44), ow=2.2)
    half = 7 if heavy else 5.5
    head = grow(poly([(24, 1 if heavy else 3), (24 - half, 15), (24, 12), (24 + half, 15)]), 0.8)
    pen.ink(head, lgrad(WHITE, (120, 130, 150), 18, 4, 30, 14), (40, 44, 60), ow=2.4)


def bullet_cannonball(pen, acc):
    flame(pen, 24, 24, 8, 20, (255, 150, 40))
    pen.ink(circle(24, 20, 11), radial((120, 124, 140), (34, 34, 46), 20, 16, 14), (20, 20, 28))
    pen.fill(circle(20, 16, 3), rgba(WHITE, 0.8))


def bullet_fireball(pen, acc):
    flame(pen, 24, 20, 10, 24, (240, 80, 40), (255, 210, 90))
    pen.fill(circle(24, 20, 14), glow((255, 140, 40), 14, 0.4))
    pen.ink(circle(24, 20, 10.5), radial((255, 250, 200), (250, 140, 40), 21, 16, 12), (140, 40, 20))
    pen.fill(circle(20.5, 16.5, 2.6), WHITE)


def bullet_shell(pen, acc):
    pen.fill(grow(seg(24, 14, 24, 44, 4), 5), glow(acc, 5, 0.6))
    shell = union(seg(24, 18, 24, 38, 6), cone(24, 20, 24, 5, 6, 1.5))
    pen.ink(shell, lgrad((255, 236, 150), (190, 120, 30), 18, 0, 30, 0), (90, 50, 20))
    pen.fill(box(24, 31, 6.2, 1.2), rgba((140, 80, 20), 0.8))
    pen.fill(seg(21.5, 10, 21.5, 28, 1.2), rgba(WHITE, 0.8))


def bullet_energy(pen, acc, half, r, y=22, colour=None, trail=False, star=False):
    """A capsule of energy, in the accent colour unless told; with a faint trail or a sparkle."""
    colour = colour or acc
    if trail:
        pen.fill(seg(24, 24, 24, 46, 2.2), rgba(colour, 0.45))
    energy(pen, 24, y, half, r, colour)
    if star:
        sparkle(pen, 24, 8, 6)


def bullet_rocket(pen, acc):
    flame(pen, 24, 34, 5, 12, (255, 140, 30))
    fins = grow(union(poly([(18, 28), (12, 38), (19, 36)]), poly([(30, 28), (36, 38), (29, 36)])), 0.6)
    pen.ink(fins, (220, 50, 50), ow=2.2)
    body = union(seg(24, 16, 24, 34, 5.5), cone(24, 16, 24, 4, 5.5, 1.4))
    pen.ink(body, lgrad(WHITE, (170, 176, 190), 19, 0, 29, 0), (50, 50, 70))
    pen.fill(inter(body, above(14)), (230, 50, 50))
    pen.ink(circle(24, 22, 2.4), (80, 200, 255), ow=1.6)


def bullet_dragon_fire(pen, acc):
    flame(pen, 24, 19, 12, 25, (255, 120, 30), (255, 230, 120))
    pen.fill(circle(24, 19, 15), glow((255, 200, 60), 15, 0.55))
    pen.ink(circle(24, 19, 10), radial(WHITE, (255, 200, 50), 22, 16, 11), (160, 80, 10))
    for x, y, r in ((12, 10, 4), (37, 14, 3.5), (33, 6, 3)):
        sparkle(pen, x, y, r, (255, 245, 190))


# The bullet painter of each weapon level.
BULLET_PAINTERS = [
    bullet_pebble,
    bullet_rock,
    functools.partial(bullet_bolt, heavy=False),
    functools.partial(bullet_bolt, heavy=True),
    bullet_cannonball,
    bullet_fireball,
    bullet_shell,
    functools.partial(bullet_energy, half=9, r=5.5),
    functools.partial(bullet_energy, half=12, r=4.0, colour=(255, 80, 70), trail=True),
    bullet_rocket,
    functools.partial(bullet_energy, half=15, r=4.2, y=24, star=True),
    bullet_dragon_fire,
    functools.partial(bullet_energy, half=10, r=6.5, colour=(200, 170, 255), star=True),
    functools.partial(bullet_energy, half=16, r=3.6, colour=(120, 255, 210), trail=True),
    functools.partial(bullet_energy, half=18, r=5.0, y=24, colour=(140, 200, 255), trail=True),
    functools.partial(bullet_energy, half=8, r=8.0, colour=(255, 220, 110), star=True),
]


def draw_bullet(cv, level):
    BULLET_PAINTERS[level](Pen(cv, 2.6), ACCENTS[level])


# ---------------------------------------------------------------- diggers

# Body colours of the digger levels: three moles, then robots along the same ramp as the mobs.
TOOL_COLOURS = [(156, 100, 66), (150, 96, 64), (128, 90, 78), (96, 190, 90), (48, 182, 170), (70, 140, 232),
                (104, 92, 224), (160, 80, 212), (222, 62, 62), (242, 132, 40), (62, 58, 76), (246, 196, 64),
                (150, 222, 240), (52, 140, 120), (140, 40, 170), (240, 240, 250)]
DRILL_COLOURS = [(150, 146, 150), (120, 126, 140), (170, 180, 196), (176, 190, 200), (150, 200, 230), (120, 220, 210),
                 (150, 150, 240), (200, 140, 240), (250, 120, 110), (255, 190, 90), (110, 230, 255), (220, 250, 255),
                 (200, 250, 255), (120, 255, 200), (230, 150, 255), (255, 240, 160)]
HARD_HAT = (250, 200, 40)
FUR_LIGHT = (236, 196, 156)


ROBOT_EYES = {"mint": (120, 255, 200), "amber": (255, 230, 90), "red": (255, 80, 80), "ice": (120, 230, 255)}

# What each digger level wears, in the order of the data's levels: three moles, then robots.
# Every level has its own outline, not only its own colour, so that a player tells two levels
# apart at a glance in a grid cell: body: "mole", or a robot's shape ("round", "boxy",
# "capsule", "octagon"); back: what stands out behind the body (a pick over the shoulder, a
# pack, claw arms, exhaust pipes, thrusters, blade wings, floating orbs); hat: what it wears on
# top, drawn in the order listed; eyes and mouth of a robot; plates on its sides ("dark" or
# "gold"); gold: golden trim and a crystal drill; and the extras of single levels.
DIGGER_TRAITS = [
    dict(body="mole", back=(), hat=()),
    dict(body="mole", back=("pick",), hat=("hat",)),
    dict(body="mole", back=("pack",), hat=("lamp hat",)),
    dict(body="round", back=(), hat=("tall antenna",), eyes="mint", mouth="smile"),
    dict(body="boxy", back=("claws",), hat=("lamp",), eyes="mint", mouth="smile"),
    dict(body="capsule", back=(), hat=("twin antennas",), eyes="mint", mouth="smile"),
    dict(body="octagon", back=(), hat=("lamp",), eyes="mint", mouth="smile", plates="dark", shoulders=True),
    dict(body="round", back=("side spikes",), hat=("lamp", "spikes"), eyes="mint", mouth="grille", plates="dark",
         drill_spikes=True),
    dict(body="boxy", back=("pipes",), hat=("antenna",), eyes="amber", mouth="grille", plates="dark", flames=True),
    dict(body="round", back=("thrusters",), hat=("fin",), eyes="amber", mouth="grille", plates="dark"),
    dict(body="octagon", back=("wings",), hat=("lamp",), eyes="red", mouth="grille", plates="gold", gold=True),
    dict(body="capsule", back=("orbs",), hat=("crown",), eyes="ice", mouth="grille", plates="dark", gold=True),
    dict(body="boxy", back=("wings", "pipes"), hat=("spikes",), eyes="ice", mouth="smile", plates="gold"),
    dict(body="round", back=("thrusters", "side spikes"), hat=("twin antennas",), eyes="mint", mouth="grille",
         plates="dark", drill_spikes=True),
    dict(body="octagon", back=("claws", "orbs"), hat=("tall antenna",), eyes="red", mouth="grille", plates="gold",
         flames=True),
    dict(body="capsule", back=("wings", "thrusters"), hat=("crown", "lamp"), eyes="amber", mouth="grille",
         plates="gold", gold=True, shoulders=True),
]


def draw_drill(pen, level, cx, top, length, r):
    traits = DIGGER_TRAITS[level]
    colour = DRILL_COLOURS[level]
    tip_y = top + length
    bit = inter(cone(cx, top, cx, tip_y, r, 1.6), below(top))
    crystal = traits.get("gold", False)
    if crystal:
        pen.fill(grow(bit, 6), glow(colour, 6, 0.7))
    pen.ink(bit, lgrad(lit(colour, 0.45), dim(colour, 0.4), cx - r, 0, cx + r, 0), ink_of(colour))
    # The spiral: slanted bands across the bit.
    bands = union(*[box(cx, top + 5 + i * 7.5, r + 4, 1.7, 0.5, -0.45) for i in range(int(length / 7.5))])
    pen.fill(inter(bands, grow(bit, -1.5)), dim(colour, 0.35) if not crystal else rgba(WHITE, 0.7))
    pen.fill(inter(seg(cx - r * 0.45, top + 2, cx - 0.5, tip_y - 5, 1.3), bit), rgba(WHITE, 0.6))
    if traits.get("drill_spikes"):
        spikes = pair(grow(poly([(cx - r + 2, top + 4), (cx - r - 6, top + 9), (cx - r + 4, top + 12)]), 0.6), cx)
        pen.ink(spikes, (230, 230, 240), ow=2)
    collar_c = IRON if not crystal else GOLD
    pen.ink(box(cx, top + 1, r + 1.5, 4, 2), metal(collar_c, top - 3, top + 5), ink_of(collar_c), ow=2.6)


def draw_mole_face(pen, cx, cy):
    pen.fill(ellipse(cx, cy + 10, 20, 16), FUR_LIGHT)
    for side in (-1, 1):
        ex = cx + side * 10
        pen.fill(ellipse(ex, cy - 1, 3.2, 4.2), PUPIL)
        pen.fill(circle(ex - 1, cy - 2.5, 1.2), WHITE)
        for k in (-1, 1):
            pen.fill(seg(cx + side * 9, cy + 10 + k * 2, cx + side * 21, cy + 9 + k * 4, 0.7), rgba(INK, 0.7))
    pen.fill(pair(ellipse(cx - 15, cy + 6, 4, 2.4), cx), rgba((255, 120, 150), 0.45))
    pen.ink(ellipse(cx, cy + 7, 5.5, 4), vgrad((255, 170, 190), (220, 100, 130), cy + 3, cy + 11), ow=2)
    pen.fill(circle(cx - 1.8, cy + 5.6, 1.3), rgba(WHITE, 0.9))
    pen.fill(inter(ring(circle(cx, cy + 12, 3.5), 0.9), below(cy + 12.5)), INK)
    pen.ink(union(box(cx - 1.6, cy + 17.5, 1.4, 2.2, 0.5), box(cx + 1.6, cy + 17.5, 1.4, 2.2, 0.5)), TOOTH, ow=1.4)


def draw_robot_face(pen, traits, cx, cy, colour):
    eye_c = ROBOT_EYES[traits["eyes"]]
    grille = traits["mouth"] == "grille"
    visor = box(cx, cy, 20, 8.5, 7.5)
    pen.ink(visor, vgrad((60, 64, 90), (20, 20, 34), cy - 8, cy + 8), (16, 14, 24), ow=2.6)
    for side in (-1, 1):
        eye = ellipse(cx + side * 9, cy + 0.5, 4.2, 4.8 if not grille else 3.2)
        if grille:
            eye = inter(eye, halfplane(-side * 0.5, -1, cx + side * 9, cy - 1.5))
        pen.fill(grow(eye, 3), glow(eye_c, 3, 0.8))
        pen.fill(eye, lit(eye_c, 0.4))
    pen.fill(inter(visor, seg(cx - 14, cy - 4, cx - 4, cy - 4, 1.5)), rgba(WHITE, 0.5))
    if not grille:
        pen.fill(inter(ring(circle(cx, cy + 12, 5), 1.1), below(cy + 13)), dim(colour, 0.6))
    else:
        pen.ink(box(cx, cy + 15, 7, 2.5, 1), (30, 26, 36), ow=1.6)
        for i in (-1, 0, 1):
            pen.fill(box(cx + i * 4, cy + 15, 0.6, 2.5), (120, 120, 130))


def cv_angle(pen):
    return math.atan2(pen.cv.sin, pen.cv.cos)


def draw_mound(pen, level, cx, tip):
    """The drill of a grid icon bites into a mound of earth that lies level on screen; chips fly off it."""
    upright = -cv_angle(pen)

    def spot(dx, dy):
        return cx + dx * cos(upright) - dy * sin(upright), tip + dx * sin(upright) + dy * cos(upright)

    mound = turn(inter(ellipse(cx, tip + 10, 46, 16), above(tip + 10)), upright, cx, tip)
    pen.ink(mound, vgrad((156, 104, 64), (104, 66, 40), tip - 8, tip + 10), ink_of((120, 80, 50)))
    pen.fill(sub(mound, move(mound, 3, 4)), rgba(lit((156, 104, 64), 0.25), 0.8))
    rnd = random.Random(300 + level)
    for dx, dy, rr in ((-30, 4, 5.5), (28, 2, 6)):
        px, py = spot(dx, dy)
        tone = (170, 150, 136) if rnd.random() < 0.5 else (130, 96, 70)
        pen.ink(lump(rnd, px, py, rr, 6, 0.2), vgrad(lit(tone, 0.25), dim(tone, 0.2), py - rr, py + rr), ow=2.4)
    for dx, dy, rr in ((-40, -14, 3.4), (40, -18, 3.8)):
        px, py = spot(dx, dy)
        pen.ink(lump(rnd, px, py, rr, 5, 0.2), (150, 110, 80), ow=2.2)
    sparkle(pen, *spot(26, -16), 5.5, (255, 236, 150))


def draw_thrusters(pen, level, cx, cy, r):
    """Big side thrusters with a flame each."""
    for side in (-1, 1):
        tx = cx + side * (r + 6)
        pen.fill(grow(cone(tx, cy + 14, tx, cy + 34, 7, 1), 4), glow((255, 150, 40), 4, 0.8))
        pen.ink(cone(tx, cy + 14, tx, cy + 32, 6.5, 1), vgrad((255, 240, 150), (255, 110, 30), cy + 14, cy + 32),
                (150, 50, 20), ow=2)
        pen.ink(box(tx, cy, 8, 15, 4), metal(STEEL, cy - 15, cy + 15), ink_of(STEEL), ow=2.6)
        pen.fill(box(tx, cy - 6, 8, 1.6), dim(STEEL, 0.4))
        pen.ink(seg(tx, cy - 2, cx + side * (r - 6), cy - 2, 3), metal(IRON, cy - 5, cy + 1), ink_of(IRON), ow=2)


def draw_pick(pen, level, cx, cy, r):
    """A pickaxe held over the right shoulder."""
    handle = seg(cx + 14, cy + 22, cx + 40, cy - 30, 3)
    pen.ink(handle, wood_paint(WOOD, cy - 30, cy + 22), ink_of(WOOD))
    head = curve((cx + 20, cy - 30), (cx + 40, cy - 40), (cx + 58, cy - 22), 4.5, 1.5)
    pen.ink(head, metal(STEEL, cy - 40, cy - 22), ink_of(STEEL))


def draw_pack(pen, level, cx, cy, r):
    """A canvas pack on the back, a rolled blanket on top of it."""
    pack = box(cx - 28, cy + 2, 13, 19, 6)
    pen.ink(pack, vgrad((150, 130, 90), (104, 88, 60), cy - 17, cy + 21), ink_of((120, 100, 70)))
    pen.fill(box(cx - 28, cy + 6, 13, 2), (90, 70, 50))
    roll = ellipse(cx - 30, cy - 20, 15, 7)
    pen.ink(roll, vgrad((200, 90, 80), (140, 50, 50), cy - 27, cy - 13), ink_of((170, 70, 60)))
    pen.fill(ring(ellipse(cx - 30, cy - 20, 7, 4), 0.8), (110, 40, 40))


def draw_claws(pen, level, cx, cy, r):
    """Two jointed arms ending in pincers, reaching out and down."""
    for side in (-1, 1):
        sx, ex = cx + side * 24, cx + side * 42
        pen.ink(seg(sx, cy + 4, ex, cy + 14, 4), metal(STEEL, cy, cy + 18), ink_of(STEEL))
        pen.ink(circle(ex, cy + 14, 5), metal(IRON, cy + 9, cy + 19), ink_of(IRON), ow=2.4)
        pincer = union(curve((ex, cy + 16), (ex + side * 8, cy + 20), (ex + side * 4, cy + 30), 3, 1.2),
                       curve((ex, cy + 16), (ex - side * 4, cy + 24), (ex + side * 1, cy + 32), 3, 1.2))
        pen.ink(pincer, metal(STEEL, cy + 16, cy + 32), ink_of(STEEL), ow=2.2)


def draw_side_spikes(pen, level, cx, cy, r):
    """Three spikes along each side of the body."""
    spikes = []
    for ang in (-0.55, 0.0, 0.55):
        for side in (-1, 1):
            bx, by = cx + side * (r - 3) * cos(ang), cy + (r - 3) * sin(ang)
            tx, ty = cx + side * (r + 13) * cos(ang), cy + (r + 13) * sin(ang)
            nx, ny = -sin(ang) * 5, side * cos(ang) * 5
            spikes.append(grow(poly([(bx - nx, by - ny), (tx, ty), (bx + nx, by + ny)]), 0.6))
    pen.ink(union(*spikes), vgrad((240, 240, 248), (170, 170, 186), cy - r, cy + r), ow=2.2)


def draw_pipes(pen, level, cx, cy, r):
    """Two exhaust pipes behind the shoulders, smoking."""
    for side in (-1, 1):
        x = cx + side * 22
        pen.ink(seg(x, cy, x + side * 4, cy - 44, 4.5), metal(DARK_IRON, cy - 44, cy), ink_of(DARK_IRON))
        pen.ink(box(x + side * 4, cy - 44, 7, 3, 1.5), metal(IRON, cy - 47, cy - 41), ink_of(IRON), ow=2.2)
        for k, (dx, dy, rr) in enumerate(((2, -54, 5), (6, -62, 4))):
            pen.fill(circle(x + side * (4 + dx), cy + dy, rr), rgba((200, 196, 210), 0.75 - 0.2 * k))


def draw_wings(pen, level, cx, cy, r):
    """Golden blade wings sweeping up and out."""
    for side in (-1, 1):
        wing = poly([(cx + side * 20, cy - 8), (cx + side * 58, cy - 36), (cx + side * 50, cy - 18),
                     (cx + side * 56, cy - 12), (cx + side * 44, cy + 2), (cx + side * 22, cy + 10)])
        pen.ink(grow(wing, 1), lgrad(lit(GOLD, 0.4), dim(GOLD, 0.3), cx, cy - 36, cx + side * 50, cy + 8),
                ink_of(GOLD))
        pen.fill(seg(cx + side * 26, cy - 4, cx + side * 52, cy - 30, 1.2), rgba(WHITE, 0.6))


def draw_orbs(pen, level, cx, cy, r):
    """Two glowing orbs floating beside the body."""
    for side in (-1, 1):
        ox, oy = cx + side * 44, cy - 14
        pen.fill(circle(ox, oy, 14), glow((140, 220, 255), 14, 0.7))
        pen.ink(circle(ox, oy, 7.5), radial(WHITE, (80, 180, 255), ox - 2, oy - 2, 8), (20, 60, 110), ow=2.4)


def draw_mole(pen, colour, cx, cy, r, body):
    paws = pair(ellipse(cx - r + 2, cy + 16, 8, 6.5, -0.5), cx)
    pen.ink(paws, (242, 178, 160), ink_of(colour))
    claws = pair(union(*[grow(poly([(cx - r - 5 + i * 3.6, cy + 18), (cx - r - 2 + i * 3.6, cy + 19),
                                     (cx - r - 4.5 + i * 3.6, cy + 24)]), 0.5) for i in range(3)]), cx)
    pen.ink(claws, TOOTH, ow=1.6)
    pen.ink(body, body_paint(colour, cy - r, cy + r), ink_of(colour))
    pen.shade(body, colour, 4, 5, 0.2)
    pen.fill(pair(circle(cx - 22, cy - 20, 5), cx), dim(colour, 0.2))
    draw_mole_face(pen, cx, cy - 2)
    pen.shine(cx - 14, cy - 16, 7, 4, -0.6, 0.55, False)


def draw_robot(pen, traits, colour, cx, cy, r, body):
    gold = traits.get("gold", False)
    if traits.get("shoulders"):
        # Big shoulder guards, riveted.
        guard = pair(ellipse(cx - r - 4, cy - 10, 14, 10, -0.35), cx)
        pen.ink(guard, metal(dim(colour, 0.3), cy - 20, cy), ink_of(colour))
        pen.fill(pair(circle(cx - r - 6, cy - 12, 2), cx), lit(colour, 0.5))
    if traits.get("plates"):
        plates = pair(ellipse(cx - r + 1, cy + 4, 9, 14, 0.15), cx)
        plate_c = GOLD if traits["plates"] == "gold" else dim(colour, 0.25)
        pen.ink(plates, metal(plate_c, cy - 10, cy + 18), ink_of(colour))
    for side in (-1, 1):
        pen.ink(circle(cx + side * (r + 0.5), cy - 2, 5), metal(STEEL if not gold else GOLD, cy - 7, cy + 3),
                ink_of(STEEL), ow=2.6)
    pen.ink(body, metal(colour, cy - r, cy + r), ink_of(colour))
    pen.shade(body, colour, 4, 5, 0.15)
    # Seam and rivets.
    pen.fill(inter(ring(circle(cx, cy - 46, 62), 0.9), body), dim(colour, 0.4))
    for i in (-2, -1, 1, 2):
        pen.fill(circle(cx + i * 9, cy + 16.5 - abs(i) * 1.4, 1.5), lit(colour, 0.45))
    if traits.get("flames"):
        flames = union(*[curve((cx + dx, cy + 26), (cx + dx - 4, cy + 16), (cx + dx + 2, cy + 6 + abs(dx) * 0.3),
                               4, 1) for dx in (-16, -8, 8, 16)])
        pen.fill(inter(flames, grow(body, -2)), (255, 210, 70))
    if gold:
        pen.fill(inter(ring(circle(cx, cy - 46, 62), 2.2), body), GOLD)
    draw_robot_face(pen, traits, cx, cy - 2, colour)
    pen.shine(cx - 14, cy - 17, 7, 3.6, -0.6, 0.6, False)


def hat_hard(pen, level, cx, cy, r, lamp=False):
    hat = union(inter(circle(cx, cy - 12, 21), above(cy - 14)), box(cx, cy - 14, 27, 3.4, 2))
    pen.ink(hat, metal(HARD_HAT, cy - 34, cy - 10), ink_of(HARD_HAT))
    pen.fill(inter(circle(cx, cy - 12, 21), inter(halfplane(1, 0, cx + 3, 0), halfplane(-1, 0, cx - 3, 0))),
             rgba(dim(HARD_HAT, 0.12), 0.9))
    pen.fill(ellipse(cx - 9, cy - 26, 6, 3, -0.6), rgba(WHITE, 0.55))
    if lamp:
        pen.fill(circle(cx, cy - 25, 11), glow((255, 250, 190), 11, 0.7))
        pen.ink(circle(cx, cy - 25, 5), radial(WHITE, (255, 230, 120), cx - 1, cy - 26, 5), (90, 70, 20), ow=2.4)


def hat_antenna(pen, level, cx, cy, r):
    pen.ink(seg(cx + 8, cy - r + 2, cx + 12, cy - r - 10, 1.6), STEEL, ow=2)
    pen.ink(circle(cx + 12, cy - r - 11, 3.4), ACCENTS[level], ow=2)


def hat_tall_antenna(pen, level, cx, cy, r):
    pen.ink(seg(cx + 6, cy - r + 2, cx + 14, cy - r - 22, 1.8), STEEL, ow=2)
    pen.fill(circle(cx + 14, cy - r - 24, 9), glow(ACCENTS[level], 9, 0.6))
    pen.ink(circle(cx + 14, cy - r - 24, 5), ACCENTS[level], ow=2.2)


def hat_twin_antennas(pen, level, cx, cy, r):
    for side in (-1, 1):
        pen.ink(seg(cx + side * 8, cy - r - 4, cx + side * 22, cy - r - 22, 1.8), STEEL, ow=2)
        pen.ink(circle(cx + side * 22, cy - r - 23, 4.2), ACCENTS[level], ow=2.2)


def hat_fin(pen, level, cx, cy, r):
    """A swept fin along the top of the head."""
    fin = grow(poly([(cx - 14, cy - r + 6), (cx - 6, cy - r - 22), (cx + 4, cy - r - 24), (cx + 14, cy - r + 6)]), 1)
    pen.ink(fin, vgrad(lit(ACCENTS[level], 0.3), dim(ACCENTS[level], 0.25), cy - r - 24, cy - r + 6))
    pen.fill(seg(cx - 6, cy - r - 18, cx - 9, cy - r + 2, 1.2), rgba(WHITE, 0.55))


def hat_lamp(pen, level, cx, cy, r):
    pen.fill(circle(cx, cy - r - 1, 10), glow((255, 250, 190), 10, 0.6))
    pen.ink(box(cx, cy - r + 1, 7, 4.5, 2), metal(IRON, cy - r - 4, cy - r + 6), ink_of(IRON), ow=2.6)
    pen.ink(circle(cx, cy - r + 0.5, 3.2), (255, 250, 200), (90, 70, 20), ow=2)


def hat_spikes(pen, level, cx, cy, r):
    spikes = union(*[grow(poly([(cx + dx - 3.5, cy - r + 5), (cx + dx * 1.25, cy - r - 8),
                                (cx + dx + 3.5, cy - r + 5)]), 0.6) for dx in (-14, 14)])
    pen.ink(spikes, (230, 230, 240), ow=2.2)


def hat_crown(pen, level, cx, cy, r):
    crown_pts = [(cx - 16, cy - r + 4), (cx - 18, cy - r - 12), (cx - 8, cy - r - 3), (cx, cy - r - 16),
                 (cx + 8, cy - r - 3), (cx + 18, cy - r - 12), (cx + 16, cy - r + 4)]
    crown = grow(poly(crown_pts), 1)
    pen.fill(grow(crown, 7), glow((255, 230, 120), 7, 0.6))
    pen.ink(crown, metal((255, 214, 80), cy - r - 16, cy - r + 4), (110, 60, 10))
    gem_paint = vgrad((255, 140, 160), (170, 20, 50), cy - r - 6, cy - r + 2)
    pen.ink(ngon(cx, cy - r - 2, 3.6, 4, 0), gem_paint, ow=2)
    for x, y, rr in ((cx - 28, cy - 24, 4), (cx + 30, cy - 14, 3.5), (cx + 24, cy + 34, 3)):
        sparkle(pen, x, y, rr)


# The painters of the headgear a digger's traits name, drawn in the order the traits list them.
HEADGEAR = {"hat": hat_hard, "lamp hat": functools.partial(hat_hard, lamp=True), "antenna": hat_antenna,
            "tall antenna": hat_tall_antenna, "twin antennas": hat_twin_antennas, "fin": hat_fin,
            "lamp": hat_lamp, "spikes": hat_spikes, "crown": hat_crown}
# The painters of what stands out behind the body.
BACK_GEAR = {"pick": draw_pick, "pack": draw_pack, "claws": draw_claws, "side spikes": draw_side_spikes,
             "pipes": draw_pipes, "thrusters": draw_thrusters, "wings": draw_wings, "orbs": draw_orbs}


def body_shape(kind, cx, cy, r):
    """The outline of a digger's body; every one reaches down to the drill at cy + r - 3."""
    if kind == "boxy":
        return box(cx, cy, r - 1, r - 2, 9)
    if kind == "capsule":
        return box(cx, cy - 5, r - 7, r + 5, r - 8)
    if kind == "octagon":
        return ngon(cx, cy, r + 2.5, 8, pi / 8)
    return circle(cx, cy, r)


def draw_digger(cv, level, icon=False):
    pen = Pen(cv, 3.2)
    traits = DIGGER_TRAITS[level]
    colour = TOOL_COLOURS[level]
    cx, cy, r = 48.0, 38.0, 28.0
    # The drill grows with the level, in width and in length.
    drill_r = 13.0 + level * 0.75
    drill_len = 22 + level * 1.2
    drill_top = cy + r - 3
    if icon:
        draw_mound(pen, level, cx, drill_top + drill_len)
    for gear in traits["back"]:
        BACK_GEAR[gear](pen, level, cx, cy, r)
    if traits["body"] == "mole":
        draw_mole(pen, colour, cx, cy, r, circle(cx, cy, r))
    else:
        draw_robot(pen, traits, colour, cx, cy, r, body_shape(traits["body"], cx, cy, r))
    draw_drill(pen, level, cx, drill_top, drill_len, drill_r)
    for gear in traits["hat"]:
        HEADGEAR[gear](pen, level, cx, cy, r)

# ---------------------------------------------------------------- backdrops

# The backdrops behind the play: one pixel per layout unit of the 750 x 1334 screen (100 per
# world unit), each image covering the rows of the screen its scene object is placed over:
# the heads-up bar and the battle area, the weapon and digger rows, and the shaft the diggers
# fall through down to the bottom of the dig ground. They stay muted and dark so that the
# mobs, bullets, diggers and floating amounts drawn over them read at a glance.
SCREEN_W = 750
BATTLE_ROWS = (0, 316)
ROCK_ROWS = (316, 736)
SHAFT_ROWS = (736, 1334)
# The dig column lies between the walls of the shaft; the walls are 20 units wide.
SHAFT_X = (27, 723)
MOB_SLOTS = (75, 225, 375, 525, 675)


def smoothstep(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def toned(c, v):
    """c lightened by v (> 0) or darkened by -v (< 0)."""
    return lit(c, v) if v > 0 else dim(c, -v)


def fbm(seed, cell, octaves=3):
    """Value noise summed over octaves that halve in size; 0..1."""
    layers = [noise_field(seed + 17 * i, cell / 2 ** i) for i in range(octaves)]
    weights = [0.5 ** i for i in range(octaves)]
    total = sum(weights)

    def f(x, y):
        return sum(n(x, y) * w for n, w in zip(layers, weights)) / total
    return f


def slabs(seed, cell, stretch):
    """Jittered cells of rock, `stretch` times wider than tall. For a point: the distance to the
    joint with the neighbouring cell, the cell's tone (-1..1) and the direction to the point
    from the cell's centre."""
    rnd = random.Random(seed)
    sites = [(rnd.uniform(0.15, 0.85), rnd.uniform(0.15, 0.85), rnd.uniform(-1, 1)) for _ in range(4096)]
    cw = cell * stretch

    def at(x, y):
        gx, gy = x / cw, y / cell
        ix, iy = math.floor(gx), math.floor(gy)
        best = second = INF
        found = (0.0, 0.0, 0.0)
        for j in (iy - 1, iy, iy + 1):
            for i in (ix - 1, ix, ix + 1):
                jx, jy, tone = sites[((i * 92821) ^ (j * 68917)) & 4095]
                sx, sy = (i + jx) * cw, (j + jy) * cell
                dd = ((x - sx) / stretch) ** 2 + (y - sy) ** 2
                if dd < best:
                    best, second, found = dd, best, (sx, sy, tone)
                elif dd < second:
                    second = dd
        sx, sy, tone = found
        dist = sqrt(best) or 1.0
        return (sqrt(second) - sqrt(best)) / 2, tone, (x - sx) / stretch / dist, (y - sy) / dist
    return at


def rock(base, seed, cell, stretch=1.7, tone=0.09, grain=0.16, crack=0.42, bevel=0.16, recess=0.0):
    """A wall of rock slabs: joints cracked here and there, faces lit from the upper left, a
    fine grain and, by `recess`, broad darker hollows."""
    cells = slabs(seed, cell, stretch)
    warp_x, warp_y = noise_field(seed + 1, cell * 0.8), noise_field(seed + 2, cell * 0.8)
    fine = fbm(seed + 3, cell * 0.5)
    broad = fbm(seed + 4, cell * 2.5, 2)
    # Where this is low the joint fades out: the wall reads as rock, not as paving.
    mask = noise_field(seed + 5, cell * 0.6)
    wobble = cell * 0.55

    def texture(x, y):
        wx = x + (warp_x(x, y) - 0.5) * wobble
        wy = y + (warp_y(x, y) - 0.5) * wobble
        edge, t, ox, oy = cells(wx, wy)
        c = toned(base, t * tone + (fine(x, y) - 0.5) * 2 * grain)
        if recess:
            c = dim(c, recess * smoothstep(0.35, 0.75, broad(x, y)))
        open_ = smoothstep(0.3, 0.6, mask(x, y))
        if edge < 1.4:
            return dim(c, crack * open_)
        if edge < 8:
            k = 1 - (edge - 1.4) / 6.6
            k *= k * (0.35 + 0.65 * open_)
            side = -0.6 * ox - 0.8 * oy
            c = lit(c, bevel * k * side) if side > 0 else dim(c, -1.4 * bevel * k * side)
        return c
    return texture


def relight(cv, light):
    """Multiplies every pixel by light(x, y) -> (r, g, b) factors: the shading of the scene."""
    w = cv.w
    for py in range(cv.h):
        for px in range(w):
            fr, fg, fb = light(px + 0.5, py + 0.5)
            i = py * w + px
            cv.r[i] *= fr
            cv.g[i] *= fg
            cv.b[i] *= fb


def lamp(x, y, cx, cy, rx, ry):
    """1 at a light's centre, fading smoothly to 0 at its elliptical edge."""
    t = clamp(1 - hypot((x - cx) / rx, (y - cy) / ry))
    return t * t * (3 - 2 * t)


def edge_line(rnd, y0, amp, step, x0=-20, x1=SCREEN_W + 20, seed=0, cell=90):
    """Points along an uneven horizontal line around y0."""
    wave = noise_field(seed, cell)
    return [(x, y0 + (wave(x, 0) - 0.5) * 2 * amp + rnd.uniform(-amp, amp) * 0.25)
            for x in range(x0, x1 + step, step)]


def rounded_shading(c, s, light=0.22, dark=0.42):
    """A round thing lit from the left: s runs -1 (left edge) .. 1 (right edge)."""
    s = clamp(s, -1.0, 1.0)
    return lit(c, light * -s) if s < 0 else dim(c, dark * s * s)


def draw_stalactite(pen, texture, x, top, length, half, lean, rim):
    tip = (x + lean, top + length)
    shape = union(cone(x, top, tip[0], tip[1], half, 1.3),
                  cone(x, top, x + lean * 0.4, top + length * 0.45, half * 1.15, half * 0.5))

    def paint(px, py, d):
        t = clamp((py - top) / length)
        ax = x + lean * t
        hw = max(1.5, half * (1 - t) + 1.3 * t)
        c = rounded_shading(texture(px, py), (px - ax) / hw)
        return dim(c, 0.18 * t)
    pen.fill(grow(shape, 1.6), rgba(rim, 0.8))
    pen.fill(shape, paint)
    # A drop of wet shine down the lit side.
    pen.fill(seg(x - half * 0.45, top + 6, x + lean * 0.55 - half * 0.2, top + length * 0.6, max(0.8, half * 0.12)),
             rgba(WHITE, 0.07))


def draw_crystals(pen, x, y, colour, tilt, sizes, seed):
    """A cluster of six-sided crystals growing from (x, y) in a fan around `tilt`."""
    rnd = random.Random(seed)
    pen.fill(circle(x, y - 18, 70), glow(colour, 70, 0.22))
    n = len(sizes)
    for i, (length, width) in enumerate(sizes):
        a = tilt + (i - (n - 1) / 2) * 0.42 + rnd.uniform(-0.08, 0.08)
        bx, by = x + (i - (n - 1) / 2) * width * 0.9, y
        dx, dy = sin(a), -cos(a)
        px, py = -dy * width, dx * width
        tx, ty = bx + dx * length, by + dy * length
        tip = (bx + dx * (length + width * 1.4), by + dy * (length + width * 1.4))
        body = poly([(bx - px, by - py), (tx - px, ty - py), tip, (tx + px, ty + py), (bx + px, by + py)])
        pen.ink(body, lgrad(lit(colour, 0.35), dim(colour, 0.35), bx - px, by - py, bx + px, by + py),
                dim(colour, 0.7), ow=1.8)
        pen.fill(inter(body, poly([(bx - px, by - py), (tx - px, ty - py), tip, (bx, by)])), rgba(WHITE, 0.22))
        pen.fill(seg(bx - px * 0.45, by - py * 0.45, tx - px * 0.45, ty - py * 0.45, width * 0.12), rgba(WHITE, 0.35))


def draw_battle_backdrop(cv):
    """The cave the mobs come through: a slab wall lit warm in the middle, a ceiling with
    stalactites under the heads-up bar, glowing crystals in the corners and a floor line with
    rubble just above the weapon row."""
    pen = Pen(cv, 1.6)
    rnd = random.Random(4100)
    width, height = cv.w, cv.h
    wall = rock((84, 72, 86), 4101, 56, stretch=2.2, tone=0.07, crack=0.32, bevel=0.12, recess=0.3)
    pen.fill(box(width / 2, height / 2, width / 2 + 40, height / 2 + 40), lambda x, y, d: wall(x, y))

    # The ceiling: a darker band of rock with stalactites, mostly under the heads-up bar.
    ceiling_rock = rock((60, 50, 64), 4102, 40, stretch=2.4, tone=0.07)
    rim = (30, 24, 34)
    gaps = (150, 300, 450, 600)
    spots = [(12, 52), (150, 62), (300, 58), (450, 64), (600, 56), (738, 50),
             (96, 30), (192, 36), (262, 24), (340, 32), (410, 22), (492, 34), (560, 26), (650, 36), (706, 28),
             (52, 18), (122, 14), (228, 16), (378, 14), (528, 16), (628, 12), (684, 18)]
    for x, length in spots:
        # The long ones hang between the mob slots, where nothing stands in front of them.
        x += rnd.uniform(-6, 6)
        length *= rnd.uniform(0.85, 1.15)
        half = 5 + length * 0.16 + rnd.uniform(-1, 2)
        lean = rnd.uniform(-4, 4)
        draw_stalactite(pen, ceiling_rock, x, 92, length, half, lean, rim)
    ceiling = poly([(-20, -20), (width + 20, -20)] + edge_line(rnd, 98, 5, 14, seed=4103)[::-1])
    pen.fill(grow(ceiling, 1.6), rgba(rim, 0.8))
    pen.fill(ceiling, lambda x, y, d: dim(ceiling_rock(x, y), 0.12 + 0.25 * clamp((100 - y) / 40)))

    # Tiny glow worms dotting the ceiling.
    for _ in range(26):
        x, y = rnd.uniform(10, width - 10), rnd.uniform(100, 150)
        if min(abs(x - g) for g in gaps) < 20:
            continue
        r = rnd.uniform(0.9, 1.6)
        pen.fill(circle(x, y, r * 5), glow((140, 230, 220), r * 5, 0.25))
        pen.fill(circle(x, y, r), rgba((200, 255, 240), 0.8))

    # The floor line: a lit lip and a floor of flat strata falling into shadow towards the front.
    floor_y = 274
    floor = poly(edge_line(rnd, floor_y, 4, 12, seed=4104) + [(width + 20, height + 20), (-20, height + 20)])
    pen.fill(grow(floor, 16), glow((18, 12, 20), 16, 0.45))
    floor_rock = rock((86, 72, 80), 4105, 22, stretch=3.6, tone=0.06, grain=0.12, bevel=0.1)

    def floor_paint(x, y, d):
        if d > -2.2:
            return (132, 114, 116)
        return dim(floor_rock(x, y), 0.12 + 0.4 * clamp((y - floor_y) / (height - floor_y)))
    pen.fill(floor, floor_paint)

    # Rubble in a few heaps on the floor, and stalagmites at the sides.
    for hx, count in ((104, 2), (262, 1), (326, 3), (508, 1), (596, 2), (664, 1)):
        for k in range(count):
            x = hx + rnd.uniform(-14, 14)
            r = rnd.uniform(4, 7) if k else rnd.uniform(7, 11)
            y = floor_y + rnd.uniform(4, 16)
            stone = lump(rnd, x, y, r, 7, 0.22)
            tone = mix((100, 86, 94), (72, 62, 72), rnd.random())
            pen.fill(ellipse(x + 2, y + r * 0.7, r * 1.2, r * 0.35), rgba((20, 14, 20), 0.4))
            pen.ink(stone, vgrad(lit(tone, 0.18), dim(tone, 0.25), y - r, y + r), rim)
            pen.fill(ellipse(x - r * 0.3, y - r * 0.45, r * 0.35, r * 0.16, -0.3), rgba(WHITE, 0.14))
    for x, length, lean in ((8, 60, 6), (36, 34, -4), (716, 38, 5), (744, 64, -6)):
        base_y = floor_y + 10
        shape = cone(x, base_y, x + lean, base_y - length, 9 + length * 0.12, 1.5)
        pen.fill(grow(shape, 1.6), rgba(rim, 0.8))
        pen.fill(shape, lambda px, py, d, x=x: rounded_shading(floor_rock(px, py), (px - x) / 12))
    for _ in range(40):
        x, y = rnd.uniform(0, width), rnd.uniform(floor_y + 8, height - 4)
        pen.fill(ellipse(x, y, rnd.uniform(1.5, 3.5), rnd.uniform(0.8, 1.5)), rgba((30, 22, 30), 0.5))

    # Crystals glowing in the corners, away from the mobs of the outer slots.
    draw_crystals(pen, 14, floor_y + 8, (96, 178, 184), 0.5, [(30, 7), (46, 8), (22, 6)], 4106)
    draw_crystals(pen, 734, floor_y + 8, (150, 116, 196), -0.5, [(24, 6), (44, 8), (30, 7)], 4107)

    def light(x, y):
        warm = lamp(x, y, width / 2, 230, 470, 210)
        teal = lamp(x, y, 10, 250, 150, 120)
        violet = lamp(x, y, 740, 250, 150, 120)
        ceiling_dark = 0.62 + 0.38 * smoothstep(90, 210, y)
        side = 1 - 0.3 * smoothstep(0.55, 1.0, abs(x - width / 2) / (width / 2))
        k = (0.76 + 0.34 * warm) * ceiling_dark * side
        return (k * (1 + 0.06 * warm) + 0.1 * violet * 0.9, k + 0.12 * teal, k * (1 - 0.08 * warm) + 0.12 * teal + 0.14 * violet)
    relight(cv, light)


def draw_rock_backdrop(cv):
    """Plain dark bedrock behind the weapon and digger rows, where the UI covers most of it."""
    pen = Pen(cv, 1.6)
    width, height = cv.w, cv.h
    bedrock = rock((44, 37, 50), 4201, 58, stretch=2.0, tone=0.05, grain=0.08, crack=0.25, bevel=0.08, recess=0.2)
    pen.fill(box(width / 2, height / 2, width / 2 + 40, height / 2 + 40), lambda x, y, d: bedrock(x, y))

    def light(x, y):
        k = 0.82 * (1 - 0.3 * smoothstep(0.6, 1.0, abs(x - width / 2) / (width / 2)))
        return (k, k, k)
    relight(cv, light)


WOOD_PROP = (104, 72, 48)
IRON_BAND = (78, 76, 86)


def earth(seed):
    """Packed earth in wavy strata with darker seams between some of them."""
    rnd = random.Random(seed)
    tones = [rnd.uniform(-0.09, 0.09) for _ in range(64)]
    seams = [rnd.random() < 0.45 for _ in range(64)]
    wave = noise_field(seed + 1, 160)
    ripple = noise_field(seed + 2, 40)
    fine = fbm(seed + 3, 16)
    band_h = 44
    base_top, base_deep = (72, 50, 38), (58, 42, 36)

    def texture(x, y, depth):
        yy = y + (wave(x, y) - 0.5) * 70 + (ripple(x, y) - 0.5) * 10
        band = yy / band_h
        k = math.floor(band)
        c = mix(base_top, base_deep, depth)
        c = toned(c, tones[k % 64] + (fine(x, y) - 0.5) * 0.2)
        f = band - k
        if seams[k % 64] and f < 0.06:
            c = dim(c, 0.3)
        elif f < 0.18:
            c = lit(c, 0.04)
        return c
    return texture


def draw_prop(pen, x0, x1, top, bottom, seed):
    """A timber post shoring up the shaft wall, with iron bands bolted round it."""
    rnd = random.Random(seed)
    grain = noise_field(seed, 9)
    streak = noise_field(seed + 1, 3)
    cx = (x0 + x1) / 2
    hw = (x1 - x0) / 2

    def wood(x, y, d):
        # Long grain along the post; the round face catches the light on its left.
        g = (grain(x * 3.0, y * 0.12) - 0.5) * 0.3 + (streak(x * 2.0, y * 0.05) - 0.5) * 0.16
        return rounded_shading(toned(WOOD_PROP, g), (x - cx) / hw, 0.18, 0.5)
    post = box(cx, (top + bottom) / 2, hw, (bottom - top) / 2)
    pen.ink(post, wood, (34, 22, 16), ow=1.8)
    y = top + rnd.uniform(40, 70)
    while y < bottom - 20:
        band = box(cx, y, hw + 1.5, 5, 1.5)
        pen.ink(band, lambda px, py, d: rounded_shading(IRON_BAND, (px - cx) / hw, 0.35, 0.5), (24, 22, 28), ow=1.6)
        for bx in (cx - hw * 0.45, cx + hw * 0.45):
            pen.fill(circle(bx, y, 1.7), (150, 146, 156))
        y += rnd.uniform(130, 170)


def draw_shaft_backdrop(cv):
    """The wall behind the dig column and the digger grid: dark earth with buried stones, roots
    at the top and a few glints of ore, shored up by timber posts at both sides. Broken blocks
    open onto it."""
    pen = Pen(cv, 1.6)
    rnd = random.Random(4300)
    width, height = cv.w, cv.h
    dirt = earth(4301)
    left, right = SHAFT_X
    pen.fill(box(width / 2, height / 2, width / 2 + 40, height / 2 + 40),
             lambda x, y, d: dirt(x, y, clamp(y / height)))

    # Stones buried in the earth, just a shade off it so that they stay in the back.
    # Behind the digger grid (the top 250 rows) they are fewer and smaller, to keep the grid calm.
    for x, y in [(rnd.uniform(left, right), rnd.uniform(0, height)) for _ in range(70)]:
        if y < 250 and rnd.random() < 0.4:
            continue
        r = rnd.uniform(4, 10) if y < 250 else rnd.uniform(5, 17)
        stone = lump(rnd, x, y, r, 8, 0.25)
        tone = mix((90, 78, 72), (78, 62, 52), rnd.random())
        pen.fill(ellipse(x + 2, y + 3, r, r * 0.8), rgba((24, 16, 14), 0.3))
        pen.ink(stone, vgrad(lit(tone, 0.1), dim(tone, 0.16), y - r, y + r), (46, 32, 26), ow=1.3)
        pen.fill(ellipse(x - r * 0.3, y - r * 0.45, r * 0.4, r * 0.15, -0.3), rgba(WHITE, 0.12))
    # Glints of ore.
    for _ in range(34):
        x, y = rnd.uniform(left + 6, right - 6), rnd.uniform(20, height - 10)
        colour = rnd.choice([(230, 190, 90), (120, 210, 220), (200, 200, 210)])
        pen.fill(circle(x, y, 4), glow(colour, 4, 0.25))
        pen.fill(circle(x, y, rnd.uniform(0.8, 1.3)), rgba(colour, 0.75))
    # Roots hanging down from the top of the shaft.
    for x in (70, 196, 318, 446, 560, 668):
        x += rnd.uniform(-20, 20)
        length = rnd.uniform(40, 110)
        bend = rnd.uniform(-18, 18)
        root = curve((x, -4), (x + bend, length * 0.5), (x + bend * 0.3, length), 2.6, 0.6)
        pen.ink(root, (92, 66, 44), (34, 22, 16), ow=1.2)
        for t in (0.35, 0.65):
            bx, by = bezier((x, -4), (x + bend, length * 0.5), (x + bend * 0.3, length), t)
            side = rnd.choice((-1, 1))
            pen.ink(curve((bx, by), (bx + side * 8, by + 6), (bx + side * 12, by + 18), 1.3, 0.4), (92, 66, 44),
                    (34, 22, 16), ow=1.0)

    # The shadow under the top of the shaft and along the posts.
    pen.fill(box(width / 2, 0, width, 60), lambda x, y, d: rgba((14, 8, 8), 0.55 * (1 - clamp(y / 60)) ** 2))
    for x0, sgn in ((left, 1), (right, -1)):
        pen.fill(box(x0 + sgn * 8, height / 2, 10, height),
                 lambda x, y, d, x0=x0, sgn=sgn: rgba((14, 8, 8), 0.5 * (1 - clamp(sgn * (x - x0) / 18))))
    draw_prop(pen, 2, left - 1, -10, height + 10, 4302)
    draw_prop(pen, right + 1, width - 2, -10, height + 10, 4303)

    def light(x, y):
        depth = clamp(y / height)
        side = 1 - 0.32 * smoothstep(0.5, 1.0, abs(x - width / 2) / (width / 2))
        k = (0.95 - 0.22 * depth) * side
        return (k, k * 0.98, k * 0.96)
    relight(cv, light)


def backdrop_job(draw, rows):
    cv = Canvas(SCREEN_W, rows[1] - rows[0], 2)
    draw(cv)
    return cv


# ---------------------------------------------------------------- the sprite list and the sheet

def mob_job(level, boss):
    # One view for the whole series, so that the bodies keep their size from level to level;
    # it leaves room for the widest horns and fists of the last levels.
    if boss:
        cv = Canvas(128, 128, SAMPLES, 0.87, (64, 65.5), (64, 64))
    else:
        cv = Canvas(128, 128, SAMPLES, 0.93, (64, 62), (64, 64))
    draw_mob(cv, level, boss)
    return cv


def block_job(kind):
    cv = Canvas(BLOCK, BLOCK, SAMPLES)
    draw_block(cv, kind)
    return cv


def fitted(width, height, draw, margin=3, max_scale=1.5, angle=0.0):
    """Draws a picture scaled and centred so that it fills the image up to the margin.

    A rough first pass on a larger canvas measures where the picture's pixels lie."""
    pad = 48
    probe = Canvas(width + 2 * pad, height + 2 * pad, 2, 1.0, (width / 2, height / 2),
                   (width / 2 + pad, height / 2 + pad), angle)
    draw(probe)
    xs, ys = [], []
    for i, a in enumerate(probe.a):
        if a > 0.01:
            xs.append(i % probe.w)
            ys.append(i // probe.w)
    x0, x1 = min(xs) - pad, max(xs) + 1 - pad
    y0, y1 = min(ys) - pad, max(ys) + 1 - pad
    scale = min((width - 2 * margin) / (x1 - x0), (height - 2 * margin) / (y1 - y0), max_scale)
    # The probe's pixel box, centred on the final image, back in design units.
    centre = probe.to_design((x0 + x1) / 2 + pad, (y0 + y1) / 2 + pad)
    cv = Canvas(width, height, SAMPLES, scale, centre, (width / 2, height / 2), angle)
    draw(cv)
    return cv


def weapon_job(level):
    return fitted(128, 96, lambda cv: draw_weapon(cv, level))


def bullet_job(level):
    return fitted(48, 48, lambda cv: draw_bullet(cv, level), margin=2, max_scale=1.6)


def tool_job(level):
    return fitted(128, 96, lambda cv: draw_digger(cv, level, icon=True), angle=-0.4)


def digger_job(level):
    return fitted(96, 96, lambda cv: draw_digger(cv, level), margin=2, max_scale=1.2)


def sprite_series():
    """Every series of sprites that the game data names, from make_game_data.py's tables:
    (what one entry is, the entries, the key of the sprite's name, the folder, the job that
    draws entry k, the painters' tables that must have an entry for every k)."""
    battle, dig, weapons, tools = data.battle(), data.dig(), data.weapons(), data.tools()
    mob_tables = {"MOB_TRAITS": MOB_TRAITS, "MOB_COLOURS": MOB_COLOURS}
    weapon_tables = {"WEAPON_PAINTERS": WEAPON_PAINTERS, "BULLET_PAINTERS": BULLET_PAINTERS, "ACCENTS": ACCENTS}
    digger_tables = {"DIGGER_TRAITS": DIGGER_TRAITS, "TOOL_COLOURS": TOOL_COLOURS, "DRILL_COLOURS": DRILL_COLOURS,
                     "ACCENTS": ACCENTS}
    return [
        ("cave level", battle["mobInfoes"], "spriteUrl", "Mobs", lambda k: (mob_job, (k, False)), mob_tables),
        ("cave level", battle["bossInfoes"], "spriteUrl", "Mobs", lambda k: (mob_job, (k, True)), mob_tables),
        ("block kind", dig["digBlockInfoes"], "spriteUrl", "DigBlocks", lambda k: (block_job, (k,)),
         {"BLOCK_PAINTERS": BLOCK_PAINTERS}),
        ("weapon level", weapons["weaponInfoes"], "spriteUrl", "Weapons", lambda k: (weapon_job, (k,)), weapon_tables),
        ("weapon level", weapons["weaponInfoes"], "bulletUrl", "Weapons", lambda k: (bullet_job, (k,)), weapon_tables),
        ("digger level", tools["toolInfoes"], "spriteUrl", "Tools", lambda k: (tool_job, (k,)), digger_tables),
        ("digger level", tools["toolInfoes"], "bulletUrl", "Tools", lambda k: (digger_job, (k,)), digger_tables),
    ]


def missing_painters(series):
    """One line for every table of painters shorter than the data's count of its entries."""
    faults = set()
    for what, entries, _, _, _, tables in series:
        for name, table in tables.items():
            if len(entries) > len(table):
                first, last = len(table), len(entries) - 1
                todo = f"{what} {first}" if first == last else f"{what}s {first} to {last}"
                faults.add(f"the game data has {len(entries)} {what}s but {name} draws {len(table)}: "
                           f"add what {todo} looks like")
    return sorted(faults)


def jobs():
    """(file under assets/sprites, drawing function, its arguments) of every sprite."""
    series = sprite_series()
    faults = missing_painters(series)
    if faults:
        raise SystemExit("make_game_art: cannot draw every sprite the game data names:\n  " + "\n  ".join(faults))
    # The backdrops first: they take longest.
    out = [("Backdrops/cave_battle.png", backdrop_job, (draw_battle_backdrop, BATTLE_ROWS)),
           ("Backdrops/dig_shaft.png", backdrop_job, (draw_shaft_backdrop, SHAFT_ROWS)),
           ("Backdrops/cave_rock.png", backdrop_job, (draw_rock_backdrop, ROCK_ROWS))]
    for _, entries, key, folder, job, _ in series:
        for k, entry in enumerate(entries):
            out.append((f"{folder}/{entry[key]}.png", *job(k)))
    return out


def run(job):
    name, fn, args = job
    cv = fn(*args)
    return name, cv.w, cv.h, cv.pixels()


def over(dst, dw, x0, y0, w, h, pixels):
    """Lays an RGBA sprite over an RGB sheet at (x0, y0)."""
    for y in range(h):
        row = (y0 + y) * dw
        for x in range(w):
            i = (y * w + x) * 4
            a = pixels[i + 3] / 255.0
            if a <= 0:
                continue
            j = (row + x0 + x) * 3
            for k in range(3):
                dst[j + k] = dst[j + k] * (1 - a) + pixels[i + k] * a


def scaled(w, h, pixels, factor):
    """A box-filtered copy of an RGBA image, `factor` times smaller (premultiplied)."""
    nw, nh = max(1, round(w * factor)), max(1, round(h * factor))
    out = []
    for ny in range(nh):
        y0, y1 = ny / factor, (ny + 1) / factor
        for nx in range(nw):
            x0, x1 = nx / factor, (nx + 1) / factor
            acc = [0.0] * 4
            total = 0.0
            for y in range(int(y0), min(h, int(math.ceil(y1)))):
                wy = min(y + 1, y1) - max(y, y0)
                for x in range(int(x0), min(w, int(math.ceil(x1)))):
                    wgt = wy * (min(x + 1, x1) - max(x, x0))
                    i = (y * w + x) * 4
                    a = pixels[i + 3] / 255.0 * wgt
                    acc[0] += pixels[i] * a
                    acc[1] += pixels[i + 1] * a
                    acc[2] += pixels[i + 2] * a
                    acc[3] += a
                    total += wgt
            a = acc[3] / total if total else 0
            if acc[3] > 0:
                out += [acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a * 255]
            else:
                out += [0, 0, 0, 0]
    return nw, nh, out


# How big each folder's sprites look on the 750-unit-wide screen (longer side, layout units).
GAME_SIZE = {"mob": 67, "boss": 134, "block": 114, "weapon": 104, "bullet": 25, "tool": 104, "digger": 80}


def write_sheet(results):
    """Everything at full size on the cave colours, each row followed by its game-size copies."""
    rows = {}
    for name, w, h, px in results:
        kind = pathlib.Path(name).stem.split("_")[0]
        rows.setdefault(kind, []).append((w, h, px))
    pad = 8
    width = pad + max(len(items) for items in rows.values()) * (128 + pad)
    layout = []
    y = pad
    for kind in ("mob", "boss", "block", "weapon", "bullet", "tool", "digger"):
        if kind not in rows:
            continue
        items = rows[kind]
        factor = GAME_SIZE[kind] / max(items[0][0], items[0][1])
        for f in (1.0, factor):
            w = round(items[0][0] * f) + pad
            per_row = max(1, (width - pad) // w)
            for start in range(0, len(items), per_row):
                layout.append((y, items[start:start + per_row], f, pad))
                y += round(max(h for _, h, _ in items) * f) + pad
        if kind == "block":
            # A stretch of the dig column: blocks side by side at game size, as they tile.
            rnd = random.Random(5)
            for _ in range(3):
                layout.append((y, [items[rnd.randrange(len(items))] for _ in range(6)], factor, 0))
                y += round(items[0][1] * factor)
            y += pad
        y += pad
    height = y
    sheet = []
    for yy in range(height):
        band = (34, 26, 22) if (yy // 48) % 2 else (28, 24, 46)
        sheet += list(band) * width
    small = {}
    for y0, items, factor, gap in layout:
        x = pad
        for w, h, px in items:
            if factor != 1.0:
                key = (id(px), factor)
                if key not in small:
                    small[key] = scaled(w, h, px, factor)
                w, h, px = small[key]
            over(sheet, width, x, y0, w, h, px)
            x += w + gap
    SHEET.parent.mkdir(parents=True, exist_ok=True)
    rgba_px = []
    for i in range(0, len(sheet), 3):
        rgba_px += [round(sheet[i]), round(sheet[i + 1]), round(sheet[i + 2]), 255]
    write_png(SHEET, width, height, rgba_px)


def main():
    workers = None
    if "--jobs" in sys.argv:
        workers = int(sys.argv[sys.argv.index("--jobs") + 1])
    todo = jobs()
    only = None
    if "--only" in sys.argv:
        # Redraws just the sprites whose file names start with the prefix, without the sheet.
        only = sys.argv[sys.argv.index("--only") + 1]
        todo = [j for j in todo if j[0].startswith(only)]
    if workers == 1:
        results = [run(j) for j in todo]
    else:
        with ProcessPoolExecutor(max_workers=workers) as pool:
            results = list(pool.map(run, todo))
    for name, w, h, px in results:
        path = SPRITES / name
        path.parent.mkdir(parents=True, exist_ok=True)
        write_png(path, w, h, px)
    print(f"make_game_art: wrote {len(results)} sprites under {SPRITES}")
    if only is None:
        write_sheet(results)
        print(f"make_game_art: contact sheet {SHEET}")


if __name__ == "__main__":
    main()
