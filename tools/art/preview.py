"""Renders every committed model to a thumbnail and lays them out on a contact sheet.

    blender -b --factory-startup --python-exit-code 1 -P tools/art/preview.py -- OUT_DIR [NAME ...]

Each .glb is imported back (so the picture is of the exported file, textures and all) and drawn
with Eevee under a daylight sun and sky, from the front three-quarters and, for vehicles, the
rear three-quarters too. Writes OUT_DIR/NAME.png and OUT_DIR/contact-sheet.png.
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

REPO = check.REPO
# Blender 3.4's glTF importer still says numpy.bool, which numpy 1.24 removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool
THUMB = (360, 270)
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def setup_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_EEVEE"
    scene.render.resolution_x, scene.render.resolution_y = THUMB
    scene.render.film_transparent = False
    scene.eevee.taa_render_samples = 16
    scene.eevee.use_gtao = True
    scene.view_settings.view_transform = "Standard"
    world = bpy.data.worlds.new("sky")
    world.use_nodes = True
    bg = world.node_tree.nodes["Background"]
    bg.inputs["Color"].default_value = (0.62, 0.74, 0.9, 1)
    bg.inputs["Strength"].default_value = 0.9
    scene.world = world
    sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
    sun.data.energy = 3.2
    sun.rotation_euler = (math.radians(40), math.radians(-20), math.radians(-35))
    scene.collection.objects.link(sun)
    ground = bpy.data.meshes.new("ground")
    ground.from_pydata([(-60, -60, 0), (60, -60, 0), (60, 60, 0), (-60, 60, 0)], [], [(0, 1, 2, 3)])
    g = bpy.data.objects.new("ground", ground)
    mat = bpy.data.materials.new("ground")
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.35, 0.36, 0.37, 1)
    g.data.materials.append(mat)
    scene.collection.objects.link(g)
    cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
    cam.data.type = "ORTHO"
    scene.collection.objects.link(cam)
    scene.camera = cam
    return scene, cam


def bounds(objs):
    lo = Vector((math.inf,) * 3)
    hi = Vector((-math.inf,) * 3)
    for o in objs:
        if o.type != "MESH":
            continue
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


def linear(hex_text):
    h = hex_text.lstrip("#")
    return tuple((c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
                 for c in (int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))) + (1.0,)


def tint(name, entry):
    """Shows colours the game will multiply in: one of the model's paint colours, and one of a
    pedestrian's skin, hair, shirt and trouser colours, picked from the name so the sheet shows
    a spread of them."""
    seed = sum(ord(c) for c in name)
    picks = {}
    if "paintColours" in entry:
        picks["paint"] = entry["paintColours"][seed % len(entry["paintColours"])]
    for k, (slot, colours) in enumerate(entry.get("variants", {}).items()):
        picks[slot] = colours[(seed + 3 * k) % len(colours)]
    for mat in bpy.data.materials:
        base = mat.name.split(".")[0]
        if base in picks and mat.use_nodes:
            bsdf = mat.node_tree.nodes.get("Principled BSDF")
            if bsdf:
                bsdf.inputs["Base Color"].default_value = linear(picks[base])


def render_views(path, out_base, rear, name, entry):
    scene, cam = setup_scene()
    bpy.ops.import_scene.gltf(filepath=path)
    tint(name, entry)
    objs = [o for o in scene.objects if o.type == "MESH" and o.name != "ground"]
    lo, hi = bounds(objs)
    centre = (lo + hi) / 2
    size = hi - lo
    radius = size.length / 2
    files = []
    # Blender's frame: the model's front is -Y, its left +X.
    views = [("front", Vector((1.0, -1.25, 0.75)))]
    if rear:
        views.append(("rear", Vector((-1.0, 1.25, 0.75))))
    for label, direction in views:
        d = direction.normalized()
        cam.location = centre + d * (radius * 4 + 5)
        rot = (-d).to_track_quat("-Z", "Y")
        cam.rotation_euler = rot.to_euler()
        # fit the box's corners as the camera sees them (width and height of the frame)
        right, up = rot @ Vector((1, 0, 0)), rot @ Vector((0, 1, 0))
        corners = [Vector((x, y, z)) for x in (lo.x, hi.x) for y in (lo.y, hi.y) for z in (lo.z, hi.z)]
        span_w = max(c.dot(right) for c in corners) - min(c.dot(right) for c in corners)
        span_h = max(c.dot(up) for c in corners) - min(c.dot(up) for c in corners)
        mid = sum(corners, Vector()) / 8
        cam.location = mid + d * (radius * 4 + 5)
        cam.data.ortho_scale = 1.12 * max(span_w, span_h * THUMB[0] / THUMB[1])
        cam.data.clip_end = radius * 10 + 50
        out = f"{out_base}-{label}.png"
        scene.render.filepath = out
        bpy.ops.render.render(write_still=True)
        files.append(out)
    return files


def contact_sheet(entries, out_path):
    cols = 4
    label_h = 34
    cells = []
    for name, files, caption in entries:
        imgs = [Image.open(f).convert("RGB") for f in files]
        w = sum(i.width for i in imgs)
        cell = Image.new("RGB", (w, THUMB[1] + label_h), (250, 250, 250))
        x = 0
        for i in imgs:
            cell.paste(i, (x, 0))
            x += i.width
        d = ImageDraw.Draw(cell)
        font = ImageFont.truetype(FONT, 15)
        d.text((6, THUMB[1] + 8), caption, fill=(20, 20, 20), font=font)
        cells.append(cell)
    # vehicles take two thumbnails; lay out in rows of up to `cols` thumbnails
    rows, row, width = [], [], 0
    for c in cells:
        n = round(c.width / THUMB[0])
        if width + n > cols and row:
            rows.append(row)
            row, width = [], 0
        row.append(c)
        width += n
    if row:
        rows.append(row)
    sheet = Image.new("RGB", (cols * THUMB[0] + (cols + 1) * 4, len(rows) * (THUMB[1] + label_h + 4) + 4), (200, 200, 205))
    y = 4
    for r in rows:
        x = 4
        for c in r:
            sheet.paste(c, (x, y))
            x += c.width + 4
        y += THUMB[1] + label_h + 4
    sheet.save(out_path)
    print(f"art: wrote {out_path} ({len(cells)} models)")


def main():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not args:
        raise SystemExit("usage: preview.py -- OUT_DIR [NAME ...]")
    out_dir, names = os.path.abspath(args[0]), args[1:]
    os.makedirs(out_dir, exist_ok=True)
    manifest, _ = check.load_manifest()
    entries = []
    for name in names or manifest["models"]:
        entry = manifest["models"][name]
        path = os.path.join(check.MODELS, name + ".glb")
        if not os.path.exists(path):
            print(f"art: {name}: no model to preview")
            continue
        model = check.Model(path)
        rear = "wheels" in entry
        files = render_views(path, os.path.join(out_dir, name), rear, name, entry)
        caption = f"{name}  {model.triangles} tris  {model.bytes // 1024} KB"
        entries.append((name, files, caption))
    contact_sheet(entries, os.path.join(out_dir, "contact-sheet.png"))


main()
