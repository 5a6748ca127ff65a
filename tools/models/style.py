"""Shared building blocks for the model scripts: palette, low-poly primitives,
rigid-part figures, keyframed clips and the glTF export.

Everything here works in Blender's own axes (Z up, a figure faces -Y, its right
hand on -X); the exporter turns that into glTF's +Y up with the figure facing +Z.
All geometry is built from numbers only, so each run writes the same file.
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

FPS = 30
OUT_DIR = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content", "models"))

# One entry per colour region; values are sRGB hex as a designer picks them.
PALETTE = {
    # player
    "Skin": "#f4c7a1", "Hair": "#6b3f1f", "Tunic": "#2f7de1", "TunicTrim": "#ffd23f",
    "Belt": "#7a4a22", "Trousers": "#3a4a6b", "Boots": "#7a4a22", "Eye": "#222833",
    # sword
    "Steel": "#e6eef5", "SteelEdge": "#b8c7d6", "Guard": "#ffb400", "Grip": "#8a4b22", "Gem": "#e8304a",
    # enemies
    "EnemySkin": "#9bd16a", "ChaserCloth": "#e23b3b", "ChaserDark": "#7d1d2a", "ChaserHair": "#ff8a1f",
    "BasherCloth": "#8d3fd0", "BasherDark": "#4a2170", "BasherArmour": "#9aa3ad", "BasherHorn": "#fff1d6",
    "ArcherCloth": "#ff7a1a", "ArcherDark": "#8a2f12", "ArcherHood": "#c2410c",
    "Wood": "#a86a32", "WoodDark": "#6e4121", "Iron": "#5d6670", "String": "#f5f0e6",
    "Fletch": "#ff3fa4", "ArrowTip": "#c9d2dc",
    # props
    "Crate": "#d99a4e", "CrateFrame": "#a8652c", "CratePush": "#7b4a26", "CratePushFrame": "#4a2c17",
    "Metal": "#8892a0", "Barrel": "#c0763a", "BarrelHoop": "#6a6f78",
    "Explosive": "#e3262f", "Hazard": "#ffd400", "HazardDark": "#2a2a2a",
    "Fence": "#e7b77a", "FenceDark": "#b9834a", "Stone": "#d5d9e0", "StoneDark": "#aab2bf",
    "Trunk": "#8b5a2b", "Leaves": "#4cc45a", "TrapBase": "#5a606b", "Spike": "#dfe6ee",
    "Blade": "#e9eef3", "BladeRed": "#e8304a", "PlatformTop": "#6fd36f", "PlatformSide": "#b58a5a",
    "GateRed": "#ff4d6d", "GateWhite": "#ffffff", "GateGold": "#ffc933", "GateBlue": "#3fa9ff",
    "GateGreen": "#5ee06b", "ShieldBlue": "#2f7de1", "ShieldRim": "#ffc933", "ShieldWhite": "#ffffff",
    "Power": "#ffe23a", "PowerEdge": "#ff8a00", "Bubble": "#7fd6ff", "Ring": "#ffb21f",
}

# Translucent regions: name -> alpha.
ALPHA = {"Bubble": 0.35, "Ring": 0.6}


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def reset():
    PIVOTS.clear()
    bpy.ops.wm.read_factory_settings(use_empty=True)
    sc = bpy.context.scene
    sc.render.fps = FPS
    sc.frame_start = 0
    sc.frame_end = 0


def material(name):
    m = bpy.data.materials.get(name)
    if m:
        return m
    hexv = PALETTE[name].lstrip("#")
    rgb = [srgb_to_linear(int(hexv[i:i + 2], 16) / 255.0) for i in (0, 2, 4)]
    a = ALPHA.get(name, 1.0)
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*rgb, 1.0)
    bsdf.inputs["Metallic"].default_value = 0.0
    bsdf.inputs["Roughness"].default_value = 0.8
    bsdf.inputs["Specular"].default_value = 0.3
    if a < 1.0:
        bsdf.inputs["Alpha"].default_value = a
        m.blend_method = "BLEND"
        m.shadow_method = "NONE"
    m.diffuse_color = (*rgb, a)
    return m


def xform(loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    """Matrix from a location, an XYZ euler in degrees and a scale."""
    r = Euler([math.radians(a) for a in rot], "XYZ").to_matrix().to_4x4()
    s = Matrix.Diagonal((*scale, 1.0))
    return Matrix.Translation(loc) @ r @ s


class Part:
    """A mesh under construction: closed shells, one material per shell or face."""

    def __init__(self):
        self.bm = bmesh.new()
        self.mats = []

    def mi(self, name):
        if name not in self.mats:
            self.mats.append(name)
        return self.mats.index(name)

    def _merge(self, src, matrix, mat):
        idx = self.mi(mat) if isinstance(mat, str) else None
        vmap = {}
        for v in src.verts:
            vmap[v] = self.bm.verts.new(matrix @ v.co)
        for f in src.faces:
            nf = self.bm.faces.new([vmap[v] for v in f.verts])
            if idx is not None:
                nf.material_index = idx
            else:
                nf.material_index = self.mi(mat[f.material_index])
        src.free()
        return self

    # Primitives. `m` is a transform from xform(); mat is one name or, for
    # shells with face groups, a list indexed by the shell's own face index.

    def box(self, size, mat, m=Matrix(), bevel=0.0, segs=1):
        b = bmesh.new()
        bmesh.ops.create_cube(b, size=1.0)
        for v in b.verts:
            v.co = Vector((v.co.x * size[0], v.co.y * size[1], v.co.z * size[2]))
        if bevel > 0:
            bmesh.ops.bevel(b, geom=list(b.edges), offset=bevel, segments=segs, profile=0.5,
                            affect="EDGES", clamp_overlap=True)
        return self._merge(b, m, mat)

    def sphere(self, radius, mat, m=Matrix(), segs=8, rings=6, scale=(1, 1, 1)):
        b = bmesh.new()
        bmesh.ops.create_uvsphere(b, u_segments=segs, v_segments=rings, radius=radius)
        for v in b.verts:
            v.co = Vector((v.co.x * scale[0], v.co.y * scale[1], v.co.z * scale[2]))
        return self._merge(b, m, mat)

    def ico(self, radius, mat, m=Matrix(), subdiv=1, scale=(1, 1, 1)):
        b = bmesh.new()
        bmesh.ops.create_icosphere(b, subdivisions=subdiv, radius=radius)
        for v in b.verts:
            v.co = Vector((v.co.x * scale[0], v.co.y * scale[1], v.co.z * scale[2]))
        return self._merge(b, m, mat)

    def lathe(self, profile, mat, m=Matrix(), segs=8, band_mats=None, phase=0.0, face_mat=None):
        """Surface of revolution about +Z from (radius, z) points, bottom to top.
        Points with radius 0 become poles; open ends are capped, so the shell is closed.
        band_mats[i] colours the band between profile points i and i+1;
        face_mat(band, seg) may override per face."""
        b = bmesh.new()
        rings = []
        for r, z in profile:
            if r <= 1e-6:
                rings.append([b.verts.new((0, 0, z))])
            else:
                ring = []
                for k in range(segs):
                    a = 2 * math.pi * (k + phase) / segs
                    ring.append(b.verts.new((r * math.cos(a), r * math.sin(a), z)))
                rings.append(ring)
        names = []

        def idx(n):
            if n not in names:
                names.append(n)
            return names.index(n)

        def band_mat(i, k):
            if face_mat:
                n = face_mat(i, k)
                if n:
                    return n
            return band_mats[i] if band_mats else mat

        for i in range(len(rings) - 1):
            lo, hi = rings[i], rings[i + 1]
            for k in range(segs):
                k2 = (k + 1) % segs
                if len(lo) == 1 and len(hi) == 1:
                    continue
                if len(lo) == 1:
                    f = b.faces.new((lo[0], hi[k], hi[k2]))
                elif len(hi) == 1:
                    f = b.faces.new((lo[k], lo[k2], hi[0]))
                else:
                    f = b.faces.new((lo[k], lo[k2], hi[k2], hi[k]))
                f.material_index = idx(band_mat(i, k))
        if len(rings[0]) > 1:
            f = b.faces.new(list(reversed(rings[0])))
            f.material_index = idx(band_mats[0] if band_mats else mat)
        if len(rings[-1]) > 1:
            f = b.faces.new(rings[-1])
            f.material_index = idx(band_mats[-1] if band_mats else mat)
        return self._merge(b, m, names)

    def capsule(self, radius, length, mat, m=Matrix(), segs=8, taper=1.0):
        """Capsule along +Z from z=0 to z=length (ends included); taper scales the top radius."""
        r0, r1 = radius, radius * taper
        prof = [(0, 0), (r0 * 0.7, r0 * 0.3), (r0, r0)]
        prof += [(r1, length - r1), (r1 * 0.7, length - r1 * 0.3), (0, length)]
        return self.lathe(prof, mat, m, segs=segs)

    def cylinder(self, radius, height, mat, m=Matrix(), segs=8):
        return self.lathe([(radius, 0), (radius, height)], mat, m, segs=segs)

    def cone(self, radius, height, mat, m=Matrix(), segs=6):
        return self.lathe([(radius, 0), (0, height)], mat, m, segs=segs)

    def torus(self, major, minor, mat, m=Matrix(), segs=16, sides=6, arc=360.0, zscale=1.0):
        """Torus in the XY plane; a partial arc is closed with flat end caps."""
        b = bmesh.new()
        full = arc >= 359.999
        n = segs if full else segs + 1
        rings = []
        for i in range(n):
            a = math.radians(arc) * i / segs
            c = Vector((math.cos(a), math.sin(a), 0))
            ring = []
            for j in range(sides):
                t = 2 * math.pi * j / sides
                p = c * (major + minor * math.cos(t)) + Vector((0, 0, minor * math.sin(t) * zscale))
                ring.append(b.verts.new(p))
            rings.append(ring)
        for i in range(segs):
            r0, r1 = rings[i], rings[(i + 1) % n]
            for j in range(sides):
                j2 = (j + 1) % sides
                b.faces.new((r0[j], r1[j], r1[j2], r0[j2]))
        if not full:
            b.faces.new(list(reversed(rings[0])))
            b.faces.new(rings[-1])
        return self._merge(b, m, mat)

    def prism(self, outline, depth, mat, m=Matrix(), side_mat=None):
        """Extrude a 2D outline (x, z), counter-clockwise seen from -Y, by depth along Y (centred)."""
        b = bmesh.new()
        front = [b.verts.new((x, -depth / 2, z)) for x, z in outline]
        back = [b.verts.new((x, depth / 2, z)) for x, z in outline]
        names = [mat, side_mat or mat]
        f = b.faces.new(front)
        f.material_index = 0
        f = b.faces.new(list(reversed(back)))
        f.material_index = 0
        n = len(outline)
        for i in range(n):
            i2 = (i + 1) % n
            f = b.faces.new((front[i2], front[i], back[i], back[i2]))
            f.material_index = 1
        bmesh.ops.recalc_face_normals(b, faces=list(b.faces))
        return self._merge(b, m, names)

    def paint(self, mat, pred):
        """Gives every face for which pred(face) holds the material `mat`."""
        idx = self.mi(mat)
        self.bm.normal_update()
        for f in self.bm.faces:
            if pred(f):
                f.material_index = idx
        return self

    def panel_box(self, size, frame, panel, m=Matrix(), bevel=0.05, inset=0.1, depth=0.03, edge=None, rings=1):
        """A bevelled box whose six sides are framed, recessed panels: planks around the rim
        (`frame`), the panel inside (`panel`), the bevels `edge` (default the frame)."""
        b = bmesh.new()
        bmesh.ops.create_cube(b, size=1.0)
        for v in b.verts:
            v.co = Vector((v.co.x * size[0], v.co.y * size[1], v.co.z * size[2]))
        bmesh.ops.bevel(b, geom=list(b.edges), offset=bevel, segments=1, profile=0.5, affect="EDGES",
                        clamp_overlap=True)
        names = [edge or frame, frame, panel]
        for f in b.faces:
            f.material_index = 0
        bmesh.ops.recalc_face_normals(b, faces=list(b.faces))
        faces = [f for f in b.faces if max(abs(c) for c in f.normal) > 0.99]
        for r in range(rings):
            res = bmesh.ops.inset_individual(b, faces=faces, thickness=inset, depth=-depth)
            for f in faces:
                f.material_index = 1
            for f in res["faces"]:
                f.material_index = 1
        for f in faces:
            f.material_index = 2
        return self._merge(b, m, names)

    def tris(self):
        return sum(len(f.verts) - 2 for f in self.bm.faces)

    def build(self, name, parent=None, pivot=(0, 0, 0), mesh_name=None):
        """Turn the part into an object whose origin is at `pivot` (model space, where the
        geometry was authored); it is placed relative to its parent's pivot."""
        pivot = Vector(pivot)
        bmesh.ops.translate(self.bm, verts=list(self.bm.verts), vec=-pivot)
        bmesh.ops.recalc_face_normals(self.bm, faces=list(self.bm.faces))
        # Triangulate here so the exported triangle order is fixed by the faces' order.
        bmesh.ops.triangulate(self.bm, faces=list(self.bm.faces), quad_method="FIXED", ngon_method="EAR_CLIP")
        me = bpy.data.meshes.new(mesh_name or name)
        self.bm.to_mesh(me)
        self.bm.free()
        for n in self.mats:
            me.materials.append(material(n))
        ob = bpy.data.objects.new(name, me)
        return _place(ob, parent, pivot)


PIVOTS = {}


def union(parts):
    """Boolean union of closed parts into one closed, watertight part (materials kept),
    for props the slicer cuts."""
    names = []
    for p in parts:
        for n in p.mats:
            if n not in names:
                names.append(n)
    obs = []
    for i, p in enumerate(parts):
        for f in p.bm.faces:
            f.material_index = names.index(p.mats[f.material_index])
        me = bpy.data.meshes.new(f"_u{i}")
        p.bm.to_mesh(me)
        p.bm.free()
        for n in names:
            me.materials.append(material(n))
        ob = bpy.data.objects.new(f"_u{i}", me)
        bpy.context.scene.collection.objects.link(ob)
        obs.append(ob)
    for ob in obs[1:]:
        mod = obs[0].modifiers.new("u", "BOOLEAN")
        mod.operation = "UNION"
        mod.solver = "EXACT"
        mod.object = ob
        ob.hide_render = True
    dg = bpy.context.evaluated_depsgraph_get()
    me = bpy.data.meshes.new_from_object(obs[0].evaluated_get(dg))
    out = Part()
    out.bm.from_mesh(me)
    out.mats = [me.materials[i].name if me.materials[i] else names[0] for i in range(len(me.materials))]
    for ob in obs:
        bpy.data.objects.remove(ob)
    return out


def _place(ob, parent, pivot):
    bpy.context.scene.collection.objects.link(ob)
    PIVOTS[ob.name] = Vector(pivot)
    ob.parent = parent
    ob.location = Vector(pivot) - (PIVOTS[parent.name] if parent else Vector())
    return ob


def empty(name, parent=None, pivot=(0, 0, 0)):
    ob = bpy.data.objects.new(name, None)
    ob.empty_display_size = 0.05
    return _place(ob, parent, pivot)


def clip(name, tracks, interp="BEZIER"):
    """Keyframe one named clip. tracks: {object: [(time_s, rot_deg_xyz, loc_or_None), ...]}.
    Each object gets an NLA track named after the clip; the exporter merges tracks of
    the same name into one glTF animation. Rotations are offsets from the rest pose,
    locations are offsets from the object's rest location."""
    for ob, keys in tracks.items():
        rest = PIVOTS[ob.name] - (PIVOTS[ob.parent.name] if ob.parent else Vector())
        act = bpy.data.actions.new(f"{ob.name}|{name}")
        rc = [act.fcurves.new("rotation_euler", index=i) for i in range(3)]
        lc = [act.fcurves.new("location", index=i) for i in range(3)]
        for t, rot, loc in keys:
            fr = t * FPS
            for i in range(3):
                rc[i].keyframe_points.insert(fr, math.radians(rot[i]), options={"FAST"})
                off = loc[i] if loc else 0.0
                lc[i].keyframe_points.insert(fr, rest[i] + off, options={"FAST"})
        for fc in rc + lc:
            for kp in fc.keyframe_points:
                kp.interpolation = interp
                kp.handle_left_type = kp.handle_right_type = "AUTO_CLAMPED"
            fc.update()
        if ob.animation_data is None:
            ob.animation_data_create()
        tr = ob.animation_data.nla_tracks.new()
        tr.name = name
        st = tr.strips.new(name, 0, act)
        st.name = name
        tr.mute = False
        ob.animation_data.action = None


def export(filename, animations=True):
    # Muted tracks leave the nodes in the rest pose, which becomes their static TRS;
    # the exporter still writes every track as an animation.
    for ob in bpy.data.objects:
        if ob.animation_data:
            for tr in ob.animation_data.nla_tracks:
                tr.mute = True
    bpy.context.scene.frame_set(0)
    path = os.path.join(OUT_DIR, filename)
    os.makedirs(OUT_DIR, exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=True,
        export_texcoords=False, export_normals=True, export_materials="EXPORT",
        export_colors=False, export_cameras=False, export_lights=False, export_extras=False,
        export_animations=animations, export_nla_strips=True, export_force_sampling=True,
        export_frame_step=1, export_optimize_animation_size=False, export_current_frame=False,
        export_skins=False, export_morph=False, use_selection=False)
    canonical_triangle_order(path)
    print("wrote", path)


def canonical_triangle_order(path):
    """The exporter's vertex, triangle, channel and buffer order can vary from run to run
    (the same geometry, shuffled); put everything in a fixed order, merging vertices that
    are exact duplicates, so a script always writes the same bytes."""
    import json
    import struct
    import numpy as np
    data = open(path, "rb").read()
    jlen = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + jlen])
    binary = data[20 + jlen + 8:]
    types = {5126: np.float32, 5125: np.uint32, 5123: np.uint16, 5121: np.uint8}
    widths = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}
    arrays = {}

    def read(i):
        a = doc["accessors"][i]
        bv = doc["bufferViews"][a["bufferView"]]
        dt = types[a["componentType"]]
        off = bv.get("byteOffset", 0) + a.get("byteOffset", 0)
        return np.frombuffer(binary, dtype=dt, count=a["count"] * widths[a["type"]], offset=off).reshape(a["count"], -1)

    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            keys = sorted(prim["attributes"])
            attrs = [read(prim["attributes"][k]) for k in keys]
            cols = np.concatenate([x.astype(np.float64) for x in attrs], axis=1)
            uniq, inverse = np.unique(cols, axis=0, return_inverse=True)
            first = np.zeros(len(uniq), dtype=np.int64)
            first[inverse[::-1]] = np.arange(len(cols))[::-1]
            # The exporter shares equal accessors between primitives; give each its own.
            def own(i, arr):
                doc["accessors"].append(dict(doc["accessors"][i]))
                arrays[len(doc["accessors"]) - 1] = arr
                return len(doc["accessors"]) - 1
            idx = read(prim["indices"])
            for k, x in zip(keys, attrs):
                prim["attributes"][k] = own(prim["attributes"][k], x[first])
            t = inverse.reshape(-1)[idx.reshape(-1).astype(np.int64)].reshape(-1, 3)
            shift = np.argmin(t, axis=1)
            rows = np.arange(len(t))[:, None]
            t = t[rows, (shift[:, None] + np.arange(3)) % 3]   # smallest index first, winding kept
            t = t[np.lexsort((t[:, 2], t[:, 1], t[:, 0]))]
            prim["indices"] = own(prim["indices"], t.reshape(-1, 1).astype(idx.dtype))
    names = [n.get("name", "") for n in doc.get("nodes", [])]
    doc.get("animations", []).sort(key=lambda a: a["name"])
    for anim in doc.get("animations", []):
        chans = sorted(anim["channels"], key=lambda c: (names[c["target"]["node"]], c["target"]["path"]))
        anim["samplers"] = [anim["samplers"][c["sampler"]] for c in chans]
        for k, c in enumerate(chans):
            c["sampler"] = k
        anim["channels"] = chans
        for smp in anim["samplers"]:
            for i in (smp["input"], smp["output"]):
                arrays.setdefault(i, read(i))
    _repack(path, doc, arrays)


def _repack(path, doc, arrays):
    """Writes the file with one buffer view per accessor, laid out in a fixed order
    (meshes, then animations)."""
    import json
    import struct
    order = []

    def use(i):
        if i not in order:
            order.append(i)
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            for _, i in sorted(prim["attributes"].items()):
                use(i)
            use(prim["indices"])
    for anim in doc.get("animations", []):
        for smp in anim["samplers"]:
            use(smp["input"])
            use(smp["output"])
    remap = {old: new for new, old in enumerate(order)}
    out, views, accessors = bytearray(), [], []
    for old in order:
        a = dict(doc["accessors"][old])
        bv = doc["bufferViews"][a["bufferView"]]
        a.pop("byteOffset", None)
        arr = arrays[old]
        a["count"] = len(arr)
        if a["type"] != "SCALAR" and "min" in a:
            a["min"] = [float(v) for v in arr.min(axis=0)]
            a["max"] = [float(v) for v in arr.max(axis=0)]
        while len(out) % 4:
            out.append(0)
        view = {"buffer": 0, "byteLength": arr.nbytes, "byteOffset": len(out)}
        if "target" in bv:
            view["target"] = bv["target"]
        out += arr.tobytes()
        a["bufferView"] = len(views)
        views.append(view)
        accessors.append(a)
    while len(out) % 4:
        out.append(0)
    doc["accessors"], doc["bufferViews"] = accessors, views
    doc["buffers"] = [{"byteLength": len(out)}]
    for mesh in doc.get("meshes", []):
        for prim in mesh["primitives"]:
            prim["attributes"] = {k: remap[i] for k, i in prim["attributes"].items()}
            prim["indices"] = remap[prim["indices"]]
    for anim in doc.get("animations", []):
        for smp in anim["samplers"]:
            smp["input"], smp["output"] = remap[smp["input"]], remap[smp["output"]]
    js = json.dumps(doc, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    total = 12 + 8 + len(js) + 8 + len(out)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(js), 0x4E4F534A) + js)
        f.write(struct.pack("<II", len(out), 0x004E4942) + bytes(out))
