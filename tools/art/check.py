#!/usr/bin/env python3
"""Checks every committed model and texture against assets/models/manifest.json.

    python3 tools/art/check.py [--quiet] [NAME ...]

Plain Python (no Blender, no numpy), so it runs anywhere; scripts/art runs it after a rebuild,
and an artist can run it on their own export. For each model: the .glb reads, has one root node
named after the model, its kind's parts (and the model's doors, extra parts and light-bar
segments) unrotated and unscaled, triangles within the budget, only the manifest's material names
(single-sided), images that are
the shared PNGs of assets/textures, parts not inside out, wheels and joints where the manifest says, a size that
matches, and a file size within the limit. For each texture: a PNG of the listed power-of-two
size. Prints one line a model and every problem found; exits 1 if there was any.

Sections: reading (the glTF binary, node transforms, PNG sizes), rules (a model's parts, body and
people, the textures), main.
"""
import json
import math
import os
import struct
import sys

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MODELS = os.path.join(REPO, "assets", "models")
TEXTURES = os.path.join(REPO, "assets", "textures")

COMPONENTS = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}
TYPE_SIZES = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


class GlbError(Exception):
    pass


# ------------------------------------------------------------------------------------------
# Reading
# ------------------------------------------------------------------------------------------
def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 20:
        raise GlbError("shorter than a glTF binary header")
    magic, version, length = struct.unpack_from("<4sII", data, 0)
    if magic != b"glTF" or version != 2:
        raise GlbError("not a glTF 2 binary")
    if length != len(data):
        raise GlbError(f"header says {length} bytes, file has {len(data)}")
    off, doc, binary = 12, None, b""
    while off + 8 <= len(data):
        clen, ctype = struct.unpack_from("<II", data, off)
        body = data[off + 8: off + 8 + clen]
        if len(body) != clen:
            raise GlbError("a chunk runs past the end of the file")
        if ctype == 0x4E4F534A:
            doc = json.loads(body.decode("utf-8"))
        elif ctype == 0x004E4942:
            binary = body
        off += 8 + clen
    if doc is None:
        raise GlbError("no JSON chunk")
    return doc, binary


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def node_matrix(node):
    if "matrix" in node:
        m = node["matrix"]
        return [[m[c * 4 + r] for c in range(4)] for r in range(4)]
    t = node.get("translation", [0, 0, 0])
    x, y, z, w = node.get("rotation", [0, 0, 0, 1])
    s = node.get("scale", [1, 1, 1])
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [[r[0][0] * s[0], r[0][1] * s[1], r[0][2] * s[2], t[0]],
            [r[1][0] * s[0], r[1][1] * s[1], r[1][2] * s[2], t[1]],
            [r[2][0] * s[0], r[2][1] * s[1], r[2][2] * s[2], t[2]],
            [0, 0, 0, 1]]


def transform(m, p):
    return [m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3)]


class Model:
    """What the checks need from one .glb: nodes by name with world matrices, triangles,
    materials used, image URIs and bounds."""

    def __init__(self, path):
        self.path = path
        self.bytes = os.path.getsize(path)
        doc, binary = read_glb(path)
        self.doc = doc
        self.binary = binary
        self.volumes = {}  # part -> signed volume of its triangles (negative: inside out)
        nodes = doc.get("nodes", [])
        scenes = doc.get("scenes", [])
        scene = scenes[doc.get("scene", 0)] if scenes else {"nodes": []}
        self.roots = [nodes[i].get("name", f"#{i}") for i in scene.get("nodes", [])]
        self.world = {}
        self.parent = {}
        self.triangles = 0
        self.materials_used = set()
        self.untextured_primitives = 0
        self.bad_modes = []
        self.lo = [math.inf] * 3
        self.hi = [-math.inf] * 3
        self.part_bounds = {}
        mats = doc.get("materials", [])
        meshes = doc.get("meshes", [])
        accessors = doc.get("accessors", [])
        seen = set()

        def visit(i, parent_m, parent_name):
            if i in seen:
                raise GlbError("node graph has a cycle or a shared node")
            seen.add(i)
            node = nodes[i]
            name = node.get("name", f"#{i}")
            m = mat_mul(parent_m, node_matrix(node))
            if name in self.world:
                raise GlbError(f"two nodes are called {name}")
            self.world[name] = m
            self.parent[name] = parent_name
            if "mesh" in node:
                self._mesh(name, meshes[node["mesh"]], m, mats, accessors)
            for c in node.get("children", []):
                visit(c, m, name)

        ident = [[1 if i == j else 0 for j in range(4)] for i in range(4)]
        for i in scene.get("nodes", []):
            visit(i, ident, None)
        self.images = doc.get("images", [])

    def _mesh(self, name, mesh, m, mats, accessors):
        lo, hi = [math.inf] * 3, [-math.inf] * 3
        for prim in mesh.get("primitives", []):
            mode = prim.get("mode", 4)
            if mode != 4:
                self.bad_modes.append(name)
                continue
            pos = accessors[prim["attributes"]["POSITION"]]
            count = accessors[prim["indices"]]["count"] if "indices" in prim else pos["count"]
            self.triangles += count // 3
            self.volumes[name] = self.volumes.get(name, 0.0) + self._volume(prim, accessors)
            if "material" in prim:
                self.materials_used.add(mats[prim["material"]].get("name", f"#{prim['material']}"))
            else:
                self.materials_used.add(None)
            pmin, pmax = pos.get("min"), pos.get("max")
            if pmin is None or pmax is None:
                raise GlbError(f"{name}: POSITION has no min/max")
            for corner in range(8):
                p = [pmax[k] if corner >> k & 1 else pmin[k] for k in range(3)]
                w = transform(m, p)
                for k in range(3):
                    lo[k], hi[k] = min(lo[k], w[k]), max(hi[k], w[k])
        self.part_bounds[name] = (lo, hi)
        for k in range(3):
            self.lo[k], self.hi[k] = min(self.lo[k], lo[k]), max(self.hi[k], hi[k])

    def _read(self, accessor, accessors_views=None):
        """The numbers of an accessor (floats or integers), flat."""
        view = self.doc["bufferViews"][accessor["bufferView"]]
        fmt = {5126: "f", 5125: "I", 5123: "H", 5121: "B"}[accessor["componentType"]]
        n = accessor["count"] * TYPE_SIZES[accessor["type"]]
        start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
        stride = view.get("byteStride")
        if stride and stride != struct.calcsize(fmt) * TYPE_SIZES[accessor["type"]]:
            raise GlbError("interleaved vertex data is not read by this checker")
        return struct.unpack_from(f"<{n}{fmt}", self.binary, start)

    def _volume(self, prim, accessors):
        """Signed volume of a primitive's triangles: positive when its faces look outwards."""
        pos = self._read(accessors[prim["attributes"]["POSITION"]])
        idx = self._read(accessors[prim["indices"]]) if "indices" in prim else range(len(pos) // 3)
        v = 0.0
        for t in range(0, len(idx) - 2, 3):
            a, b, c = (pos[3 * idx[t + k]: 3 * idx[t + k] + 3] for k in range(3))
            v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0])
                  + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6
        return v

    def origin(self, name):
        m = self.world[name]
        return [m[0][3], m[1][3], m[2][3]]

    def size(self):
        return [self.hi[k] - self.lo[k] for k in range(3)]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise GlbError("not a PNG")
    return list(struct.unpack(">II", head[16:24]))


# ------------------------------------------------------------------------------------------
# Rules
# ------------------------------------------------------------------------------------------
def required_parts(manifest, name, entry):
    kind = manifest["kinds"][entry["kind"]]
    parts = list(kind["parts"]) + list(entry.get("parts", [])) + list(entry.get("doors", []))
    parts += entry.get("extraParts", [])
    n = entry.get("lightBarSegments", 0)
    for colour in ("Red", "Blue"):
        parts += [f"LightBar_{colour}_{i}" for i in range(1, n + 1)]
    return parts


def near(a, b, tol):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


def check_model(manifest, name, entry, model):
    problems = []
    kind = manifest["kinds"][entry["kind"]]
    budget = entry.get("triangles", kind["triangles"])
    if model.roots != [name]:
        problems.append(f"the scene's root nodes are {model.roots}, want one called {name}")
    for node in model.doc.get("nodes", []):
        turned = "matrix" in node or not near(node.get("rotation", [0, 0, 0, 1]), [0, 0, 0, 1], 1e-4) or \
            not near(node.get("scale", [1, 1, 1]), [1, 1, 1], 1e-4)
        if turned:
            problems.append(f"node {node.get('name')} is rotated or scaled: apply rotation and scale, "
                            "so a part's frame is the model's")
    for part in required_parts(manifest, name, entry):
        if part not in model.world:
            problems.append(f"part {part} is missing")
    for part, volume in model.volumes.items():
        if volume < -1e-4:
            problems.append(f"part {part} is inside out (its faces look inwards): recalculate its normals outside")
    if model.triangles > budget:
        problems.append(f"{model.triangles} triangles, budget {budget}")
    if model.bad_modes:
        problems.append(f"primitives that are not triangle lists: {sorted(set(model.bad_modes))}")
    for mat in sorted(model.materials_used, key=str):
        if mat is None:
            problems.append("a primitive has no material")
        elif mat not in manifest["materials"]:
            problems.append(f"material {mat} is not in the manifest")
    for mat in model.doc.get("materials", []):
        if mat.get("doubleSided"):
            problems.append(f"material {mat.get('name')} is double-sided: turn on Backface Culling in Blender "
                            "(back faces cost the rasteriser); model both sides where a thin part needs them")
    for img in model.images:
        uri = img.get("uri")
        if uri is None:
            problems.append(f"image {img.get('name')} is embedded: point it at assets/textures (../textures/NAME.png)")
        elif not uri.startswith("../textures/") or "/" in uri[len("../textures/"):] or \
                not os.path.exists(os.path.join(TEXTURES, uri[len("../textures/"):])):
            problems.append(f"image uri {uri} is not a file of assets/textures")
    limit = manifest["limits"]["fileBytes"]
    if model.bytes > limit:
        problems.append(f"{model.bytes} bytes, limit {limit}")
    # a rider sits in the saddle: its lowest point is its boots on the pegs
    if abs(model.lo[1]) > 0.03 and entry["kind"] != "rider":
        problems.append(f"lowest point at y = {model.lo[1]:.3f}, models stand on y = 0")
    wheels = entry.get("wheels", {})
    for part, centre in wheels.items():
        if part == "radius" or part not in model.world:
            continue
        at = model.origin(part)
        if not near(at, centre, 0.01):
            problems.append(f"{part} origin at {fmt(at)}, manifest says {fmt(centre)}")
        lo, hi = model.part_bounds.get(part, ([0] * 3, [0] * 3))
        r = (hi[1] - lo[1]) / 2
        if abs(r - wheels["radius"]) > 0.02:
            problems.append(f"{part} radius {r:.3f}, manifest says {wheels['radius']}")
    if "body" in entry and "Body" in model.part_bounds:
        problems += check_body(entry["body"], model)
    for colour, sign in (("Red", 1), ("Blue", -1)):
        for i in range(1, entry.get("lightBarSegments", 0) + 1):
            seg = f"LightBar_{colour}_{i}"
            if seg in model.world and model.origin(seg)[0] * sign <= 0:
                problems.append(f"{seg} should be on the {'left (+X)' if sign > 0 else 'right (-X)'}")
    if entry["kind"] == "person":
        problems += check_person(entry, model)
    if "size" in entry:
        want, got = entry["size"], model.size()
        for axis, w, g in zip("xyz", want, got):
            if abs(w - g) > max(0.1, 0.06 * w):
                problems.append(f"{axis} size {g:.2f} m, manifest says {w}")
    return problems


def check_body(body, model):
    """The painted body matches the manifest's box: its top within 8 cm, its length and width
    no smaller than the box and at most 45 cm bigger (bumpers, mirrors, push bars)."""
    problems = []
    lo, hi = model.part_bounds["Body"]
    size, centre = body["size"], body["center"]
    top = centre[1] + size[1] / 2
    if abs(hi[1] - top) > 0.08:
        problems.append(f"Body top at {hi[1]:.2f}, manifest's box top {top:.2f}")
    for axis, k in (("width", 0), ("length", 2)):
        got = hi[k] - lo[k]
        if not size[k] - 0.05 <= got <= size[k] + 0.45:
            problems.append(f"Body {axis} {got:.2f}, manifest's box {size[k]}")
    return problems


def check_person(entry, model):
    """Joints where a procedural pose expects them: hips about half the height, shoulders
    about four fifths, the left limbs on +X; the whole figure as tall as the manifest says."""
    problems = []
    h = entry["height"]
    if abs(model.hi[1] - h) > 0.05:
        problems.append(f"{model.hi[1]:.2f} m tall, manifest says {h}")
    expect = {"Hips": (0.45, 0.6), "Leg_L": (0.45, 0.6), "Leg_R": (0.45, 0.6), "Torso": (0.5, 0.66),
              "Arm_L": (0.74, 0.86), "Arm_R": (0.74, 0.86), "Head": (0.8, 0.9)}
    for part, (a, b) in expect.items():
        if part not in model.world:
            continue
        y = model.origin(part)[1] / h
        if not a <= y <= b:
            problems.append(f"{part} origin at {y:.2f} of the height, want {a}..{b}")
    for part, sign in (("Leg_L", 1), ("Arm_L", 1), ("Leg_R", -1), ("Arm_R", -1)):
        if part in model.world and model.origin(part)[0] * sign <= 0:
            problems.append(f"{part} is on the wrong side (left is +X)")
    return problems


def check_textures(manifest):
    problems = []
    lo, hi = manifest["limits"]["textureSizes"]
    for name, tex in manifest["textures"].items():
        path = os.path.join(TEXTURES, name)
        if not os.path.exists(path):
            problems.append(f"{name}: missing")
            continue
        try:
            size = png_size(path)
        except GlbError as e:
            problems.append(f"{name}: {e}")
            continue
        if size != tex["size"]:
            problems.append(f"{name}: {size[0]} x {size[1]}, manifest says {tex['size'][0]} x {tex['size'][1]}")
        for s in size:
            if s & (s - 1) or not lo <= s <= hi:
                problems.append(f"{name}: side {s} is not a power of two in {lo}..{hi}")
        for region, r in tex.get("regions", {}).items():
            x, y, w, h = r["rect"]
            if x < 0 or y < 0 or x + w > tex["size"][0] or y + h > tex["size"][1]:
                problems.append(f"{name}: region {region} {r['rect']} lies outside the image")
            if r.get("wrapU") and (x != 0 or w != tex["size"][0]):
                problems.append(f"{name}: region {region} wraps in U but does not span the width")
    for f in sorted(os.listdir(TEXTURES)) if os.path.isdir(TEXTURES) else []:
        if f.endswith(".png") and f not in manifest["textures"]:
            problems.append(f"{f}: a texture the manifest does not list")
    return problems


def fmt(v):
    return "(" + ", ".join(f"{x:.3f}" for x in v) + ")"


def load_manifest():
    with open(os.path.join(MODELS, "manifest.json")) as f:
        manifest = json.load(f)
    problems = []
    for name, entry in manifest["models"].items():
        if entry.get("kind") not in manifest["kinds"]:
            problems.append(f"manifest: {name} has unknown kind {entry.get('kind')}")
    for name, mat in manifest["materials"].items():
        for key in ("baseColorTexture", "emissiveTexture"):
            if key in mat and mat[key] not in manifest["textures"]:
                problems.append(f"manifest: material {name} names texture {mat[key]}, not in the textures list")
    return manifest, problems


def main(argv):
    quiet = "--quiet" in argv
    names = [a for a in argv if not a.startswith("--")]
    manifest, problems = load_manifest()
    failed = bool(problems)
    for p in problems:
        print(p)
    for p in check_textures(manifest):
        print(f"texture {p}")
        failed = True
    listed = manifest["models"]
    for f in sorted(os.listdir(MODELS)):
        if f.endswith(".glb") and f[:-4] not in listed:
            print(f"{f}: a model the manifest does not list")
            failed = True
    total = 0
    tris_total = 0
    for name in names or listed:
        if name not in listed:
            print(f"{name}: not in the manifest")
            failed = True
            continue
        entry = listed[name]
        path = os.path.join(MODELS, name + ".glb")
        if not os.path.exists(path):
            print(f"{name}: {os.path.relpath(path, REPO)} is missing")
            failed = True
            continue
        try:
            model = Model(path)
        except (GlbError, KeyError, IndexError, ValueError, TypeError, AttributeError, struct.error) as e:
            print(f"{name}: does not read: {e}")
            failed = True
            continue
        total += model.bytes
        tris_total += model.triangles
        problems = check_model(manifest, name, entry, model)
        budget = entry.get("triangles", manifest["kinds"][entry["kind"]]["triangles"])
        if problems or not quiet:
            size = model.size()
            print(f"{'FAIL' if problems else 'ok  '} {name:22s} {entry['kind']:16s} {model.triangles:5d}/{budget:<5d} "
                  f"{model.bytes / 1024:6.1f} KB  {size[0]:5.2f} x {size[1]:5.2f} x {size[2]:5.2f} m")
        for p in problems:
            print(f"     {name}: {p}")
        failed = failed or bool(problems)
    limit = manifest["limits"]["totalModelBytes"]
    if not names and total > limit:
        print(f"models take {total} bytes, limit {limit}")
        failed = True
    tex_bytes = sum(os.path.getsize(os.path.join(TEXTURES, t)) for t in manifest["textures"]
                    if os.path.exists(os.path.join(TEXTURES, t)))
    print(f"{'FAILED' if failed else 'passed'}: {len(names or listed)} models, {tris_total} triangles, "
          f"{total / 1024:.0f} KB of models, {tex_bytes / 1024:.0f} KB of textures")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
