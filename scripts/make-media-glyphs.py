#!/usr/bin/env python3
"""Writes the multimedia tab's toggle glyphs as 16 x 16 BMP files.

The names are the ones the program asks for, letter case included: undo_square16_h.Bmp
(repeat off), Undo.Bmp (repeat on, and sound muted), Sound.Bmp (sound on), ETIRER.BMP (the
player at maximum size) and Video.BMP (the player at normal size). The bottom-left pixel
holds the button face colour, which the program makes transparent.
"""
import math
import struct
import sys
from pathlib import Path

SIZE = 16
SCALE = 4  # each pixel is the average of SCALE x SCALE samples: smooth edges
FACE = (192, 192, 192)


class Canvas:
    def __init__(self):
        n = SIZE * SCALE
        self.samples = [[FACE] * n for _ in range(n)]

    def shade(self, inside, colour):
        """Paints every sample whose centre (in pixel units) satisfies inside(x, y)."""
        n = SIZE * SCALE
        for sy in range(n):
            for sx in range(n):
                if inside((sx + 0.5) / SCALE, (sy + 0.5) / SCALE):
                    self.samples[sy][sx] = colour

    def pixels(self):
        out = []
        for y in range(SIZE):
            row = []
            for x in range(SIZE):
                acc = [0, 0, 0]
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        c = self.samples[y * SCALE + sy][x * SCALE + sx]
                        for i in range(3):
                            acc[i] += c[i]
                row.append(tuple(round(a / SCALE ** 2) for a in acc))
            out.append(row)
        out[SIZE - 1][0] = FACE  # the transparent colour, read from this corner
        return out


def segment(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def arc(cx, cy, r, width, start_deg, end_deg):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (a - start_deg) % 360 <= (end_deg - start_deg) % 360
    return inside


def triangle(p0, p1, p2):
    def inside(x, y):
        def side(a, b):
            return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])
        s = [side(p0, p1), side(p1, p2), side(p2, p0)]
        return all(v >= 0 for v in s) or all(v <= 0 for v in s)
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def loop_arrow(colour):
    """A circle of arrow: play again and again."""
    c = Canvas()
    c.shade(arc(8, 8, 5, 2.2, 100, 40), colour)
    c.shade(triangle((11.0, 1.5), (15.2, 5.0), (10.0, 7.5)), colour)
    return c


def undo_arrow(colour):
    """A hooked arrow turning back."""
    c = Canvas()
    c.shade(arc(8.5, 9, 4.5, 2.2, 270, 90), colour)
    c.shade(segment(3.5, 4.5, 8.5, 4.5, 2.2), colour)
    c.shade(triangle((0.8, 4.5), (5.0, 0.8), (5.0, 8.2)), colour)
    c.shade(segment(8.5, 13.5, 4.0, 13.5, 2.2), colour)
    return c


def speaker():
    c = Canvas()
    dark = (40, 40, 40)
    c.shade(rect(1.5, 5.5, 4.5, 10.5), dark)
    c.shade(triangle((4.0, 5.5), (9.0, 1.5), (9.0, 14.5)), dark)
    c.shade(triangle((4.0, 10.5), (9.0, 14.5), (4.0, 5.5)), dark)
    blue = (20, 90, 200)
    c.shade(arc(9, 8, 3, 1.3, 300, 60), blue)
    c.shade(arc(9, 8, 5.5, 1.3, 305, 55), blue)
    return c


def stretch():
    """Four arrows to the corners: the picture as large as it goes."""
    c = Canvas()
    colour = (20, 90, 200)
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        tip = (8 + sx * 6.8, 8 + sy * 6.8)
        c.shade(segment(8 + sx * 1.5, 8 + sy * 1.5, tip[0] - sx * 2, tip[1] - sy * 2, 1.8), colour)
        c.shade(triangle(tip, (tip[0] - sx * 5, tip[1]), (tip[0], tip[1] - sy * 5)), colour)
    c.shade(rect(6.5, 6.5, 9.5, 9.5), (40, 40, 40))
    return c


def screen():
    """A film frame: the video in its place."""
    c = Canvas()
    dark = (40, 40, 40)
    c.shade(rect(0.5, 2.5, 15.5, 13.5), dark)
    c.shade(rect(3.0, 4.0, 13.0, 12.0), (120, 180, 240))
    for y in (3.2, 6.2, 9.2, 12.2):
        c.shade(rect(1.0, y - 0.6, 2.0, y + 0.6), (230, 230, 230))
        c.shade(rect(14.0, y - 0.6, 15.0, y + 0.6), (230, 230, 230))
    c.shade(triangle((6.5, 5.5), (6.5, 10.5), (10.5, 8.0)), (250, 250, 250))
    return c


def write_bmp(path, pixels):
    row = SIZE * 3
    pad = (4 - row % 4) % 4
    data = b"".join(
        b"".join(struct.pack("BBB", b, g, r) for (r, g, b) in pixels[y]) + b"\0" * pad
        for y in reversed(range(SIZE)))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    Path(path).write_bytes(header + info + data)


if __name__ == "__main__":
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "assets/Bmps")
    out.mkdir(parents=True, exist_ok=True)
    write_bmp(out / "undo_square16_h.Bmp", loop_arrow((110, 110, 110)).pixels())
    write_bmp(out / "Undo.Bmp", undo_arrow((20, 90, 200)).pixels())
    write_bmp(out / "Sound.Bmp", speaker().pixels())
    write_bmp(out / "ETIRER.BMP", stretch().pixels())
    write_bmp(out / "Video.BMP", screen().pixels())
