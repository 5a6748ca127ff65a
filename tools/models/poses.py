"""Clips written as a few key poses.

A pose maps a part name to (rotation in degrees XYZ, location offset or None);
parts a pose leaves out stay at rest, so every clip keys every part and a clip
never inherits a stray rotation from the one before it.

Sign guide (Blender axes, figure facing -Y): a hanging limb swings forward with a
negative X rotation; the torso and head lean forward with a positive X rotation;
a left arm (+X) lifts sideways with a negative Y rotation, a right arm with a positive one.
"""
import math

from style import clip

REST = ((0, 0, 0), None)


def keyed(name, objects, keys, loop=False, interp="BEZIER"):
    """keys: [(time_s, pose)]. A looping clip passes its length as `loop`; the first
    pose is repeated there so the cycle closes."""
    if loop:
        keys = list(keys) + [(loop, keys[0][1])]
    tracks = {}
    for pname, ob in objects.items():
        tracks[ob] = [(t, *pose.get(pname, REST)) for t, pose in keys]
    clip(name, tracks, interp)


def mirror(pose_l):
    """Copies .L entries to .R with the sideways rotations flipped."""
    out = dict(pose_l)
    for k, (rot, loc) in pose_l.items():
        if k.endswith(".L"):
            out[k[:-2] + ".R"] = ((rot[0], -rot[1], -rot[2]), (None if loc is None else (-loc[0], loc[1], loc[2])))
    return out


def leg_drop(scale, thigh, shin):
    """How far the hips must drop for a foot to stay on the ground when the thigh swings
    by `thigh` degrees and the shin ends at `shin` degrees from vertical."""
    return scale * (0.4 * (1 - math.cos(math.radians(thigh))) + 0.46 * (1 - math.cos(math.radians(shin))))


def run_cycle(length, amp=1.0, bob=0.02, lean=12, scale=1.0):
    """A run of two strides over `length` seconds: contact with the left leg forward,
    passing, contact with the right, passing. amp scales the swings (heavy figures
    take shorter strides); the hips follow the supporting leg so its foot stays on the
    ground, plus `bob` of lift while passing. scale is the figure's height / 1.8 m."""
    keys = []
    contact_drop = leg_drop(scale, 32 * amp, 22 * amp)
    passing_drop = leg_drop(scale, 8 * amp, 12 * amp)
    for i, lead in enumerate(("L", "R")):
        o = "R" if lead == "L" else "L"
        twist = 8 * amp if lead == "L" else -8 * amp
        contact = {
            "Hips": ((0, 0, 0), (0, 0, -contact_drop)),
            "Torso": ((lean, 0, twist), None), "Head": ((-lean * 0.7, 0, -twist * 0.75), None),
            f"LegUpper.{lead}": ((-32 * amp, 0, 0), None), f"LegLower.{lead}": ((10 * amp, 0, 0), None),
            f"LegUpper.{o}": ((32 * amp, 0, 0), None), f"LegLower.{o}": ((65 * amp, 0, 0), None),
            f"ArmUpper.{lead}": ((38 * amp, 8 if lead == "R" else -8, 0), None),
            f"ArmLower.{lead}": ((-25 * amp, 0, 0), None),
            f"ArmUpper.{o}": ((-42 * amp, 8 if o == "R" else -8, 0), None),
            f"ArmLower.{o}": ((-65 * amp, 0, 0), None),
        }
        passing = {
            "Hips": ((0, 0, 0), (0, 0, bob - passing_drop)),
            "Torso": ((lean, 0, 0), None), "Head": ((-lean * 0.7, 0, 0), None),
            f"LegUpper.{lead}": ((-8 * amp, 0, 0), None), f"LegLower.{lead}": ((20 * amp, 0, 0), None),
            f"LegUpper.{o}": ((-25 * amp, 0, 0), None), f"LegLower.{o}": ((95 * amp, 0, 0), None),
            "ArmUpper.L": ((0, -8, 0), None), "ArmLower.L": ((-45 * amp, 0, 0), None),
            "ArmUpper.R": ((0, 8, 0), None), "ArmLower.R": ((-45 * amp, 0, 0), None),
        }
        t0 = i * length / 2
        keys += [(t0, contact), (t0 + length / 4, passing)]
    return keys
