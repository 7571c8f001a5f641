#!/usr/bin/env python3
"""Writes docs/units.png: every unit level of both kinds side by side, labelled, from the
shipped sprites (run tools/make_game_art.py first).

Three rows: the weapons' grid icons, the diggers' grid icons and the diggers as they fall
into the dig ground, each picture over a cell-coloured tile with its level under it, counted as
the game counts them ("LV 0" is the first entry of the data's tables, which the first purchase
tier, "Lv.0", buys), so a reader can check at a glance that no two levels look alike. Plain Python (standard library only); the labels use a small pixel font.

Usage: python3 tools/make_unit_sheet.py
"""
import pathlib
import struct
import zlib

import make_game_data as data
from artlib import write_png

ROOT = pathlib.Path(__file__).resolve().parent.parent
SPRITES = ROOT / "assets" / "sprites"
OUT = ROOT / "docs" / "units.png"

# 5 x 7 glyphs, one string of five pixels a row.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    " ": ["00000"] * 7,
}
BACKGROUND = (28, 24, 46)
TILE = (52, 44, 76)
TEXT = (255, 211, 92)
CAPTION = (230, 222, 248)
PAD, LABEL_H, CAPTION_H = 12, 30, 36


def read_png(path):
    """The size and RGBA rows of a PNG that artlib wrote (8-bit RGBA, no row filters)."""
    raw, pos, idat = path.read_bytes(), 8, b""
    width = height = 0
    while pos < len(raw):
        (n,) = struct.unpack(">I", raw[pos:pos + 4])
        kind, body = raw[pos + 4:pos + 8], raw[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
    pixels = zlib.decompress(idat)
    stride = width * 4 + 1
    rows = []
    for y in range(height):
        if pixels[y * stride] != 0:
            raise SystemExit(f"make_unit_sheet: {path} uses PNG row filters; redraw it with make_game_art.py")
        rows.append(pixels[y * stride + 1:(y + 1) * stride])
    return width, height, rows


class Sheet:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = bytearray(bytes(BACKGROUND) * (width * height))

    def rect(self, x0, y0, w, h, colour):
        for y in range(y0, y0 + h):
            i = (y * self.w + x0) * 3
            self.px[i:i + w * 3] = bytes(colour) * w

    def picture(self, x0, y0, width, height, rows):
        for y in range(height):
            for x in range(width):
                r, g, b, a = rows[y][x * 4:x * 4 + 4]
                if a == 0:
                    continue
                i = ((y0 + y) * self.w + x0 + x) * 3
                for k, c in enumerate((r, g, b)):
                    self.px[i + k] = round(self.px[i + k] * (255 - a) / 255 + c * a / 255)

    def text(self, x0, y0, text, colour, scale=3):
        for n, ch in enumerate(text):
            for gy, line in enumerate(GLYPHS[ch]):
                for gx, bit in enumerate(line):
                    if bit == "1":
                        self.rect(x0 + (n * 6 + gx) * scale, y0 + gy * scale, scale, scale, colour)

    def write(self, path):
        rgba = bytearray()
        for i in range(0, len(self.px), 3):
            rgba += self.px[i:i + 3] + b"\xff"
        path.parent.mkdir(parents=True, exist_ok=True)
        write_png(path, self.w, self.h, list(rgba))


def text_width(text, scale=3):
    return len(text) * 6 * scale - scale


def rows():
    """(caption, sprite files) of each row: every level the data's tables have."""
    weapons, tools = data.weapons()["weaponInfoes"], data.tools()["toolInfoes"]
    return [("WEAPONS", [SPRITES / "Weapons" / f"{w['spriteUrl']}.png" for w in weapons]),
            ("DIGGERS IN THE GRID", [SPRITES / "Tools" / f"{t['spriteUrl']}.png" for t in tools]),
            ("DIGGERS FALLING", [SPRITES / "Tools" / f"{t['bulletUrl']}.png" for t in tools])]


def main():
    layout = [(caption, [read_png(f) for f in files]) for caption, files in rows()]
    cell_w = max(w for _, pics in layout for w, _, _ in pics) + 8
    columns = max(len(pics) for _, pics in layout)
    width = PAD + columns * (cell_w + PAD)
    height = PAD + sum(CAPTION_H + max(h for _, h, _ in pics) + 8 + LABEL_H + PAD for _, pics in layout)
    sheet = Sheet(width, height)
    y = PAD
    for caption, pics in layout:
        sheet.text(PAD, y + 6, caption, CAPTION)
        y += CAPTION_H
        cell_h = max(h for _, h, _ in pics) + 8
        for k, (w, h, px) in enumerate(pics):
            x = PAD + k * (cell_w + PAD)
            sheet.rect(x, y, cell_w, cell_h, TILE)
            sheet.picture(x + (cell_w - w) // 2, y + (cell_h - h) // 2, w, h, px)
            label = f"LV {k}"
            sheet.text(x + (cell_w - text_width(label)) // 2, y + cell_h + 6, label, TEXT)
        y += cell_h + LABEL_H + PAD
    sheet.write(OUT)
    print(f"make_unit_sheet: wrote {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
