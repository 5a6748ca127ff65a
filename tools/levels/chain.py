#!/usr/bin/env python3
"""Chains the winning replays into one run from the first tap to level 20:
content/replays/run_to_level20.jsonl.

Level after level, it appends that level's winning replay (content/replays/levelNN.win.jsonl,
made for a run started with --level NN, whose level starts in frame 1) shifted to where the
level starts in the chained run, plays the run so far headless with the test ad network, and
reads the trace for the level's end. It then taps the win screen's Next button where it is
drawn and, when an interstitial comes up, taps its close button once its countdown is over.
Where the chained level starts is checked by play: the shift that wins is kept.

Run from the repository root after the winning replays: python3 tools/levels/chain.py
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from bot import ROOT, Chain, exe, find_win, level_file, write_replay  # noqa: E402

LEVELS = 19  # won one after another; the run ends on level 20
NEXT_BUTTON = (270, 705)  # the win screen's Next, in window pixels
AD_CLOSE = (488, 51)  # the interstitial card's close button
WIN_SCREEN_WAIT = 45  # frames from the level's end to the tap on Next
AD_COUNTDOWN = 200  # frames from an interstitial's opening to the tap on its close button
LEVEL_START_IN_REPLAY = 1  # the frame in which a --level run's level starts


def tap(frame, at):
    return [{"frame": frame, "pointer": "down", "x": at[0], "y": at[1]},
            {"frame": frame + 1, "pointer": "up", "x": at[0], "y": at[1]}]


def load(path):
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def run(events, frames, workdir):
    replay = os.path.join(workdir, "chain.jsonl")
    trace = os.path.join(workdir, "trace.jsonl")
    write_replay(replay, events)
    data = os.path.join(workdir, "data")
    subprocess.run(["rm", "-rf", data], check=True)
    subprocess.run([exe(), "--headless", "--ads", "test", "--frames", str(frames), "--replay",
                    replay, "--trace", trace, "--data-dir", data], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return load(trace)


def ends(trace):
    return [e for e in trace if e["event"] == "level_end"]


def opened_ads(trace, frame):
    return [e for e in trace if e["event"] == "ad_event" and e["name"] == "interstitial_ad_opened"
            and e["frame"] >= frame]


def main():
    events = []
    start = LEVEL_START_IN_REPLAY  # the frame in which the current level starts
    first_input = 0  # the first frame, counted from the level's start, that takes input
    with tempfile.TemporaryDirectory() as workdir:
        for level in range(1, LEVELS + 1):
            scene = (level - 1) % 10 + 1
            replay = load(os.path.join(ROOT, "content", "replays", "level%02d.win.jsonl" % scene))
            offset = start - LEVEL_START_IN_REPLAY
            won = None
            if first_input <= replay[0]["frame"] + offset - start:
                # The level's own winning replay, if it wins here too (the run's random draws
                # and what ran under an interstitial may differ).
                trial = events + [dict(e, frame=e["frame"] + offset) for e in replay]
                found = ends(run(trial, trial[-1]["frame"] + 120, workdir))
                if len(found) == level and found[-1]["win"]:
                    won = (trial, found[-1]["frame"])
            if not won:
                print("level %d: the level's replay does not win here; playing it" % level)
                played = find_win(scene, level_file(scene), workdir, 12,
                                  chain=Chain(events, start - LEVEL_START_IN_REPLAY),
                                  chunk_seconds=3, first_input=first_input + LEVEL_START_IN_REPLAY)
                if not played:
                    sys.exit("chain: level %d does not win in the chained run" % level)
                shift = start - LEVEL_START_IN_REPLAY
                won = (events + [dict(e, frame=e["frame"] + shift) for e in played[0]],
                       played[1] + shift)
            events, end_frame = won
            next_tap = end_frame + WIN_SCREEN_WAIT
            events += tap(next_tap, NEXT_BUTTON)
            trace = run(events, next_tap + 10, workdir)
            start = next_tap
            first_input = 2
            ads = opened_ads(trace, next_tap)
            if ads:
                close = ads[0]["frame"] + AD_COUNTDOWN
                events += tap(close, AD_CLOSE)
                first_input = close + 2 - start
            print("level %d won at frame %d; level %d starts at frame %d%s" % (
                level, end_frame, level + 1, start, " under an interstitial" if ads else ""))
        # The run goes on a while on level 20.
        events.append({"frame": events[-1]["frame"] + 120, "key": "w", "state": "up"})
    out = os.path.join(ROOT, "content", "replays", "run_to_level20.jsonl")
    write_replay(out, events)
    print("wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
