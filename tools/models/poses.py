"""Clips written as a few key poses.

A pose maps a part name to (rotation in degrees XYZ, location offset or None);
parts a pose leaves out stay at rest, so every clip keys every part and a clip
never inherits a stray rotation from the one before it.

Sign guide (Blender axes, figure facing -Y): a hanging limb swings forward with a
negative X rotation; the torso and head lean forward with a positive X rotation;
a left arm (+X) lifts sideways with a negative Y rotation, a right arm with a positive one.
"""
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
