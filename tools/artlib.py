"""Small drawing kit shared by the art tools (plain Python, standard library only).

- `write_png` writes an RGBA image (8 bits per channel) with zlib.
- `render` samples a shade function n x n times per pixel and averages the samples.
- `Canvas` paints shapes one over the other: a shape is anything with a signed distance
  function `d(x, y)` (negative inside, never larger in size than the true distance) and a
  bounding box `bb`. Pixels whose centre lies clearly inside or outside a shape cost one
  evaluation; only the pixels on its edge are sampled n x n times.
"""
import math
import struct
import zlib


def encode_png(width, height, pixels):
    """The bytes of an RGBA PNG; `pixels` is a flat list of 0..255 ints, row by row."""
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    return png


def write_png(path, width, height, pixels):
    path.write_bytes(encode_png(width, height, pixels))


def render(shade, size, samples, height=None):
    """shade(x, y) -> (r, g, b, a) or None, for x and y in 0..1; averaged over the samples."""
    width = size
    height = height or size
    pixels = []
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    c = shade((px + (sx + 0.5) / samples) / width, (py + (sy + 0.5) / samples) / height)
                    if c:
                        a = c[3] / 255.0
                        for i in range(3):
                            acc[i] += c[i] * a
                        acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if acc[3] > 0:
                pixels += [round(acc[i] / acc[3]) for i in range(3)] + [round(alpha * 255)]
            else:
                pixels += [0, 0, 0, 0]
    return pixels


# A pixel is fully on one side of an edge when its centre is farther than half its diagonal.
_HALF_DIAGONAL = 0.7072


class Canvas:
    """An RGBA image that shapes are painted onto, back to front.

    Shapes are given in design units; the view maps them to pixels: the design point
    `centre` lands on the pixel point `at`, scaled by `scale` pixels per unit and turned
    by `angle` radians (clockwise on screen, since y points down).
    """

    def __init__(self, width, height, samples=4, scale=1.0, centre=None, at=None, angle=0.0):
        self.w, self.h = width, height
        self.s = scale
        self.centre = centre or (width / 2 / scale, height / 2 / scale)
        self.at = at or (width / 2, height / 2)
        self.cos, self.sin = math.cos(angle), math.sin(angle)
        n = width * height
        self.r, self.g, self.b, self.a = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n
        offsets = [(i + 0.5) / samples - 0.5 for i in range(samples)]
        self.subs = [(ox, oy) for oy in offsets for ox in offsets]

    def to_design(self, px, py):
        dx, dy = (px - self.at[0]) / self.s, (py - self.at[1]) / self.s
        return (self.centre[0] + dx * self.cos + dy * self.sin,
                self.centre[1] - dx * self.sin + dy * self.cos)

    def to_pixel(self, ux, uy):
        dx, dy = (ux - self.centre[0]) * self.s, (uy - self.centre[1]) * self.s
        return (self.at[0] + dx * self.cos - dy * self.sin,
                self.at[1] + dx * self.sin + dy * self.cos)

    def _pixel_box(self, bb):
        x0, y0, x1, y1 = bb
        if math.isinf(x0) or math.isinf(y0) or math.isinf(x1) or math.isinf(y1):
            return 0, 0, self.w, self.h
        corners = [self.to_pixel(x, y) for x in (x0, x1) for y in (y0, y1)]
        xs = [c[0] for c in corners]
        ys = [c[1] for c in corners]
        return (max(0, int(math.floor(min(xs))) - 1), max(0, int(math.floor(min(ys))) - 1),
                min(self.w, int(math.ceil(max(xs))) + 1), min(self.h, int(math.ceil(max(ys))) + 1))

    def draw(self, shape, paint, alpha=1.0):
        """Paints `shape` with `paint`: an (r, g, b[, a]) tuple or a function
        paint(x, y, d) -> (r, g, b[, a]) of the design point and its distance to the edge."""
        fn = shape.d
        ix0, iy0, ix1, iy1 = self._pixel_box(shape.bb)
        if ix0 >= ix1 or iy0 >= iy1:
            return
        s = self.s
        # Pixel to design: u = m * (p - at) + centre.
        m00, m01 = self.cos / s, self.sin / s
        m10, m11 = -self.sin / s, self.cos / s
        ax, ay = self.at
        cx, cy = self.centre
        subs = [(ox * m00 + oy * m01, ox * m10 + oy * m11) for ox, oy in self.subs]
        nsub = len(subs)
        fixed = None if callable(paint) else paint
        R, G, B, A = self.r, self.g, self.b, self.a
        w = self.w
        for py in range(iy0, iy1):
            qy = py + 0.5 - ay
            px = ix0
            while px < ix1:
                qx = px + 0.5 - ax
                ux = cx + qx * m00 + qy * m01
                uy = cy + qx * m10 + qy * m11
                d = fn(ux, uy) * s
                if d >= _HALF_DIAGONAL:
                    # The distance bound also clears the next pixels of the row.
                    px += int(d - _HALF_DIAGONAL) + 1
                    continue
                if d <= -_HALF_DIAGONAL:
                    cover = 1.0
                else:
                    hits = 0
                    for ox, oy in subs:
                        if fn(ux + ox, uy + oy) < 0:
                            hits += 1
                    if not hits:
                        px += 1
                        continue
                    cover = hits / nsub
                c = fixed or paint(ux, uy, d / s)
                a = cover * alpha * (c[3] / 255.0 if len(c) > 3 else 1.0)
                if a > 0:
                    i = py * w + px
                    keep = 1.0 - a
                    R[i] = c[0] * a + R[i] * keep
                    G[i] = c[1] * a + G[i] * keep
                    B[i] = c[2] * a + B[i] * keep
                    A[i] = a + A[i] * keep
                px += 1

    def pixels(self):
        """The image as a flat list of straight-alpha RGBA bytes."""
        out = []
        for r, g, b, a in zip(self.r, self.g, self.b, self.a):
            if a <= 1.0 / 512:
                out += [0, 0, 0, 0]
            else:
                out += [min(255, max(0, round(r / a))), min(255, max(0, round(g / a))),
                        min(255, max(0, round(b / a))), min(255, round(a * 255))]
        return out
