#!/usr/bin/env python3
"""Writes the small glTF binaries the renderer's tests load, and the stand-in vehicles and people
the benchmark can put on every car (bench/standin/). Plain Python, no Blender: the files are
committed, run this again only to change them.

    python3 tests/data/models/make_models.py

Frame: glTF's own (Y up, models face +Z, +X is the model's left); the game's loader mirrors X.
Part names follow the art's contract: Body, Wheel_FL/FR/RL/RR, LightBar, LightBar_Red,
LightBar_Blue, Headlights, TailLights, BrakeLights, ReverseLights.
"""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))


# ---- PNG -------------------------------------------------------------------------------------

def png(width, height, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a) in 0..255."""
    rows = b""
    for y in range(height):
        rows += b"\0" + bytes(c for x in range(width) for c in pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# ---- meshes ----------------------------------------------------------------------------------

class Mesh:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.idx = [], [], [], []

    def quad(self, a, b, c, d, n, uvs=((0, 0), (1, 0), (1, 1), (0, 1))):
        base = len(self.pos)
        for p, t in zip((a, b, c, d), uvs):
            self.pos.append(p)
            self.nrm.append(n)
            self.uv.append(t)
        # counter-clockwise seen from outside (n)
        e1 = [b[i] - a[i] for i in range(3)]
        e2 = [c[i] - a[i] for i in range(3)]
        cr = [e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]]
        if sum(cr[i] * n[i] for i in range(3)) >= 0:
            self.idx += [base, base + 1, base + 2, base, base + 2, base + 3]
        else:
            self.idx += [base, base + 2, base + 1, base, base + 3, base + 2]
        return self

    def box(self, centre, size, steps=1):
        """A box; each face split into steps x steps quads (more corners, as a bevelled art model has)."""
        hx, hy, hz = (s * 0.5 for s in size)
        faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
                 ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
                 ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
        h = (hx, hy, hz)
        for n, u, v in faces:
            for i in range(steps):
                for j in range(steps):
                    def at(s, t):
                        return tuple(centre[k] + n[k] * h[k] + u[k] * h[k] * (2 * s - 1) + v[k] * h[k] * (2 * t - 1)
                                     for k in range(3))
                    s0, s1, t0, t1 = i / steps, (i + 1) / steps, j / steps, (j + 1) / steps
                    self.quad(at(s0, t0), at(s1, t0), at(s1, t1), at(s0, t1), n,
                              ((s0, 1 - t0), (s1, 1 - t0), (s1, 1 - t1), (s0, 1 - t1)))
        return self

    def wheel(self, centre, radius, width, segments):
        """A cylinder along X."""
        cx, cy, cz = centre
        for k in range(segments):
            a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
            y0, z0, y1, z1 = math.cos(a0) * radius, math.sin(a0) * radius, math.cos(a1) * radius, math.sin(a1) * radius
            n = (0, math.cos((a0 + a1) / 2), math.sin((a0 + a1) / 2))
            hw = width / 2
            self.quad((cx - hw, cy + y0, cz + z0), (cx + hw, cy + y0, cz + z0), (cx + hw, cy + y1, cz + z1),
                      (cx - hw, cy + y1, cz + z1), n)
            for side in (-1, 1):
                base = len(self.pos)
                for p in ((cx + side * hw, cy, cz), (cx + side * hw, cy + y0, cz + z0), (cx + side * hw, cy + y1, cz + z1)):
                    self.pos.append(p)
                    self.nrm.append((side, 0, 0))
                    self.uv.append((0.5, 0.5))
                self.idx += [base, base + 1, base + 2] if side > 0 else [base, base + 2, base + 1]
        return self

    def sphere(self, centre, radius, rings, segments):
        base = len(self.pos)
        for r in range(rings + 1):
            th = math.pi * r / rings
            for s in range(segments + 1):
                ph = 2 * math.pi * s / segments
                n = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
                self.pos.append(tuple(centre[k] + n[k] * radius for k in range(3)))
                self.nrm.append(n)
                self.uv.append((s / segments, r / rings))
        for r in range(rings):
            for s in range(segments):
                a = base + r * (segments + 1) + s
                b = a + segments + 1
                self.idx += [a, a + 1, b, a + 1, b + 1, b]
        return self

    def triangles(self):
        return len(self.idx) // 3


# ---- glTF binary -------------------------------------------------------------------------------

class Gltf:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "siren-city tests/data/models/make_models.py"},
                    "scene": 0, "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                    "accessors": [], "bufferViews": [], "buffers": []}

    def view(self, data):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["bufferViews"].append({"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)})
        self.bin += data
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, values, kind, ctype, fmt, normalized=False, minmax=False):
        width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[kind]
        flat = [c for v in values for c in (v if width > 1 else (v,))]
        acc = {"bufferView": self.view(struct.pack("<%d%s" % (len(flat), fmt), *flat)), "componentType": ctype,
               "count": len(values), "type": kind}
        if normalized:
            acc["normalized"] = True
        if minmax:
            acc["min"] = [min(v[i] for v in values) for i in range(width)]
            acc["max"] = [max(v[i] for v in values) for i in range(width)]
        self.doc["accessors"].append(acc)
        return len(self.doc["accessors"]) - 1

    def material(self, name, color, emissive=None, texture=None, strength=None):
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(color), "metallicFactor": 0,
                                                     "roughnessFactor": 0.8}}
        if emissive:
            m["emissiveFactor"] = list(emissive)
        if strength:
            m["extensions"] = {"KHR_materials_emissive_strength": {"emissiveStrength": strength}}
            self.doc.setdefault("extensionsUsed", []).append("KHR_materials_emissive_strength")
        if texture is not None:
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": texture}
        self.doc["materials"].append(m)
        return len(self.doc["materials"]) - 1

    def texture(self, png_bytes, name):
        self.doc.setdefault("images", []).append({"name": name, "mimeType": "image/png", "bufferView": self.view(png_bytes)})
        self.doc.setdefault("samplers", [{"magFilter": 9729, "minFilter": 9987}])
        self.doc.setdefault("textures", []).append({"sampler": 0, "source": len(self.doc["images"]) - 1})
        return len(self.doc["textures"]) - 1

    def mesh(self, name, parts, colors=None):
        """parts: [(Mesh, material index)]"""
        prims = []
        for m, mat in parts:
            attrs = {"POSITION": self.accessor(m.pos, "VEC3", 5126, "f", minmax=True),
                     "NORMAL": self.accessor(m.nrm, "VEC3", 5126, "f"),
                     "TEXCOORD_0": self.accessor(m.uv, "VEC2", 5126, "f")}
            if colors:
                attrs["COLOR_0"] = self.accessor([colors(p) for p in m.pos], "VEC4", 5121, "B", normalized=True)
            big = len(m.pos) > 65535
            prims.append({"attributes": attrs, "material": mat,
                          "indices": self.accessor(m.idx, "SCALAR", 5125 if big else 5123, "I" if big else "H")})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def node(self, name, mesh=None, translation=None, rotation=None, children=None, root=False):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if translation:
            n["translation"] = list(translation)
        if rotation:
            n["rotation"] = list(rotation)
        if children:
            n["children"] = children
        self.doc["nodes"].append(n)
        i = len(self.doc["nodes"]) - 1
        if root:
            self.doc["scenes"][0]["nodes"].append(i)
        return i

    def write(self, path):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.doc, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        out = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(self.bin))
        out += struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(self.bin), 0x004E4942) + self.bin
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(out)
        return len(out)


# ---- the fixtures --------------------------------------------------------------------------------

def checker(x, y):
    return (230, 60, 40, 255) if (x // 2 + y // 2) % 2 == 0 else (250, 240, 220, 255)


def crate(path):
    g = Gltf()
    tex = g.texture(png(8, 8, checker), "crate_checker")
    mat = g.material("crate", (1, 1, 1, 1), texture=tex)
    mesh = g.mesh("crate", [(Mesh().box((0, 0.5, 0), (1, 1, 1)), mat)])
    g.node("Crate", mesh=mesh, root=True)
    return g.write(path)


def vehicle(path, detail, police=True, livery=None):
    """A car standing on y = 0, 1.8 m wide and 4.4 m long, wheels as the patrol car's.
    `detail` splits faces and rounds wheels to reach an art model's triangle count."""
    g = Gltf()
    tex = g.texture(livery or png(16, 16, lambda x, y: (240, 240, 245, 255) if y > 5 else (20, 50, 140, 255)), "livery")
    body = g.material("livery", (1, 1, 1, 1), texture=tex)
    glass = g.material("glass", (0.13, 0.18, 0.25, 1))
    tyre = g.material("tyre", (0.07, 0.07, 0.075, 1))
    trim = g.material("trim", (0.09, 0.09, 0.1, 1))
    red = g.material("siren_red", (1, 0.12, 0.08, 1), emissive=(1, 0.06, 0.03), strength=2.0)
    blue = g.material("siren_blue", (0.12, 0.28, 1, 1), emissive=(0.04, 0.2, 1), strength=2.0)
    head = g.material("headlight", (1, 0.98, 0.9, 1), emissive=(1, 0.96, 0.82))
    tail = g.material("taillight", (0.6, 0.05, 0.05, 1), emissive=(0.5, 0.02, 0.02))
    brake = g.material("brakelight", (0.45, 0.03, 0.03, 1), emissive=(1, 0.06, 0.04))
    rev = g.material("reverselight", (0.85, 0.85, 0.85, 1), emissive=(0.95, 0.95, 0.9))
    s = detail
    bodyMesh = Mesh().box((0, 0.65, 0), (1.8, 0.7, 4.4), steps=s)
    cabin = Mesh().box((0, 1.25, -0.2), (1.62, 0.5, 2.1), steps=max(1, s // 2))
    roof = Mesh().box((0, 1.52, -0.2), (1.66, 0.06, 2.2), steps=max(1, s // 2))
    nodes = [g.node("Body", mesh=g.mesh("body", [(bodyMesh, body), (cabin, glass), (roof, body)]))]
    wheelMesh = g.mesh("wheel", [(Mesh().wheel((0, 0, 0), 0.35, 0.25, 8 + 4 * s), tyre)])
    for name, x, z in (("Wheel_FL", 0.78, 1.35), ("Wheel_FR", -0.78, 1.35), ("Wheel_RL", 0.78, -1.35), ("Wheel_RR", -0.78, -1.35)):
        nodes.append(g.node(name, mesh=wheelMesh, translation=(x, 0.35, z)))
    nodes.append(g.node("Headlights", mesh=g.mesh("headlights", [(Mesh().box((0.55, 0.75, 2.21), (0.32, 0.12, 0.04)).box((-0.55, 0.75, 2.21), (0.32, 0.12, 0.04)), head)])))
    nodes.append(g.node("TailLights", mesh=g.mesh("taillights", [(Mesh().box((0.6, 0.78, -2.21), (0.28, 0.1, 0.04)).box((-0.6, 0.78, -2.21), (0.28, 0.1, 0.04)), tail)])))
    nodes.append(g.node("BrakeLights", mesh=g.mesh("brakelights", [(Mesh().box((0.6, 0.66, -2.21), (0.28, 0.1, 0.04)).box((-0.6, 0.66, -2.21), (0.28, 0.1, 0.04)), brake)])))
    nodes.append(g.node("ReverseLights", mesh=g.mesh("reverselights", [(Mesh().box((0.3, 0.66, -2.21), (0.12, 0.08, 0.04)).box((-0.3, 0.66, -2.21), (0.12, 0.08, 0.04)), rev)])))
    if police:
        red_n = g.node("LightBar_Red", mesh=g.mesh("bar_red", [(Mesh().box((0.3, 0.13, 0), (0.5, 0.12, 0.26), steps=s), red)]))
        blue_n = g.node("LightBar_Blue", mesh=g.mesh("bar_blue", [(Mesh().box((-0.3, 0.13, 0), (0.5, 0.12, 0.26), steps=s), blue)]))
        nodes.append(g.node("LightBar", mesh=g.mesh("bar", [(Mesh().box((0, 0.03, 0), (1.2, 0.06, 0.3), steps=s), trim)]),
                            translation=(0, 1.55, -0.3), children=[red_n, blue_n]))
    g.node("Car", children=nodes, root=True)
    return g.write(path)


def person(path, detail):
    g = Gltf()
    skin = g.material("skin", (0.87, 0.68, 0.52, 1))
    shirt = g.material("shirt", (0.25, 0.45, 0.75, 1))
    legs = g.material("trousers", (0.2, 0.22, 0.3, 1))
    s = detail
    nodes = [g.node("Torso", mesh=g.mesh("torso", [(Mesh().box((0, 1.23, 0), (0.46, 0.62, 0.25), steps=s), shirt)])),
             g.node("Head", mesh=g.mesh("head", [(Mesh().sphere((0, 1.7, 0), 0.13, 4 + s, 6 + 2 * s), skin)]))]
    for side, name in ((1, "Leg_L"), (-1, "Leg_R")):
        nodes.append(g.node(name, mesh=g.mesh(name.lower(), [(Mesh().box((side * 0.1, 0.47, 0), (0.15, 0.9, 0.17), steps=s), legs)])))
    for side, name in ((1, "Arm_L"), (-1, "Arm_R")):
        nodes.append(g.node(name, mesh=g.mesh(name.lower(), [(Mesh().box((side * 0.29, 1.2, 0), (0.11, 0.6, 0.13), steps=s), shirt)])))
    g.node("Person", children=nodes, root=True)
    return g.write(path)


def triangles(path):
    with open(path, "rb") as f:
        data = f.read()
    n = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + n])
    return sum(doc["accessors"][p["indices"]]["count"] // 3
               for node in doc["nodes"] if "mesh" in node for p in doc["meshes"][node["mesh"]]["primitives"])


def main():
    out = os.path.join(ROOT, "tests", "data", "models")
    bench = os.path.join(ROOT, "bench", "standin", "models")
    made = [(crate, os.path.join(out, "crate.glb"), ()),
            (vehicle, os.path.join(out, "test_car.glb"), (1,)),
            (vehicle, os.path.join(bench, "standin_police.glb"), (6,)),
            (vehicle, os.path.join(bench, "standin_traffic.glb"), (5, False)),
            (person, os.path.join(bench, "standin_person.glb"), (2,))]
    for fn, path, args in made:
        size = fn(path, *args)
        print("%-60s %7d bytes %6d triangles" % (os.path.relpath(path, ROOT), size, triangles(path)))


if __name__ == "__main__":
    main()
