#!/usr/bin/python3
"""Screenshots of the ten levels in play and a contact sheet of them.

For each level with a winning replay (content/replays/levelNN.win.jsonl) the replay is played
headless once for its trace; the picture is taken a quarter second before the kill nearest the
middle of the run (the enemy is then beside the player, in view, and the level is well under
way), or half way through when nothing dies.
A level without a winning replay is taken two seconds into an idle run. The pictures go to
docs/levels/levelNN.png and, scaled down five to a row, to docs/levels/contact_sheet.png.

Needs Debian's python3-pil. Run from the repository root after a release build:
    tools/screenshots/level_shots.py [--exe build/release/app/bladeline]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVELS = 10
BEFORE_KILL = 15  # frames
IDLE_FRAME = 120
THUMB = (216, 384)  # a fifth of the 1080-pixel-wide sheet; the 540 x 960 screen's shape
LABEL_HEIGHT = 22
PER_ROW = 5
SHEET_COLOURS = 256  # a palette keeps the sheet small


def replay_path(level):
    return os.path.join(ROOT, "content", "replays", "level%02d.win.jsonl" % level)


def run(exe, level, workdir, extra):
    """One headless run of the level from a fresh data folder (no coins or level carried over)."""
    data = tempfile.mkdtemp(prefix="data-%d-" % level, dir=workdir)
    cmd = [exe, "--headless", "--ads", "off", "--level", str(level), "--data-dir", data] + extra
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def shot_frame(exe, level, workdir):
    """The frame to take and what the run showed up to it."""
    replay = replay_path(level)
    if not os.path.exists(replay):
        return IDLE_FRAME, "no winning replay yet (idle)"
    trace = os.path.join(workdir, "trace-%d.jsonl" % level)
    run(exe, level, workdir, ["--replay", replay, "--trace", trace])
    with open(trace) as f:
        events = [json.loads(line) for line in f if line.strip()]
    deaths = [e["frame"] for e in events if e["event"] == "enemy_death"]
    middle = max(e["frame"] for e in events) // 2
    if deaths:
        kill = min(deaths, key=lambda frame: abs(frame - middle))
        return max(IDLE_FRAME, kill - BEFORE_KILL), "before kill %d of %d" % (
            deaths.index(kill) + 1, len(deaths))
    return middle, "half way (no kill)"


def take(exe, level, frame, out, workdir):
    extra = ["--frames", str(frame + 1), "--screenshot", out, "--screenshot-at", str(frame)]
    if os.path.exists(replay_path(level)):
        extra += ["--replay", replay_path(level)]
    run(exe, level, workdir, extra)


def contact_sheet(paths, out):
    rows = (len(paths) + PER_ROW - 1) // PER_ROW
    cell = (THUMB[0], THUMB[1] + LABEL_HEIGHT)
    sheet = Image.new("RGB", (cell[0] * PER_ROW, cell[1] * rows), (24, 24, 28))
    draw = ImageDraw.Draw(sheet)
    for i, (level, path) in enumerate(paths):
        x, y = (i % PER_ROW) * cell[0], (i // PER_ROW) * cell[1]
        with Image.open(path) as picture:
            sheet.paste(picture.convert("RGB").resize(THUMB, Image.LANCZOS), (x, y + LABEL_HEIGHT))
        draw.text((x + 6, y + 5), "Level %d" % level, fill=(235, 235, 235))
    sheet.quantize(SHEET_COLOURS).save(out, optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "app", "bladeline"))
    args = parser.parse_args()
    out_dir = os.path.join(ROOT, "docs", "levels")
    os.makedirs(out_dir, exist_ok=True)
    taken = []
    with tempfile.TemporaryDirectory() as workdir:
        for level in range(1, LEVELS + 1):
            frame, why = shot_frame(args.exe, level, workdir)
            out = os.path.join(out_dir, "level%02d.png" % level)
            take(args.exe, level, frame, out, workdir)
            taken.append((level, out))
            print("level %d: frame %d, %s" % (level, frame, why))
    sheet = os.path.join(out_dir, "contact_sheet.png")
    contact_sheet(taken, sheet)
    print("wrote %s (%d KB)" % (os.path.relpath(sheet, ROOT), os.path.getsize(sheet) // 1024))


if __name__ == "__main__":
    sys.exit(main())
