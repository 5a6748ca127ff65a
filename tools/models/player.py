"""The hero and the sword: player.glb and sword.glb.

Run: blender -b --python tools/models/player.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import figure  # noqa: E402
import style  # noqa: E402
from poses import keyed, mirror, run_cycle  # noqa: E402
from style import Part, xform  # noqa: E402

HERO = dict(skin="Skin", eye="Eye", cloth="Tunic", sleeve="Tunic", forearm="Skin", hand="Skin",
            belt="Belt", trim="TunicTrim", trousers="Trousers", boots="Boots")


def hero_hair(p, J):
    s, hc, hr = J["s"], J["head_c"], J["head_r"]
    p.sphere(hr * 1.06, "Hair", xform((0, 0.03 * s, hc[2] + 0.04 * s)), segs=10, rings=6, scale=(1, 1, 0.8))
    p.sphere(0.06 * s, "Hair", xform((0.05 * s, -hr * 0.78, hc[2] + hr * 0.62), (0, -20, 0)), segs=6, rings=4,
             scale=(1.6, 0.8, 0.7))


def hero_collar(p, J):
    s = J["s"]
    p.torus(0.085 * s, 0.025 * s, "TunicTrim", xform((0, 0, 1.43 * s)), segs=10, sides=4)


def player_clips(P):
    keyed("Idle", P, [
        (0.0, mirror({"ArmUpper.L": ((0, -6, 0), None), "ArmLower.L": ((-8, 0, 0), None)})),
        (1.0, {**mirror({"ArmUpper.L": ((0, -9, 0), None), "ArmLower.L": ((-14, 0, 0), None)}),
               "Hips": ((0, 0, 0), (0, 0, -0.012)), "Torso": ((-2, 0, 0), None), "Head": ((3, 0, 0), None)}),
    ], loop=2.0)

    keyed("Run", P, run_cycle(0.6), loop=0.6)

    keyed("Fall", P, [
        (0.0, {**mirror({"ArmUpper.L": ((0, -150, 0), None), "ArmLower.L": ((0, -15, 0), None)}),
               "LegUpper.L": ((-25, 0, 0), None), "LegLower.L": ((35, 0, 0), None),
               "LegUpper.R": ((-5, 0, 0), None), "LegLower.R": ((15, 0, 0), None),
               "Torso": ((-6, 0, 0), None), "Head": ((-8, 0, 0), None)}),
        (0.4, {**mirror({"ArmUpper.L": ((0, -138, 0), None), "ArmLower.L": ((0, -25, 0), None)}),
               "LegUpper.L": ((-5, 0, 0), None), "LegLower.L": ((15, 0, 0), None),
               "LegUpper.R": ((-25, 0, 0), None), "LegLower.R": ((35, 0, 0), None),
               "Torso": ((-6, 0, 0), None), "Head": ((-8, 0, 0), None)}),
    ], loop=0.8)

    crouch = {**mirror({"LegUpper.L": ((-30, -4, 0), None), "LegLower.L": ((45, 0, 0), None),
                        "ArmUpper.L": ((-25, -25, 0), None), "ArmLower.L": ((-20, 0, 0), None)}),
              "Hips": ((0, 0, 0), (0, 0, -0.07)), "Torso": ((24, 0, 0), None), "Head": ((-14, 0, 0), None)}
    keyed("Land", P, [(0.0, crouch), (0.09, crouch), (0.3, {})])

    keyed("Death", P, [
        (0.0, {}),
        (0.25, {**mirror({"LegUpper.L": ((-22, 0, 0), None), "LegLower.L": ((40, 0, 0), None),
                          "ArmUpper.L": ((-20, -45, 0), None), "ArmLower.L": ((-30, 0, 0), None)}),
                "Hips": ((-8, 0, 0), (0, 0, -0.04)), "Torso": ((-15, 0, 0), None), "Head": ((-20, 0, 0), None)}),
        (0.7, {**mirror({"LegUpper.L": ((-12, -8, 0), None), "LegLower.L": ((20, 0, 0), None),
                         "ArmUpper.L": ((0, -80, 0), None), "ArmLower.L": ((-20, 0, 0), None)}),
               "Hips": ((-82, 0, 0), (0, 0.35, -0.66)), "Torso": ((-6, 0, 0), None), "Head": ((-10, 0, 0), None)}),
        (1.0, {**mirror({"LegUpper.L": ((-4, -10, 0), None), "LegLower.L": ((6, 0, 0), None),
                         "ArmUpper.L": ((0, -75, 0), None), "ArmLower.L": ((-10, 0, 0), None)}),
               "Hips": ((-90, 0, 0), (0, 0.42, -0.76)), "Torso": ((-2, 0, 0), None), "Head": ((-4, 0, 20), None)}),
    ])

    spin = lambda bob, twist: {  # noqa: E731
        **mirror({"LegUpper.L": ((-14, -14, 0), None), "LegLower.L": ((26, 0, 0), None)}),
        "ArmUpper.L": ((-72, 0, -22), None), "ArmLower.L": ((-10, 0, 0), None),
        "ArmUpper.R": ((-78, 0, 22), None), "ArmLower.R": ((-10, 0, 0), None),
        "Hips": ((0, 0, 0), (0, 0, bob)), "Torso": ((14, 0, twist), None), "Head": ((-10, 0, -twist), None)}
    keyed("SpinAttack", P, [(0.0, spin(-0.03, 14)), (0.25, spin(-0.045, 20))], loop=0.5)

    keyed("PowerAttack", P, [
        (0.0, {}),
        (0.25, {**mirror({"ArmUpper.L": ((-165, 0, -12), None), "ArmLower.L": ((-25, 0, 0), None),
                          "LegUpper.L": ((-6, -6, 0), None), "LegLower.L": ((10, 0, 0), None)}),
                "Hips": ((0, 0, 0), (0, 0, 0.02)), "Torso": ((-14, 0, 0), None), "Head": ((-6, 0, 0), None)}),
        (0.35, {**mirror({"ArmUpper.L": ((-55, 0, -16), None), "ArmLower.L": ((-8, 0, 0), None)}),
                "LegUpper.L": ((-40, 0, 0), None), "LegLower.L": ((50, 0, 0), None),
                "LegUpper.R": ((22, 0, 0), None), "LegLower.R": ((30, 0, 0), None),
                "Hips": ((0, 0, 0), (0, 0, -0.09)), "Torso": ((28, 0, 0), None), "Head": ((-18, 0, 0), None)}),
        (0.55, {**mirror({"ArmUpper.L": ((-50, 0, -16), None), "ArmLower.L": ((-8, 0, 0), None)}),
                "LegUpper.L": ((-38, 0, 0), None), "LegLower.L": ((48, 0, 0), None),
                "LegUpper.R": ((20, 0, 0), None), "LegLower.R": ((28, 0, 0), None),
                "Hips": ((0, 0, 0), (0, 0, -0.085)), "Torso": ((25, 0, 0), None), "Head": ((-16, 0, 0), None)}),
        (0.68, {**mirror({"ArmUpper.L": ((-25, 0, -8), None), "ArmLower.L": ((-6, 0, 0), None)}),
                "LegUpper.L": ((-19, 0, 0), None), "LegLower.L": ((24, 0, 0), None),
                "LegUpper.R": ((10, 0, 0), None), "LegLower.R": ((14, 0, 0), None),
                "Hips": ((0, 0, 0), (0, 0, -0.025)), "Torso": ((12, 0, 0), None), "Head": ((-8, 0, 0), None)}),
        (0.8, {}),
    ])


def build_player():
    style.reset()
    look = figure.Look(height=1.8, colours=HERO, head_extra=hero_hair, torso_extra=hero_collar)
    P, _ = figure.build(look)
    player_clips(P)
    style.export("player.glb")


def build_sword():
    style.reset()
    p = Part()
    p.sphere(0.036, "Guard", xform((0, 0, -0.215)), segs=8, rings=5)
    p.cylinder(0.022, 0.27, "Grip", xform((0, 0, -0.205)), segs=6)
    p.box((0.26, 0.05, 0.045), "Guard", xform((0, 0, 0.085)), bevel=0.015)
    for sy in (1, -1):
        p.sphere(0.02, "Gem", xform((0, sy * 0.026, 0.085)), segs=6, rings=4, scale=(1, 0.6, 1))
    # Blade: a flat hexagon whose side faces read as bright bevelled edges.
    p.lathe([(0.048, 0.10), (0.048, 0.78), (0.0, 0.905)], "Steel", xform(scale=(1, 0.2, 1)), segs=6,
            face_mat=lambda band, k: "SteelEdge" if k in (0, 2, 3, 5) else "Steel")
    sword = p.build("Sword")
    style.empty("GripR", sword, (0, 0, 0))
    style.empty("GripL", sword, (0, 0, -0.1))
    S = {"Sword": sword}
    keyed("Idle", S, [(0.0, {}), (1.0, {"Sword": ((4, 0, 3), None)})], loop=2.0)
    keyed("Spin", S, [(i * 0.1, {"Sword": ((90, 0, 90 * i), None)}) for i in range(5)], interp="LINEAR")
    keyed("PowerSwing", S, [
        (0.0, {}), (0.25, {"Sword": ((-60, 0, 0), None)}), (0.35, {"Sword": ((110, 0, 0), None)}),
        (0.55, {"Sword": ((105, 0, 0), None)}), (0.8, {}),
    ])
    style.export("sword.glb")


if __name__ == "__main__":
    build_player()
    build_sword()
