"""The rigid-part humanoid shared by the player and the enemies.

A figure is a tree of mesh objects with their origins at the joints:
Hips -> Torso -> Head, Torso -> ArmUpper.X -> ArmLower.X -> Hand.X,
Hips -> LegUpper.X -> LegLower.X (foot included). .L is on +X, .R on -X
(Blender axes; the figure faces -Y). Every measure scales with the height.
"""
from dataclasses import dataclass, field
from typing import Callable, Dict, Optional

from style import Part, xform

SIDES = (("L", 1.0), ("R", -1.0))


@dataclass
class Look:
    height: float = 1.8          # top of the head
    width: float = 1.0           # shoulders, hips and limb thickness
    belly: float = 1.0           # torso depth and width at the waist
    head: float = 1.0            # head size
    colours: Dict[str, str] = field(default_factory=dict)
    head_extra: Optional[Callable] = None   # (Part, joints) -> None, adds hair, helmet, hood
    torso_extra: Optional[Callable] = None
    boot_toe: float = 0.14
    shoulder: float = 1.0        # size of the shoulder caps


def joints(look):
    s = look.height / 1.8
    w = look.width
    return dict(
        s=s, w=w,
        hips=(0, 0, 0.95 * s),
        hip_x=0.105 * s * w,
        hip_z=0.90 * s,
        knee_z=0.50 * s,
        waist=(0, 0, 1.02 * s),
        neck=(0, 0, 1.46 * s),
        shoulder_x=0.25 * s * w + 0.02 * s * (look.belly - 1),
        shoulder_z=1.39 * s,
        elbow_z=1.13 * s,
        wrist_z=0.87 * s,
        head_c=(0, 0, 1.60 * s),
        head_r=0.165 * s * look.head,
    )


def build(look, torso_split=False):
    """Builds the figure; returns {name: object}. With torso_split the torso is made of
    an upper and a lower shell that the dead model keeps apart."""
    c = look.colours
    J = joints(look)
    s, w, b = J["s"], J["w"], look.belly
    parts = {}

    # Hips: the pelvis block, trousers colour.
    p = Part()
    p.box((0.34 * s * w * b, 0.22 * s * b, 0.18 * s), c["trousers"], xform((0, 0, 0.93 * s)), bevel=0.05 * s, segs=1)
    parts["Hips"] = p.build("Hips", None, J["hips"])

    # Torso: chest, a tunic hem over the pelvis, belt and buckle.
    p = Part()
    chest_h = 0.40 * s
    p.box((0.38 * s * w * b, 0.25 * s * b, chest_h), c["cloth"], xform((0, 0, 1.245 * s)), bevel=0.07 * s, segs=2)
    p.box((0.40 * s * w * b, 0.27 * s * b, 0.16 * s), c["cloth"], xform((0, 0, 0.99 * s)), bevel=0.04 * s, segs=1)
    p.box((0.41 * s * w * b, 0.28 * s * b, 0.06 * s), c["belt"], xform((0, 0, 1.05 * s)), bevel=0.02 * s, segs=1)
    p.box((0.08 * s, 0.03 * s, 0.06 * s), c["trim"], xform((0, -0.14 * s * b, 1.05 * s)))
    if look.torso_extra:
        look.torso_extra(p, J)
    parts["Torso"] = p.build("Torso", parts["Hips"], J["waist"])

    # Head: neck, head, eyes; the look adds hair or headgear.
    p = Part()
    hc, hr = J["head_c"], J["head_r"]
    p.cylinder(0.055 * s, 0.14 * s, c["skin"], xform((0, 0, 1.40 * s)), segs=6)
    p.sphere(hr, c["skin"], xform(hc), segs=10, rings=6)
    for sx in (1, -1):
        p.sphere(0.026 * s * look.head, c["eye"], xform((sx * 0.06 * s * look.head, -hr * 0.90, hc[2] + 0.005 * s)),
                 segs=5, rings=3, scale=(1, 0.5, 1.3))
    if look.head_extra:
        look.head_extra(p, J)
    parts["Head"] = p.build("Head", parts["Torso"], J["neck"])

    for side, sx in SIDES:
        x = sx * J["shoulder_x"]
        # Upper arm: a sleeve with a rounded shoulder cap.
        p = Part()
        p.capsule(0.062 * s * w, J["shoulder_z"] - J["elbow_z"] + 0.05 * s, c["sleeve"],
                  xform((x, 0, J["elbow_z"] - 0.02 * s)), segs=8, taper=1.1)
        p.sphere(0.085 * s * w * look.shoulder, c.get("shoulder", c["cloth"]), xform((x, 0, J["shoulder_z"])),
                 segs=6, rings=4)
        parts["ArmUpper." + side] = p.build("ArmUpper." + side, parts["Torso"], (x, 0, J["shoulder_z"]))
        # Forearm.
        p = Part()
        p.capsule(0.052 * s * w, J["elbow_z"] - J["wrist_z"] + 0.04 * s, c["forearm"],
                  xform((x, 0, J["wrist_z"] - 0.01 * s)), segs=6, taper=1.1)
        parts["ArmLower." + side] = p.build("ArmLower." + side, parts["ArmUpper." + side], (x, 0, J["elbow_z"]))
        # Hand: a rounded mitten.
        p = Part()
        p.sphere(0.062 * s * w, c["hand"], xform((x, 0, J["wrist_z"] - 0.06 * s)), segs=6, rings=4, scale=(0.85, 1, 1.15))
        parts["Hand." + side] = p.build("Hand." + side, parts["ArmLower." + side], (x, 0, J["wrist_z"]))

        hx = sx * J["hip_x"]
        # Thigh.
        p = Part()
        p.capsule(0.09 * s * w, J["hip_z"] - J["knee_z"] + 0.08 * s, c["trousers"],
                  xform((hx, 0, J["knee_z"] - 0.03 * s)), segs=7, taper=1.1)
        parts["LegUpper." + side] = p.build("LegUpper." + side, parts["Hips"], (hx, 0, J["hip_z"]))
        # Shin and boot with its foot.
        p = Part()
        p.capsule(0.075 * s * w, J["knee_z"] - 0.22 * s, c["trousers"], xform((hx, 0, 0.24 * s)), segs=6)
        p.capsule(0.088 * s * w, 0.26 * s, c["boots"], xform((hx, 0, 0.02 * s)), segs=6)
        p.box((0.15 * s * w, (0.13 + look.boot_toe) * s, 0.10 * s), c["boots"],
              xform((hx, -(look.boot_toe - 0.05) * s, 0.05 * s)), bevel=0.035 * s, segs=1)
        parts["LegLower." + side] = p.build("LegLower." + side, parts["LegUpper." + side], (hx, 0, J["knee_z"]))
    return parts, J
