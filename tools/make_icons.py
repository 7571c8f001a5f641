#!/usr/bin/env python3
"""Draws the game's icon into assets/icons/cave-merge-{48,64,128,256}.png and cave-merge.svg.

Plain Python (standard library only). The icon is a rounded cave tile with the first boss, a
digger drilling into a crystal block beneath it, all drawn by the sprite painters of
make_game_art.py; every size is drawn at its own resolution (not scaled down), so that the
outlines stay crisp. Everything scattered comes from the painters' seeded generators, so a
rerun writes byte-identical files. The packaging installs them into the hicolor icon theme.

The scalable icon (SVG) draws the tile, its glow and the stalactites as vector shapes; the
figures on it (the boss, the digger, the blocks) are the painters' pictures at 512 pixels, embedded
as one transparent PNG layer, since the painters draw pixels, not paths.

Usage: python3 tools/make_icons.py
"""
import base64
import pathlib
import tempfile

import make_game_art as art
from artlib import Canvas, write_png

ROOT = pathlib.Path(__file__).resolve().parent.parent
ICONS = ROOT / "assets" / "icons"
SIZES = (48, 64, 128, 256)
# The resolution of the figures' layer embedded in the scalable icon.
SVG_LAYER = 512
# The icon is laid out in a 256 x 256 design square, scaled to each size.
DESIGN = 256.0
TILE_HALF, TILE_RADIUS = 118.0, 50.0
CAVE_TOP, CAVE_BOTTOM = (74, 58, 104), (34, 26, 46)
GLOW = (150, 120, 190)


def tile_shape():
    return art.box(DESIGN / 2, DESIGN / 2, TILE_HALF, TILE_HALF, TILE_RADIUS)


def draw_tile(cv):
    """The cave tile: a dark outline, a purple-to-brown rock gradient and a glow behind the boss."""
    pen = art.Pen(cv, max(2.0, cv.w / 64))
    tile = tile_shape()
    pen.ink(tile, art.vgrad(CAVE_TOP, CAVE_BOTTOM, 20, 236), art.INK)
    cv.draw(art.inter(tile, art.circle(128, 96, 92)), art.glow(GLOW, 92, 0.45))
    # A few stalactites hanging from the ceiling.
    for x, length, half in ((58, 34, 11), (94, 22, 8), (170, 28, 9), (204, 38, 12)):
        drip = art.inter(tile, art.poly([(x - half, 0), (x + half, 0), (x + 1, 10 + length)]))
        cv.draw(drip, art.vgrad(art.dim(CAVE_TOP, 0.25), art.dim(CAVE_TOP, 0.55), 10, 10 + length))


def sprite_layer(size, draw, centre, at, height, design_height, angle=0.0):
    """A sprite painter's picture whose design box of `design_height` units stands `height`
    design units of the icon tall, its design point `centre` landing on the icon point `at`."""
    unit = size / DESIGN
    scale = unit * height / design_height
    cv = Canvas(size, size, art.SAMPLES, scale, centre, (at[0] * unit, at[1] * unit), angle)
    draw(cv)
    return cv


def clip(cv, mask):
    """Keeps the layer only where the mask (the tile's inside) is."""
    for i, m in enumerate(mask.a):
        if m < 1.0:
            cv.r[i] *= m
            cv.g[i] *= m
            cv.b[i] *= m
            cv.a[i] *= m


def over(dst, src):
    """Lays one canvas over another (both hold premultiplied colour)."""
    for i, a in enumerate(src.a):
        if a <= 0:
            continue
        keep = 1.0 - a
        dst.r[i] = src.r[i] + dst.r[i] * keep
        dst.g[i] = src.g[i] + dst.g[i] * keep
        dst.b[i] = src.b[i] + dst.b[i] * keep
        dst.a[i] = a + dst.a[i] * keep


def draw_icon(size, tile=True):
    """The icon at `size` pixels; without the tile, only the figures standing on it."""
    unit = size / DESIGN
    icon = Canvas(size, size, art.SAMPLES, unit)
    if tile:
        draw_tile(icon)
    # The inside of the tile, for the layers that reach its edge.
    inside = Canvas(size, size, art.SAMPLES, unit)
    inside.draw(art.grow(tile_shape(), -2.5), (255, 255, 255))
    ground = []
    for x in (60, 172):
        block = sprite_layer(size, lambda cv: art.draw_block(cv, 5), (64, 64), (x, 214), 112, 128)
        clip(block, inside)
        ground.append(block)
    for block in ground:
        over(icon, block)
    over(icon, sprite_layer(size, lambda cv: art.draw_mob(cv, 0, boss=True), (64, 70), (92, 108), 136, 128))
    over(icon, sprite_layer(size, lambda cv: art.draw_digger(cv, 5), (48, 48), (194, 132), 90, 96, -0.25))
    return icon


def rgb(colour):
    return "#%02x%02x%02x" % tuple(int(round(c)) for c in colour[:3])


def svg_icon():
    """The scalable icon: the tile as vector shapes, the figures as an embedded PNG layer."""
    with tempfile.TemporaryDirectory() as scratch:
        layer = pathlib.Path(scratch) / "layer.png"
        write_png(layer, SVG_LAYER, SVG_LAYER, draw_icon(SVG_LAYER, tile=False).pixels())
        figures = base64.b64encode(layer.read_bytes()).decode("ascii")
    left, top, side = DESIGN / 2 - TILE_HALF, DESIGN / 2 - TILE_HALF, 2 * TILE_HALF
    drips = "".join(
        f'<path d="M{x - half} {top} L{x + half} {top} L{x + 1} {10 + length} Z" fill="url(#drip)"/>'
        for x, length, half in ((58, 34, 11), (94, 22, 8), (170, 28, 9), (204, 38, 12)))
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        f'width="{int(DESIGN)}" height="{int(DESIGN)}" viewBox="0 0 {int(DESIGN)} {int(DESIGN)}">\n'
        '<defs>\n'
        f'<linearGradient id="rock" x1="0" y1="20" x2="0" y2="236" gradientUnits="userSpaceOnUse">'
        f'<stop offset="0" stop-color="{rgb(CAVE_TOP)}"/><stop offset="1" stop-color="{rgb(CAVE_BOTTOM)}"/>'
        '</linearGradient>\n'
        f'<radialGradient id="glow" cx="128" cy="96" r="92" gradientUnits="userSpaceOnUse">'
        f'<stop offset="0" stop-color="{rgb(GLOW)}" stop-opacity="0.45"/>'
        f'<stop offset="1" stop-color="{rgb(GLOW)}" stop-opacity="0"/></radialGradient>\n'
        f'<linearGradient id="drip" x1="0" y1="10" x2="0" y2="48" gradientUnits="userSpaceOnUse">'
        f'<stop offset="0" stop-color="{rgb(art.dim(CAVE_TOP, 0.25))}"/>'
        f'<stop offset="1" stop-color="{rgb(art.dim(CAVE_TOP, 0.55))}"/></linearGradient>\n'
        f'<clipPath id="tile"><rect x="{left}" y="{top}" width="{side}" height="{side}" rx="{TILE_RADIUS}"/>'
        '</clipPath>\n'
        '</defs>\n'
        f'<rect x="{left}" y="{top}" width="{side}" height="{side}" rx="{TILE_RADIUS}" fill="url(#rock)" '
        f'stroke="{rgb(art.INK)}" stroke-width="4"/>\n'
        f'<g clip-path="url(#tile)"><circle cx="128" cy="96" r="92" fill="url(#glow)"/>{drips}</g>\n'
        f'<image x="0" y="0" width="{int(DESIGN)}" height="{int(DESIGN)}" '
        f'xlink:href="data:image/png;base64,{figures}"/>\n'
        '</svg>\n')


def main():
    ICONS.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        path = ICONS / f"cave-merge-{size}.png"
        write_png(path, size, size, draw_icon(size).pixels())
        print(f"make_icons: wrote {path.relative_to(ROOT)}")
    path = ICONS / "cave-merge.svg"
    path.write_text(svg_icon(), encoding="utf-8")
    print(f"make_icons: wrote {path.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
