"""The enemies, their dead models and the arrow: chaser, basher, archer (+ _dead), arrow.

Run: blender -b --python tools/models/enemies.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bmesh  # noqa: E402
import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

import figure  # noqa: E402
import style  # noqa: E402
from poses import keyed, mirror, run_cycle  # noqa: E402
from style import Part, xform  # noqa: E402


# ---- chaser: nimble, red, orange crest, a studded club in the right hand

def chaser_head(p, J):
    s, hc, hr = J["s"], J["head_c"], J["head_r"]
    for i, (y, h) in enumerate(((-0.09, 0.13), (0.0, 0.16), (0.09, 0.12))):
        p.cone(0.05 * s, h * s, "ChaserHair", xform((0, y * s, hc[2] + hr * 0.8), (-25 + 25 * i, 0, 0)), segs=4)
    for sx in (1, -1):
        p.cone(0.04 * s, 0.11 * s, "EnemySkin", xform((sx * hr * 0.9, 0.01 * s, hc[2] + 0.02 * s), (0, sx * 70, 0)),
               segs=4)


def club(wrist, s):
    p = Part()
    g = Vector(wrist) + Vector((0, -0.01 * s, -0.06 * s))
    m = xform(g, (62, 0, 0))   # held forward and up
    p.lathe([(0.0, -0.08 * s), (0.03 * s, -0.06 * s), (0.028 * s, 0.12 * s), (0.06 * s, 0.45 * s),
             (0.07 * s, 0.56 * s), (0.0, 0.62 * s)], "Wood", m, segs=7)
    for k in range(4):
        a = k * math.pi / 2
        p.cone(0.02 * s, 0.05 * s, "Iron", m @ xform((0.06 * s * math.cos(a), 0.06 * s * math.sin(a), 0.5 * s),
                                                      (0, 90, math.degrees(a)), ), segs=4)
    return p, g


CHASER = figure.Look(height=1.7, width=0.88, head=1.08, head_extra=chaser_head, boot_toe=0.12, colours=dict(
    skin="EnemySkin", eye="Eye", cloth="ChaserCloth", sleeve="ChaserCloth", forearm="EnemySkin", hand="EnemySkin",
    belt="ChaserDark", trim="Iron", trousers="ChaserDark", boots="WoodDark"))


def chaser_clips(P):
    ready = lambda bob: {  # noqa: E731
        **mirror({"LegUpper.L": ((-12, -5, 0), None), "LegLower.L": ((22, 0, 0), None),
                  "ArmUpper.L": ((-15, -15, 0), None), "ArmLower.L": ((-40, 0, 0), None)}),
        "ArmUpper.R": ((-25, 15, 0), None), "ArmLower.R": ((-35, 0, 0), None),
        "Hips": ((0, 0, 0), (0, 0, bob)), "Torso": ((12, 0, 0), None), "Head": ((-10, 0, 0), None)}
    keyed("Idle", P, [(0.0, ready(-0.015)), (0.6, ready(-0.028))], loop=1.2)
    keyed("Run", P, run_cycle(0.5, amp=1.05, lean=16, scale=1.7 / 1.8), loop=0.5)
    swing = lambda arm, lower, twist, lean, bob: {  # noqa: E731
        **ready(bob), "ArmUpper.R": (arm, None), "ArmLower.R": ((lower, 0, 0), None),
        "Torso": ((lean, 0, twist), None), "Head": ((-lean * 0.6, 0, -twist * 0.8), None)}
    keyed("Attack", P, [
        (0.0, ready(-0.015)),
        (0.22, swing((-160, 30, 0), -30, 25, -4, -0.01)),
        (0.35, swing((-45, -10, 0), -10, -30, 24, -0.035)),
        (0.45, swing((-35, -15, 0), -10, -32, 22, -0.035)),
        (0.6, ready(-0.015)),
    ])


# ---- basher: heavy, purple, armoured shoulders, horned helmet, two-handed hammer

def basher_head(p, J):
    s, hc, hr = J["s"], J["head_c"], J["head_r"]
    p.sphere(hr * 1.1, "BasherArmour", xform((0, 0.01 * s, hc[2] + 0.035 * s)), segs=10, rings=5, scale=(1, 1, 0.82))
    p.box((hr * 2.1, hr * 0.3, 0.035 * s), "BasherDark", xform((0, -hr * 0.86, hc[2] + 0.06 * s)))
    for sx in (1, -1):
        p.lathe([(0.045 * s, 0), (0.03 * s, 0.08 * s), (0.0, 0.17 * s)], "BasherHorn",
                xform((sx * hr * 0.95, 0, hc[2] + 0.08 * s), (0, sx * 55, 0)), segs=5)


def basher_torso(p, J):
    s = J["s"]
    p.box((0.3 * s, 0.04 * s, 0.24 * s), "BasherArmour", xform((0, -0.17 * s * 1.3, 1.28 * s)))


def hammer(wrist, s):
    p = Part()
    g = Vector(wrist) + Vector((0, 0, -0.06 * s))
    p.cylinder(0.028 * s, 0.86 * s, "WoodDark", xform(g + Vector((0, 0, -0.74 * s))), segs=6)
    head_c = g + Vector((0, 0, -0.70 * s))
    p.box((0.2 * s, 0.36 * s, 0.2 * s), "BasherArmour", xform(head_c), bevel=0.03 * s)
    p.box((0.22 * s, 0.05 * s, 0.22 * s), "BasherDark", xform(head_c + Vector((0, -0.16 * s, 0))), bevel=0.015 * s)
    p.box((0.22 * s, 0.05 * s, 0.22 * s), "BasherDark", xform(head_c + Vector((0, 0.16 * s, 0))), bevel=0.015 * s)
    return p, g


BASHER = figure.Look(height=2.1, width=1.3, belly=1.3, head=0.85, shoulder=1.5, head_extra=basher_head,
                     torso_extra=basher_torso, boot_toe=0.1, colours=dict(
                         skin="EnemySkin", eye="Eye", cloth="BasherCloth", sleeve="BasherCloth",
                         shoulder="BasherArmour", forearm="EnemySkin", hand="BasherDark", belt="BasherDark",
                         trim="BasherArmour", trousers="BasherDark", boots="BasherDark"))


def basher_clips(P):
    stand = lambda bob, lean: {  # noqa: E731
        **mirror({"LegUpper.L": ((-6, -6, 0), None), "LegLower.L": ((12, 0, 0), None),
                  "ArmUpper.L": ((-10, -12, 0), None), "ArmLower.L": ((-15, 0, 0), None)}),
        "ArmUpper.R": ((-8, 6, 0), None), "ArmLower.R": ((-10, 0, 0), None),
        "Hips": ((0, 0, 0), (0, 0, bob)), "Torso": ((lean, 0, 0), None), "Head": ((-lean, 0, 0), None)}
    keyed("Idle", P, [(0.0, stand(-0.01, 6)), (1.0, stand(-0.025, 9))], loop=2.0)
    keyed("Run", P, run_cycle(0.8, amp=0.7, bob=0.03, lean=10, scale=2.1 / 1.8), loop=0.8)
    both = lambda x, lower, lean, bob, legs: {  # noqa: E731
        **mirror({"ArmUpper.L": ((x, 0, -22), None), "ArmLower.L": ((lower, 0, 0), None),
                  "LegUpper.L": ((-legs, -8, 0), None), "LegLower.L": ((legs * 1.6, 0, 0), None)}),
        "Hips": ((0, 0, 0), (0, 0, bob)), "Torso": ((lean, 0, 0), None), "Head": ((-lean * 0.7, 0, 0), None)}
    keyed("Attack", P, [
        (0.0, stand(-0.01, 6)),
        (0.42, both(-175, -20, -14, 0.03, 4)),
        (0.6, both(-48, -5, 28, -0.07, 24)),
        (0.78, both(-46, -5, 26, -0.065, 23)),
        (1.0, stand(-0.01, 6)),
    ])


# ---- archer: orange, pointed hood, quiver, bow in the left hand

def archer_head(p, J):
    s, hc, hr = J["s"], J["head_c"], J["head_r"]
    p.sphere(hr * 1.15, "ArcherHood", xform((0, 0.04 * s, hc[2] + 0.02 * s)), segs=8, rings=5, scale=(1, 1, 1.02))
    p.cone(hr * 0.75, 0.2 * s, "ArcherHood", xform((0, 0.09 * s, hc[2] + hr * 0.75), (30, 0, 0)), segs=6)


def archer_torso(p, J):
    s = J["s"]
    m = xform((0.07 * s, 0.17 * s, 1.18 * s), (0, -20, 0))
    p.cylinder(0.06 * s, 0.42 * s, "WoodDark", m, segs=6)
    for k in range(3):
        p.cone(0.03 * s, 0.09 * s, "Fletch", m @ xform(((k - 1) * 0.03 * s, 0, 0.42 * s)), segs=4)


def bow(wrist, s):
    """A bow standing vertical in the left fist: its arc bulges forward, the string behind."""
    p = Part()
    g = Vector(wrist) + Vector((0, 0, -0.06 * s))
    R, arc = 0.6 * s, 100.0
    m = xform(g + Vector((0, R, 0))) @ xform(rot=(0, 90, 0)) @ xform(rot=(0, 0, -90 - arc / 2))
    p.torus(R, 0.022 * s, "WoodDark", m, segs=8, sides=5, arc=arc)
    half = R * math.sin(math.radians(arc / 2))
    p.box((0.012 * s, 0.012 * s, 2 * half), "String", xform(g + Vector((0, R * (1 - math.cos(math.radians(arc / 2))), 0))))
    p.box((0.05 * s, 0.05 * s, 0.1 * s), "Wood", xform(g), bevel=0.01 * s)
    return p, g


ARCHER = figure.Look(height=1.75, width=0.85, head=1.0, head_extra=archer_head, torso_extra=archer_torso,
                     boot_toe=0.12, colours=dict(
                         skin="EnemySkin", eye="Eye", cloth="ArcherCloth", sleeve="ArcherCloth", forearm="EnemySkin",
                         hand="ArcherDark", belt="ArcherDark", trim="Iron", trousers="ArcherDark", boots="WoodDark"))


def archer_clips(P):
    stand = lambda bob: {  # noqa: E731
        **mirror({"LegUpper.L": ((-4, -4, 0), None), "LegLower.L": ((8, 0, 0), None)}),
        "ArmUpper.L": ((-20, -8, 0), None), "ArmLower.L": ((-25, 0, 0), None), "Hand.L": ((20, 0, 0), None),
        "ArmUpper.R": ((-5, 8, 0), None), "ArmLower.R": ((-20, 0, 0), None),
        "Hips": ((0, 0, 0), (0, 0, bob)), "Torso": ((2, 0, 0), None)}
    keyed("Idle", P, [(0.0, stand(0.0)), (1.0, stand(-0.015))], loop=2.0)
    aim = lambda draw: {  # noqa: E731
        **stand(0.0),
        "LegUpper.L": ((-12, -6, 0), None), "LegLower.L": ((12, 0, 0), None),
        "LegUpper.R": ((8, 6, 0), None), "Torso": ((0, 0, -12), None), "Head": ((0, 0, 12), None),
        "ArmUpper.L": ((-88, 0, -8), None), "ArmLower.L": ((0, 0, 0), None), "Hand.L": ((88, 0, 0), None),
        "ArmUpper.R": ((-88, 0, 14 + 30 * draw), None), "ArmLower.R": ((-60 - 80 * draw, 0, 0), None)}
    keyed("Attack", P, [
        (0.0, stand(0.0)),
        (0.3, aim(0.0)),
        (0.68, aim(1.0)),
        (0.72, {**aim(1.1), "ArmLower.R": ((-30, 0, 0), None), "ArmUpper.R": ((-80, 0, 60), None)}),
        (0.85, {**aim(0.8), "ArmLower.R": ((-30, 0, 0), None), "ArmUpper.R": ((-80, 0, 55), None)}),
        (1.0, stand(0.0)),
    ])


KINDS = {
    "chaser": (CHASER, club, "R", chaser_clips),
    "basher": (BASHER, hammer, "R", basher_clips),
    "archer": (ARCHER, bow, "L", archer_clips),
}


def build_live(kind):
    look, weapon, hand, clips = KINDS[kind]
    style.reset()
    P, J = figure.build(look)
    wrist = (J["shoulder_x"] * (1 if hand == "L" else -1), 0, J["wrist_z"])
    wp, grip = weapon(wrist, J["s"])
    P["Weapon"] = wp.build("Weapon", P["Hand." + hand], grip)
    if kind == "archer":
        # The drawing fist, where the nocked arrow sits. Only its position is meant:
        # its rotation follows the hand, the game aims the arrow itself.
        style.empty("ArrowHand", P["Hand.R"], (-J["shoulder_x"], 0, J["wrist_z"] - 0.06 * J["s"]))
    objects = {k: v for k, v in P.items() if k != "Weapon"}
    clips(objects)
    style.export(kind + ".glb")


PIECE_OF = {"Head": "Head", "Hips": "TorsoBottom",
            "ArmUpper.L": "ArmL", "ArmLower.L": "ArmL", "Hand.L": "ArmL",
            "ArmUpper.R": "ArmR", "ArmLower.R": "ArmR", "Hand.R": "ArmR",
            "LegUpper.L": "LegL", "LegLower.L": "LegL", "LegUpper.R": "LegR", "LegLower.R": "LegR",
            "Weapon": "Weapon"}


def build_dead(kind):
    """The live figure's rest pose cut into loose pieces, each a top-level closed mesh
    with its origin at its own centre. The torso splits between whole shells: the chest
    goes to TorsoTop, hem, belt and pelvis to TorsoBottom."""
    look, weapon, hand, _ = KINDS[kind]
    style.reset()
    P, J = figure.build(look)
    wrist = (J["shoulder_x"] * (1 if hand == "L" else -1), 0, J["wrist_z"])
    wp, grip = weapon(wrist, J["s"])
    P["Weapon"] = wp.build("Weapon", P["Hand." + hand], grip)
    bpy.context.view_layer.update()
    split_z = J["waist"][2] + 0.1 * J["s"]
    pieces = {n: (bmesh.new(), []) for n in ("Head", "TorsoTop", "TorsoBottom", "ArmL", "ArmR", "LegL", "LegR",
                                             "Weapon")}

    def add(target, ob, faces=None):
        bm, mats = pieces[target]
        mw = ob.matrix_world
        src = ob.data
        vmap = {}
        for poly in src.polygons if faces is None else faces:
            vs = []
            for vi in poly.vertices:
                if vi not in vmap:
                    vmap[vi] = bm.verts.new(mw @ src.vertices[vi].co)
                vs.append(vmap[vi])
            f = bm.faces.new(vs)
            name = src.materials[poly.material_index].name
            if name not in mats:
                mats.append(name)
            f.material_index = mats.index(name)

    for name, ob in P.items():
        if name == "Torso":
            continue
        add(PIECE_OF[name], ob)
    # Torso: group its faces into connected shells, send each by its height.
    torso = P["Torso"]
    me = torso.data
    parent = list(range(len(me.vertices)))

    def find(i):
        while parent[i] != i:
            parent[i] = parent[parent[i]]
            i = parent[i]
        return i
    for poly in me.polygons:
        vs = list(poly.vertices)
        for v in vs[1:]:
            parent[find(v)] = find(vs[0])
    shells = {}
    for poly in me.polygons:
        shells.setdefault(find(poly.vertices[0]), []).append(poly)
    for root in sorted(shells):
        polys = shells[root]
        zs = [(torso.matrix_world @ me.vertices[v].co).z for p in polys for v in p.vertices]
        add("TorsoTop" if sum(zs) / len(zs) > split_z else "TorsoBottom", torso, polys)

    for ob in list(bpy.data.objects):
        bpy.data.objects.remove(ob)
    for me in list(bpy.data.meshes):
        bpy.data.meshes.remove(me)
    style.PIVOTS.clear()
    for name, (bm, mats) in pieces.items():
        lo = Vector([min(v.co[i] for v in bm.verts) for i in range(3)])
        hi = Vector([max(v.co[i] for v in bm.verts) for i in range(3)])
        p = Part()
        p.bm, p.mats = bm, mats
        p.build(name, None, (lo + hi) / 2)
    style.export(kind + "_dead.glb", animations=False)


def build_arrow():
    style.reset()
    p = Part()
    m = xform((0, 0.4, 0), (90, 0, 0))   # +Z of the lathe runs along -Y: the tip points forward
    p.cylinder(0.012, 0.66, "Wood", m, segs=6)
    p.lathe([(0.0, 0.64), (0.035, 0.665), (0.02, 0.68), (0.0, 0.8)], "ArrowTip", m, segs=6)
    for k in range(3):
        a = 120 * k
        p.box((0.004, 0.045, 0.14), "Fletch", m @ xform((0, 0, 0.1), (0, 0, a)) @ xform((0, 0.028, 0)), bevel=0)
    p.lathe([(0.0, 0.0), (0.018, 0.005), (0.018, 0.03), (0.0, 0.035)], "Fletch", m, segs=6)
    p.build("Arrow", None, (0, 0, 0))
    style.export("arrow.glb", animations=False)


if __name__ == "__main__":
    for k in KINDS:
        build_live(k)
        build_dead(k)
    build_arrow()
