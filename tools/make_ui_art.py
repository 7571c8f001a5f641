#!/usr/bin/env python3
"""Draws the small pictures of the UI (assets/sprites/ui/*.png): the coin and stone icons and
the icons of the four enhancements (more money, more stone, stronger weapons, stronger drills).

Plain Python (no packages needed): shapes are sampled 4 x 4 per pixel for smooth edges and
written as RGBA PNG files by the sampler and PNG writer of artlib.py. Run it again after
changing a picture here. It draws the icon of every enhancement the game data has
(make_game_data.py's ENHANCEMENTS), each by its painter in ENHANCE_PAINTERS; an icon without one
stops the tool with a message.
"""
import math
import pathlib

import make_game_data as data
from artlib import render, write_png

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sprites" / "ui"
SIZE = 64
ENHANCE_SIZE = 96
SAMPLES = 4


def coin(x, y):
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.46:
        return None
    if d > 0.40:
        return (176, 110, 20, 255)  # rim
    if d > 0.30:
        return (255, 200, 60, 255)
    # The face: lighter towards the top left, with a raised square hole like an old coin.
    if abs(x - 0.5) < 0.08 and abs(y - 0.5) < 0.08:
        return (150, 90, 10, 255)
    light = 1.0 - (x + y) * 0.35
    return (255, min(255, round(215 * light + 30)), round(80 * light), 255)


def stone(x, y):
    # A rough rock: an irregular polygon with three facets of grey.
    pts = [(0.10, 0.62), (0.22, 0.30), (0.48, 0.14), (0.78, 0.24), (0.92, 0.56), (0.76, 0.86), (0.34, 0.88)]

    def inside(poly, qx, qy):
        hit = False
        for i in range(len(poly)):
            (ax, ay), (bx, by) = poly[i], poly[(i + 1) % len(poly)]
            if (ay > qy) != (by > qy) and qx < ax + (qy - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    if not inside(pts, x, y):
        return None
    edge = min(math.hypot(x - px, y - py) for px, py in pts)
    if x + y < 0.78:
        base = (190, 186, 180)
    elif x > 0.55 and y < 0.62:
        base = (150, 146, 142)
    else:
        base = (112, 108, 106)
    if edge < 0.05:
        base = tuple(min(255, c + 30) for c in base)
    return base + (255,)


# ---------------------------------------------------------------- enhancement icons
#
# Flat fills like the coin and the stone: each part has a rim a shade darker than its face and
# catches the light on its upper left. A part is a distance function (negative inside); the
# parts of an icon are listed front first, and a point takes the colour of the first part that
# holds it or its rim.

GOLD = (255, 200, 60)
GOLD_RIM = (176, 110, 20)
GOLD_DARK = (214, 140, 30)
STEEL = (206, 214, 228)
STEEL_DARK = (140, 150, 170)
STEEL_RIM = (70, 76, 96)
WOOD = (178, 116, 64)
WOOD_RIM = (100, 58, 28)
GREEN = (77, 179, 90)
GREEN_RIM = (30, 94, 37)


def d_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def d_ellipse(x, y, cx, cy, rx, ry):
    return (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def d_box(x, y, cx, cy, hw, hh, r=0.0):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def d_seg(x, y, ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
    return math.hypot(x - ax - ex * t, y - ay - ey * t) - r


def d_poly(x, y, pts):
    best, inside = 1e9, False
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[i - 1]
        ex, ey = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
        best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
        if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
            inside = not inside
    return -best if inside else best


def turned(x, y, cx, cy, ang):
    """The point in the frame of a part turned by `ang` radians (clockwise) about (cx, cy)."""
    c, s = math.cos(ang), math.sin(ang)
    dx, dy = x - cx, y - cy
    return cx + dx * c + dy * s, cy - dx * s + dy * c


def lighter(c, t):
    return tuple(round(v + (255 - v) * t) for v in c)


def darker(c, t):
    return tuple(round(v * (1 - t)) for v in c)


def lit_face(c, x, y, x0, y0, x1, y1, amount=0.35):
    """c lighter towards the upper left corner of the box (x0, y0)-(x1, y1), darker to the lower right."""
    t = ((x - x0) / (x1 - x0) + (y - y0) / (y1 - y0)) / 2
    return lighter(c, amount * (0.5 - t) * 2) if t < 0.5 else darker(c, amount * 0.6 * (t - 0.5) * 2)


def layered(parts, rim=0.028):
    """A shade function of parts (distance, face colour or function, rim colour), front first.
    A face may be see-through: (r, g, b, a)."""
    def shade(x, y):
        for dist, face, edge in parts:
            d = dist(x, y)
            if d < 0:
                c = tuple(face(x, y) if callable(face) else face)
                return c if len(c) == 4 else c + (255,)
            if edge and d < rim:
                return tuple(edge) + (255,)
        return None
    return shade


def up_badge():
    """The green badge with a white arrow pointing up that every enhancement wears."""
    cx, cy, r = 0.77, 0.77, 0.18
    arrow = [(cx, cy - 0.11), (cx + 0.1, cy), (cx + 0.04, cy), (cx + 0.04, cy + 0.1), (cx - 0.04, cy + 0.1),
             (cx - 0.04, cy), (cx - 0.1, cy)]
    return [
        (lambda x, y: d_poly(x, y, arrow), (255, 255, 255), None),
        (lambda x, y: d_ellipse(x, y, cx - 0.05, cy - 0.08, 0.09, 0.04), lighter(GREEN, 0.35), None),
        (lambda x, y: d_circle(x, y, cx, cy, r), lambda x, y: lit_face(GREEN, x, y, cx - r, cy - r, cx + r, cy + r),
         GREEN_RIM),
    ]


def sparkle(cx, cy, r):
    """A four-pointed twinkle."""
    pts = []
    for i in range(8):
        a = i * math.pi / 4
        rr = r if i % 2 == 0 else r * 0.25
        pts.append((cx + rr * math.sin(a), cy - rr * math.cos(a)))
    return (lambda x, y: d_poly(x, y, pts), (255, 250, 220), None)


def coin_face(cx, cy, r):
    """An upright coin like the money icon: rim, ring and a face with a square hole."""
    def face(x, y):
        d = math.hypot(x - cx, y - cy) / r
        if d > 0.76:
            return GOLD
        if abs(x - cx) < 0.17 * r and abs(y - cy) < 0.17 * r:
            return (150, 90, 10)
        return lit_face(GOLD, x, y, cx - r, cy - r, cx + r, cy + r, 0.4)
    return [
        (lambda x, y: d_ellipse(x, y, cx - r * 0.35, cy - r * 0.45, r * 0.22, r * 0.1), lighter(GOLD, 0.6), None),
        (lambda x, y: d_circle(x, y, cx, cy, r * 0.76), face, GOLD_RIM),
        (lambda x, y: d_circle(x, y, cx, cy, r), face, GOLD_RIM),
    ]


def coin_layer(cx, cy, rx, ry, h):
    """A coin lying flat in a stack: its top face and its ridged edge below."""
    def edge(x, y):
        ridge = math.sin((x - cx) / rx * 9.0) > 0.2
        return darker(GOLD_DARK, 0.12) if ridge else GOLD_DARK

    def side(x, y):
        return min(d_box(x, y, cx, cy + h / 2, rx, h / 2), d_ellipse(x, y, cx, cy + h, rx, ry))
    return [
        (lambda x, y: d_ellipse(x, y, cx, cy, rx * 0.62, ry * 0.55), lighter(GOLD, 0.12), GOLD_DARK),
        (lambda x, y: d_ellipse(x, y, cx, cy, rx, ry),
         lambda x, y: lit_face(GOLD, x, y, cx - rx, cy - ry, cx + rx, cy + ry), GOLD_RIM),
        (side, edge, GOLD_RIM),
    ]


def enhance_cash():
    # A stack of coins with an upright coin in front of it.
    stack = []
    for cy in (0.5, 0.57, 0.64, 0.71):
        stack += coin_layer(0.3, cy, 0.2, 0.075, 0.07)
    return layered(up_badge() + [sparkle(0.2, 0.2, 0.09)] + coin_face(0.6, 0.42, 0.27) + stack)


def rock_part(pts, light_line=0.78):
    """A rough rock in three greys like the stone icon: lit facet, top facet, shadow facet."""
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    x0, y0 = min(xs), min(ys)
    w, h = max(xs) - x0, max(ys) - y0

    def face(x, y):
        u, v = (x - x0) / w, (y - y0) / h
        if u + v < light_line:
            return (190, 186, 180)
        if u > 0.55 and v < 0.62:
            return (150, 146, 142)
        return (112, 108, 106)
    return (lambda x, y: d_poly(x, y, pts), face, (70, 66, 66))


def enhance_stone():
    # A pickaxe lies over a rock, its head up on the right.
    hx, hy = 0.58, 0.28  # where the handle goes through the head
    tilt = math.atan2(hx - 0.14, 0.86 - hy)  # the handle leans this far right of upright

    def handle(x, y):
        return d_seg(x, y, 0.14, 0.86, hx, hy, 0.045)

    def head(x, y):
        # Upright, the head is an arch across the top of the handle that thins to a point at
        # both ends.
        u, v = turned(x, y, hx, hy, tilt)
        r = 0.5
        thick = 0.055 * max(0.0, 1 - (abs(u - hx) / 0.33) ** 2) + 0.008
        d_arc = abs(math.hypot(u - hx, v - (hy + r)) - r) - thick
        return max(d_arc, abs(u - hx) - 0.33, v - (hy + 0.25))

    def head_face(x, y):
        u, v = turned(x, y, hx, hy, tilt)
        return STEEL if math.hypot(u - hx, v - (hy + 0.5)) > 0.5 else STEEL_DARK

    def handle_face(x, y):
        # The upper left half of the handle catches the light.
        lit_half = (x - 0.14) * 0.8 + (y - 0.86) * 0.6 < 0 and d_seg(x, y, 0.14, 0.86, hx, hy, 0.045) < -0.02
        return lighter(WOOD, 0.25) if lit_half else WOOD

    rock = rock_part([(0.08, 0.7), (0.16, 0.5), (0.36, 0.4), (0.6, 0.46), (0.7, 0.68), (0.58, 0.9), (0.22, 0.92)])
    parts = up_badge() + [
        # The socket where the handle goes through the head.
        (lambda x, y: d_circle(x, y, hx, hy, 0.06), STEEL_DARK, STEEL_RIM),
        (head, head_face, STEEL_RIM),
        (handle, handle_face, WOOD_RIM),
        sparkle(0.86, 0.42, 0.07),
        rock,
    ]
    return layered(parts)


def enhance_weapon():
    # A sword held up at a slant, point up on the right, in a glow of power.
    ang = 0.72
    cx, cy = 0.46, 0.5

    def local(x, y):
        return turned(x, y, cx, cy, ang)

    def blade(x, y):
        u, v = local(x, y)
        return d_poly(u, v, [(cx, cy - 0.46), (cx + 0.09, cy - 0.34), (cx + 0.09, cy + 0.1),
                             (cx - 0.09, cy + 0.1), (cx - 0.09, cy - 0.34)])

    def blade_face(x, y):
        u, v = local(x, y)
        return STEEL if u < cx else STEEL_DARK

    def fuller(x, y):
        u, v = local(x, y)
        return d_seg(u, v, cx, cy - 0.3, cx, cy + 0.06, 0.014)

    def guard(x, y):
        u, v = local(x, y)
        return d_box(u, v, cx, cy + 0.14, 0.19, 0.04, 0.035)

    def grip(x, y):
        u, v = local(x, y)
        return d_box(u, v, cx, cy + 0.27, 0.045, 0.1, 0.02)

    def grip_face(x, y):
        u, v = local(x, y)
        return (120, 72, 46) if int((v - cy) / 0.045) % 2 else (96, 56, 36)

    def pommel(x, y):
        u, v = local(x, y)
        return d_circle(u, v, cx, cy + 0.4, 0.06)

    def aura(x, y):
        return d_circle(x, y, 0.5, 0.44, 0.42)

    def aura_face(x, y):
        t = math.hypot(x - 0.5, y - 0.44) / 0.42
        return (255, 196, 90, round(215 * (1 - t) ** 1.6))

    parts = up_badge() + [
        sparkle(0.84, 0.2, 0.09),
        sparkle(0.2, 0.24, 0.06),
        (fuller, darker(STEEL_DARK, 0.15), None),
        (blade, blade_face, STEEL_RIM),
        (pommel, lambda x, y: lit_face(GOLD, *local(x, y), cx - 0.06, cy + 0.34, cx + 0.06, cy + 0.46), GOLD_RIM),
        (guard, lambda x, y: lit_face(GOLD, *local(x, y), cx - 0.19, cy + 0.1, cx + 0.19, cy + 0.18), GOLD_RIM),
        (grip, grip_face, (60, 32, 20)),
        (aura, aura_face, None),
    ]
    return layered(parts)


def enhance_tool():
    # A power drill pointing down and to the left: yellow body, steel bit with spiral grooves.
    ang = -0.7
    cx, cy = 0.5, 0.46
    body_c = (250, 200, 40)
    body_rim = (150, 100, 10)

    def local(x, y):
        return turned(x, y, cx, cy, -ang)

    def bit(x, y):
        u, v = local(x, y)
        return d_poly(u, v, [(cx - 0.1, cy + 0.04), (cx + 0.1, cy + 0.04), (cx, cy + 0.46)])

    def bit_face(x, y):
        u, v = local(x, y)
        groove = math.sin((v - cy) * 40 + (u - cx) * 30) > 0.35
        c = STEEL if u < cx + 0.02 else STEEL_DARK
        return darker(c, 0.28) if groove else c

    def collar(x, y):
        u, v = local(x, y)
        return d_box(u, v, cx, cy + 0.02, 0.13, 0.04, 0.015)

    def body(x, y):
        u, v = local(x, y)
        return d_box(u, v, cx, cy - 0.16, 0.17, 0.16, 0.07)

    def body_face(x, y):
        u, v = local(x, y)
        return lit_face(body_c, u, v, cx - 0.17, cy - 0.32, cx + 0.17, cy, 0.4)

    def window(x, y):
        u, v = local(x, y)
        return d_box(u, v, cx, cy - 0.18, 0.1, 0.055, 0.03)

    def grip(x, y):
        u, v = local(x, y)
        return d_box(u, v, cx + 0.22, cy - 0.13, 0.12, 0.06, 0.04)

    def window_face(x, y):
        u, v = local(x, y)
        return (150, 230, 255) if v < cy - 0.2 and u < cx else (70, 160, 220)

    parts = up_badge() + [
        sparkle(0.2, 0.8, 0.08),
        sparkle(0.12, 0.56, 0.05),
        (window, window_face, (30, 60, 100)),
        (body, body_face, body_rim),
        (grip, lambda x, y: lit_face((84, 80, 96), *local(x, y), cx + 0.1, cy - 0.19, cx + 0.34, cy - 0.07),
         (40, 36, 50)),
        (collar, lambda x, y: lit_face(STEEL_DARK, *local(x, y), cx - 0.13, cy, cx + 0.13, cy + 0.05), STEEL_RIM),
        (bit, bit_face, STEEL_RIM),
    ]
    return layered(parts)


# The painter of each enhancement's icon, by the icon path its data names (make_game_data.py's
# ENHANCEMENTS); an enhancement whose icon has no painter stops the tool with a message.
ENHANCE_PAINTERS = {"ui/enhance_cash.png": enhance_cash, "ui/enhance_stone.png": enhance_stone,
                    "ui/enhance_weapon.png": enhance_weapon, "ui/enhance_tool.png": enhance_tool}


def enhancement_icons():
    """(file under assets/sprites, painter) of every enhancement the game data has."""
    icons = [icon for _, _, _, icon, _ in data.ENHANCEMENTS]
    missing = [icon for icon in icons if icon not in ENHANCE_PAINTERS]
    if missing:
        raise SystemExit("make_ui_art: no painter for the enhancement icons " + ", ".join(missing) +
                         ": add one to ENHANCE_PAINTERS")
    return [(icon, ENHANCE_PAINTERS[icon]) for icon in icons]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, shade in (("coin", coin), ("stone", stone)):
        write_png(OUT / f"{name}.png", SIZE, SIZE, render(shade, SIZE, SAMPLES))
        print(f"make_ui_art: wrote {OUT / name}.png")
    for icon, make in enhancement_icons():
        path = OUT.parent / icon
        write_png(path, ENHANCE_SIZE, ENHANCE_SIZE, render(make(), ENHANCE_SIZE, SAMPLES))
        print(f"make_ui_art: wrote {path}")


if __name__ == "__main__":
    main()
