#!/usr/bin/env python3
"""Draws the white trail-sprite images (tinted by their Sprite assets) into assets/sprites/.

Run again after changing a shape; the PNG files are committed so the game needs no Python.
"""
import math
import struct
import zlib
from pathlib import Path

SIZE = 64
OUT = Path(__file__).resolve().parent.parent / "assets" / "sprites"


def png(path, alpha_at):
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)  # no filter
        for x in range(SIZE):
            a = max(0.0, min(1.0, alpha_at(x + 0.5, y + 0.5)))
            rows += bytes((255, 255, 255, round(a * 255)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


def soft(distance, radius, edge=1.5):
    """1 inside the radius, 0 outside, with a soft edge of `edge` pixels."""
    return (radius - distance) / edge + 0.5


def splat(x, y):
    c = SIZE / 2
    blobs = [(c, c, 17)] + [(c + 22 * math.cos(a), c + 22 * math.sin(a), r)
                            for a, r in ((0.3, 6), (1.4, 4), (2.5, 7), (3.6, 3.5), (4.6, 5), (5.6, 4))]
    return max(soft(math.hypot(x - bx, y - by), r) for bx, by, r in blobs)


def drop(x, y):
    # A round drop with a pointed top (image rows run top down).
    c = SIZE / 2
    body = soft(math.hypot(x - c, y - (c + 8)), 16)
    tip = 0.0
    if y < c + 8:
        half_width = 16 * (y - (c - 20)) / 28
        tip = soft(abs(x - c), half_width) if half_width > 0 else 0.0
    shine = 1 - 0.45 * max(0.0, soft(math.hypot(x - (c - 6), y - (c + 3)), 4))
    return max(body, tip) * shine


def sparkle(x, y):
    c = SIZE / 2
    dx, dy = abs(x - c), abs(y - c)
    # A four-pointed star: thin along each axis, wide at the centre.
    star = max(soft(dx * 4 + dy, 28, 2.5), soft(dy * 4 + dx, 28, 2.5))
    return max(star, soft(math.hypot(dx, dy), 7))


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    for name, shape in (("trail-splat.png", splat), ("trail-drop.png", drop), ("trail-sparkle.png", sparkle)):
        png(OUT / name, shape)
        print("wrote", OUT / name)
