#!/usr/bin/env python3
"""Screenshots of the ten levels in play, and a contact sheet of them.

For each level it plays the level's winning replay headless and captures one frame in the
thick of it (docs/levels/levelNN.png); then it tiles the ten, halved, five to a row, into
docs/levels/contact_sheet.png. PNG reading and writing are done here (8-bit RGB or RGBA, as
the game writes them), so nothing beyond Python is needed.

Run from the repository root after a release build: python3 tools/levels/contact_sheet.py
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from bot import ROOT, exe  # noqa: E402

OUT = os.path.join(ROOT, "docs", "levels")
COLUMNS = 5
GAP = 8  # pixels between the tiles
# The frame of each level's replay to capture: a moment with enemies or hazards in view.
MOMENTS = {1: 330, 2: 420, 3: 640, 4: 560, 5: 520, 6: 1250, 7: 520, 8: 700, 9: 660, 10: 1100}


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA only"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def halve(width, height, channels, rows):
    """Every other pixel of every other row, as RGB."""
    out = []
    for y in range(0, height - 1, 2):
        row = rows[y]
        out.append(bytes(b for x in range(0, width - 1, 2)
                         for b in row[x * channels:x * channels + 3]))
    return width // 2, height // 2, out


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def capture(level, frame, path, workdir):
    replay = os.path.join(ROOT, "content", "replays", "level%02d.win.jsonl" % level)
    subprocess.run([exe(), "--headless", "--ads", "off", "--level", str(level), "--replay", replay,
                    "--frames", str(frame + 1), "--screenshot", path, "--screenshot-at", str(frame),
                    "--data-dir", os.path.join(workdir, "data%d" % level)], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    os.makedirs(OUT, exist_ok=True)
    tiles = []
    with tempfile.TemporaryDirectory() as workdir:
        for level, frame in sorted(MOMENTS.items()):
            path = os.path.join(OUT, "level%02d.png" % level)
            capture(level, frame, path, workdir)
            print("wrote", os.path.relpath(path, ROOT))
            tiles.append(halve(*read_png(path)))
    tw, th = tiles[0][0], tiles[0][1]
    rows_of_tiles = (len(tiles) + COLUMNS - 1) // COLUMNS
    width = COLUMNS * tw + (COLUMNS + 1) * GAP
    height = rows_of_tiles * th + (rows_of_tiles + 1) * GAP
    background = bytes((24, 28, 40)) * width
    sheet = [bytearray(background) for _ in range(height)]
    for i, (_, _, rows) in enumerate(tiles):
        x0 = GAP + (i % COLUMNS) * (tw + GAP)
        y0 = GAP + (i // COLUMNS) * (th + GAP)
        for y, row in enumerate(rows):
            sheet[y0 + y][x0 * 3:(x0 + tw) * 3] = row
    path = os.path.join(OUT, "contact_sheet.png")
    write_png(path, width, height, [bytes(r) for r in sheet])
    print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
