#!/usr/bin/env python3
"""Writes the placeholder geometry of the ten level scenes, content/scenes/level01..10.json.

Each level is a ground plane, a path running forward (+z) from the start, a finish gate at its
end and a handful of low-poly props (crates, pillars, trees, rocks, barrels) on either side,
in a colour theme of its own, with placeholder figures where the player and a few enemies will
stand. The props are placed by a generator seeded with the level number, so the files come out
the same on every run. The camera, the light and the sky live in the boot scene.

Run from the repository root: python3 tools/gen_level_scenes.py
"""

import json
import os
import random

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes")

PATH_LENGTH = 70.0
PATH_WIDTH = 5.0
PATH_BEHIND = 14.0  # how far the path runs back behind the start, under the camera

# ground, path, accent (crates, gate), stone, foliage, trunk
THEMES = [
    ("meadow", "#8FD16A", "#F2DDA4", "#E8574A", "#A7A9B4", "#3FA45B", "#9C6B43"),
    ("autumn", "#D9A05B", "#F4E3C1", "#C8462E", "#9B8F86", "#E0782A", "#7A4B2A"),
    ("desert", "#E9C27A", "#F7E2B5", "#3F8FD0", "#C69C6D", "#6FA34A", "#8A5A35"),
    ("snow", "#E9F1F7", "#C9DCEB", "#D9433B", "#9FB3C4", "#2F7D6A", "#6B4A35"),
    ("dusk", "#7C6BB0", "#D8CCEF", "#FFB547", "#8E88A6", "#4E9E8A", "#5D4467"),
    ("embers", "#5E4A48", "#C9A48E", "#FF7A2E", "#7A6B6A", "#B8492F", "#3E2C28"),
    ("lagoon", "#5FC7B6", "#F5EBC8", "#F0704F", "#9DB8B5", "#2F9C6B", "#8C6444"),
    ("forest", "#4F9B4A", "#D7C79A", "#E5B52F", "#8E9589", "#2E6E3A", "#6D4A2F"),
    ("beach", "#F3DDA0", "#FFF3D3", "#2FA4D9", "#CDB690", "#4CAF50", "#9A6B3F"),
    ("ruins", "#9AA39A", "#DDD8CC", "#B5484F", "#7F847F", "#5A8A4F", "#6B5040"),
]


def mesh(mesh_name, color, flat=False):
    material = {"color": color}
    if flat:
        material["flatShading"] = True
    return {"type": "MeshRenderer", "mesh": mesh_name, "materials": [material]}


def node(name, position=None, rotation=None, scale=None, components=None, children=None):
    o = {"name": name}
    if position is not None:
        o["position"] = [round(v, 2) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 1) for v in rotation]
    if scale is not None:
        o["scale"] = [round(v, 2) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def crate(theme, x, z, size, turn):
    return node("Crate", (x, size / 2, z), (0, turn, 0), (size, size, size), [mesh("box", theme[3])])


def pillar(theme, x, z, height):
    return node("Pillar", (x, height, z), None, (0.9, height, 0.9), [mesh("cylinder", theme[4], True)])


def tree(theme, x, z, size):
    return node("Tree", (x, 0, z), None, (size, size, size), children=[
        node("Trunk", (0, 0.6, 0), None, (0.35, 0.6, 0.35), [mesh("cylinder", theme[6])]),
        node("Crown", (0, 2.3, 0), None, (2.0, 2.4, 2.0), [mesh("cone", theme[5], True)]),
    ])


def rock(theme, x, z, size, turn):
    return node("Rock", (x, size * 0.3, z), (0, turn, 0), (size * 1.3, size * 0.75, size),
                [mesh("sphere", theme[4], True)])


def barrel(theme, x, z):
    return node("Barrel", (x, 0.55, z), None, (0.8, 0.55, 0.8), [mesh("cylinder", theme[3], True)])


def figure(name, position, body, trim, sword):
    parts = [
        node("Body", (0, 0.9, 0), None, (0.7, 0.62, 0.7), [mesh("capsule", body)]),
        node("Head", (0, 1.95, 0), None, (0.62, 0.62, 0.62), [mesh("sphere", trim)]),
    ]
    if sword:
        parts.append(node("Sword", (0.5, 1.05, 0.35), (70, 0, 0), (0.08, 0.9, 0.16), [mesh("box", "#E6ECF2")]))
    return node(name, position, (0, 180, 0) if not sword else None, None, children=parts)


def gate(theme, z):
    return node("FinishGate", (0, 0, z), children=[
        node("PostLeft", (-PATH_WIDTH / 2 - 0.4, 2.0, 0), None, (0.6, 2.0, 0.6), [mesh("cylinder", "#FFFFFF")]),
        node("PostRight", (PATH_WIDTH / 2 + 0.4, 2.0, 0), None, (0.6, 2.0, 0.6), [mesh("cylinder", "#FFFFFF")]),
        node("Banner", (0, 3.7, 0), None, (PATH_WIDTH + 1.6, 0.8, 0.2), [mesh("box", theme[3])]),
        node("Line", (0, 0.02, 0), None, (PATH_WIDTH, 1, 0.8), [mesh("plane", "#FFFFFF")]),
    ])


def props(theme, rng):
    out = []
    z = -3.0
    while z < PATH_LENGTH - PATH_BEHIND - 4:
        for side in (-1, 1):
            if rng.random() < 0.15:
                continue
            x = side * (PATH_WIDTH / 2 + 1.2 + rng.random() * 5.5)
            kind = rng.choice(["tree", "tree", "rock", "crate", "pillar", "barrel"])
            if kind == "tree":
                out.append(tree(theme, x, z + rng.uniform(-2, 2), rng.uniform(0.8, 1.4)))
            elif kind == "rock":
                out.append(rock(theme, x, z, rng.uniform(0.8, 1.8), rng.uniform(0, 360)))
            elif kind == "crate":
                out.append(crate(theme, x, z, rng.uniform(0.9, 1.4), rng.uniform(0, 90)))
            elif kind == "pillar":
                out.append(pillar(theme, x, z, rng.uniform(1.0, 2.0)))
            else:
                out.append(barrel(theme, x, z))
        z += rng.uniform(3.0, 5.5)
    # Tufts of grass scattered over the ground, away from the path.
    for _ in range(40):
        side = rng.choice((-1, 1))
        x = side * (PATH_WIDTH / 2 + 0.6 + rng.random() * 9)
        z = rng.uniform(-4, PATH_LENGTH - PATH_BEHIND)
        size = rng.uniform(0.25, 0.45)
        out.append(node("Tuft", (x, size * 0.45, z), (0, rng.uniform(0, 360), 0), (size, size * 0.9, size),
                        [mesh("cone", theme[5], True)]))
    return out


def level(number):
    theme = THEMES[number - 1]
    rng = random.Random(number)
    children = [
        node("Ground", (0, 0, 20), None, (200, 1, 200), [mesh("plane", theme[1])]),
        node("Path", (0, 0.01, PATH_LENGTH / 2 - PATH_BEHIND), None, (PATH_WIDTH, 1, PATH_LENGTH), [mesh("plane", theme[2])]),
        node("EdgeLeft", (-PATH_WIDTH / 2 - 0.15, 0.012, PATH_LENGTH / 2 - PATH_BEHIND), None, (0.3, 1, PATH_LENGTH),
             [mesh("plane", theme[4])]),
        node("EdgeRight", (PATH_WIDTH / 2 + 0.15, 0.012, PATH_LENGTH / 2 - PATH_BEHIND), None, (0.3, 1, PATH_LENGTH),
             [mesh("plane", theme[4])]),
        gate(theme, PATH_LENGTH - PATH_BEHIND - 6),
    ]
    children += props(theme, rng)
    # On the path: a crate or two to cut, and where the player and the enemies will stand.
    for z in (9 + number % 3, 24 + number % 5):
        children.append(crate(theme, rng.uniform(-1.2, 1.2), z, 1.0, rng.uniform(0, 90)))
    children.append(figure("Player (placeholder)", (0, 0, 0), "#3FC1C9", "#F2C9A0", True))
    for i in range(2 + number % 3):
        x = rng.uniform(-1.6, 1.6)
        z = 14 + i * 11 + rng.uniform(-2, 2)
        children.append(figure("Enemy (placeholder)", (x, 0, z), "#D64545", "#3A3F55", False))
    return {"objects": [{"id": 1, "name": "Level%02d" % number, "children": children}]}


def main():
    for number in range(1, 11):
        path = os.path.join(OUT_DIR, "level%02d.json" % number)
        with open(path, "w") as f:
            json.dump(level(number), f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
