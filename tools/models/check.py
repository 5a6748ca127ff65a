"""Checks every generated .glb against what the game relies on.

Reads the files directly (JSON chunk + binary chunk), so it checks what the
engine's loader will see: node names and hierarchy, animation names and lengths,
triangle budgets, closed meshes for the pieces the slicer cuts or physics throws,
origins and sizes. Run: python3 tools/models/check.py [content/models]
Exit code 1 lists every fault.
"""
import json
import os
import struct
import sys

import numpy as np

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHAR_TRIS, PROP_TRIS = 1500, 600
FIGURE = {"Hips": None, "Torso": "Hips", "Head": "Torso",
          "ArmUpper.L": "Torso", "ArmLower.L": "ArmUpper.L", "Hand.L": "ArmLower.L",
          "ArmUpper.R": "Torso", "ArmLower.R": "ArmUpper.R", "Hand.R": "ArmLower.R",
          "LegUpper.L": "Hips", "LegLower.L": "LegUpper.L", "LegUpper.R": "Hips", "LegLower.R": "LegUpper.R"}
PIECES = ["Head", "TorsoTop", "TorsoBottom", "ArmL", "ArmR", "LegL", "LegR", "Weapon"]

# file: (budget, required nodes {name: parent or None for root, "*" for any}, clips {name: (min_s, max_s)},
#        closed mesh nodes, height range of the whole model (min, max) or None)
CHAR = dict(budget=CHAR_TRIS)
MODELS = {
    "player.glb": dict(CHAR, nodes=FIGURE, clips={"Idle": (0.5, 4), "Run": (0.55, 0.65), "Fall": (0.2, 2),
                       "Land": (0.28, 0.32), "Death": (0.95, 1.05), "SpinAttack": (0.48, 0.52),
                       "PowerAttack": (0.75, 0.85)}, height=(1.7, 1.9)),
    "sword.glb": dict(budget=PROP_TRIS, nodes={"Sword": None, "GripR": "Sword", "GripL": "Sword"},
                      clips={"Idle": (0.5, 4), "Spin": (0.39, 0.41), "PowerSwing": (0.75, 0.85)}, closed=["Sword"]),
    "chaser.glb": dict(CHAR, nodes={**FIGURE, "Weapon": "Hand.R"},
                       clips={"Idle": (0.5, 4), "Run": (0.3, 1.0), "Attack": (0.55, 0.65)}, height=(1.6, 1.8)),
    "basher.glb": dict(CHAR, nodes={**FIGURE, "Weapon": "Hand.R"},
                       clips={"Idle": (0.5, 4), "Run": (0.3, 1.2), "Attack": (0.95, 1.05)}, height=(2.0, 2.3)),
    "archer.glb": dict(CHAR, nodes={**FIGURE, "Weapon": "Hand.L", "ArrowHand": "Hand.R"},
                       clips={"Idle": (0.5, 4), "Attack": (0.95, 1.05)}, height=(1.6, 1.9)),
    "arrow.glb": dict(budget=PROP_TRIS, nodes={"Arrow": None}, closed=["Arrow"]),
}
for kind, h in (("chaser", (1.6, 1.8)), ("basher", (2.0, 2.3)), ("archer", (1.6, 1.9))):
    MODELS[kind + "_dead.glb"] = dict(CHAR, nodes={n: None for n in PIECES}, closed=PIECES, height=h, centred=True)
PROPS = {
    "crate": "Crate", "crate_push": "CratePush", "barrel": "Barrel", "barrel_explosive": "BarrelExplosive",
    "fence": "Fence", "pillar": "Pillar", "tree_small": "TreeSmall", "spikes": "Spikes",
    "blade_trap": "BladeTrap", "platform": "Platform", "gate": "Gate", "pickup_shield": "PickupShield",
    "pickup_power": "PickupPower", "shield_bubble": "ShieldBubble", "power_ring": "PowerRing",
}
SLICEABLE = {"crate", "crate_push", "barrel", "barrel_explosive", "fence", "pillar", "tree_small"}
for f, mesh in PROPS.items():
    MODELS[f + ".glb"] = dict(budget=PROP_TRIS, nodes={mesh: None}, closed=[mesh] if f in SLICEABLE else [],
                              mesh_name=mesh)
MODELS["blade_trap.glb"]["nodes"]["Blade"] = "BladeTrap"
MODELS["blade_trap.glb"]["closed"] = ["Blade"]
MODELS["blade_trap.glb"]["budget"] = PROP_TRIS
SIZES = {  # model: (axis, extent, tolerance) in glTF axes over the whole model
    "sword.glb": ("y", 1.12, 0.08),
    "crate.glb": ("y", 1.0, 0.05), "crate_push.glb": ("y", 1.0, 0.08), "fence.glb": ("x", 2.0, 0.1),
    "pillar.glb": ("y", 2.5, 0.05), "tree_small.glb": ("y", 2.0, 0.1), "spikes.glb": ("x", 2.0, 0.05),
    "blade_trap.glb": ("x", 2.4, 0.05), "platform.glb": ("x", 3.0, 0.02), "gate.glb": ("x", 4.0, 0.3),
    "pickup_shield.glb": ("y", 0.6, 0.08), "pickup_power.glb": ("y", 0.6, 0.08),
    "shield_bubble.glb": ("y", 2.2, 0.05), "power_ring.glb": ("x", 5.0, 0.3), "arrow.glb": ("z", 0.8, 0.03),
}
CENTRED = {"shield_bubble.glb", "power_ring.glb", "arrow.glb"}   # origin at the middle
TOP_ORIGIN = {"platform.glb"}                                    # origin at the top face


def read_glb(path):
    data = open(path, "rb").read()
    magic, _, _ = struct.unpack_from("<III", data, 0)
    assert magic == 0x46546C67, "not a glb"
    off, doc, binary = 12, None, b""
    while off < len(data):
        ln, typ = struct.unpack_from("<II", data, off)
        chunk = data[off + 8: off + 8 + ln]
        if typ == 0x4E4F534A:
            doc = json.loads(chunk)
        elif typ == 0x004E4942:
            binary = chunk
        off += 8 + ln
    return doc, binary


def accessor(doc, binary, i):
    a = doc["accessors"][i]
    bv = doc["bufferViews"][a["bufferView"]]
    comps = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[a["type"]]
    dt = {5126: np.float32, 5125: np.uint32, 5123: np.uint16, 5121: np.uint8}[a["componentType"]]
    start = bv.get("byteOffset", 0) + a.get("byteOffset", 0)
    arr = np.frombuffer(binary, dtype=dt, count=a["count"] * comps, offset=start)
    return arr.reshape(a["count"], comps) if comps > 1 else arr


def quat_mat(q):
    x, y, z, w = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def local_matrix(n):
    m = np.eye(4)
    if "matrix" in n:
        return np.array(n["matrix"]).reshape(4, 4).T
    s = np.diag(n.get("scale", [1, 1, 1]))
    m[:3, :3] = quat_mat(n.get("rotation", [0, 0, 0, 1])) @ s
    m[:3, 3] = n.get("translation", [0, 0, 0])
    return m


def mesh_geometry(doc, binary, mi):
    """Positions and triangles of a mesh, all primitives together."""
    pos, tris, base = [], [], 0
    for prim in doc["meshes"][mi]["primitives"]:
        p = accessor(doc, binary, prim["attributes"]["POSITION"])
        idx = accessor(doc, binary, prim["indices"]).astype(np.int64)
        pos.append(p)
        tris.append(idx.reshape(-1, 3) + base)
        base += len(p)
    return np.concatenate(pos), np.concatenate(tris)


def open_edges(pos, tris):
    """Edges not shared by exactly two triangles, after welding equal positions
    (the exporter splits vertices where materials or normals change)."""
    key = np.round(pos / 1e-4).astype(np.int64)
    _, weld = np.unique(key, axis=0, return_inverse=True)
    t = weld.reshape(-1)[tris]
    t = t[(t[:, 0] != t[:, 1]) & (t[:, 1] != t[:, 2]) & (t[:, 0] != t[:, 2])]
    e = np.concatenate([t[:, [0, 1]], t[:, [1, 2]], t[:, [2, 0]]])
    e.sort(axis=1)
    _, counts = np.unique(e, axis=0, return_counts=True)
    return int(np.sum(counts != 2))


def pose_at(doc, binary, anim, t):
    """Node TRS overrides of an animation at time t (linear keys, as the exporter samples)."""
    over = {}
    for ch in anim["channels"]:
        smp = anim["samplers"][ch["sampler"]]
        times = accessor(doc, binary, smp["input"])
        vals = accessor(doc, binary, smp["output"])
        k = int(np.clip(np.searchsorted(times, t) - 1, 0, len(times) - 2)) if len(times) > 1 else 0
        if len(times) == 1:
            v = vals[0]
        else:
            u = float(np.clip((t - times[k]) / max(times[k + 1] - times[k], 1e-9), 0, 1))
            a, b = vals[k].astype(np.float64), vals[k + 1].astype(np.float64)
            if ch["target"]["path"] == "rotation" and np.dot(a, b) < 0:
                b = -b
            v = a + (b - a) * u
            if ch["target"]["path"] == "rotation":
                v = v / np.linalg.norm(v)
        over.setdefault(ch["target"]["node"], {})[ch["target"]["path"]] = list(v)
    return over


def lowest_point(doc, binary, roots, over, geometry):
    nodes, low = doc["nodes"], np.inf

    def walk(i, m):
        nonlocal low
        n = dict(nodes[i])
        n.update(over.get(i, {}))
        w = m @ local_matrix(n)
        if i in geometry:
            low = min(low, float((geometry[i] @ w[:3, :3].T + w[:3, 3])[:, 1].min()))
        for c in nodes[i].get("children", []):
            walk(c, w)
    for r in roots:
        walk(r, np.eye(4))
    return low


def check(path, expect):
    faults = []
    doc, binary = read_glb(path)
    nodes = doc.get("nodes", [])
    names = [n.get("name") for n in nodes]
    parent = {}
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    roots = doc["scenes"][doc.get("scene", 0)]["nodes"]
    for name, want in expect["nodes"].items():
        if name not in names:
            faults.append(f"missing node {name}")
            continue
        i = names.index(name)
        got = names[parent[i]] if i in parent else None
        if want != "*" and got != want:
            faults.append(f"node {name} is under {got}, expected {want}")
    extra_roots = [names[r] for r in roots if names[r] not in expect["nodes"]]
    if extra_roots:
        faults.append(f"unexpected top-level nodes {extra_roots}")

    # World transforms of the rest pose.
    world = {}

    def walk(i, m):
        world[i] = m @ local_matrix(nodes[i])
        for c in nodes[i].get("children", []):
            walk(c, world[i])
    for r in roots:
        walk(r, np.eye(4))

    total, allpts = 0, []
    for i, n in enumerate(nodes):
        if "mesh" not in n:
            continue
        pos, tris = mesh_geometry(doc, binary, n["mesh"])
        total += len(tris)
        wp = pos @ world[i][:3, :3].T + world[i][:3, 3]
        allpts.append(wp)
        if n["name"] in expect.get("closed", []):
            bad = open_edges(pos, tris)
            if bad:
                faults.append(f"mesh of {n['name']} is not closed ({bad} open or non-manifold edges)")
        mid = (pos.min(axis=0) + pos.max(axis=0)) / 2
        if expect.get("centred") and np.linalg.norm(mid) > 0.02:
            faults.append(f"piece {n['name']} has its origin {np.linalg.norm(mid):.2f} m off its centre")
        for prim in doc["meshes"][n["mesh"]]["primitives"]:
            if "material" not in prim:
                faults.append(f"a primitive of {n['name']} has no material")
    if "mesh_name" in expect:
        mesh_names = [m.get("name") for m in doc.get("meshes", [])]
        if expect["mesh_name"] not in mesh_names:
            faults.append(f"no mesh named {expect['mesh_name']} (have {mesh_names})")
    if total > expect["budget"]:
        faults.append(f"{total} triangles, budget {expect['budget']}")
    for m in doc.get("materials", []):
        pbr = m.get("pbrMetallicRoughness", {})
        if "baseColorTexture" in pbr:   # a missing factor is the default, white
            faults.append(f"material {m.get('name')} is not a plain baseColorFactor")

    pts = np.concatenate(allpts)
    lo, hi = pts.min(axis=0), pts.max(axis=0)
    fname = os.path.basename(path)
    if "height" in expect:
        h0, h1 = expect["height"]
        if not (h0 <= hi[1] <= h1):
            faults.append(f"top at {hi[1]:.2f} m, expected {h0}-{h1}")
    if fname in CENTRED:
        if np.abs((lo + hi) / 2).max() > 0.05:
            faults.append(f"not centred on its origin: bounds {lo.round(2)} {hi.round(2)}")
    elif fname in TOP_ORIGIN:
        if abs(hi[1]) > 0.02:
            faults.append(f"top at {hi[1]:.2f}, expected 0")
    elif fname != "sword.glb":
        if abs(lo[1]) > 0.03:
            faults.append(f"bottom at {lo[1]:.2f} m, expected on the ground (0)")
        if max(abs(lo[0] + hi[0]), abs(lo[2] + hi[2])) / 2 > 0.35:
            faults.append(f"not centred over its origin: bounds {lo.round(2)} {hi.round(2)}")
    if fname in SIZES:
        ax, ext, tol = SIZES[fname]
        k = "xyz".index(ax)
        if abs((hi[k] - lo[k]) - ext) > tol:
            faults.append(f"extent along {ax} is {hi[k] - lo[k]:.2f} m, expected {ext}")

    clips = {}
    for a in doc.get("animations", []):
        length = 0.0
        for s in a["samplers"]:
            length = max(length, float(accessor(doc, binary, s["input"]).max()))
        clips[a["name"]] = length
    for name, (t0, t1) in expect.get("clips", {}).items():
        if name not in clips:
            faults.append(f"missing animation {name} (have {sorted(clips)})")
        elif not (t0 <= clips[name] <= t1):
            faults.append(f"animation {name} lasts {clips[name]:.2f} s, expected {t0}-{t1}")
    # Figures must not sink into the ground in any clip, and stand on it while idle and
    # at a running stride's foot contacts (the start and middle of the cycle).
    if "Hips" in expect["nodes"]:
        geometry = {i: mesh_geometry(doc, binary, n["mesh"])[0] for i, n in enumerate(nodes) if "mesh" in n}
        for a in doc.get("animations", []):
            for t in np.linspace(0, clips[a["name"]], 13):
                low = lowest_point(doc, binary, roots, pose_at(doc, binary, a, t), geometry)
                grounded = a["name"] in ("Idle", "Run") and t in (0.0, clips[a["name"]] / 2)
                if low < -0.06 or (grounded and low > 0.04):
                    faults.append(f"in {a['name']} at {t:.2f} s the lowest point is at {low:.2f} m")
                    break
    extra = set(clips) - set(expect.get("clips", {}))
    if extra:
        faults.append(f"unexpected animations {sorted(extra)}")
    return faults, total, clips


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "models")
    failed = 0
    for fname in sorted(MODELS):
        path = os.path.join(folder, fname)
        if not os.path.exists(path):
            print(f"FAIL {fname}: missing")
            failed += 1
            continue
        faults, tris, clips = check(path, MODELS[fname])
        status = "FAIL" if faults else "ok  "
        failed += bool(faults)
        clip_s = " ".join(f"{k}={v:.2f}s" for k, v in sorted(clips.items()))
        print(f"{status} {fname:24s} {tris:5d} tris  {clip_s}")
        for f in faults:
            print("       -", f)
    stray = sorted(set(f for f in os.listdir(folder) if f.endswith(".glb")) - set(MODELS))
    for f in stray:
        print(f"FAIL {f}: not a known model")
    sys.exit(1 if failed or stray else 0)


if __name__ == "__main__":
    main()
