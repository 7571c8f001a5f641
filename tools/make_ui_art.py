#!/usr/bin/env python3
"""Draws the small pictures of the UI (assets/sprites/ui/*.png): the coin and stone icons.

Plain Python (no packages needed): shapes are sampled 4 x 4 per pixel for smooth edges and
written as RGBA PNG files by the sampler and PNG writer of artlib.py. Run it again after
changing a picture here.
"""
import math
import pathlib

from artlib import render, write_png

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "sprites" / "ui"
SIZE = 64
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


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, shade in (("coin", coin), ("stone", stone)):
        write_png(OUT / f"{name}.png", SIZE, SIZE, render(shade, SIZE, SAMPLES))
        print(f"make_ui_art: wrote {OUT / name}.png")


if __name__ == "__main__":
    main()
