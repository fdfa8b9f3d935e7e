"""Shared code of the art scripts (run inside Blender: blender -b --factory-startup -P SCRIPT).

Sections
  1. Paths, the manifest, command line
  2. Frames: everything here is written in glTF's frame (x left, y up, z front)
  3. Materials from the manifest's palette
  4. Mesh: a bmesh builder for one named part (boxes, prisms, cylinders, decals)
  5. Model: a root node and its parts, export to .glb with external textures
  6. Pieces every vehicle uses: wheels, light bar, lamps, livery mapping

All coordinates given to this module are in glTF's frame, in metres: +Y up, the model's front at
+Z and its left side at +X (Blender's own frame is turned to it: Blender (x, -z, y)). A part's
geometry is given relative to the part's origin (its joint or pivot), which sits at a position
relative to its parent.
"""
import json
import math
import os
import struct
import sys

import bmesh
import bpy
from mathutils import Vector

# ---------------------------------------------------------------------------------------------
# 1. Paths, the manifest, command line
# ---------------------------------------------------------------------------------------------
REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MODELS_DIR = os.path.join(REPO, "assets", "models")
TEXTURES_DIR = os.path.join(REPO, "assets", "textures")
MANIFEST_PATH = os.path.join(MODELS_DIR, "manifest.json")

with open(MANIFEST_PATH) as f:
    MANIFEST = json.load(f)


def script_args():
    """Arguments after Blender's '--': model names to build (none: all)."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def model_entry(name):
    entry = MANIFEST["models"].get(name)
    if entry is None:
        raise SystemExit(f"art: model '{name}' is not in {MANIFEST_PATH}")
    return entry


def texture_region(texture, region):
    """Pixel rectangle [x, y, w, h] (top-left origin) of a named region of a texture atlas."""
    tex = MANIFEST["textures"][texture]
    return tex["regions"][region]["rect"], tex["size"]


def build_selected(builders):
    """Runs the builders named on the command line (all when none is), reports what was written.
    After "--any" the names this script does not make are left to the other scripts."""
    args = script_args()
    lenient = bool(args) and args[0] == "--any"
    if lenient:
        args = args[1:]
        wanted = [n for n in args if n in builders]
    else:
        wanted = args or list(builders)
    unknown = [n for n in wanted if n not in builders]
    if unknown:
        raise SystemExit(f"art: no builder for {', '.join(unknown)} here (have: {', '.join(builders)})")
    for name in wanted:
        model_entry(name)
        model = builders[name](name)
        model.export()


# ---------------------------------------------------------------------------------------------
# 2. Frames
# ---------------------------------------------------------------------------------------------
def to_blender(p):
    """glTF frame (x, y up, z front) to Blender's (x, y back, z up); the exporter turns it back."""
    return Vector((p[0], -p[2], p[1]))


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


# ---------------------------------------------------------------------------------------------
# 3. Materials
# ---------------------------------------------------------------------------------------------
_images = {}


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def colour(hex_text, alpha=1.0):
    """"#RRGGBB" (sRGB, as the manifest writes colours) to Blender's linear RGBA."""
    h = hex_text.lstrip("#")
    return tuple(srgb_to_linear(int(h[i:i + 2], 16) / 255) for i in (0, 2, 4)) + (alpha,)


def _image(name):
    if name not in _images:
        path = os.path.join(TEXTURES_DIR, name)
        if not os.path.exists(path):
            raise SystemExit(f"art: texture {path} is missing: run the textures step first")
        _images[name] = bpy.data.images.load(path, check_existing=True)
    return _images[name]


def material(name):
    """The Blender material for a palette name of the manifest (made once per scene)."""
    mat = bpy.data.materials.get(name)
    if mat is not None:
        return mat
    spec = MANIFEST["materials"].get(name)
    if spec is None:
        raise SystemExit(f"art: material '{name}' is not in the manifest's palette")
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    base = colour(spec["baseColor"], spec.get("alpha", 1.0))
    bsdf.inputs["Base Color"].default_value = base
    bsdf.inputs["Metallic"].default_value = 0.0
    bsdf.inputs["Roughness"].default_value = 0.6
    # Blender's defaults would export every material double-sided (the rasteriser then draws
    # back faces too) and with a specular extension; our solids are closed and face outwards.
    mat.use_backface_culling = True
    tex = None
    if "baseColorTexture" in spec:
        tex = nodes.new("ShaderNodeTexImage")
        tex.image = _image(spec["baseColorTexture"])
        tex.interpolation = "Linear"
        links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    if "emissive" in spec:
        e = colour(spec["emissive"])
        bsdf.inputs["Emission Strength"].default_value = 1.0
        if "emissiveTexture" in spec:
            etex = tex if tex is not None and spec["emissiveTexture"] == spec.get("baseColorTexture") else None
            if etex is None:
                etex = nodes.new("ShaderNodeTexImage")
                etex.image = _image(spec["emissiveTexture"])
            links.new(etex.outputs["Color"], bsdf.inputs["Emission"])
        else:
            bsdf.inputs["Emission"].default_value = e
    if spec.get("alphaMode", "OPAQUE") == "BLEND":
        mat.blend_method = "BLEND"
        bsdf.inputs["Alpha"].default_value = base[3]
    elif spec.get("alphaMode") == "MASK":
        mat.blend_method = "CLIP"
    mat.diffuse_color = base
    return mat


# ---------------------------------------------------------------------------------------------
# 4. Mesh: one named part
# ---------------------------------------------------------------------------------------------
class Mesh:
    """Geometry of one part, in the part's own frame (glTF axes, origin at the part's pivot).

    Faces get UVs either at creation (decals, signs: `uv=` corners) or at the end from the
    model's livery mapping (faces of the "livery" material)."""

    def __init__(self, model, name, origin=(0, 0, 0), parent=None, smooth_angle=40):
        self.model, self.name, self.origin = model, name, tuple(origin)
        self.parent = parent
        self.bm = bmesh.new()
        self.uv = self.bm.loops.layers.uv.new("UVMap")
        self.fixed = self.bm.faces.layers.int.new("uvfixed")
        self.materials = []
        self.smooth_angle = smooth_angle

    # -- materials -------------------------------------------------------------------------
    def mat_index(self, name):
        if name not in self.materials:
            self.materials.append(name)
        return self.materials.index(name)

    # -- low-level -------------------------------------------------------------------------
    def vert(self, p):
        return self.bm.verts.new(to_blender(p))

    def face(self, verts, mat, uvs=None):
        f = self.bm.faces.new(verts)
        f.normal_update()  # a new face has no normal until asked: the outward tests read it
        f.material_index = self.mat_index(mat)
        if uvs is not None:
            for loop, uv in zip(f.loops, uvs):
                loop[self.uv].uv = uv
            f[self.fixed] = 1
        return f

    def poly(self, points, mat, uvs=None):
        return self.face([self.vert(p) for p in points], mat, uvs)

    def _bevel(self, faces, width, segments=1):
        if width <= 0:
            return
        edges = {e for f in faces for e in f.edges}
        bmesh.ops.bevel(self.bm, geom=list(edges), offset=width, segments=segments, profile=0.5,
                        affect="EDGES", clamp_overlap=True)

    # -- solids ----------------------------------------------------------------------------
    def box(self, center, size, mat, bevel=0.0, top_scale=(1.0, 1.0), top_shift=(0.0, 0.0), segments=1,
            skip=()):
        """A box; `top_scale`/`top_shift` narrow and move its top face (x, z) for tapered shapes.
        `skip` leaves faces out ("bottom", "top", "front", "back", "left", "right")."""
        cx, cy, cz = center
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        pts = []
        for y, sx, sz, ox, oz in ((-hy, 1, 1, 0, 0), (hy, top_scale[0], top_scale[1], top_shift[0], top_shift[1])):
            for x, z in ((-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)):
                pts.append((cx + x * sx + ox, cy + y, cz + z * sz + oz))
        v = [self.vert(p) for p in pts]
        quads = {"bottom": (0, 1, 2, 3), "top": (7, 6, 5, 4), "back": (0, 4, 5, 1), "left": (1, 5, 6, 2),
                 "front": (2, 6, 7, 3), "right": (3, 7, 4, 0)}
        faces = [self.face([v[i] for i in idx], mat) for key, idx in quads.items() if key not in skip]
        self._fix_normals(faces)
        self._bevel(faces, bevel, segments)
        return faces

    def prism_x(self, profile, x0, x1, mat, bevel=0.0, inner_scale=None, segments=1, band_mats=None):
        """Extrudes a closed profile of (z, y) points across x0..x1 (both side faces and the
        band around). `inner_scale(z, y) -> factor` narrows points (tumblehome, tapered noses);
        `band_mats[i]` gives the face from point i to i + 1 another material."""
        n = len(profile)
        left, right = [], []
        for z, y in profile:
            s = inner_scale(z, y) if inner_scale else 1.0
            mid = (x0 + x1) / 2
            left.append(self.vert((mid + (x1 - mid) * s, y, z)))
            right.append(self.vert((mid + (x0 - mid) * s, y, z)))
        faces = [self.face(left, mat), self.face(list(reversed(right)), mat)]
        for i in range(n):
            j = (i + 1) % n
            faces.append(self.face([left[j], left[i], right[i], right[j]], (band_mats or {}).get(i, mat)))
        self._fix_normals(faces)
        self._bevel(faces, bevel, segments)
        return faces

    def cylinder(self, center, radius, length, mat, axis="y", sides=12, bevel=0.0, caps=(True, True),
                 cap_mat=None, radius2=None, rotate=0.0):
        """A cylinder (or a cone frustum with radius2) along an axis through `center`."""
        r2 = radius if radius2 is None else radius2
        ring0, ring1 = [], []
        for i in range(sides):
            a = 2 * math.pi * (i + 0.5) / sides + rotate
            ca, sa = math.cos(a), math.sin(a)
            for ring, r, h in ((ring0, radius, -length / 2), (ring1, r2, length / 2)):
                if axis == "y":
                    p = (center[0] + r * ca, center[1] + h, center[2] + r * sa)
                elif axis == "x":
                    p = (center[0] + h, center[1] + r * ca, center[2] + r * sa)
                else:
                    p = (center[0] + r * ca, center[1] + r * sa, center[2] + h)
                ring.append(self.vert(p))
        faces = []
        for i in range(sides):
            j = (i + 1) % sides
            faces.append(self.face([ring0[i], ring0[j], ring1[j], ring1[i]], mat))
        cm = cap_mat or mat
        if caps[0]:
            faces.append(self.face(list(reversed(ring0)), cm))
        if caps[1]:
            faces.append(self.face(ring1, cm))
        self._fix_normals(faces)
        self._bevel(faces, bevel)
        return faces

    def lathe_x(self, rings, sides, mat, center=(0, 0, 0)):
        """A surface of revolution about the X axis through (x, radius) rings, open at both ends."""
        verts = []
        for x, r in rings:
            row = []
            for i in range(sides):
                a = 2 * math.pi * (i + 0.5) / sides
                row.append(self.vert((center[0] + x, center[1] + r * math.cos(a), center[2] + r * math.sin(a))))
            verts.append(row)
        faces = []
        for k in range(len(rings) - 1):
            for i in range(sides):
                j = (i + 1) % sides
                faces.append(self.face([verts[k][i], verts[k][j], verts[k + 1][j], verts[k + 1][i]], mat))
        # outward: away from the axis on the tread, along +-X on the flat faces
        for f in faces:
            c = self.centre(f)
            n = self.normal(f)
            radial = (0, c[1] - center[1], c[2] - center[2])
            along = c[0] - center[0]
            if n[1] * radial[1] + n[2] * radial[2] + n[0] * along < 0:
                f.normal_flip()
        return faces

    def disc_x(self, x, radius, sides, mat, facing):
        """A flat disc across the X axis at x, facing +X (facing 1) or -X (-1)."""
        pts = []
        for i in range(sides):
            a = 2 * math.pi * (i + 0.5) / sides
            pts.append((x, radius * math.cos(a), radius * math.sin(a)))
        f = self.poly(pts, mat)
        if self.normal(f)[0] * facing < 0:
            f.normal_flip()
        return f

    def sphere(self, center, radius, mat, rings=4, sides=8, scale=(1, 1, 1)):
        """A low UV sphere (flat poles), scaled per axis."""
        verts = []
        for r in range(1, rings):
            t = math.pi * r / rings
            row = []
            for s in range(sides):
                a = 2 * math.pi * s / sides
                p = (math.sin(t) * math.cos(a), math.cos(t), math.sin(t) * math.sin(a))
                row.append(self.vert((center[0] + p[0] * radius * scale[0], center[1] + p[1] * radius * scale[1],
                                      center[2] + p[2] * radius * scale[2])))
            verts.append(row)
        faces = []
        top = self.vert((center[0], center[1] + radius * scale[1], center[2]))
        bottom = self.vert((center[0], center[1] - radius * scale[1], center[2]))
        for s in range(sides):
            t = (s + 1) % sides
            faces.append(self.face([top, verts[0][t], verts[0][s]], mat))
            faces.append(self.face([bottom, verts[-1][s], verts[-1][t]], mat))
            for r in range(rings - 2):
                faces.append(self.face([verts[r][s], verts[r][t], verts[r + 1][t], verts[r + 1][s]], mat))
        self._fix_normals(faces)
        return faces

    def decal(self, corners, mat, rect, size, flip=False):
        """A quad with a texture rectangle on it. `corners` are bottom-left, bottom-right,
        top-right, top-left as seen from the front (the side the quad faces); `rect` is a pixel
        rectangle [x, y, w, h] of a texture of `size` [W, H] (top-left origin)."""
        x, y, w, h = rect
        W, H = size
        u0, u1 = (x + 0.5) / W, (x + w - 0.5) / W
        if flip:
            u0, u1 = u1, u0
        v_top, v_bottom = 1 - (y + 0.5) / H, 1 - (y + h - 0.5) / H
        uvs = [(u0, v_bottom), (u1, v_bottom), (u1, v_top), (u0, v_top)]
        return self.poly(corners, mat, uvs)

    def panel(self, center, normal, width, height, mat, rect, size, depth=0.0):
        """A decal rectangle centred at `center` facing along an axis normal ('+x', '-x', '+z',
        '-z', '+y'), text upright and reading left to right from the front."""
        cx, cy, cz = center
        hw, hh = width / 2, height / 2
        # Corners bottom-left, bottom-right, top-right, top-left as a viewer in front sees them.
        if normal == "+z":    # seen from the front: +X on the viewer's right
            c = [(cx - hw, cy - hh, cz), (cx + hw, cy - hh, cz), (cx + hw, cy + hh, cz), (cx - hw, cy + hh, cz)]
        elif normal == "-z":  # seen from behind: -X on the right
            c = [(cx + hw, cy - hh, cz), (cx - hw, cy - hh, cz), (cx - hw, cy + hh, cz), (cx + hw, cy + hh, cz)]
        elif normal == "+x":  # the left side: the front (+Z) on the viewer's left
            c = [(cx, cy - hh, cz + hw), (cx, cy - hh, cz - hw), (cx, cy + hh, cz - hw), (cx, cy + hh, cz + hw)]
        elif normal == "-x":  # the right side: the front on the viewer's right
            c = [(cx, cy - hh, cz - hw), (cx, cy - hh, cz + hw), (cx, cy + hh, cz + hw), (cx, cy + hh, cz - hw)]
        elif normal == "+y":  # seen from above with the front (+Z) at the top
            c = [(cx + hw, cy, cz - hh), (cx - hw, cy, cz - hh), (cx - hw, cy, cz + hh), (cx + hw, cy, cz + hh)]
        else:
            raise ValueError(normal)
        return self.decal(c, mat, rect, size)

    def sign(self, centre, facing, width, height, cell, texture="signs.png", mat="sign", rotate=False):
        """A panel showing a named region of an atlas (signs.png unless told). `rotate` turns
        the picture a quarter turn so its text reads upwards (tall blade signs)."""
        rect, size = texture_region(texture, cell)
        if not rotate:
            return self.panel(centre, facing, width, height, mat, rect, size)
        f = self.panel(centre, facing, width, height, mat, rect, size)
        uvs = [loop[self.uv].uv.copy() for loop in f.loops]
        # corners BL, BR, TR, TL take the picture's TL, BL, BR, TR: its top edge lies along the
        # panel's left side, so the text runs from the bottom up
        for loop, uv in zip(f.loops, uvs[-1:] + uvs[:-1]):
            loop[self.uv].uv = uv
        return f

    # -- queries in the part's glTF frame ---------------------------------------------------
    @staticmethod
    def centre(f):
        c = f.calc_center_median()
        return (c.x, c.z, -c.y)

    @staticmethod
    def normal(f):
        n = f.normal
        return (n.x, n.z, -n.y)

    def faces_where(self, pred):
        self.bm.normal_update()
        return [f for f in self.bm.faces if pred(self.centre(f), self.normal(f))]

    def set_mat(self, faces, mat):
        i = self.mat_index(mat)
        for f in faces:
            f.material_index = i

    def inset(self, faces, thickness, depth=0.0, inner_mat=None, frame_mat=None):
        """Insets each face: a frame round it (in `frame_mat`, else its own material) and the
        inner face (in `inner_mat`). Returns the inner faces."""
        if not faces:
            return []
        made = bmesh.ops.inset_individual(self.bm, faces=faces, thickness=thickness, depth=depth, use_even_offset=True)
        if inner_mat:
            self.set_mat(faces, inner_mat)
        if frame_mat:
            self.set_mat(made["faces"], frame_mat)
        return faces

    def bisect(self, axis, value):
        """Splits every face crossing the plane axis = value (axis 'x', 'y' or 'z', part frame)."""
        co = {"x": (value, 0, 0), "y": (0, value, 0), "z": (0, 0, value)}[axis]
        no = {"x": (1, 0, 0), "y": (0, 0, 1), "z": (0, -1, 0)}[axis]
        geom = list(self.bm.verts) + list(self.bm.edges) + list(self.bm.faces)
        bmesh.ops.bisect_plane(self.bm, geom=geom, plane_co=to_blender(co), plane_no=no)

    def delete(self, faces):
        bmesh.ops.delete(self.bm, geom=faces, context="FACES")

    def _fix_normals(self, faces):
        bmesh.ops.recalc_face_normals(self.bm, faces=faces)

    def outward(self, faces):
        """Turns the faces of a hand-made solid to look outwards."""
        self._fix_normals(faces)

    # -- finishing -------------------------------------------------------------------------
    def build(self):
        bm = self.bm
        # Livery faces are split at the band region's edges so that the band maps linearly
        # on every face (beyond the edges a face takes the flat colour of its side).
        cuts = []
        if "livery" in self.materials and self.model.livery:
            band_y = self.model.livery["bandY"]
            cuts += [band_y - 0.5, band_y + 0.5]
        for y in cuts:
            local = y - self.model.world_origin(self)[1]
            geom = list(bm.verts) + list(bm.edges) + list(bm.faces)
            bmesh.ops.bisect_plane(bm, geom=geom, plane_co=to_blender((0, local, 0)),
                                   plane_no=(0, 0, 1))
        bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-5)
        bm.normal_update()
        self.model.map_livery(self)
        textured = any("baseColorTexture" in MANIFEST["materials"][m] for m in self.materials)
        if not textured:
            bm.loops.layers.uv.remove(self.uv)
        mesh = bpy.data.meshes.new(self.name)
        bm.to_mesh(mesh)
        bm.free()
        for m in self.materials:
            mesh.materials.append(material(m))
        for p in mesh.polygons:
            p.use_smooth = True
        mesh.use_auto_smooth = True
        mesh.auto_smooth_angle = math.radians(self.smooth_angle)
        return mesh


# ---------------------------------------------------------------------------------------------
# 5. Model: root node, parts, export
# ---------------------------------------------------------------------------------------------
def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _images.clear()


class Model:
    def __init__(self, name):
        reset_scene()
        self.name = name
        self.entry = model_entry(name)
        self.root = bpy.data.objects.new(name, None)
        bpy.context.scene.collection.objects.link(self.root)
        self.parts = {}      # name -> Mesh or None (an empty)
        self.nodes = {name: self.root}
        self.order = []
        self._empty = {}     # name -> (origin, parent) of the empty nodes
        self.livery = self.entry.get("livery")
        self.top_cell = None  # livery region for top faces instead of the scheme's, f(centre) -> name

    # Parts are made now and turned into Blender objects at export, in creation order.
    def part(self, name, origin=(0, 0, 0), parent=None, smooth_angle=40):
        if name in self.parts or name == self.name:
            raise SystemExit(f"art: {self.name}: part '{name}' made twice")
        m = Mesh(self, name, origin, parent or self.name, smooth_angle)
        self.parts[name] = m
        self.order.append(name)
        return m

    def group(self, name, origin=(0, 0, 0), parent=None):
        """An empty node (a pivot, or a group of parts such as LightBar_Red)."""
        if name in self.parts:
            raise SystemExit(f"art: {self.name}: part '{name}' made twice")
        self.parts[name] = None
        self.order.append(name)
        self._empty[name] = (tuple(origin), parent or self.name)
        return name

    def world_origin(self, mesh_or_name):
        """Position of a part's origin in the model frame."""
        if isinstance(mesh_or_name, Mesh):
            origin, parent = mesh_or_name.origin, mesh_or_name.parent
        else:
            name = mesh_or_name
            if name == self.name:
                return (0, 0, 0)
            m = self.parts[name]
            origin, parent = (m.origin, m.parent) if m is not None else self._empty[name]
        return add(self.world_origin(parent), origin)

    # -- livery ----------------------------------------------------------------------------
    def map_livery(self, mesh):
        """UVs for the faces of the "livery" material that have none yet: side and end faces
        take the band (wrapping along the body), top and bottom faces the flat colour of their
        height (the scheme's upper or lower colour)."""
        if "livery" not in mesh.materials or not self.livery:
            return
        idx = mesh.materials.index("livery")
        scheme, band_y = self.livery["scheme"], self.livery["bandY"]
        tex = MANIFEST["textures"]["livery_police.png"]
        W, H = tex["size"]
        band = tex["regions"]["band" + scheme]
        bx, by, bw, bh = band["rect"]
        metres_u, metres_v = band["metres"]
        centre_row = by + band["centreRow"]
        upper = tex["regions"][band["upperCell"]]["rect"]
        lower = tex["regions"][band["lowerCell"]]["rect"]
        oy = self.world_origin(mesh)
        bm = mesh.bm
        for f in bm.faces:
            if f.material_index != idx or f[mesh.fixed]:
                continue
            n = f.normal  # Blender frame: x, -z, y of glTF
            nx, ny, nz = abs(n.x), abs(n.z), abs(n.y)
            if ny > 0.55:  # mostly up (or down): hoods, roofs, sloping decks, chamfers
                centre = f.calc_center_median()
                cell = upper if centre.z + oy[1] >= band_y else lower
                if self.top_cell:
                    name = self.top_cell((centre.x + oy[0], centre.z + oy[1], -centre.y + oy[2]))
                    if name:
                        cell = tex["regions"][name]["rect"]
                u = (cell[0] + cell[2] / 2) / W
                v = 1 - (cell[1] + cell[3] / 2) / H
                for loop in f.loops:
                    loop[mesh.uv].uv = (u, v)
                continue
            for loop in f.loops:
                p = loop.vert.co
                gx, gy, gz = p.x + oy[0], p.z + oy[1], -p.y + oy[2]
                along = gz if nx >= nz else gx
                row = centre_row - (gy - band_y) / metres_v * bh
                row = min(max(row, by + 1.5), by + bh - 1.5)
                loop[mesh.uv].uv = (along / metres_u, 1 - row / H)

    # -- export ----------------------------------------------------------------------------
    def _objects(self):
        empties = self._empty
        for name in self.order:
            m = self.parts[name]
            if m is None:
                origin, parent = empties[name]
                obj = bpy.data.objects.new(name, None)
            else:
                origin, parent = m.origin, m.parent
                obj = bpy.data.objects.new(name, m.build())
            bpy.context.scene.collection.objects.link(obj)
            obj.parent = self.nodes[parent]
            obj.location = to_blender(origin)
            self.nodes[name] = obj

    def triangles(self):
        deps = bpy.context.evaluated_depsgraph_get()
        total = 0
        for obj in bpy.context.scene.objects:
            if obj.type == "MESH":
                ev = obj.evaluated_get(deps)
                me = ev.to_mesh()
                me.calc_loop_triangles()
                total += len(me.loop_triangles)
                ev.to_mesh_clear()
        return total

    def export(self):
        self._objects()
        path = os.path.join(MODELS_DIR, self.name + ".glb")
        bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_apply=True, export_yup=True,
                                  export_texcoords=True, export_normals=True, export_colors=False,
                                  export_materials="EXPORT", export_cameras=False, export_lights=False,
                                  export_animations=False, export_extras=False, use_selection=False)
        externalise_images(path)
        print(f"art: wrote {os.path.relpath(path, REPO)}: {self.triangles()} triangles, "
              f"{os.path.getsize(path)} bytes")


def externalise_images(path):
    """Rewrites a .glb so that its images point at the shared PNGs in assets/textures
    ("../textures/NAME.png") instead of carrying a copy each: the city and the fleet share a few
    atlases, loaded once."""
    with open(path, "rb") as f:
        data = f.read()
    magic, version, _ = struct.unpack_from("<4sII", data, 0)
    assert magic == b"glTF" and version == 2
    off = 12
    chunks = []
    while off < len(data):
        length, ctype = struct.unpack_from("<II", data, off)
        chunks.append((ctype, data[off + 8: off + 8 + length]))
        off += 8 + length
    doc = json.loads(chunks[0][1].decode("utf-8"))
    binary = chunks[1][1] if len(chunks) > 1 else b""
    images = doc.get("images", [])
    if not images:
        return
    drop = set()
    for img in images:
        name = img.get("name", "")
        png = name if name.endswith(".png") else name + ".png"
        if not os.path.exists(os.path.join(TEXTURES_DIR, png)):
            raise SystemExit(f"art: {path}: image '{name}' is not one of assets/textures")
        if "bufferView" in img:
            drop.add(img.pop("bufferView"))
        img.pop("mimeType", None)
        img["uri"] = "../textures/" + png
        img["name"] = png[:-4]
    # Rebuild the binary chunk without the image views, renumbering the views that stay.
    views = doc["bufferViews"]
    keep = [i for i in range(len(views)) if i not in drop]
    remap = {old: new for new, old in enumerate(keep)}
    out = bytearray()
    new_views = []
    for old in keep:
        v = dict(views[old])
        start = v.get("byteOffset", 0)
        piece = binary[start:start + v["byteLength"]]
        while len(out) % 4:
            out.append(0)
        v["byteOffset"] = len(out)
        out.extend(piece)
        new_views.append(v)
    while len(out) % 4:
        out.append(0)
    doc["bufferViews"] = new_views
    for acc in doc.get("accessors", []):
        if "bufferView" in acc:
            acc["bufferView"] = remap[acc["bufferView"]]
    doc["buffers"] = [{"byteLength": len(out)}]
    text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
    while len(text) % 4:
        text += b" "
    total = 12 + 8 + len(text) + 8 + len(out)
    with open(path, "wb") as f:
        f.write(struct.pack("<4sII", b"glTF", 2, total))
        f.write(struct.pack("<II", len(text), 0x4E4F534A))
        f.write(text)
        f.write(struct.pack("<II", len(out), 0x004E4942))
        f.write(out)


# ---------------------------------------------------------------------------------------------
# 6. Vehicle pieces
# ---------------------------------------------------------------------------------------------
def wheel(model, name, centre, radius, width, outer_sign, hub="chrome", sides=12):
    """A wheel part with its origin at the wheel's centre (it steers about Y and spins about X).
    `outer_sign` +1 puts the hub face on +X (a left wheel), -1 on -X. The inner face is left
    open: it is never seen under the body."""
    m = model.part(name, centre, smooth_angle=50)
    radius /= math.cos(math.pi / sides)  # a flat face of the tread rests on the ground at y = 0
    s = outer_sign
    hw = width / 2
    chamfer = min(0.045, width * 0.2)
    rings = [  # (x, radius) from the inner tread edge out to the hub
        (-s * hw, radius), (s * (hw - chamfer), radius), (s * hw, radius - chamfer), (s * hw, radius * 0.64)]
    m.lathe_x(rings, sides, "tyre")
    m.disc_x(s * (hw + 0.004), radius * 0.64, sides, hub, s)
    return m


def wheels(model, width=0.24, sides=12, hub="chrome"):
    """The wheels the manifest lists, each a part at its centre."""
    w = model.entry["wheels"]
    r = w["radius"]
    for name in ("Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR", "Wheel_F", "Wheel_R"):
        if name in w:
            c = w[name]
            sign = 1 if c[0] > 0 else -1 if c[0] < 0 else 1
            if c[0] == 0:  # a motorbike's: both faces show
                m = model.part(name, c, smooth_angle=50)
                rr = r / math.cos(math.pi / sides)
                hw, ch = width / 2, min(0.04, width * 0.25)
                m.lathe_x([(-hw, rr * 0.62), (-hw, rr - ch), (-hw + ch, rr), (hw - ch, rr), (hw, rr - ch),
                           (hw, rr * 0.62)], sides, "tyre")
                for s in (1, -1):
                    m.disc_x(s * (hw + 0.004), rr * 0.62, sides, hub, s)
            else:
                wheel(model, name, c, r, width, sign, hub, sides)


def light_bar(model, centre, length=1.2, depth=0.3, height=0.12, segments=3, lamp_h=0.11, style="bar"):
    """LightBar: a dark base with red lamps on the left (+X) and blue on the right (-X), in
    `segments` per side named LightBar_Red_1.. and LightBar_Blue_1.. (1 outermost), each its own
    part under the LightBar_Red / LightBar_Blue group so a siren can flash them in patterns."""
    base = model.part("LightBar", centre)
    base.box((0, height / 2, 0), (length, height, depth), "trim", bevel=0.02)
    for foot in (-1, 1):
        base.box((foot * length * 0.36, -0.015, 0), (0.08, 0.04, depth * 0.8), "trim")
    model.group("LightBar_Red", (0, 0, 0), "LightBar")
    model.group("LightBar_Blue", (0, 0, 0), "LightBar")
    gap = 0.02
    inner = 0.06  # middle strip between the two colours
    seg_len = (length / 2 - inner - gap * segments) / segments
    for side, group, mat in ((1, "LightBar_Red", "siren_red"), (-1, "LightBar_Blue", "siren_blue")):
        for i in range(segments):
            # segment 1 is outermost
            x_out = length / 2 - gap / 2 - i * (seg_len + gap)
            cx = side * (x_out - seg_len / 2)
            seg = model.part(f"{group}_{i + 1}", (cx, height, 0), group)
            seg.box((0, lamp_h / 2, 0), (seg_len, lamp_h, depth * 0.86), mat, top_scale=(0.94, 0.8))
    return base
