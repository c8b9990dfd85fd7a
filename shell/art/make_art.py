#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Tervanis Inc.
# SPDX-License-Identifier: LicenseRef-Tervanis-Proprietary
"""Draws the program's two pictures, with nothing but the standard library.

  product.bmp   240 x 180, 8 bits per pixel, 256-colour palette: a calendar
                page with a parcel in front of it and the word KESTRUNE.
  product@2x.bmp  the same picture drawn at 480 x 360, for screens of twice
                the density.
  mainicon.png  32 x 32, 4 bits per pixel, 16-colour palette with one
                transparent entry: the same page and parcel, small.

The desktop icons are a vector drawing of their own,
packaging/icons/kestrune.svg, rendered at build time.

The product picture is drawn at three times its size and averaged down, then
mapped onto a fixed 6 x 7 x 6 colour cube (plus four greys) with a 4 x 4
ordered dither. Run it from anywhere; it writes beside itself. The output is
committed, so the build never runs this.
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# A 5 x 7 block font, just the letters the pictures need.
GLYPHS = {
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "1": ["..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "5": ["XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."],
}


class Canvas:
    """An RGB canvas in floats 0..1, drawn on in picture coordinates."""

    def __init__(self, width, height, scale):
        self.scale = scale
        self.w = width * scale
        self.h = height * scale
        self.px = [[(1.0, 1.0, 1.0)] * self.w for _ in range(self.h)]

    def fill(self, inside, colour, x0, y0, x1, y1, alpha=1.0):
        """Paints colour where inside(x, y) holds, within a bounding box."""
        s = self.scale
        for j in range(max(0, int(y0 * s)), min(self.h, int(math.ceil(y1 * s)))):
            y = (j + 0.5) / s
            row = self.px[j]
            for i in range(max(0, int(x0 * s)), min(self.w, int(math.ceil(x1 * s)))):
                x = (i + 0.5) / s
                if inside(x, y):
                    c = colour(x, y) if callable(colour) else colour
                    if alpha >= 1.0:
                        row[i] = c
                    else:
                        o = row[i]
                        row[i] = tuple(o[k] * (1 - alpha) + c[k] * alpha for k in range(3))

    def rect(self, x0, y0, x1, y1, colour, radius=0.0, alpha=1.0):
        def inside(x, y):
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.fill(inside, colour, x0, y0, x1, y1, alpha)

    def circle(self, cx, cy, r, colour, ring=0.0):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            return d <= r and (ring <= 0 or d >= r - ring)
        self.fill(inside, colour, cx - r, cy - r, cx + r, cy + r)

    def polygon(self, points, colour, alpha=1.0):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            hit = False
            n = len(points)
            for k in range(n):
                (ax, ay), (bx, by) = points[k], points[(k + 1) % n]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    hit = not hit
            return hit
        self.fill(inside, colour, min(xs), min(ys), max(xs), max(ys), alpha)

    def text(self, word, x, y, cell, colour, slant=0.0, gap=1):
        """Block letters; cell is the size of one font pixel."""
        for n, ch in enumerate(word):
            gx = x + n * (5 + gap) * cell
            for r, line in enumerate(GLYPHS[ch]):
                for c, mark in enumerate(line):
                    if mark == "X":
                        shift = (6 - r) * cell * slant
                        px, py = gx + c * cell + shift, y + r * cell
                        self.polygon([(px, py), (px + cell, py),
                                      (px + cell - cell * slant, py + cell),
                                      (px - cell * slant, py + cell)], colour)

    def downsampled(self, s):
        """Each s x s block of canvas pixels averaged into one."""
        out = []
        for j in range(self.h // s):
            row = []
            for i in range(self.w // s):
                acc = [0.0, 0.0, 0.0]
                for dj in range(s):
                    src = self.px[j * s + dj]
                    for di in range(s):
                        p = src[i * s + di]
                        acc[0] += p[0]
                        acc[1] += p[1]
                        acc[2] += p[2]
                row.append(tuple(a / (s * s) for a in acc))
            out.append(row)
        return out


def rgb(hexcode):
    return tuple(int(hexcode[k:k + 2], 16) / 255.0 for k in (1, 3, 5))


BRAND = rgb("#1f3f8f")     # deep blue of the lettering
HEADER = rgb("#c8202c")    # calendar header red
PAGE = rgb("#fbfaf4")
GRID = rgb("#c9cdd6")
CARD_TOP = rgb("#e0b77a")
CARD_LEFT = rgb("#c8944f")
CARD_RIGHT = rgb("#a8742f")
TAPE = rgb("#f2dcaa")
INK = rgb("#2a2a33")


def draw_product(density=1):
    """The picture at 240 x 180 times density, drawn at three times that."""
    c = Canvas(240, 180, 3 * density)
    # Backdrop: a soft vertical gradient.
    top, bottom = rgb("#dfe9f7"), rgb("#8fb0de")
    c.rect(0, 0, 240, 180, lambda x, y: tuple(top[k] + (bottom[k] - top[k]) * y / 180 for k in range(3)))
    # Shadow, page, header band, binder rings.
    c.rect(24, 16, 170, 140, INK, radius=6, alpha=0.25)
    c.rect(18, 10, 164, 134, PAGE, radius=6)
    c.rect(18, 10, 164, 36, HEADER, radius=6)
    c.rect(18, 28, 164, 36, HEADER)
    for rx in (42, 91, 140):
        c.rect(rx - 3, 4, rx + 3, 18, rgb("#9aa1ad"), radius=3)
    # Day grid: 7 columns, 5 rows.
    gx0, gy0, cw, ch = 24, 42, 20, 17
    for row in range(5):
        for col in range(7):
            x = gx0 + col * cw
            y = gy0 + row * ch
            colour = rgb("#eef0f5") if (row + col) % 2 else PAGE
            c.rect(x + 1, y + 1, x + cw - 1, y + ch - 1, colour, radius=2)
    for col in range(8):
        c.rect(gx0 + col * cw - 0.4, gy0, gx0 + col * cw + 0.4, gy0 + 5 * ch, GRID)
    for row in range(6):
        c.rect(gx0, gy0 + row * ch - 0.4, gx0 + 7 * cw, gy0 + row * ch + 0.4, GRID)
    # The delivery day, ringed, with its number.
    dx, dy = gx0 + 4 * cw, gy0 + 2 * ch
    c.rect(dx + 1, dy + 1, dx + cw - 1, dy + ch - 1, rgb("#ffe7a3"), radius=2)
    c.text("15", dx + 4.5, dy + 4.5, 1.2, HEADER, gap=1)
    c.circle(dx + cw / 2, dy + ch / 2, 11.5, HEADER, ring=1.8)
    # Motion streaks behind the parcel.
    for k, yy in enumerate((104, 114, 124)):
        c.rect(112 - 14 * k, yy, 156, yy + 3, rgb("#ffffff"), radius=1.5, alpha=0.8)
    # The parcel: an isometric box with tape.
    px, py, s = 188, 92, 36
    top_face = [(px, py - s * 0.5), (px + s, py), (px, py + s * 0.5), (px - s, py)]
    left_face = [(px - s, py), (px, py + s * 0.5), (px, py + s * 1.5), (px - s, py + s)]
    right_face = [(px, py + s * 0.5), (px + s, py), (px + s, py + s), (px, py + s * 1.5)]
    c.polygon([(x + 5, y + 6) for x, y in left_face + right_face[1:3]], INK, alpha=0.25)
    c.polygon(top_face, CARD_TOP)
    c.polygon(left_face, CARD_LEFT)
    c.polygon(right_face, CARD_RIGHT)
    t = 5
    c.polygon([(px - s / 2 - t, py - s / 4 + t / 2), (px - s / 2 + t, py - s / 4 - t / 2),
               (px + s / 2 + t, py + s / 4 - t / 2), (px + s / 2 - t, py + s / 4 + t / 2)], TAPE)
    c.polygon([(px + s / 2 - t, py + s / 4 + t / 2), (px + s / 2 + t, py + s / 4 - t / 2),
               (px + s / 2 + t, py + s * 1.25 - t / 2), (px + s / 2 - t, py + s * 1.25 + t / 2)],
              rgb("#d9bd86"))
    # A label on the parcel's side.
    c.polygon([(px - s * 0.8, py + s * 0.45), (px - s * 0.35, py + s * 0.68),
               (px - s * 0.35, py + s * 0.98), (px - s * 0.8, py + s * 0.75)], PAGE)
    for k in range(3):
        off = 0.08 * k
        c.polygon([(px - s * 0.74, py + s * (0.53 + off)), (px - s * 0.42, py + s * (0.69 + off)),
                   (px - s * 0.42, py + s * (0.72 + off)), (px - s * 0.74, py + s * (0.56 + off))], INK)
    # The word, in slanted block letters with a drop shadow.
    word_x, word_y, cell = 23, 152, 3
    c.text("KESTRUNE", word_x + 1.5, word_y + 1.5, cell, INK, slant=0.25)
    c.text("KESTRUNE", word_x, word_y, cell, BRAND, slant=0.25)
    return c.downsampled(3)


def cube_palette():
    levels_r = [round(255 * k / 5) for k in range(6)]
    levels_g = [round(255 * k / 6) for k in range(7)]
    levels_b = [round(255 * k / 5) for k in range(6)]
    palette = [(r, g, b) for r in levels_r for g in levels_g for b in levels_b]
    palette += [(64, 64, 64), (128, 128, 128), (192, 192, 192), (240, 240, 240)]
    assert len(palette) == 256
    return palette


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def quantise(pixels):
    rows = []
    for j, row in enumerate(pixels):
        out = []
        for i, (r, g, b) in enumerate(row):
            d = (BAYER4[j % 4][i % 4] + 0.5) / 16 - 0.5
            ri = min(5, max(0, int(r * 5 + 0.5 + d)))
            gi = min(6, max(0, int(g * 6 + 0.5 + d)))
            bi = min(5, max(0, int(b * 5 + 0.5 + d)))
            out.append((ri * 7 + gi) * 6 + bi)
        rows.append(out)
    return rows


def write_bmp8(path, indices, palette):
    height, width = len(indices), len(indices[0])
    stride = (width + 3) & ~3
    pixels = b"".join(bytes(row) + b"\0" * (stride - width) for row in reversed(indices))
    offset = 14 + 40 + 4 * 256
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 3780, 3780, 256, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


def write_png4(path, indices, palette, transparent):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    height, width = len(indices), len(indices[0])
    raw = b""
    for row in indices:
        packed = bytes((row[k] << 4) | (row[k + 1] if k + 1 < width else 0) for k in range(0, width, 2))
        raw += b"\0" + packed
    alpha = bytes(0 if k == transparent else 255 for k in range(len(palette)))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(p) for p in palette))
    png += chunk(b"tRNS", alpha)
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# The icon as pixel art: one letter a pixel, the palette below.
ICON_PALETTE = {
    ".": (0, 0, 0),          # transparent
    "k": (32, 32, 40),       # outline
    "w": (251, 250, 244),    # page
    "r": (200, 32, 44),      # header
    "d": (128, 20, 28),      # header shade
    "g": (180, 186, 198),    # grid
    "y": (255, 224, 140),    # delivery day
    "t": (224, 183, 122),    # parcel top
    "l": (200, 148, 79),     # parcel left
    "m": (168, 116, 47),     # parcel right
    "p": (242, 220, 170),    # tape
    "s": (150, 156, 168),    # rings
    "b": (31, 63, 143),      # brand blue
    "c": (140, 176, 222),    # light blue
    "h": (96, 60, 24),       # parcel edge
    "x": (255, 255, 255),    # highlight
}

ICON = [
    "................................",
    "....ss......ss......ss..........",
    "..kksskkkkkksskkkkkksskkkk......",
    "..krssrrrrrrssrrrrrrssrrrk......",
    "..krrrrrrrrrrrrrrrrrrrrrrk......",
    "..kddddddddddddddddddddddk......",
    "..kwwwgwwwgwwwgwwwgwwwgwwk......",
    "..kwwwgwwwgwwwgwwwgwwwgwwk......",
    "..kggggggggggggggggggggggk......",
    "..kwwwgwwwgwwwgyyygwwwgwwk......",
    "..kwwwgwwwgwwwgyrygwwwgwwk......",
    "..kwwwgwwwgwwwgyyygwwwgwwk......",
    "..kggggggggggggggggggggggk......",
    "..kwwwgwwwgwwwgwwwgwwwgwwk......",
    "..kwwwgwwwgwwwgwwwgwwwgwwk......",
    "..kwwwgwwwgwwwgwwwgwwwgwwk......",
    "..kggggggggggggggggggkk.........",
    "..kwwwgwwwgwwwgwwwkkttkk........",
    "..kwwwgwwwgwwwgwkkttttttkk......",
    "..kwwwgwwwgwwwkkttttppttttkk....",
    "..kggggggggggkttttttppttttttk...",
    "..kwwwgwwwgwwkhtttttppttttthmk..",
    "..kwwwgwwwgwwklhhtttppttthhmmk..",
    "..kwwwgwwwgwwklllhhtpptthmmmmk..",
    "..kkkkkkkkkkkkllllllhppmmmmmmk..",
    ".....cc.cc..klllwwwllpmmmmmmmk..",
    "...cccc.ccc.kllwkkwllpmmmmmmmk..",
    ".....cc.cc..klllwwwllpmmmmmmmk..",
    "............kklllllllpmmmmmmkk..",
    "..............kkllllllmmmmkk....",
    "................kkllllmmkk......",
    "..................kkkkkk........",
]


def write_icon(path):
    keys = list(ICON_PALETTE)
    palette = [ICON_PALETTE[k] for k in keys]
    assert len(palette) == 16 and len(ICON) == 32 and all(len(r) == 32 for r in ICON)
    indices = [[keys.index(ch) for ch in row] for row in ICON]
    write_png4(path, indices, palette, transparent=keys.index("."))


def main():
    palette = cube_palette()
    write_bmp8(os.path.join(HERE, "product.bmp"), quantise(draw_product()), palette)
    write_bmp8(os.path.join(HERE, "product@2x.bmp"), quantise(draw_product(2)), palette)
    write_icon(os.path.join(HERE, "mainicon.png"))


if __name__ == "__main__":
    main()
