"""Renders a street from a chase camera's height with the committed models and textures, to
judge the art together: a police car with traffic, people and props on a textured road, with
buildings whose walls use the city's tiles as the renderer maps them (a tile every 3.5 m of wall
both ways, the street-level storey of shop fronts).

    blender -b --factory-startup --python-exit-code 1 -P tools/art/street_preview.py -- OUT.png

Blender's frame here: the street runs along -Y (the way the police car faces), +Z up.
"""
import math
import os
import sys

import bpy
import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

if not hasattr(numpy, "bool"):  # Blender 3.4's glTF importer still says numpy.bool
    numpy.bool = bool

MANIFEST, _ = check.load_manifest()
TEX = check.TEXTURES


def linear(hex_text):
    h = hex_text.lstrip("#")
    return tuple((c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
                 for c in (int(h[i:i + 2], 16) / 255 for i in (0, 2, 4))) + (1.0,)


def textured(name, image, tint="#FFFFFF"):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nt = mat.node_tree
    bsdf = nt.nodes["Principled BSDF"]
    bsdf.inputs["Specular"].default_value = 0.2
    tex = nt.nodes.new("ShaderNodeTexImage")
    tex.image = bpy.data.images.load(os.path.join(TEX, image), check_existing=True)
    # As the renderer does: the tint multiplies the texel as far as its alpha says.
    tinted = nt.nodes.new("ShaderNodeMixRGB")
    tinted.blend_type = "MULTIPLY"
    tinted.inputs["Fac"].default_value = 1.0
    tinted.inputs["Color2"].default_value = linear(tint)
    nt.links.new(tex.outputs["Color"], tinted.inputs["Color1"])
    mix = nt.nodes.new("ShaderNodeMixRGB")
    nt.links.new(tex.outputs["Alpha"], mix.inputs["Fac"])
    nt.links.new(tex.outputs["Color"], mix.inputs["Color1"])
    nt.links.new(tinted.outputs["Color"], mix.inputs["Color2"])
    nt.links.new(mix.outputs["Color"], bsdf.inputs["Base Color"])
    return mat


def quad(name, corners, uvs, mat):
    me = bpy.data.meshes.new(name)
    me.from_pydata(corners, [], [(0, 1, 2, 3)])
    uv = me.uv_layers.new()
    for loop, t in zip(uv.data, uvs):
        loop.uv = t
    me.materials.append(mat)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def ground_strip(name, x0, x1, y0, y1, z, mat, metres):
    quad(name, [(x0, y0, z), (x1, y0, z), (x1, y1, z), (x0, y1, z)],
         [(x0 / metres, y0 / metres), (x1 / metres, y0 / metres), (x1 / metres, y1 / metres), (x0 / metres, y1 / metres)], mat)


def building(x_face, y0, y1, storeys, walls, shops, tint, facing):
    """A wall on the plane x = x_face from y0 to y1 (street side `facing` +1 or -1): the street-level
    storey of `shops`, then `storeys - 1` of `walls` (city tiles, 3.5 m a tile); a roof behind it."""
    length, bay = abs(y1 - y0), 3.5
    a, b = (y0, y1) if facing > 0 else (y1, y0)
    u1 = length / bay
    quad("shops", [(x_face, a, 0), (x_face, b, 0), (x_face, b, bay), (x_face, a, bay)],
         [(0, 0), (u1, 0), (u1, 1), (0, 1)], textured(f"shops_{tint}", "city/" + shops, tint))
    top = bay * storeys
    quad("wall", [(x_face, a, bay), (x_face, b, bay), (x_face, b, top), (x_face, a, top)],
         [(0, 0), (u1, 0), (u1, storeys - 1), (0, storeys - 1)], textured(f"walls_{tint}", "city/" + walls, tint))
    depth = 14
    roof = textured("roof", "city/roof.png", "#4D4845")
    xb = x_face - facing * depth
    quad("roof", [(x_face, y0, top), (x_face, y1, top), (xb, y1, top), (xb, y0, top)],
         [(0, 0), (0, length / 6), (depth / 6, length / 6), (depth / 6, 0)], roof)


def place(name, x, y, turn_deg=0.0):
    before = set(bpy.context.scene.objects)
    bpy.ops.import_scene.gltf(filepath=os.path.join(check.MODELS, name + ".glb"))
    new = [o for o in bpy.context.scene.objects if o not in before]
    root = [o for o in new if o.parent is None][0]
    root.location = (x, y, 0)
    root.rotation_euler = (0, 0, math.radians(turn_deg))
    return new


def tint_new(objs, picks):
    for o in objs:
        for slot in getattr(o, "material_slots", []):
            mat = slot.material
            base = mat.name.split(".")[0] if mat else None
            if base in picks:
                copy = mat.copy()
                copy.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = linear(picks[base])
                slot.material = copy


def main():
    out = sys.argv[sys.argv.index("--") + 1]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_EEVEE"
    scene.render.resolution_x, scene.render.resolution_y = 1280, 720
    scene.eevee.taa_render_samples = 16
    scene.eevee.use_gtao = True
    scene.eevee.use_bloom = True
    scene.view_settings.view_transform = "Standard"
    world = bpy.data.worlds.new("sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.55, 0.7, 0.92, 1)
    scene.world = world
    sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
    sun.data.energy = 3.5
    sun.rotation_euler = (math.radians(45), math.radians(15), math.radians(-30))
    scene.collection.objects.link(sun)

    road = textured("road", "city/asphalt.png", "#3D3D42")
    pave = textured("pavement", "city/sidewalk.png", "#9E9C94")
    ground_strip("road", -7, 7, -120, 20, 0.0, road, 6)
    ground_strip("pave_l", 7, 10, -120, 20, 0.14, pave, 2)
    ground_strip("pave_r", -10, -7, -120, 20, 0.14, pave, 2)
    line = bpy.data.materials.new("line")
    line.diffuse_color = (0.95, 0.95, 0.9, 1)
    line.use_nodes = True
    line.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.9, 0.9, 0.85, 1)
    for y in range(-118, 20, 6):
        quad("dash", [(-0.12, y, 0.01), (0.12, y, 0.01), (0.12, y + 3, 0.01), (-0.12, y + 3, 0.01)], [(0, 0)] * 4, line)

    # buildings on both sides: storeys and strips as the city builder would map them
    for (y0, y1, n, walls, shops, tint) in ((-2, 18, 4, "facade.png", "shopfront.png", "#C7B89E"),
                                            (-30, -4, 6, "facade_office.png", "shopfront_green.png", "#8C99A8"),
                                            (-62, -32, 3, "facade_brick.png", "shopfront.png", "#9E7361"),
                                            (-95, -64, 8, "facade.png", "shopfront_green.png", "#DBD6C7")):
        building(10, y0, y1, n, walls, shops, tint, -1)
    for (y0, y1, n, walls, shops, tint) in ((-16, 18, 5, "facade_brick.png", "shopfront_green.png", "#B38F6B"),
                                            (-50, -18, 3, "facade.png", "shopfront.png", "#C7B89E"),
                                            (-95, -52, 7, "facade_office.png", "shopfront.png", "#737885")):
        building(-10, y0, y1, n, walls, shops, tint, 1)

    # traffic keeps to the right: the police car and the cars ahead of it at x = -1.75
    place("police_sedan", -1.75, 4.0)
    for name, x, y, turn, colour in (("traffic_sedan", -1.75, -14, 0, "#2456B8"), ("traffic_hatchback", 1.75, -8, 180, "#C8201C"),
                                     ("traffic_taxi", 1.75, -26, 180, None), ("traffic_van", -1.75, -32, 0, "#ECECE8"),
                                     ("traffic_bus", 1.75, -48, 180, "#2E7D46"), ("traffic_truck", -1.75, -56, 0, "#D8731E")):
        objs = place(name, x, y, turn)
        entry = MANIFEST["models"][name]
        tint_new(objs, {"paint": colour or entry["paintColours"][0]})
    people = (("person_average", 8.2, -3, 90), ("person_tall", 8.6, -12, 180), ("person_short", -8.3, -6, 0),
              ("person_broad", -8.8, -20, 200), ("person_courier", 8.3, -20, 160), ("person_agent", -8.2, 2, 20),
              ("person_average", 8.9, -30, 10), ("person_short", -8.4, -34, 180), ("person_tall", 8.2, -40, 0),
              ("person_broad", -8.7, -44, 90))
    for i, (name, x, y, turn) in enumerate(people):
        objs = place(name, x, y, turn)
        v = MANIFEST["models"][name].get("variants", {})
        tint_new(objs, {slot: colours[(i * 3 + k) % len(colours)] for k, (slot, colours) in enumerate(v.items())})
    for y in (-2, -26, -50, -74):
        place("street_lamp", 7.6, y, 90)
        place("street_lamp", -7.6, y - 12, -90)
    place("tree_broadleaf", 8.8, -8)
    place("tree_broadleaf", -8.8, -28)
    place("tree_palm", 8.8, -46)
    place("bench", 9.2, -15, -90)
    place("bin", 7.8, -17)
    place("hydrant", -7.7, -10)
    place("bus_stop", -8.4, -58, -90)
    place("traffic_light", 7.5, -86, 180)
    place("police_station_front", 10, -75, -90)

    cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
    cam.data.lens = 24
    cam.data.clip_end = 400
    cam.location = (-1.75, 12.5, 4.4)
    cam.rotation_euler = (math.radians(77), 0, math.radians(180))  # looking down the street (-Y)
    scene.collection.objects.link(cam)
    scene.camera = cam
    scene.render.filepath = out
    bpy.ops.render.render(write_still=True)
    print(f"art: wrote {out}")


main()
