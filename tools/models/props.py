"""Level props, traps, the end gate, pickups and effect shapes.

Run: blender -b --python tools/models/props.py
Each file's main mesh (and node) is named after the file in PascalCase. Sliceable
props are one closed mesh (unions are done with an exact boolean) with the origin
at the bottom centre.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style  # noqa: E402
from style import Part, union, xform  # noqa: E402


def crate():
    p = Part().panel_box((1, 1, 1), "CrateFrame", "Crate", xform((0, 0, 0.5)), bevel=0.05, inset=0.12, depth=0.035)
    return p


def crate_push():
    # Darker wood, iron edges and a double frame: reads as the heavy crate that can be pushed.
    return Part().panel_box((1, 1, 1), "CratePushFrame", "CratePush", xform((0, 0, 0.5)), bevel=0.07, inset=0.09,
                            depth=0.03, edge="Metal", rings=2)


BARREL_PROFILE = [(0.36, 0.0), (0.38, 0.06), (0.41, 0.14), (0.43, 0.24), (0.45, 0.38), (0.455, 0.5), (0.45, 0.62),
                  (0.43, 0.76), (0.41, 0.86), (0.38, 0.94), (0.36, 1.0), (0.31, 1.0), (0.31, 0.97)]


def barrel():
    hoops = {1, 2, 7, 8}
    bands = ["BarrelHoop" if i in hoops else "Barrel" for i in range(len(BARREL_PROFILE) - 1)]
    bands[-1] = bands[-2] = "Barrel"
    bands[0] = "BarrelHoop"
    return Part().lathe(BARREL_PROFILE, "Barrel", segs=12, band_mats=bands)


def barrel_explosive():
    bands = ["Explosive"] * (len(BARREL_PROFILE) - 1)
    bands[0] = "HazardDark"
    bands[-2] = bands[-1] = "Hazard"

    def stripes(band, k):
        if band in (4, 5):
            return "Hazard" if k % 2 == 0 else "HazardDark"
        return None
    return Part().lathe(BARREL_PROFILE, "Explosive", segs=12, band_mats=bands, face_mat=stripes)


def fence():
    parts = []
    for x in (-0.9, 0.0, 0.9):
        parts.append(Part().lathe([(0.085, 0.0), (0.085, 0.92), (0.0, 1.04)], "FenceDark", xform((x, 0, 0), (0, 0, 45)),
                                  segs=4))
    for z in (0.34, 0.72):
        parts.append(Part().box((2.0, 0.06, 0.13), "Fence", xform((0, 0, z)), bevel=0.015))
    return union(parts)


def pillar():
    prof = [(0.42, 0.0), (0.42, 0.16), (0.35, 0.22), (0.3, 0.32), (0.3, 2.18), (0.35, 2.28), (0.42, 2.34),
            (0.42, 2.5)]
    bands = ["StoneDark", "StoneDark", "Stone", "Stone", "Stone", "StoneDark", "StoneDark"]
    return Part().lathe(prof, "Stone", segs=8, band_mats=bands, phase=0.5)


def tree_small():
    trunk = Part().lathe([(0.13, 0.0), (0.1, 0.4), (0.085, 1.0)], "Trunk", segs=6)
    blobs = [Part().ico(0.55, "Leaves", xform((0, 0, 1.42)), subdiv=2, scale=(1, 1, 1.02))]
    blobs.append(Part().ico(0.36, "Leaves", xform((0.38, 0.12, 1.18), (0, 0, 20)), subdiv=2))
    blobs.append(Part().ico(0.34, "Leaves", xform((-0.3, -0.2, 1.2), (0, 0, 50)), subdiv=2))
    return union([trunk] + blobs)


def spikes():
    p = Part().box((2.0, 2.0, 0.1), "TrapBase", xform((0, 0, 0.05)), bevel=0.03)
    for i in range(4):
        for j in range(4):
            x, y = -0.75 + 0.5 * i, -0.75 + 0.5 * j
            p.cone(0.14, 0.38, "Spike", xform((x, y, 0.08), (0, 0, 45)), segs=4)
    return p


def blade_trap():
    style.reset()
    post = Part().lathe([(0.24, 0.0), (0.24, 0.1), (0.12, 0.16), (0.085, 0.78), (0.13, 0.84), (0.13, 0.9),
                         (0.0, 0.9)], "TrapBase", segs=8)
    base = post.build("BladeTrap", None, (0, 0, 0))
    bar = Part()
    bar.lathe([(0.0, 0.865), (0.17, 0.865), (0.17, 0.975), (0.0, 0.975)], "BladeRed", segs=8)
    # The bar: a flat blade with a diamond section, sharp along its two long edges.
    bar.lathe([(0.0, -1.2), (0.075, -1.12), (0.075, 1.12), (0.0, 1.2)], "Blade",
              xform((0, 0, 0.92), (0, 90, 0)) @ xform(scale=(0.3, 1, 1)), segs=4,
              face_mat=lambda band, k: None)
    for x in (-1.05, 1.05):
        bar.box((0.08, 0.05, 0.13), "BladeRed", xform((x, 0, 0.92)))
    bar.build("Blade", base, (0, 0, 0.92))
    style.export("blade_trap.glb", animations=False)


def platform():
    p = Part().box((3.0, 3.0, 0.4), "PlatformSide", xform((0, 0, -0.2)), bevel=0.06)
    return p.paint("PlatformTop", lambda f: f.normal.z > 0.5)


def gate():
    p = Part()
    R, r, zc = 1.8, 0.2, 1.5
    for x in (-R, R):
        prof = [(0.3, 0.0), (0.3, 0.2), (0.22, 0.26), (0.22, zc)]
        p.lathe(prof, "GateWhite", xform((x, 0, 0)), segs=8,
                band_mats=["GateGold", "GateGold", "GateWhite"],
                face_mat=lambda band, k: ("GateRed" if k % 2 == 0 else "GateWhite") if band == 2 else None)
    # The arch: half a torus standing in the XZ plane over the passage.
    p.torus(R, r, "GateRed", xform((0, 0, zc), (90, 0, 0)), segs=12, sides=6, arc=180)
    # Bunting: flags of alternating colours along a line under the arch.
    cols = ["GateBlue", "GateGold", "GateGreen", "GateWhite", "GateBlue", "GateGold", "GateGreen"]
    for i, c in enumerate(cols):
        x = -1.2 + 0.4 * i
        z = zc + math.sqrt(max(0.0, (R - r) ** 2 - x * x)) - 0.28 - 0.06 * (1 - (x / 1.2) ** 2)
        p.prism([(-0.14, 0.2), (0.0, -0.1), (0.14, 0.2)], 0.03, c, xform((x, 0, z)))
    p.box((2.6, 0.02, 0.02), "GateWhite", xform((0, 0, zc + 1.22)))
    # A star on top of the arch.
    star = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        rr = 0.34 if k % 2 == 0 else 0.15
        star.append((rr * math.cos(a), rr * math.sin(a)))
    p.prism(star, 0.1, "GateGold", xform((0, 0, zc + R + r + 0.02)), side_mat="GateGold")
    return p


def pickup_shield():
    out = [(-0.22, 0.56), (0.22, 0.56), (0.23, 0.32), (0.16, 0.14), (0.0, 0.02), (-0.16, 0.14), (-0.23, 0.32)]
    rim = [(x * 1.18, 0.29 + (z - 0.29) * 1.12) for x, z in out]
    p = Part()
    p.prism(rim, 0.07, "ShieldRim", xform((0, 0.01, 0)))
    p.prism(out, 0.09, "ShieldBlue", xform((0, -0.005, 0)), side_mat="ShieldBlue")
    p.box((0.07, 0.03, 0.36), "ShieldWhite", xform((0, -0.05, 0.31)))
    p.box((0.28, 0.03, 0.07), "ShieldWhite", xform((0, -0.05, 0.38)))
    return p


def pickup_power():
    bolt = [(0.04, 0.6), (0.2, 0.6), (0.08, 0.37), (0.19, 0.37), (-0.11, 0.0), (-0.01, 0.28), (-0.13, 0.28)]
    cx, cz = 0.03, 0.3
    edge = [(cx + (x - cx) * 1.16, cz + (z - cz) * 1.1) for x, z in bolt]
    p = Part()
    p.prism(edge, 0.06, "PowerEdge", xform((0, 0.01, 0)))
    p.prism(bolt, 0.09, "Power", xform((0, -0.005, 0)))
    return p


def shield_bubble():
    return Part().ico(1.1, "Bubble", subdiv=3)


def power_ring():
    return Part().torus(2.5, 0.12, "Ring", segs=32, sides=4, zscale=0.5)


def main():
    simple = [
        ("crate.glb", "Crate", crate), ("crate_push.glb", "CratePush", crate_push), ("barrel.glb", "Barrel", barrel),
        ("barrel_explosive.glb", "BarrelExplosive", barrel_explosive), ("fence.glb", "Fence", fence),
        ("pillar.glb", "Pillar", pillar), ("tree_small.glb", "TreeSmall", tree_small), ("spikes.glb", "Spikes", spikes),
        ("platform.glb", "Platform", platform), ("gate.glb", "Gate", gate),
        ("shield_bubble.glb", "ShieldBubble", shield_bubble), ("power_ring.glb", "PowerRing", power_ring),
    ]
    for filename, name, fn in simple:
        style.reset()
        fn().build(name, None, (0, 0, 0))
        style.export(filename, animations=False)
    # The icons' origin is at their lowest point.
    for filename, name, fn in (("pickup_shield.glb", "PickupShield", pickup_shield),
                               ("pickup_power.glb", "PickupPower", pickup_power)):
        style.reset()
        p = fn()
        lo = min(v.co.z for v in p.bm.verts)
        p.build(name, None, (0, 0, lo))
        style.export(filename, animations=False)
    blade_trap()


if __name__ == "__main__":
    main()
