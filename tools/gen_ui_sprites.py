#!/usr/bin/env python3
"""Draws the interface sprites in content/ui/ (white or coloured shapes on transparency).

Standard library only: every shape is a signed distance function, shaded per pixel with an
anti-aliased edge, and written as an RGBA PNG. White sprites are tinted by the Image colour in
the game. Run from the repository root: python3 tools/gen_ui_sprites.py
"""

import math
import os
import struct
import zlib

OUT_DIR = os.path.join(os.path.dirname(__file__), "..", "content", "ui")


def write_png(path, width, height, pixels):
    """pixels: a list of rows, each a list of (r, g, b, a) tuples of 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(distance, pixel):
    """Share of a pixel inside a shape whose signed distance (negative inside) is given."""
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def render(size, shade):
    """shade(x, y, pixel) -> (r, g, b, a) floats 0..1, x and y in -1..1 (y up)."""
    pixel = 2.0 / size
    rows = []
    for j in range(size):
        y = 1 - (j + 0.5) * pixel
        row = []
        for i in range(size):
            x = -1 + (i + 0.5) * pixel
            r, g, b, a = shade(x, y, pixel)
            row.append(tuple(int(round(max(0.0, min(1.0, c)) * 255)) for c in (r, g, b, a)))
        rows.append(row)
    return rows


def circle(x, y, radius):
    return math.hypot(x, y) - radius


def ring_shade(x, y, pixel):
    d = abs(math.hypot(x, y) - 0.87) - 0.1
    inner = coverage(circle(x, y, 0.77), pixel) * 0.18  # a faint disc inside the rim
    a = max(coverage(d, pixel), inner)
    return (1, 1, 1, a)


def knob_shade(x, y, pixel):
    a = coverage(circle(x, y, 0.96), pixel)
    # Lit from above: lighter at the top, a soft rim.
    light = 0.82 + 0.18 * max(0.0, y)
    rim = 1 - 0.12 * max(0.0, math.hypot(x, y) - 0.75) / 0.21
    v = light * rim
    return (v, v, v, a)


def circle_shade(x, y, pixel):
    return (1, 1, 1, coverage(circle(x, y, 0.97), pixel))


def glow_shade(x, y, pixel):
    r = math.hypot(x, y)
    a = max(0.0, 1 - r) ** 2
    return (1, 1, 1, a)


def star_distance(x, y, points=5, outer=0.95, inner=0.42):
    """Distance to a regular star with its first point straight up."""
    angle = math.atan2(x, y)  # 0 at the top, clockwise
    sector = 2 * math.pi / points
    a = ((angle + sector / 2) % sector) - sector / 2
    r = math.hypot(x, y)
    px, py = r * math.sin(abs(a)), r * math.cos(a)
    # The edge from the outer point (0, outer) to the inner corner at half a sector.
    ax, ay = 0.0, outer
    bx, by = inner * math.sin(sector / 2), inner * math.cos(sector / 2)
    ex, ey = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey)))
    dx, dy = px - (ax + ex * t), py - (ay + ey * t)
    distance = math.hypot(dx, dy)
    inside = (px - ax) * ey - (py - ay) * ex > 0
    return -distance if inside else distance


def star_shade(x, y, pixel):
    return (1, 1, 1, coverage(star_distance(x, y), pixel))


def coin_shade(x, y, pixel):
    a = coverage(circle(x, y, 0.97), pixel)
    r = math.hypot(x, y)
    gold = (1.0, 0.78, 0.16)
    dark = (0.85, 0.55, 0.05)
    # A darker rim band and a raised star in the middle.
    rim = coverage(-(abs(r - 0.86) - 0.06), pixel)
    star = coverage(star_distance(x / 0.55, y / 0.55) * 0.55, pixel)
    shine = 0.12 * max(0.0, y)
    base = [gold[k] * (1 - rim) + dark[k] * rim for k in range(3)]
    base = [base[k] * (1 - star) + (1.0, 0.93, 0.55)[k] * star + shine for k in range(3)]
    return (base[0], base[1], base[2], a)


def gear_shade(x, y, pixel):
    r = math.hypot(x, y)
    angle = math.atan2(y, x)
    teeth = 8
    # Teeth as a rounded square wave on the outer radius.
    wave = math.cos(angle * teeth)
    outer = 0.78 + 0.16 * max(-1.0, min(1.0, wave * 3)) * 0.5 + 0.08
    body = r - outer
    hole = 0.3 - r
    d = max(body, hole)
    return (1, 1, 1, coverage(d * 0.9, pixel))


def heart_distance(x, y):
    # Two circles and a point, blended into a heart.
    y = y + 0.15
    left = circle(x + 0.35, y - 0.25, 0.42)
    right = circle(x - 0.35, y - 0.25, 0.42)
    # The lower point: a rotated square.
    u = (x + y) / math.sqrt(2)
    v = (y - x) / math.sqrt(2)
    square = max(abs(u - 0.02), abs(v - 0.02)) - 0.5
    return min(left, right, square)


def heart_shade(x, y, pixel):
    return (1, 1, 1, coverage(heart_distance(x, y * 1.05), pixel))


SPRITES = {
    "ring.png": (256, ring_shade),
    "knob.png": (192, knob_shade),
    "circle.png": (128, circle_shade),
    "glow.png": (128, glow_shade),
    "star.png": (128, star_shade),
    "coin.png": (128, coin_shade),
    "gear.png": (128, gear_shade),
    "heart.png": (128, heart_shade),
}


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, (size, shade) in SPRITES.items():
        write_png(os.path.join(OUT_DIR, name), size, size, render(size, shade))
        print("wrote", os.path.join("content", "ui", name))


if __name__ == "__main__":
    main()
