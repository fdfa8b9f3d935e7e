# Writes tests/data/models/blender_part.glb with Blender's own glTF exporter, so the loader is
# tested on what an artist's export holds (KHR extensions, vertex colours, packed images, node
# parenting). Run headless: blender -b --factory-startup -P tests/data/models/make_blender_fixture.py
import os

import bpy

here = os.path.dirname(os.path.abspath(__file__))
bpy.ops.wm.read_factory_settings(use_empty=True)

# A bevelled body with a textured material and a vertex-colour layer.
bpy.ops.mesh.primitive_cube_add(size=1.0, location=(0, 0.5, 0))
body = bpy.context.active_object
body.name = "Body"
bevel = body.modifiers.new("bevel", "BEVEL")
bevel.width = 0.08
bevel.segments = 2
image = bpy.data.images.new("stripes", width=16, height=16)
image.pixels = [c for y in range(16) for x in range(16)
                for c in ((0.9, 0.9, 0.95, 1.0) if (x // 4) % 2 else (0.05, 0.15, 0.6, 1.0))]
image.pack()
paint = bpy.data.materials.new("paint")
paint.use_nodes = True
tex = paint.node_tree.nodes.new("ShaderNodeTexImage")
tex.image = image
bsdf = paint.node_tree.nodes["Principled BSDF"]
paint.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
body.data.materials.append(paint)
colors = body.data.color_attributes.new("Col", "BYTE_COLOR", "CORNER")
for i, c in enumerate(colors.data):
    c.color = (1.0, 1.0, 1.0, 1.0) if i % 2 else (0.6, 0.6, 0.6, 1.0)

# A glowing child part, moved and turned relative to its parent.
bpy.ops.mesh.primitive_cube_add(size=0.3, location=(0.4, 1.2, 0.2))
lamp = bpy.context.active_object
lamp.name = "LightBar_Red"
lamp.rotation_euler = (0, 0.5, 0)
glow = bpy.data.materials.new("siren_red")
glow.use_nodes = True
b = glow.node_tree.nodes["Principled BSDF"]
b.inputs["Base Color"].default_value = (1.0, 0.1, 0.05, 1.0)
b.inputs["Emission"].default_value = (1.0, 0.05, 0.02, 1.0)
b.inputs["Emission Strength"].default_value = 3.0
lamp.data.materials.append(glow)
lamp.parent = body
lamp.matrix_parent_inverse = body.matrix_world.inverted()

bpy.ops.export_scene.gltf(filepath=os.path.join(here, "blender_part.glb"), export_format="GLB", export_apply=True)
