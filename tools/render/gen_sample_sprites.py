#!/usr/bin/env python3
"""Writes the sample sprites of content/samples/ (PNG, RGBA), drawn by code:
   render_warning_ring.png  a red warning ring with a soft edge, for marks on the ground.
Run from the repository root: python3 tools/render/gen_sample_sprites.py"""
import math
import struct
import zlib

SIZE = 128


def png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, top row first."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def smooth(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def warning_ring():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            # Distance from the centre, 0 at the centre and 1 at the edge of the image.
            d = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2) / (SIZE / 2)
            ring = smooth(0.70, 0.76, d) * (1 - smooth(0.92, 0.98, d))
            fill = 0.28 * (1 - smooth(0.70, 0.76, d))  # a faint disc inside the ring
            alpha = max(ring, fill)
            row.append((235, 64, 52, int(round(alpha * 255))))
        rows.append(row)
    png("content/samples/render_warning_ring.png", SIZE, SIZE, rows)


if __name__ == "__main__":
    warning_ring()
