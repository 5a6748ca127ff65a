"""Renders previews of the generated models, and the contact sheet docs/models.png.

  xvfb-run -a blender -b --python tools/models/preview.py -- [--side] OUT_DIR [file.glb[:Clip@seconds] ...]
  xvfb-run -a blender -b --python tools/models/preview.py -- --sheet docs/models.png

A preview is a small Workbench render from the front-right, the way the game's
camera sees a figure coming towards it; clips can be posed at a time to check them.
"""
import math
import os
import sys

import bpy
import numpy as np
from mathutils import Vector

# Blender 3.4's glTF importer still uses numpy's removed `np.bool` alias.
if not hasattr(np, "bool"):
    np.bool = bool

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS = os.path.normpath(os.path.join(HERE, "..", "..", "content", "models"))
TILE = 180
VIEW = Vector((0.55, -1.0, 0.45))   # front-left, from above; `--side` looks from the figure's right
SHEET = ["player.glb", "sword.glb", "chaser.glb", "basher.glb", "archer.glb", "arrow.glb",
         "chaser_dead.glb", "basher_dead.glb", "archer_dead.glb", "crate.glb", "crate_push.glb", "barrel.glb",
         "barrel_explosive.glb", "fence.glb", "pillar.glb", "tree_small.glb", "spikes.glb", "blade_trap.glb",
         "platform.glb", "gate.glb", "pickup_shield.glb", "pickup_power.glb", "shield_bubble.glb", "power_ring.glb"]


def setup(size):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    sc = bpy.context.scene
    sc.render.engine = "BLENDER_WORKBENCH"
    sc.display.shading.light = "STUDIO"
    sc.display.shading.color_type = "MATERIAL"
    sc.display.shading.show_shadows = True
    sc.display.shading.show_object_outline = True
    sc.render.resolution_x = sc.render.resolution_y = size
    sc.render.film_transparent = False
    sc.world = bpy.data.worlds.new("w")
    sc.world.color = (0.75, 0.85, 0.95)
    sc.display.shading.background_type = "WORLD"
    sc.render.fps = 30
    sc.view_settings.view_transform = "Standard"
    return sc


def load(path, clip=None, t=0.0):
    bpy.ops.import_scene.gltf(filepath=path)
    obs = [o for o in bpy.context.scene.objects]
    for o in obs:
        if clip and o.animation_data:
            acts = [a for a in bpy.data.actions if a.name.startswith(clip + "_") and
                    any(fc.data_path and True for fc in a.fcurves) and a.name[len(clip) + 1:].startswith(o.name)]
            o.animation_data.action = acts[0] if acts else None
            for tr in o.animation_data.nla_tracks:
                tr.mute = True
    bpy.context.scene.frame_set(int(round(t * 30)))
    return obs


def frame(sc, obs, label):
    pts = []
    dg = bpy.context.evaluated_depsgraph_get()
    for o in obs:
        if o.type == "MESH":
            oe = o.evaluated_get(dg)
            pts += [oe.matrix_world @ Vector(c) for c in oe.bound_box]
    lo = Vector([min(p[i] for p in pts) for i in range(3)])
    hi = Vector([max(p[i] for p in pts) for i in range(3)])
    centre = (lo + hi) / 2
    size = max((hi - lo).length, 0.3)
    cam_d = bpy.data.cameras.new("cam")
    cam_d.type = "ORTHO"
    cam_d.ortho_scale = size * 1.08
    cam = bpy.data.objects.new("cam", cam_d)
    sc.collection.objects.link(cam)
    d = VIEW.normalized()
    cam.location = centre + d * size * 3
    cam.rotation_euler = (-d).to_track_quat("-Z", "Y").to_euler()
    cam_d.clip_end = size * 10
    sc.camera = cam
    # A ground grid tile under the model so pivots and feet read at a glance.
    bpy.ops.mesh.primitive_plane_add(size=size * 3, location=(centre.x, centre.y, min(lo.z, 0) - 0.002))
    g = bpy.context.object
    m = bpy.data.materials.new("ground")
    m.diffuse_color = (0.62, 0.85, 0.5, 1)
    g.data.materials.append(m)
    if label:
        td = bpy.data.curves.new("label", "FONT")
        td.body = label
        td.align_x = "CENTER"
        td.size = size * 0.09
        t = bpy.data.objects.new("label", td)
        sc.collection.objects.link(t)
        t.parent = cam
        t.location = (0, -size * 0.47, -1)
        tm = bpy.data.materials.new("ink")
        tm.diffuse_color = (0.05, 0.05, 0.08, 1)
        td.materials.append(tm)


def render_one(path, out, clip=None, t=0.0, size=TILE, label=None):
    sc = setup(size)
    obs = load(path, clip, t)
    frame(sc, obs, label)
    sc.render.filepath = out
    bpy.ops.render.render(write_still=True)


def sheet(out):
    tiles = []
    tmp = "/tmp/previews/sheet"
    os.makedirs(tmp, exist_ok=True)
    for f in SHEET:
        p = os.path.join(tmp, f.replace(".glb", ".png"))
        render_one(os.path.join(MODELS, f), p, label=f.replace(".glb", ""))
        img = bpy.data.images.load(p)
        px = np.array(img.pixels[:], dtype=np.float32).reshape(TILE, TILE, 4)
        tiles.append(px)
    cols = 6
    rows = math.ceil(len(tiles) / cols)
    big = np.ones((rows * TILE, cols * TILE, 4), dtype=np.float32)
    for i, px in enumerate(tiles):
        r, c = i // cols, i % cols
        y0 = (rows - 1 - r) * TILE  # image rows run bottom-up
        big[y0:y0 + TILE, c * TILE:(c + 1) * TILE] = px
    im = bpy.data.images.new("sheet", cols * TILE, rows * TILE)
    im.pixels[:] = big.reshape(-1)
    sc = bpy.context.scene
    sc.render.image_settings.file_format = "PNG"
    sc.render.image_settings.color_mode = "RGB"
    sc.render.image_settings.compression = 100
    im.save_render(out, scene=sc)
    print("wrote", out)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    if argv[0] == "--sheet":
        sheet(os.path.abspath(argv[1]))
        return
    global VIEW
    if argv[0] == "--side":
        VIEW = Vector((-1.0, 0.0, 0.1))
        argv = argv[1:]
    out_dir = argv[0]
    os.makedirs(out_dir, exist_ok=True)
    for item in argv[1:]:
        name, clip, t = item, None, 0.0
        if ":" in item:
            name, rest = item.split(":")
            clip, t = rest.split("@")
            t = float(t)
        base = os.path.basename(name).replace(".glb", "") + (f"_{clip}_{t:.2f}" if clip else "")
        path = name if os.path.exists(name) else os.path.join(MODELS, name)
        render_one(path, os.path.join(out_dir, base + ".png"), clip, t, size=360, label=base)


main()
