#!/usr/bin/env python3
"""Writes the ten level scenes, content/scenes/level01.json ... level10.json, from the layouts
in layouts.py.

Each level file holds, in this order:
  Level       the LevelController (player, camera rig, kill bar) and the nav mesh settings
  Camera Rig  the free-look rig that follows the player (the boot scene's camera looks through it)
  HUD         the level's canvas with the kill bar
  Player      the player template
  Course      the path's floor legs and its low walls (static, on the Ground layer: the nav mesh)
  Ground      the land around the path, and below it a kill volume when the path has holes
  Turns, End  the turn triggers at the corners and the end gate
  the layout's things (enemies, props, traps, pickups) as template instances
  Decor       trees, rocks and tufts beside the path, in the level's colours

Templates come from content/templates/<name>.json; a kind whose template is not there yet is
written as a plain stand-in figure, so the level still shows what stands where.

Run from the repository root: python3 tools/levels/generate.py
"""

import json
import math
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from course import Course  # noqa: E402
from layouts import LEVELS  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCENES = os.path.join(ROOT, "content", "scenes")
TEMPLATES = os.path.join(ROOT, "content", "templates")

GROUND_LAYER = 11
BEHIND_START = 8.0  # floor behind the player's start, under the camera
WALL_HEIGHT = 0.7
WALL_WIDTH = 0.5
PLAYER_START_S = 3.0
GATE_BEFORE_END = 8.0
TILE = 3.0  # a row of holes is made of tiles of this size: solid floor or a falling platform

# name: ground, path, accent (crates, gate), stone, foliage, trunk
THEMES = {
    "meadow": ("#8FD16A", "#F2DDA4", "#E8574A", "#A7A9B4", "#3FA45B", "#9C6B43"),
    "autumn": ("#D9A05B", "#F4E3C1", "#C8462E", "#9B8F86", "#E0782A", "#7A4B2A"),
    "desert": ("#E9C27A", "#F7E2B5", "#3F8FD0", "#C69C6D", "#6FA34A", "#8A5A35"),
    "snow": ("#E9F1F7", "#C9DCEB", "#D9433B", "#9FB3C4", "#2F7D6A", "#6B4A35"),
    "dusk": ("#7C6BB0", "#D8CCEF", "#FFB547", "#8E88A6", "#4E9E8A", "#5D4467"),
    "embers": ("#5E4A48", "#C9A48E", "#FF7A2E", "#7A6B6A", "#B8492F", "#3E2C28"),
    "lagoon": ("#5FC7B6", "#E5D3A1", "#F0704F", "#9DB8B5", "#2F9C6B", "#8C6444"),
    "forest": ("#4F9B4A", "#D7C79A", "#E5B52F", "#8E9589", "#2E6E3A", "#6D4A2F"),
    "beach": ("#F3DDA0", "#EDD59C", "#2FA4D9", "#CDB690", "#4CAF50", "#9A6B3F"),
    "ruins": ("#9AA39A", "#C4B9A6", "#B5484F", "#7F847F", "#5A8A4F", "#6B5040"),
}

# Layout kinds: the template each is made from, whether it faces the player coming along the
# path (enemies) or the way the path runs, and the stand-in drawn while the template is missing.
KINDS = {
    "chaser": ("enemy_chaser", "faces_player", ("capsule", "#D64545")),
    "basher": ("enemy_basher", "faces_player", ("capsule", "#8E3B9E")),
    "archer": ("enemy_archer", "faces_player", ("capsule", "#3B6FD6")),
    "crate": ("prop_crate", "along", ("box", None)),
    "barrel": ("prop_barrel", "along", ("cylinder", None)),
    "fence": ("prop_fence", "along", ("box", None)),
    "pillar": ("prop_pillar", "along", ("cylinder", None)),
    "tree": ("prop_tree_small", "along", ("cone", None)),
    "pushable": ("prop_crate_push", "along", ("box", None)),
    "explosive": ("prop_barrel_explosive", "along", ("cylinder", "#E23B2E")),
    "spikes": ("trap_spikes", "along", ("box", "#4A4A52")),
    "blade": ("trap_blade", "along", ("box", "#C8CCD4")),
    "platform": ("platform_fall", "along", ("box", None)),
    "shield": ("pickup_shield", "along", ("sphere", "#59C2FF")),
    "power": ("pickup_power", "along", ("sphere", "#FFB020")),
}
TURN_TEMPLATE = "trigger_turn"
GATE_TEMPLATE = "gate_end"
PLAYER_TEMPLATE = "player"

ID_LEVEL, ID_RIG, ID_HUD, ID_KILL_BAR, ID_KILL_FILL, ID_PLAYER = 1, 2, 3, 4, 5, 10
ID_FIRST_TURN = 20
ID_GATE = 30
ID_FALL = 31


def r2(v):
    return round(float(v), 2)


def vec(*values):
    return [r2(v) for v in values]


def registered(component_type):
    """Whether the game registers a component type yet (its registration line is in the source)."""
    line = "BL_REGISTER_COMPONENT(%s," % component_type
    for folder in ("props", "enemies", "player", "game"):
        base = os.path.join(ROOT, folder)
        for name in os.listdir(base) if os.path.isdir(base) else []:
            if name.endswith(".cpp") and line in open(os.path.join(base, name)).read():
                return True
    return False


def has_template(name):
    return os.path.isfile(os.path.join(TEMPLATES, name + ".json"))


def mesh(kind, color, flat=False):
    material = {"color": color}
    if flat:
        material["flatShading"] = True
    return {"type": "MeshRenderer", "mesh": kind, "materials": [material]}


def node(name, position=None, yaw=None, scale=None, components=None, children=None, **extra):
    o = {"id": extra.pop("id")} if "id" in extra else {}
    o["name"] = name
    o.update(extra)
    if position is not None:
        o["position"] = vec(*position)
    if yaw:
        o["rotation"] = vec(0, yaw, 0)
    if scale is not None:
        o["scale"] = vec(*scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def box_collider(size=(1, 1, 1), trigger=False):
    c = {"type": "BoxCollider", "size": vec(*size)}
    if trigger:
        c["isTrigger"] = True
    return c


# --- the level's hub, camera and kill bar ----------------------------------------------------


def level_hub():
    controller = {"type": "LevelController", "pc": ID_PLAYER, "cam": ID_RIG, "killCount": ID_KILL_BAR}
    if not has_template(PLAYER_TEMPLATE):
        del controller["pc"]
    return node("Level", id=ID_LEVEL, components=[
        controller,
        {"type": "NavMeshSettings", "agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.3,
         "agentSlope": 40, "cellSize": 0.3, "cellHeight": 0.2, "walkableLayers": ["Ground"]},
    ])


def camera_rig(start):
    # Behind and above the player, looking down the path; it turns with the path's turns.
    return node("Camera Rig", (start[0], 9, start[1] - 9), id=ID_RIG, components=[
        {"type": "FreeLookRig", "follow": ID_PLAYER, "lookAt": ID_PLAYER, "yAxisValue": 0.5,
         "xAxisSpeed": 0, "damping": 0.12, "lookAhead": 4,
         "topRig": {"height": 11, "radius": 7},
         "middleRig": {"height": 9, "radius": 9},
         "bottomRig": {"height": 5, "radius": 9}},
    ])


def hud():
    # Drawn under the boot scene's canvas, so the result screens cover it.
    bar = node("KillBar", id=ID_KILL_BAR, components=[
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, -215], "sizeDelta": [560, 44]},
        {"type": "Image", "color": [0.1, 0.13, 0.2, 0.7], "cornerRadius": 22, "outlineWidth": 4,
         "outlineColor": [1, 1, 1, 0.85], "raycastTarget": False},
        {"type": "Slider", "minValue": 0, "maxValue": 5, "value": 0, "wholeNumbers": True,
         "interactable": False, "fillImage": ID_KILL_FILL},
    ], children=[
        node("Fill", id=ID_KILL_FILL, components=[
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-16, -16]},
            {"type": "Image", "color": "#FF8A3D", "fillMethod": "Horizontal", "cornerRadius": 14,
             "raycastTarget": False},
        ]),
    ])
    return node("HUD", id=ID_HUD, components=[
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
         "sortingOrder": -1},
    ], children=[bar])


def player(course):
    x, z = course.world(PLAYER_START_S)
    if has_template(PLAYER_TEMPLATE):
        return node("Player", (x, 0, z), course.heading_at(0), id=ID_PLAYER, template=PLAYER_TEMPLATE)
    return stand_in("Player (stand-in)", (x, 0, z), 0, ("capsule", "#3FC1C9"), "#3FC1C9", id=ID_PLAYER)


# --- the course: floor legs, walls, rows of tiles ----------------------------------------------


def hole_spans(layout):
    """The stretches of path taken by rows of tiles instead of the floor."""
    return [(s - TILE / 2, s + TILE / 2) for s, _ in layout.get("holes", [])]


def tiles(layout):
    """(s, x, falls) for every tile of every row: "x" in a row's pattern is a falling platform,
    "." solid floor, lanes from left to right."""
    out = []
    for s, pattern in layout.get("holes", []):
        for i, mark in enumerate(pattern):
            out.append((s, (i - (len(pattern) - 1) / 2) * TILE, mark == "x"))
    return out


def floor_pieces(leg, gaps, extend_back, extend_front):
    """The stretches [a, b] of a leg's floor (s along the whole path) outside the gaps."""
    a, b = leg.start_s - extend_back, leg.end_s + extend_front
    pieces = [(a, b)]
    for g0, g1 in gaps:
        cut = []
        for p0, p1 in pieces:
            if g1 <= p0 or g0 >= p1:
                cut.append((p0, p1))
                continue
            if p0 < g0:
                cut.append((p0, g0))
            if g1 < p1:
                cut.append((g1, p1))
        pieces = cut
    return pieces


def slab(name, leg, s0, s1, x, width, height, top, color, layer=GROUND_LAYER):
    """A box along a leg from s0 to s1, centred `x` to the right of the centre line."""
    mid = (s0 + s1) / 2
    wx, wz = leg.world(mid, x)
    return node(name, (wx, top - height / 2, wz), leg.heading, (width, height, s1 - s0),
                [box_collider(), mesh("box", color)], layer=layer)


def course_objects(course, layout, theme):
    holes = hole_spans(layout)
    width = course.width
    half = width / 2
    children = []
    turns_before = {}
    turns_after = {}
    for i, leg in enumerate(course.legs):
        if i > 0:
            turns_before[i] = course.turns[i - 1][1]
            turns_after[i - 1] = course.turns[i - 1][1]
    for i, leg in enumerate(course.legs):
        back = BEHIND_START if i == 0 else half
        front = half + (WALL_WIDTH if i == len(course.legs) - 1 else 0)
        for n, (s0, s1) in enumerate(floor_pieces(leg, holes, back, front)):
            children.append(slab("Floor %d.%d" % (i + 1, n + 1), leg, s0, s1, 0, width, 1.0, 0.0,
                                 theme[1]))
        for side, sign in (("Left", -1), ("Right", 1)):
            # At a corner the inner wall stops short and the outer wall runs round it.
            s0 = leg.start_s - back
            if i in turns_before:
                inner = (turns_before[i] > 0) == (sign > 0)
                s0 = leg.start_s + (half if inner else -half - WALL_WIDTH)
            s1 = leg.end_s + front
            if i in turns_after:
                inner = (turns_after[i] > 0) == (sign > 0)
                s1 = leg.end_s - half if inner else leg.end_s + half + WALL_WIDTH
            children.append(slab("Wall %s %d" % (side, i + 1), leg, s0, s1,
                                 sign * (half + WALL_WIDTH / 2), WALL_WIDTH, WALL_HEIGHT + 1.0,
                                 WALL_HEIGHT, theme[3]))
    first, last = course.legs[0], course.legs[-1]
    children.append(slab("Wall Start", first, first.start_s - BEHIND_START - WALL_WIDTH,
                         first.start_s - BEHIND_START, 0, width + 2 * WALL_WIDTH, WALL_HEIGHT + 1.0,
                         WALL_HEIGHT, theme[3]))
    children.append(slab("Wall End", last, last.end_s + half, last.end_s + half + WALL_WIDTH, 0,
                         width + 2 * WALL_WIDTH, WALL_HEIGHT + 1.0, WALL_HEIGHT, theme[3]))
    for n, (s, x, falls) in enumerate(t for t in tiles(layout) if not t[2]):
        leg = course.leg_at(s)
        children.append(slab("Tile %d" % (n + 1), leg, s - TILE / 2, s + TILE / 2, x, TILE, 1.0, 0.0,
                             theme[1]))
    return node("Course", children=children)


def ground(course, layout, theme):
    depth = layout.get("groundDepth", 0.0)
    cx, cz = centre_of(course)
    size = extent_of(course) + 120
    # Its top a little below the floor's, so the two never fight over the same pixels.
    children = [node("Land", (cx, depth - 0.55, cz), None, (size, 1, size),
                     [box_collider(), mesh("box", theme[0])])]
    if layout.get("holes") and registered("DeathBox"):
        # Whatever falls off the path dies well below it.
        children.append(node("Fall", (cx, depth + 2.5, cz), None, None, id=ID_FALL, layer=14, components=[
            box_collider((size, 2, size), trigger=True),
            {"type": "DeathBox", "trigger": ID_FALL, "absolute": True}]))
    return node("Ground", children=children)


def centre_of(course):
    xs, zs = zip(*[course.world(s) for s in frange(0, course.length, 5)])
    return (min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2


def extent_of(course):
    xs, zs = zip(*[course.world(s) for s in frange(0, course.length, 5)])
    return max(max(xs) - min(xs), max(zs) - min(zs))


def frange(a, b, step):
    v = a
    while v <= b:
        yield v
        v += step
    yield b


# --- triggers -------------------------------------------------------------------------------


def turn_trigger(course, layout, index, s, angle):
    """At the entry of a corner: the player turns `angle` degrees as it passes."""
    leg = course.leg_at(s - 0.01)
    entry = s - course.width / 2 + 0.5
    x, z = leg.world(entry, 0)
    y = 0.0
    oid = ID_FIRST_TURN + index
    name = "Turn %d (%+d)" % (index + 1, angle)
    if not has_template(TURN_TEMPLATE):
        return node(name, (x, y + 0.05, z), leg.heading, (course.width, 0.1, 1.0),
                    [mesh("box", "#FFFFFF")], id=oid)
    # The template's trigger spans a 6 m path.
    return node(name, (x, y, z), leg.heading, (course.width / 6.0, 1, 1), id=oid, template=TURN_TEMPLATE,
                components=[{"type": "CollisionEventsFloat", "value": angle, "OnTriggerEnterEvent": [
                    {"object": oid, "component": "FloatChanger", "operation": "ChangeFloat"},
                    {"object": ID_LEVEL, "component": "LevelController", "operation": "TurnPlayer"},
                ]}])


def end_gate(course, layout, theme):
    s = course.length - GATE_BEFORE_END
    leg = course.leg_at(s)
    x, z = leg.world(s, 0)
    y = 0.0
    if not has_template(GATE_TEMPLATE):
        return node("End Gate (stand-in)", (x, y, z), leg.heading, None, id=ID_GATE, children=[
            node("PostLeft", (-course.width / 2 - 0.4, 2.0, 0), None, (0.6, 2.0, 0.6), [mesh("cylinder", "#FFFFFF")]),
            node("PostRight", (course.width / 2 + 0.4, 2.0, 0), None, (0.6, 2.0, 0.6), [mesh("cylinder", "#FFFFFF")]),
            node("Banner", (0, 3.7, 0), None, (course.width + 1.6, 0.8, 0.2), [mesh("box", theme[2])]),
        ])
    # The gate's posts stand 3.7 m apart; it is widened to meet the path's walls.
    return node("End Gate", (x, y, z), leg.heading, (course.width / 3.7, 1, 1), id=ID_GATE,
                template=GATE_TEMPLATE, components=[{"type": "CollisionEvents", "child": "Finish",
                                                     "OnTriggerEnterEvent": [
                    {"object": ID_LEVEL, "component": "LevelController", "operation": "TryEndLevel"},
                ]}])


# --- the layout's things ----------------------------------------------------------------------


def stand_in(name, xyz, yaw, shape, color, **extra):
    kind, _ = shape
    height = {"capsule": 0.9, "box": 0.5, "cylinder": 0.55, "cone": 1.2, "sphere": 0.5}[kind]
    size = {"capsule": (0.7, 0.62, 0.7), "box": (1, 0.5, 1), "cylinder": (0.8, 0.55, 0.8),
            "cone": (1.6, 1.2, 1.6), "sphere": (0.6, 0.6, 0.6)}[kind]
    body = node("Body", (0, height, 0), None, size, [mesh(kind, color, flat=True)])
    return node(name, xyz, yaw, None, children=[body], **extra)


def thing(course, layout, theme, kind, s, x, overrides, counters):
    template, facing, shape = KINDS[kind]
    counters[kind] = counters.get(kind, 0) + 1
    name = "%s %d" % (kind.capitalize(), counters[kind])
    wx, wz = course.world(s, x)
    heading = course.heading_at(s)
    yaw = heading + 180 if facing == "faces_player" else heading
    y = 0.0
    if not has_template(template):
        color = shape[1] or theme[2]
        return stand_in(name + " (stand-in)", (wx, y, wz), yaw, shape, color)
    o = node(name, (wx, y, wz), yaw, None, template=template)
    if overrides:
        o["components"] = overrides
    return o


# --- decor ------------------------------------------------------------------------------------


def decor(course, layout, theme, rng):
    out = []
    y0 = layout.get("groundDepth", 0.0)
    half = course.width / 2 + WALL_WIDTH

    def clear_of_path(wx, wz, margin):
        s, x = course.to_path(wx, wz)
        inside_run = -BEHIND_START - 1 <= s <= course.length + course.width
        return not (inside_run and abs(x) < half + margin)

    s = -BEHIND_START
    while s < course.length + 4:
        for side in (-1, 1):
            if rng.random() < 0.2:
                continue
            x = side * (half + 1.5 + rng.random() * 7)
            wx, wz = course.world(min(max(s, 0), course.length), x)
            if s < 0:
                wx, wz = course.legs[0].world(s, x)
            if not clear_of_path(wx, wz, 1.2):
                continue
            kind = rng.choice(["tree", "tree", "tree", "rock", "rock", "pillar"])
            if kind == "tree":
                size = rng.uniform(0.8, 1.5)
                out.append(node("Tree", (wx, y0, wz), None, (size, size, size), children=[
                    node("Trunk", (0, 0.6, 0), None, (0.35, 0.6, 0.35), [mesh("cylinder", theme[5])]),
                    node("Crown", (0, 2.3, 0), None, (2.0, 2.4, 2.0), [mesh("cone", theme[4], True)]),
                ]))
            elif kind == "rock":
                size = rng.uniform(0.8, 1.8)
                out.append(node("Rock", (wx, y0 + size * 0.3, wz), rng.uniform(0, 360),
                                (size * 1.3, size * 0.75, size), [mesh("sphere", theme[3], True)]))
            else:
                h = rng.uniform(1.0, 2.2)
                out.append(node("Column", (wx, y0 + h, wz), None, (0.9, h, 0.9), [mesh("cylinder", theme[3], True)]))
        s += rng.uniform(3.5, 6.0)
    for _ in range(int(course.length * 0.4)):
        s = rng.uniform(0, course.length)
        x = rng.choice((-1, 1)) * (half + 0.8 + rng.random() * 10)
        wx, wz = course.world(s, x)
        if not clear_of_path(wx, wz, 0.6):
            continue
        size = rng.uniform(0.25, 0.45)
        out.append(node("Tuft", (wx, y0 + size * 0.45, wz), rng.uniform(0, 360), (size, size * 0.9, size),
                        [mesh("cone", theme[4], True)]))
    return node("Decor", children=out)


# --- a whole level ----------------------------------------------------------------------------


def level(number, layout):
    theme = THEMES[layout["theme"]]
    course = Course(layout["course"], layout["width"])
    rng = random.Random(layout.get("seed", number))
    start = course.world(PLAYER_START_S)
    objects = [
        level_hub(),
        camera_rig(start),
        hud(),
        player(course),
        course_objects(course, layout, theme),
        ground(course, layout, theme),
    ]
    objects += [turn_trigger(course, layout, i, s, angle) for i, (s, angle) in enumerate(course.turns)]
    objects.append(end_gate(course, layout, theme))
    counters = {}
    things = list(layout["things"])
    things += [("platform", s, x) for s, x, falls in tiles(layout) if falls]
    for item in sorted(things, key=lambda t: t[1]):
        kind, s, x = item[:3]
        overrides = item[3] if len(item) > 3 else None
        objects.append(thing(course, layout, theme, kind, s, x, overrides, counters))
    objects.append(decor(course, layout, theme, rng))
    objects[0]["name"] = "Level %d: %s" % (number, layout["name"])
    return {"objects": objects}


def main():
    for number, layout in enumerate(LEVELS, start=1):
        path = os.path.join(SCENES, "level%02d.json" % number)
        with open(path, "w") as f:
            f.write(to_json(level(number, layout)))
        print("wrote", os.path.relpath(path, ROOT))


def to_json(value):
    """Indented JSON with flat arrays (vectors, colours, layer lists) on one line, for hand editing."""
    text = json.dumps(value, indent=1)

    def one_line(match):
        items = [item.strip() for item in match.group(1).split(",")]
        return "[" + ", ".join(items) + "]"

    return re.sub(r"\[\s*([^\[\]{}]*?)\s*\]", one_line, text) + "\n"


if __name__ == "__main__":
    main()
