#!/usr/bin/env python3
"""Draws the viewer's small tool icons as 24x24 RGBA PNG files (standard library only).

Run from this folder: python3 make_icons.py. The PNG files are committed; rerun after
changing a shape here.
"""
import math
import struct
import zlib

SIZE = 24
SAMPLES = 4  # supersampling per axis for smooth edges


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def render(inside, colour):
    """inside(x, y) -> bool in icon units 0..SIZE; colour is (r, g, b)."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                        hits += 1
            alpha = round(255 * hits / (SAMPLES * SAMPLES))
            row += [colour[0], colour[1], colour[2], alpha]
        rows.append(row)
    return rows


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def triangle(ax, ay, bx, by, cx, cy):
    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        d1 = side(ax, ay, bx, by, x, y)
        d2 = side(bx, by, cx, cy, x, y)
        d3 = side(cx, cy, ax, ay, x, y)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def ring_arc(cx, cy, r0, r1, a0, a1):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return r0 <= d <= r1 and a0 <= a <= a1
    return inside


def thick_line(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= w / 2
    return inside


DARK = (40, 40, 48)
ICONS = {
    "player_start.png": (union(rect(5, 5, 8, 19), triangle(19, 5, 19, 19, 9, 12)), DARK),
    "player_play.png": (triangle(7, 4, 7, 20, 20, 12), DARK),
    "player_pause.png": (union(rect(6, 5, 10, 19), rect(14, 5, 18, 19)), DARK),
    "player_loop.png": (union(ring_arc(12, 12, 5, 8, 30, 360), triangle(15, 8, 23, 8, 19, 14)), DARK),
    "basic_fileopen.png": (union(rect(3, 7, 21, 19), rect(3, 5, 10, 8)), (200, 150, 40)),
    "basic_editdelete.png": (union(thick_line(6, 6, 18, 18, 3.5), thick_line(18, 6, 6, 18, 3.5)), (190, 30, 30)),
}

if __name__ == "__main__":
    for name, (shape, colour) in ICONS.items():
        write_png(name, render(shape, colour))
