"""Reads what a bot needs from a level scene file: the course (from its floor legs), the
player's start, the turn triggers, the end gate and the things on the path, with their path
coordinates.

A thing's kind is its template's name (enemy_chaser, trap_blade, pickup_shield, ...).
"""

import json
import math

from course import Course


class Thing:
    def __init__(self, name, kind, world, s, x, overrides=()):
        self.name = name
        self.overrides = {c["type"]: c for c in overrides}  # component fields set on the instance
        self.kind = kind
        self.world = world  # (x, z)
        self.s = s
        self.x = x

    def __repr__(self):
        return "%s(%s at s=%.1f x=%.1f)" % (self.name, self.kind, self.s, self.x)


def _yaw(obj):
    rotation = obj.get("rotation", [0, 0, 0])
    return rotation[1]


def _legs(objects):
    """The floor legs' centre lines: (heading, a point on it, width), in course order."""
    course = next(o for o in objects if o["name"] == "Course")
    legs = {}
    for floor in course["children"]:
        if not floor["name"].startswith("Floor "):
            continue
        index = int(floor["name"].split()[1].split(".")[0])
        legs.setdefault(index, (_yaw(floor), floor["position"], floor["scale"][0]))
    return [legs[i] for i in sorted(legs)]


def _intersect(p, heading_p, q, heading_q):
    """Where the line through p along heading_p meets the line through q along heading_q."""
    ax, az = math.sin(math.radians(heading_p)), math.cos(math.radians(heading_p))
    bx, bz = math.sin(math.radians(heading_q)), math.cos(math.radians(heading_q))
    det = ax * (-bz) - az * (-bx)
    dx, dz = q[0] - p[0], q[2] - p[2]
    t = (dx * (-bz) - dz * (-bx)) / det
    return (p[0] + ax * t, p[2] + az * t)


class LevelFile:
    def __init__(self, path):
        with open(path) as f:
            self.objects = json.load(f)["objects"]
        by_id = {o.get("id"): o for o in self.objects}
        player = by_id[10]
        self.start = (player["position"][0], player["position"][2])
        legs = _legs(self.objects)
        self.width = legs[0][2]
        # Corners: where consecutive legs' centre lines meet; the course runs from the start
        # through them to the end gate.
        points = [self.start]
        for (h0, p0, _), (h1, p1, _) in zip(legs, legs[1:]):
            points.append(_intersect(p0, h0, p1, h1))
        gate = next(o for o in self.objects if o["name"].startswith("End Gate"))
        self.gate = (gate["position"][0], gate["position"][2])
        layout = []
        for i, leg in enumerate(legs):
            a = points[i]
            b = points[i + 1] if i + 1 < len(points) else self.gate
            if i > 0:
                layout.append({"turn": round(leg[0] - legs[i - 1][0])})
            layout.append(math.dist(a, b))
        self.course = Course(layout, self.width, origin=self.start)
        self.gate_s = self.course.length
        self.things = []
        for o in self.objects:
            template = o.get("template")
            if not template or o.get("id") == 10 or o["name"].startswith(("Turn", "End Gate")):
                continue
            wx, wz = o["position"][0], o["position"][2]
            s, x = self.course.to_path(wx, wz)
            self.things.append(Thing(o["name"], template, (wx, wz), s, x, o.get("components", [])))
        self.things.sort(key=lambda t: t.s)
