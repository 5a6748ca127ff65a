#!/usr/bin/env python3
"""A scripted player: reads a level scene file, steers the character along the path through
the level's enemies with pointer input (the on-screen joystick), and checks itself by running
the game headless and reading the trace. It writes content/replays/levelNN.win.jsonl.

  python3 tools/levels/bot.py 3            # find a winning replay for level 3
  python3 tools/levels/bot.py 3 --check    # play the committed replay and report the outcome

How it plays. The joystick's "up" always runs along the path (the turn triggers turn the
player's control frame with the path), so the bot thinks in path coordinates: s along the
path, x to its right. Its route is a lane x(s) that meets each enemy and pickup head on and
keeps clear of traps; tactics per thing kind may hold still for a while (to let a blade swing
past or a basher's window close). The joystick is held at a fixed point and the finger moved
to give the direction.

How it checks. The game is deterministic, so the bot plays the level in steps of one second:
it simulates the character from its last known position (from the trace's player_state, one a
second) to plan the next second's input, runs the game to the end of that second, reads where
the character really is, and goes on. When the run is lost it changes the tactic of the thing
nearest ahead of where it died (a longer wait, another lane) and plays again.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from levelfile import LevelFile  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FPS = 60
JOYSTICK_AT = (270, 700)  # window pixels, inside the joystick's area
RING_RADIUS = 90  # pixels: full deflection
MOVE_SPEED = 6.0  # the player template's moveSpeed
SIDE_FACTOR = 0.5  # sideways speed factor (altMove off)
TURN_TIME = 0.5
FIRST_INPUT_FRAME = 3  # the joystick is shown once the level has started
LATERAL_GAIN = 0.9
MAX_SIDE = 0.85
# The archer template: it starts shooting as the player comes within ARCHER_RANGE, releases its
# first arrow ARCHER_RELEASE seconds later and then every ARCHER_RATE seconds.
ARCHER_RANGE = 12.0 + 0.35  # the detection sphere's radius and the player's
ARCHER_RELEASE = 0.7
ARCHER_RATE = 2.0
DODGE_TIME = 0.6  # seconds of strafing, from just before a release
DODGE = (0.95, 0.31)  # the strafe's direction (sideways, forward); its side is chosen per shot
# The basher swings its windows within BASHER_REACH of itself, from the moment the player comes
# within BASHER_RANGE; the bot waits out of reach until the last window has closed.
SHIELD_TIME = 5.0  # the shield pickup template's time, unless the level sets another
POWER_ATTACK_TIME = 0.8  # the player template's powerAttackTime: it stands still meanwhile
BASHER_RANGE = 5.0
BASHER_REACH = 3.4
BASHER_WINDOWS_END = 1.5


def exe():
    for preset in ("release", "debug"):
        path = os.path.join(ROOT, "build", preset, "app", "bladeline")
        if os.path.exists(path):
            return path
    sys.exit("bot: build the game first (cmake --preset release && cmake --build --preset release)")


# --- the route ---------------------------------------------------------------------------------


ENEMIES = ("enemy_chaser", "enemy_basher", "enemy_archer")
PICKUPS = ("pickup_shield", "pickup_power")
AVOID = ("trap_spikes", "trap_blade", "prop_explosive_barrel")


class Tactic:
    """What the bot does about one thing: the lane to take past it, and a wait before it."""

    def __init__(self, thing, lane, wait=0.0, wait_at=None):
        self.thing = thing
        self.lane = lane
        self.wait = wait  # seconds standing still
        self.wait_at = wait_at if wait_at is not None else thing.s - 7.0
        self.dodge_delay = -0.1  # archers: when the strafe starts, from the predicted release
        self.dodge_side = 0.0
        self.entered = None  # when the player came within range (archers, bashers)
        self.dead = False

    def describe(self):
        return "%s: lane %.1f, wait %.1f s at s=%.1f" % (self.thing.name, self.lane, self.wait,
                                                          self.wait_at)


def default_tactics(level):
    tactics = []
    half = level.width / 2 - 0.8
    for t in level.things:
        if t.kind == "enemy_basher":
            tactics.append(Tactic(t, max(-half, min(half, t.x)), wait=BASHER_WINDOWS_END,
                                  wait_at=t.s - BASHER_REACH))
        elif t.kind in ENEMIES or t.kind in PICKUPS:
            tactics.append(Tactic(t, max(-half, min(half, t.x))))
        elif t.kind == "platform_fall":
            continue
        elif t.kind == "prop_fence":
            tactics.append(Tactic(t, 0.0))  # fences stand in pairs: through the gap between
        elif t.kind in AVOID:
            lane = t.x - 2.2 if t.x > 0 else t.x + 2.2
            tactics.append(Tactic(t, max(-half, min(half, lane))))
    tactics += tile_row_tactics(level)
    tactics.sort(key=lambda t: t.thing.s)
    return tactics


def tile_row_tactics(level):
    """A row of tiles: the lane of the solid tile nearest the middle."""
    rows = {}
    for t in level.things:
        if t.kind == "platform_fall":
            rows.setdefault(round(t.s), []).append(t)
    tactics = []
    for s, platforms in sorted(rows.items()):
        lanes = [-3.0, 0.0, 3.0]
        falling = [min(lanes, key=lambda lane: abs(lane - p.x)) for p in platforms]
        solid = sorted((lane for lane in lanes if lane not in falling), key=abs)
        if solid:
            tactics.append(Tactic(platforms[0], solid[0]))
    return tactics


def lane_at(tactics, s, default=0.0):
    """The lane for a distance s: each tactic's lane from 6 m before its thing to 2 m after."""
    for tactic in tactics:
        if tactic.thing.s - 6 <= s <= tactic.thing.s + 2:
            return tactic.lane
    ahead = [t for t in tactics if t.thing.s - 6 > s]
    return ahead[0].lane if ahead else default


# --- the character, simulated ------------------------------------------------------------------


class Sim:
    """The character's motion under the joystick: the velocity is the direction times the
    speed (sideways halved), turned by the control frame's yaw; a turn trigger turns that yaw
    at 2 x angle degrees per second for half a second."""

    def __init__(self, level, position, bias, t):
        self.level = level
        self.x, self.z = position
        self.bias = bias
        self.t = t
        self.turning = []  # (angle, time left)
        self.frozen_until = 0.0  # a power attack holds the character still
        self.turns_done = {s for s, _ in level.course.turns
                           if level.course.to_path(self.x, self.z)[0] > s - level.width / 2}

    def path(self):
        return self.level.course.to_path(self.x, self.z)

    def step(self, direction, dt):
        dx, dy = direction if self.t >= self.frozen_until else (0.0, 0.0)
        vx, vz = dx * MOVE_SPEED * SIDE_FACTOR, dy * MOVE_SPEED
        a = math.radians(self.bias)
        self.x += (vx * math.cos(a) + vz * math.sin(a)) * dt
        self.z += (-vx * math.sin(a) + vz * math.cos(a)) * dt
        s, _ = self.path()
        for corner, angle in self.level.course.turns:
            entry = corner - self.level.width / 2 + 0.5
            if corner not in self.turns_done and s >= entry - 0.5:
                self.turns_done.add(corner)
                self.turning.append([angle, TURN_TIME])
        for turn in self.turning:
            if turn[1] > 0:
                self.bias += 2 * turn[0] * dt
                turn[1] -= dt
        self.turning = [t for t in self.turning if t[1] > 0]
        self.t += dt


def distance_to(sim, thing):
    return math.hypot(sim.x - thing.world[0], sim.z - thing.world[1])


def archer_dodge(sim, tactics, x):
    """A strafe while an archer in range has just released an arrow at the player."""
    for tactic in tactics:
        if tactic.thing.kind != "enemy_archer" or tactic.dead:
            continue
        if tactic.entered is None:
            if distance_to(sim, tactic.thing) <= ARCHER_RANGE:
                tactic.entered = sim.t
            continue
        since = sim.t - tactic.entered - ARCHER_RELEASE - tactic.dodge_delay
        if since >= 0 and since % ARCHER_RATE < DODGE_TIME:
            if not tactic.dodge_side:
                tactic.dodge_side = 1.0 if x <= 0 else -1.0  # towards the roomier side
            return (tactic.dodge_side * DODGE[0], DODGE[1])
        tactic.dodge_side = 0.0
    return None


def shielded(sim, tactics):
    """Whether a shield picked up on the way still lasts (the bot takes a pickup it runs by)."""
    for tactic in tactics:
        if tactic.thing.kind != "pickup_shield":
            continue
        if tactic.entered is None and distance_to(sim, tactic.thing) < 1.0:
            tactic.entered = sim.t
        time = tactic.thing.overrides.get("PowerupShield", {}).get("time", SHIELD_TIME)
        if tactic.entered is not None and sim.t < tactic.entered + time - 0.3:
            return True
    return False


def take_power(sim, tactics):
    for tactic in tactics:
        if (tactic.thing.kind == "pickup_power" and tactic.entered is None
                and distance_to(sim, tactic.thing) < 1.0):
            tactic.entered = sim.t
            sim.frozen_until = sim.t + POWER_ATTACK_TIME


def steer(sim, tactics, waits_done):
    s, x = sim.path()
    take_power(sim, tactics)
    if shielded(sim, tactics):
        # Arrows cannot hurt: straight down the middle, past the archers.
        side = max(-MAX_SIDE, min(MAX_SIDE, -x * LATERAL_GAIN))
        return to_control_frame(sim, (side, math.sqrt(1 - side * side)))
    dodge = archer_dodge(sim, tactics, x)
    if dodge:
        return to_control_frame(sim, dodge)
    for tactic in tactics:
        if tactic.wait > 0 and tactic not in waits_done and s >= tactic.wait_at and not tactic.dead:
            waits_done[tactic] = sim.t + tactic.wait
    for tactic, until in list(waits_done.items()):
        if sim.t < until:
            return (0.0, 0.0)
    lane = lane_at(tactics, s)
    side = max(-MAX_SIDE, min(MAX_SIDE, (lane - x) * LATERAL_GAIN))
    return to_control_frame(sim, (side, math.sqrt(1 - side * side)))


def to_control_frame(sim, direction):
    """A direction along the path (sideways, forward) as the joystick must give it: the control
    frame normally turns with the path, but a turn trigger passed twice turns it back."""
    a = math.radians(sim.level.course.heading_at(sim.path()[0]) - sim.bias)
    dx, dy = direction
    return (dx * math.cos(a) + dy * math.sin(a), -dx * math.sin(a) + dy * math.cos(a))


# --- input frames ------------------------------------------------------------------------------


def pointer(frame, phase, direction=(0.0, 0.0)):
    x = JOYSTICK_AT[0] + direction[0] * RING_RADIUS
    y = JOYSTICK_AT[1] - direction[1] * RING_RADIUS
    return {"frame": frame, "pointer": phase, "x": round(x), "y": round(y)}


class InputWriter:
    """Pointer events for a direction per frame: down once, a move when the direction changes,
    up while standing still."""

    def __init__(self):
        self.events = []
        self.held = False
        self.last = None

    def set(self, frame, direction):
        if direction == (0.0, 0.0):
            if self.held:
                self.events.append(pointer(frame, "up", self.last))
                self.held = False
            return
        q = (round(direction[0], 2), round(direction[1], 2))
        if not self.held:
            # The joystick takes a drag from the frame after the press.
            self.events.append(pointer(frame, "down"))
            self.held = True
            self.last = None
            return
        if q != self.last:
            self.events.append(pointer(frame, "move", q))
            self.last = q


# --- running the game --------------------------------------------------------------------------


class Chain:
    """Play a level inside a longer run: the run's input so far, and the frame in which the
    level starts in it (the run is started at level 1, with the test ad network)."""

    def __init__(self, prefix, start):
        self.prefix = prefix
        self.start = start


def sync_turns(sim, trace, at_frame):
    """The control frame's yaw at a frame, from the trace's level_turn events (each turns at
    2 x angle degrees a second for TURN_TIME), and the corners already passed."""
    sim.bias, sim.turning = 0.0, []
    for e in trace:
        if e["event"] != "level_turn" or e["frame"] > at_frame:
            continue
        elapsed = (at_frame - e["frame"]) / FPS
        done = min(elapsed, TURN_TIME)
        sim.bias += 2 * e["angle"] * done
        if done < TURN_TIME:
            sim.turning.append([e["angle"], TURN_TIME - done])
    s, _ = sim.path()
    sim.turns_done = {c for c, _ in sim.level.course.turns if s > c - sim.level.width / 2 - 0.5}


def run_game(level_number, events, frames, workdir, chain=None):
    """Runs the game for `frames` frames of the level with its input; returns the trace, with
    frames counted from the level's start when it is played inside a chain."""
    replay = os.path.join(workdir, "replay.jsonl")
    trace = os.path.join(workdir, "trace.jsonl")
    shift = chain.start if chain else 0
    with open(replay, "w") as f:
        for e in (chain.prefix if chain else []) + [dict(e, frame=e["frame"] + shift)
                                                     for e in events]:
            f.write(json.dumps(e, separators=(",", ":")) + "\n")
    data = os.path.join(workdir, "data")
    subprocess.run(["rm", "-rf", data], check=True)
    where = ["--ads", "test"] if chain else ["--ads", "off", "--level", str(level_number)]
    subprocess.run([exe(), "--headless", *where, "--frames", str(frames + shift), "--replay",
                    replay, "--trace", trace, "--data-dir", data], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(trace) as f:
        lines = [json.loads(line) for line in f if line.strip()]
    return [dict(e, frame=e["frame"] - shift) for e in lines if e["frame"] >= shift]


def outcome(trace):
    for e in trace:
        if e["event"] == "level_end":
            return ("win" if e["win"] else "loss"), e["frame"]
    return None, None


def last_state(trace, before_frame):
    states = [e for e in trace if e["event"] == "player_state" and e["frame"] <= before_frame]
    return states[-1] if states else None


def play(level_number, level, tactics, workdir, limit_seconds=120, verbose=False, chain=None,
         chunk_seconds=1, first_input=FIRST_INPUT_FRAME):
    """Plays second by second; returns (result, frame, events, trace)."""
    writer = InputWriter()
    sim = Sim(level, level.start, 0.0, 0.0)
    for tactic in tactics:
        tactic.entered, tactic.dead, tactic.dodge_side = None, False, 0.0
    waits = {}
    directions = []  # the direction given in each frame so far
    frame = 0
    trace = []
    while frame < limit_seconds * FPS:
        chunk_end = frame + FPS * chunk_seconds
        while frame < chunk_end:
            direction = steer(sim, tactics, waits) if frame >= first_input else (0.0, 0.0)
            writer.set(frame, direction)
            directions.append(direction)
            sim.step(direction, 1.0 / FPS)
            frame += 1
        trace = run_game(level_number, writer.events, frame, workdir, chain)
        result, end_frame = outcome(trace)
        if result:
            return result, end_frame, writer.events, trace
        dead = {e["object"] for e in trace if e["event"] == "enemy_death"}
        for tactic in tactics:
            tactic.dead = tactic.thing.name in dead
        state = last_state(trace, frame - 1)
        if state:
            # Trust the game over the simulation: from where the character really was at that
            # frame, and the turns it really took, replay the directions given since.
            sim.x, sim.z = state["position"][0], state["position"][2]
            sync_turns(sim, trace, state["frame"])
            for d in directions[state["frame"] + 1:]:
                sim.step(d, 1.0 / FPS)
            sim.t = frame / FPS
        if verbose:
            s, x = sim.path()
            print("  t=%5.1f s  s=%6.1f  x=%5.1f" % (frame / FPS, s, x))
    return "timeout", frame, writer.events, trace


def death_place(level, trace, end_frame):
    state = last_state(trace, end_frame + 1)
    if not state:
        return 0.0
    return level.course.to_path(state["position"][0], state["position"][2])[0]


def death_cause(trace, end_frame):
    """The last thing that reached for the player before it died, as a short text."""
    lines = []
    for e in trace:
        if e["frame"] > end_frame:
            break
        if e["frame"] >= end_frame - 90 and e["event"] in ("arrow", "bash_window", "enemy_attack",
                                                         "death_box", "player_death"):
            lines.append("%d:%s" % (e["frame"], " ".join("%s=%s" % (k, v) for k, v in e.items()
                                                      if k not in ("frame", "time"))))
    return "; ".join(lines[-4:])


def culprit(trace, end_frame):
    """The name of the enemy that the trace shows reaching for the player last, if any."""
    name = None
    for e in trace:
        if e["frame"] > end_frame:
            break
        if e["frame"] >= end_frame - 90:
            if e["event"] in ("bash_window", "enemy_attack"):
                name = e["object"]
            elif e["event"] == "arrow" and e.get("phase") == "spawn":
                name = e.get("shooter")
    return name


def adjust(tactics, died_at, blame=None):
    """The tactic of the enemy that killed the player, else of the thing nearest ahead of (or
    at) where the player died, gets changed."""
    named = [t for t in tactics if blame and t.thing.name == blame]
    near = named or [t for t in tactics if t.thing.s >= died_at - 4]
    if not near:
        return False
    tactic = near[0]
    if tactic.thing.kind in ("trap_blade", "enemy_basher"):
        tactic.wait += 0.4
    elif tactic.thing.kind == "enemy_archer":
        tactic.dodge_delay += 0.05
    else:
        tactic.lane += 0.6 if tactic.lane <= 0 else -0.6
    print("  adjusted", tactic.describe())
    return True


def write_replay(path, events):
    with open(path, "w") as f:
        for e in events:
            f.write(json.dumps(e, separators=(",", ":")) + "\n")


def find_win(level_number, level, workdir, tries, verbose=False, chain=None, chunk_seconds=1,
             first_input=FIRST_INPUT_FRAME):
    """Plays and adjusts until a win; returns (events, end frame) or None. With a chain the level
    is played inside that run, and the frames are counted from the level's start in it."""
    tactics = default_tactics(level)
    for attempt in range(1, tries + 1):
        result, end_frame, events, trace = play(level_number, level, tactics, workdir,
                                                verbose=verbose, chain=chain,
                                                chunk_seconds=chunk_seconds,
                                                first_input=first_input)
        print("level %d, try %d: %s at %.1f s" % (level_number, attempt, result, end_frame / FPS))
        last = os.path.join(ROOT, "build", "bot", "level%02d.last.jsonl" % level_number)
        os.makedirs(os.path.dirname(last), exist_ok=True)
        write_replay(last, events)
        if result == "win":
            events.append(pointer(end_frame + 1, "up"))
            return events, end_frame
        if result == "loss":
            print("  died at s=%.1f: %s" % (death_place(level, trace, end_frame),
                                            death_cause(trace, end_frame)))
        if result == "timeout" or not adjust(tactics, death_place(level, trace, end_frame),
                                             culprit(trace, end_frame)):
            break
    return None


def level_file(number):
    return LevelFile(os.path.join(ROOT, "content", "scenes", "level%02d.json" % number))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("level", type=int)
    parser.add_argument("--check", action="store_true", help="play the committed replay")
    parser.add_argument("--tries", type=int, default=12)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    out = os.path.join(ROOT, "content", "replays", "level%02d.win.jsonl" % args.level)
    level = level_file(args.level)
    with tempfile.TemporaryDirectory() as workdir:
        if args.check:
            with open(out) as f:
                events = [json.loads(line) for line in f if line.strip()]
            trace = run_game(args.level, events, events[-1]["frame"] + 600, workdir)
            print(outcome(trace))
            return
        won = find_win(args.level, level, workdir, args.tries, args.verbose)
    if not won:
        sys.exit("bot: no win on level %d" % args.level)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    write_replay(out, won[0])
    print("wrote", os.path.relpath(out, ROOT))


if __name__ == "__main__":
    main()
