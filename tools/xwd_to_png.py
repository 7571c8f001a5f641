#!/usr/bin/env python3
"""Converts an X window dump (`xwd`, TrueColor, 24 or 32 bits a pixel) into an RGB PNG.

Plain Python (standard library only), for tools/window_screenshots.sh:
    python3 tools/xwd_to_png.py IN.xwd OUT.png
"""
import struct
import sys
import zlib

HEADER_FIELDS = 25  # CARD32 fields of the XWD header before the window name


def read_xwd(data):
    fields = struct.unpack(">25I", data[:HEADER_FIELDS * 4])
    header_size = fields[0]
    width, height = fields[4], fields[5]
    byte_order = fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    masks = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit(f"xwd_to_png: {bits_per_pixel} bits a pixel is not supported")
    start = header_size + ncolors * 12  # the colour map: 12 bytes an entry
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        row = bytearray(width * 3)
        for x in range(width):
            pixel = int.from_bytes(line[x * step:(x + 1) * step], order)
            for c in range(3):
                row[x * 3 + c] = (pixel & masks[c]) >> shifts[c]
        rows.append(bytes(row))
    return width, height, rows


def encode_png(width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: xwd_to_png.py IN.xwd OUT.png")
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_xwd(f.read())
    with open(sys.argv[2], "wb") as f:
        f.write(encode_png(width, height, rows))


if __name__ == "__main__":
    main()
