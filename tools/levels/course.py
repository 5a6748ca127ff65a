"""The course of a level: a path of straight legs joined by right-angle turns, and the mapping
between path coordinates and the world.

Path coordinates are (s, x): s is the distance run along the path's centre line from the start,
x the offset to the right of it, in metres. The first leg runs along the world's +z. A turn of
+90 degrees turns right (+z towards +x), as the engine's yaw does. The world position of (s, x)
is found on the leg that holds s; a turn's corner belongs to both legs around it.

Used by the level generator (to place things) and by the bot (to steer along the path).
"""

import math


class Leg:
    def __init__(self, start_s, length, origin, heading):
        self.start_s = start_s
        self.length = length
        self.origin = origin  # world (x, z) of the leg's start on the centre line
        self.heading = heading  # degrees; 0 is +z, 90 is +x

    @property
    def end_s(self):
        return self.start_s + self.length

    def forward(self):
        a = math.radians(self.heading)
        return (math.sin(a), math.cos(a))

    def right(self):
        a = math.radians(self.heading)
        return (math.cos(a), -math.sin(a))

    def world(self, s, x):
        fx, fz = self.forward()
        rx, rz = self.right()
        d = s - self.start_s
        return (self.origin[0] + fx * d + rx * x, self.origin[1] + fz * d + rz * x)


class Course:
    """Legs from a list like [40, 90, 60, -90, 50]: lengths, with turn angles between them."""

    def __init__(self, layout, width, origin=(0.0, 0.0)):
        self.width = width
        self.legs = []
        self.turns = []  # (s of the corner, angle)
        s, heading = 0.0, 0.0
        pending_turn = None
        for item in layout:
            if isinstance(item, dict):
                pending_turn = item["turn"]
                continue
            if pending_turn is not None:
                self.turns.append((s, pending_turn))
                heading += pending_turn
                pending_turn = None
            leg = Leg(s, float(item), origin, heading)
            self.legs.append(leg)
            origin = leg.world(leg.end_s, 0)
            s = leg.end_s
        self.length = s

    def leg_at(self, s):
        for leg in self.legs:
            if s <= leg.end_s:
                return leg
        return self.legs[-1]

    def world(self, s, x=0.0):
        return self.leg_at(s).world(s, x)

    def heading_at(self, s):
        return self.leg_at(s).heading

    def to_path(self, wx, wz):
        """The (s, x) of a world point, from the leg whose strip holds it (or the nearest)."""
        best = None
        for leg in self.legs:
            fx, fz = leg.forward()
            rx, rz = leg.right()
            dx, dz = wx - leg.origin[0], wz - leg.origin[1]
            along = dx * fx + dz * fz
            side = dx * rx + dz * rz
            clamped = min(max(along, -self.width / 2), leg.length + self.width / 2)
            miss = abs(along - clamped) + max(0.0, abs(side) - self.width / 2)
            candidate = (miss, leg.start_s + along, side)
            if best is None or candidate[0] < best[0] - 1e-6:
                best = candidate
        return best[1], best[2]
