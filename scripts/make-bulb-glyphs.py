#!/usr/bin/env python3
"""Writes the Draw button's two glyphs, a lit and an unlit bulb, as 24 x 24 BMP files."""
import math
import struct
import sys
from pathlib import Path

SIZE = 24


def bulb(glass, glow):
    pixels = [[(192, 192, 192)] * SIZE for _ in range(SIZE)]  # the button face shows through
    cx, cy, r = 11.5, 9.0, 7.5
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - cx, y - cy)
            if glow and r < d <= r + 2.5 and y < 17:
                pixels[y][x] = (255, 240, 150)
            if d <= r:
                # Lighter towards the upper left, like light on glass.
                shade = max(0.0, 1.0 - math.hypot(x - cx + 3, y - cy + 3) / (2 * r))
                pixels[y][x] = tuple(min(255, int(c + (255 - c) * shade)) for c in glass)
            if r - 0.8 < d <= r + 0.4 and y < 14:
                pixels[y][x] = (60, 60, 60)
    for y in range(16, 22):  # the screw base
        for x in range(8, 16):
            pixels[y][x] = (90, 90, 90) if y % 2 else (150, 150, 150)
    return pixels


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
    write_bmp(out / "BulbOn.Bmp", bulb((255, 220, 40), True))
    write_bmp(out / "BulbOff.Bmp", bulb((150, 150, 160), False))
