#!/usr/bin/env python3
"""Draws the game's screen icons in content/icons/ (the tutorial hand, the settings toggles,
the result screens' pictures, the splash emblem, ...).

Standard library only. Every picture is a stack of layers; a layer is a signed distance function
(negative inside) with a fill colour and an optional outline, shaded per pixel with an
anti-aliased edge and composited over transparency, then written as an RGBA PNG. Coordinates run
from -1 to 1 with y up. Icons meant to be tinted by the Image colour are drawn white.

Run from the repository root: python3 tools/gen_icons.py
"""

import math
import os
import struct
import zlib

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "icons")

INK = (0.10, 0.11, 0.17)  # outlines
WHITE = (1.0, 1.0, 1.0)
GOLD = (1.0, 0.80, 0.18)
GOLD_DARK = (0.80, 0.50, 0.06)


# Output ---------------------------------------------------------------------------------------


def write_png(path, width, height, rows):
    """rows: a list of bytearrays of RGBA bytes, top row first."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        raw += row

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# Distance functions ---------------------------------------------------------------------------


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, radius=0.0, angle=0.0):
    """A rectangle centred at (cx, cy), half sizes hw x hh, rounded corners, turned by `angle`
    degrees anticlockwise."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def d(x, y):
        px, py = x - cx, y - cy
        px, py = px * c + py * s, -px * s + py * c
        qx, qy = abs(px) - hw + radius, abs(py) - hh + radius
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius

    return d


def capsule(ax, ay, bx, by, r):
    """A segment from a to b, thickened by r."""
    ex, ey = bx - ax, by - ay
    ll = ex * ex + ey * ey or 1e-9

    def d(x, y):
        t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / ll))
        return math.hypot(x - ax - ex * t, y - ay - ey * t) - r

    return d


def polyline(points, r):
    return union(*[capsule(*points[i], *points[i + 1], r) for i in range(len(points) - 1)])


def polygon(points):
    """A simple polygon (any winding)."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
                inside = not inside
        return -best if inside else best

    return d


def arc(cx, cy, radius, width, start, end):
    """A ring band from angle `start` to `end` (degrees, anticlockwise from +x), round ends."""
    a0, a1 = math.radians(start), math.radians(end)
    p0 = (cx + radius * math.cos(a0), cy + radius * math.sin(a0))
    p1 = (cx + radius * math.cos(a1), cy + radius * math.sin(a1))

    def d(x, y):
        a = math.atan2(y - cy, x - cx)
        while a < a0:
            a += 2 * math.pi
        if a <= a1:
            return abs(math.hypot(x - cx, y - cy) - radius) - width
        return min(math.hypot(x - p0[0], y - p0[1]), math.hypot(x - p1[0], y - p1[1])) - width

    return d


def star(cx, cy, outer, inner, points=5):
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi / 2 + i * math.pi / points
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(corners)


def heart(cx, cy, size):
    def d(x, y):
        # Two lobes and a point, in units of `size`.
        px, py = (x - cx) / size, (y - cy) / size + 0.15
        left = math.hypot(px + 0.35, py - 0.25) - 0.42
        right = math.hypot(px - 0.35, py - 0.25) - 0.42
        u, v = (px + py) / math.sqrt(2), (py - px) / math.sqrt(2)
        point = max(abs(u - 0.02), abs(v - 0.02)) - 0.5
        return min(left, right, point) * size

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, *holes):
    return lambda x, y: max(shape(x, y), *(-h(x, y) for h in holes))


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def grow(shape, amount):
    return lambda x, y: shape(x, y) - amount


def shell(shape, width):
    """The band of `width` on each side of the shape's edge."""
    return lambda x, y: abs(shape(x, y)) - width


# Shading --------------------------------------------------------------------------------------


class Layer:
    """A shape with a fill (a colour, or a function of x, y giving one), an alpha and an outline
    of `outline` units drawn outside the shape in `outline_color`."""

    def __init__(self, shape, fill, alpha=1.0, outline=0.0, outline_color=INK):
        self.shape = shape
        self.fill = fill
        self.alpha = alpha
        self.outline = outline
        self.outline_color = outline_color


def coverage(distance, pixel):
    return max(0.0, min(1.0, 0.5 - distance / pixel))


def over(dst, color, alpha):
    """Composites a straight-alpha colour over a straight-alpha pixel."""
    r, g, b, a = dst
    out = alpha + a * (1 - alpha)
    if out <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda c, d: (c * alpha + d * a * (1 - alpha)) / out
    return (mix(color[0], r), mix(color[1], g), mix(color[2], b), out)


def render(size, layers, shadow=None):
    """Renders layers into `size` rows of RGBA bytes; `shadow` (dx, dy, alpha) adds a soft drop
    shadow of the whole picture."""
    pixel = 2.0 / size
    rows = []
    for j in range(size):
        y = 1 - (j + 0.5) * pixel
        row = bytearray()
        for i in range(size):
            x = -1 + (i + 0.5) * pixel
            px = (0.0, 0.0, 0.0, 0.0)
            if shadow:
                dx, dy, sa = shadow
                d = min(l.shape(x - dx, y - dy) - l.outline for l in layers)
                px = over(px, (0, 0, 0), sa * max(0.0, min(1.0, 0.5 - d / (pixel * 6))))
            for layer in layers:
                d = layer.shape(x, y)
                if layer.outline > 0:
                    a = coverage(d - layer.outline, pixel)
                    if a > 0:
                        px = over(px, layer.outline_color, a * layer.alpha)
                a = coverage(d, pixel)
                if a > 0:
                    color = layer.fill(x, y) if callable(layer.fill) else layer.fill
                    px = over(px, color, a * layer.alpha)
            row += bytes(int(round(max(0.0, min(1.0, c)) * 255)) for c in px)
        rows.append(row)
    return rows


def vertical(top, bottom, y0=-1.0, y1=1.0):
    """A fill that runs from `bottom` at y0 to `top` at y1."""

    def f(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(bottom[k] + (top[k] - bottom[k]) * t for k in range(3))

    return f


# The icons ------------------------------------------------------------------------------------


def hand():
    """A cartoon hand pointing up with its index finger, white with a dark outline."""
    palm = box(0.08, -0.30, 0.38, 0.34, 0.2)
    finger = capsule(-0.14, -0.10, -0.14, 0.72, 0.15)
    knuckles = union(capsule(0.14, -0.02, 0.14, 0.12, 0.13), capsule(0.37, -0.06, 0.37, 0.06, 0.12))
    thumb = capsule(-0.24, -0.42, -0.52, -0.12, 0.13)
    body = union(palm, finger, knuckles, thumb)
    cuff = box(0.06, -0.80, 0.34, 0.11, 0.05)
    creases = union(capsule(0.01, -0.02, 0.01, 0.10, 0.02), capsule(0.255, -0.06, 0.255, 0.04, 0.02))
    nail = box(-0.14, 0.60, 0.08, 0.09, 0.07)
    skin = vertical((1.0, 1.0, 1.0), (0.86, 0.89, 0.96))
    return [
        Layer(body, skin, outline=0.05),
        Layer(creases, INK),
        Layer(nail, (0.88, 0.90, 0.97)),
        Layer(cuff, (0.33, 0.62, 0.98), outline=0.05),
    ]


def speaker():
    body = box(-0.52, 0.0, 0.16, 0.22, 0.05)
    cone = polygon([(-0.40, 0.22), (0.02, 0.58), (0.02, -0.58), (-0.40, -0.22)])
    return union(body, grow(cone, 0.0))


def sound_on():
    waves = union(arc(0.05, 0.0, 0.36, 0.07, -50, 50), arc(0.05, 0.0, 0.64, 0.07, -50, 50))
    return [Layer(union(speaker(), waves), WHITE)]


def sound_off():
    cross = union(capsule(0.34, -0.26, 0.80, 0.20, 0.08), capsule(0.34, 0.20, 0.80, -0.26, 0.08))
    return [Layer(union(speaker(), cross), WHITE)]


def phone():
    frame = shell(box(0.0, 0.0, 0.30, 0.56, 0.12), 0.055)
    button = box(0.0, -0.43, 0.07, 0.025, 0.025)
    return union(frame, button)


def wiggles():
    left = polyline([(-0.50, 0.36), (-0.62, 0.18), (-0.50, 0.0), (-0.62, -0.18), (-0.50, -0.36)], 0.045)
    right = polyline([(0.50, 0.36), (0.62, 0.18), (0.50, 0.0), (0.62, -0.18), (0.50, -0.36)], 0.045)
    return union(left, right)


def vibration_on():
    return [Layer(union(phone(), wiggles()), WHITE)]


def vibration_off():
    slash = capsule(-0.62, -0.62, 0.62, 0.62, 0.07)
    cut = grow(slash, 0.08)
    return [Layer(union(subtract(union(phone(), wiggles()), cut), slash), WHITE)]


def motion_streaks():
    ball = circle(0.30, 0.0, 0.26)
    streaks = union(capsule(-0.70, 0.22, -0.12, 0.22, 0.05), capsule(-0.80, 0.0, -0.10, 0.0, 0.05),
                    capsule(-0.70, -0.22, -0.12, -0.22, 0.05))
    return union(ball, streaks)


def motion_on():
    return [Layer(motion_streaks(), WHITE)]


def motion_reduced():
    slash = capsule(-0.62, -0.62, 0.62, 0.62, 0.07)
    cut = grow(slash, 0.08)
    return [Layer(union(subtract(motion_streaks(), cut), slash), WHITE)]


def gear():
    teeth = 8

    def d(x, y):
        r = math.hypot(x, y)
        a = math.atan2(y, x)
        # Square-ish teeth: a clipped cosine wave on the outer radius.
        wave = max(-1.0, min(1.0, math.cos(a * teeth) * 2.5))
        outer = 0.70 + 0.13 * wave
        return max(r - outer, 0.27 - r) * 0.85

    return [Layer(d, WHITE)]


def restart():
    ring = arc(0.0, -0.04, 0.55, 0.11, 70, 360)
    head = polygon([(0.30, 0.70), (0.74, 0.54), (0.42, 0.20)])
    return [Layer(union(ring, grow(head, 0.02)), WHITE)]


def arrow_right():
    return [Layer(polyline([(-0.28, 0.55), (0.28, 0.0), (-0.28, -0.55)], 0.14), WHITE)]


def coin():
    face = circle(0.0, 0.0, 0.88)
    rim = shell(circle(0.0, 0.0, 0.74), 0.05)
    mark = star(0.0, 0.0, 0.46, 0.2)
    return [
        Layer(face, vertical((1.0, 0.86, 0.30), GOLD_DARK), outline=0.07, outline_color=(0.55, 0.32, 0.02)),
        Layer(rim, GOLD_DARK),
        Layer(mark, (1.0, 0.95, 0.62)),
    ]


def star_full():
    shape = star(0.0, -0.04, 0.92, 0.42)
    shine = intersect(star(0.0, -0.04, 0.72, 0.32), circle(-0.28, 0.36, 0.42))
    return [
        Layer(shape, vertical((1.0, 0.88, 0.30), (1.0, 0.62, 0.05)), outline=0.06, outline_color=(0.58, 0.32, 0.02)),
        Layer(shine, (1.0, 0.97, 0.75), alpha=0.55),
    ]


def star_empty():
    return [Layer(star(0.0, -0.04, 0.92, 0.42), (0.20, 0.23, 0.33), outline=0.06, outline_color=(0.35, 0.38, 0.50))]


def stage_inactive():
    return [Layer(circle(0, 0, 0.62), (0.32, 0.35, 0.45), outline=0.12, outline_color=(0.20, 0.22, 0.30))]


def stage_current():
    return [
        Layer(circle(0, 0, 0.62), WHITE, outline=0.12, outline_color=(0.20, 0.55, 0.98)),
        Layer(circle(0, 0, 0.26), (0.20, 0.55, 0.98)),
    ]


def stage_done():
    check = polyline([(-0.30, 0.0), (-0.08, -0.24), (0.32, 0.22)], 0.1)
    return [
        Layer(circle(0, 0, 0.62), (0.24, 0.78, 0.40), outline=0.12, outline_color=(0.10, 0.48, 0.22)),
        Layer(check, WHITE),
    ]


def tap_ring():
    return [Layer(shell(circle(0, 0, 0.78), 0.09), WHITE), Layer(circle(0, 0, 0.62), WHITE, alpha=0.22)]


def broken_heart():
    shape = heart(0.0, 0.0, 0.95)
    crack = polyline([(0.02, 0.62), (-0.12, 0.30), (0.10, 0.06), (-0.08, -0.22), (0.04, -0.60)], 0.05)
    return [
        Layer(subtract(shape, crack), vertical((1.0, 0.42, 0.42), (0.80, 0.10, 0.18)), outline=0.06,
              outline_color=(0.45, 0.04, 0.10)),
    ]


def sword(angle):
    """One sword along the diagonal `angle` (degrees), point up."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def turned(shape):
        return lambda x, y: shape(x * c + y * s, -x * s + y * c)

    blade = turned(polygon([(-0.075, -0.30), (-0.075, 0.66), (0.0, 0.86), (0.075, 0.66), (0.075, -0.30)]))
    ridge = turned(box(0.0, 0.20, 0.012, 0.46))
    guard = turned(box(0.0, -0.34, 0.25, 0.05, 0.04))
    grip = turned(box(0.0, -0.52, 0.045, 0.15, 0.02))
    pommel = turned(circle(0.0, -0.71, 0.075))
    steel = vertical((0.97, 0.99, 1.0), (0.62, 0.70, 0.80))
    return [
        Layer(blade, steel, outline=0.03),
        Layer(ridge, (0.55, 0.62, 0.74), alpha=0.8),
        Layer(grip, (0.48, 0.28, 0.14), outline=0.03),
        Layer(guard, vertical(GOLD, GOLD_DARK, -0.6, 0.0), outline=0.03),
        Layer(pommel, vertical(GOLD, GOLD_DARK, -0.8, -0.6), outline=0.03),
    ]


def logo():
    badge = circle(0.0, 0.0, 0.90)
    return (
        [
            Layer(badge, vertical((0.30, 0.46, 0.95), (0.14, 0.18, 0.48)), outline=0.05, outline_color=(1, 1, 1)),
            Layer(shell(circle(0.0, 0.0, 0.78), 0.015), WHITE, alpha=0.35),
        ]
        + sword(-38)
        + sword(38)
    )


def joystick_ring():
    return [Layer(shell(circle(0, 0, 0.87), 0.09), WHITE), Layer(circle(0, 0, 0.76), WHITE, alpha=0.16)]


def joystick_knob():
    return [Layer(circle(0, 0, 0.92), vertical((1.0, 1.0, 1.0), (0.78, 0.82, 0.9)), outline=0.04,
                  outline_color=(0.55, 0.6, 0.7))]


ICONS = {
    "hand.png": (256, hand),
    "sound_on.png": (160, sound_on),
    "sound_off.png": (160, sound_off),
    "vibration_on.png": (160, vibration_on),
    "vibration_off.png": (160, vibration_off),
    "motion_on.png": (160, motion_on),
    "motion_reduced.png": (160, motion_reduced),
    "settings.png": (160, gear),
    "restart.png": (160, restart),
    "arrow_right.png": (128, arrow_right),
    "coin.png": (160, coin),
    "star.png": (192, star_full),
    "star_empty.png": (192, star_empty),
    "stage_inactive.png": (96, stage_inactive),
    "stage_current.png": (96, stage_current),
    "stage_done.png": (96, stage_done),
    "tap_ring.png": (192, tap_ring),
    "broken_heart.png": (256, broken_heart),
    "logo.png": (384, logo),
    "joystick_ring.png": (256, joystick_ring),
    "joystick_knob.png": (160, joystick_knob),
}

# Soft round glows: alpha falls off with the square of the distance from the centre.
GLOWS = {"glow.png": 128}

SHADOWED = {"hand.png": (0.05, -0.06, 0.35), "star.png": (0.0, -0.06, 0.3), "logo.png": (0.0, -0.05, 0.35)}


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    for name, (size, draw) in ICONS.items():
        rows = render(size, draw(), SHADOWED.get(name))
        write_png(os.path.join(OUT_DIR, name), size, size, rows)
        print("wrote", os.path.join("content", "icons", name))
    for name, size in GLOWS.items():
        rows = []
        for j in range(size):
            row = bytearray()
            for i in range(size):
                x, y = -1 + (i + 0.5) * 2 / size, 1 - (j + 0.5) * 2 / size
                a = max(0.0, 1 - math.hypot(x, y)) ** 2
                row += bytes((255, 255, 255, int(round(a * 255))))
            rows.append(row)
        write_png(os.path.join(OUT_DIR, name), size, size, rows)
        print("wrote", os.path.join("content", "icons", name))


if __name__ == "__main__":
    main()
