#!/usr/bin/env python3
"""Tests of the model checker on small .glb files made here (plain Python; scripts/art --check
runs them before checking the committed art): python3 tools/art/test_check.py"""
import json
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

MANIFEST = {
    "kinds": {"prop": {"triangles": 2, "parts": ["Lamp"]},
              "person": {"triangles": 100, "parts": ["Hips", "Leg_L", "Arm_L"]}},
    "materials": {"concrete": {}, "lamp_glow": {}},
    "limits": {"fileBytes": 100000, "totalModelBytes": 1000000, "textureSizes": [64, 2048]},
    "textures": {},
    "models": {
        "post": {"kind": "prop", "size": [1.0, 1.0, 1.0]},
        "cart": {"kind": "prop", "wheels": {"radius": 0.5, "Wheel_F": [0, 0.5, 1.0]}},
        "walker": {"kind": "person", "height": 1.0},
    },
}


def glb(nodes, triangles=1, material="concrete", lo=(-0.5, 0.0, -0.5), hi=(0.5, 1.0, 0.5), extra=None,
        truncate=0):
    """A .glb whose every mesh node shares one mesh of `triangles` triangles within lo..hi."""
    count = triangles * 3
    indices = struct.pack(f"<{count}H", *([0, 1, 2] * triangles))
    positions = struct.pack("<9f", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2], lo[0], hi[1], lo[2])
    pad = b"\0" * ((4 - len(indices) % 4) % 4)
    binary = indices + pad + positions
    names = [n["name"] for n in nodes]
    doc = {
        "asset": {"version": "2.0"},
        "scene": 0,
        "scenes": [{"nodes": [i for i, n in enumerate(nodes) if not n.get("child")]}],
        "nodes": [{k: v for k, v in n.items() if k not in ("child", "kids")} for n in nodes],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 1}, "indices": 0, "material": 0}]}],
        "materials": [{"name": material}],
        "accessors": [{"bufferView": 0, "componentType": 5123, "count": count, "type": "SCALAR"},
                      {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3",
                       "min": list(lo), "max": list(hi)}],
        "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": len(indices)},
                        {"buffer": 0, "byteOffset": len(indices) + len(pad), "byteLength": len(positions)}],
        "buffers": [{"byteLength": len(binary)}],
    }
    for i, n in enumerate(nodes):
        kids = [names.index(k) for k in n.get("kids", [])]
        if kids:
            doc["nodes"][i]["children"] = kids
    if extra:
        extra(doc)
    text = json.dumps(doc).encode()
    text += b" " * ((4 - len(text) % 4) % 4)
    data = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(binary))
    data += struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + binary
    return data[:len(data) - truncate] if truncate else data


def solid_glb(root, part, points, faces):
    """A .glb of one part made of these triangles (vertex indices into points)."""
    indices = struct.pack(f"<{3 * len(faces)}H", *[i for f in faces for i in f])
    pad = b"\0" * ((4 - len(indices) % 4) % 4)
    positions = struct.pack(f"<{3 * len(points)}f", *[c for p in points for c in p])
    binary = indices + pad + positions
    lo = [min(p[k] for p in points) for k in range(3)]
    hi = [max(p[k] for p in points) for k in range(3)]
    doc = {"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
           "nodes": [{"name": root, "children": [1]}, {"name": part, "mesh": 0}],
           "meshes": [{"primitives": [{"attributes": {"POSITION": 1}, "indices": 0, "material": 0}]}],
           "materials": [{"name": "concrete"}],
           "accessors": [{"bufferView": 0, "componentType": 5123, "count": 3 * len(faces), "type": "SCALAR"},
                         {"bufferView": 1, "componentType": 5126, "count": len(points), "type": "VEC3", "min": lo, "max": hi}],
           "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": len(indices)},
                           {"buffer": 0, "byteOffset": len(indices) + len(pad), "byteLength": len(positions)}],
           "buffers": [{"byteLength": len(binary)}]}
    text = json.dumps(doc).encode()
    text += b" " * ((4 - len(text) % 4) % 4)
    return (struct.pack("<4sII", b"glTF", 2, 28 + len(text) + len(binary)) + struct.pack("<II", len(text), 0x4E4F534A)
            + text + struct.pack("<II", len(binary), 0x004E4942) + binary)


class CheckerTest(unittest.TestCase):
    def problems(self, name, data):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, name + ".glb")
            with open(path, "wb") as f:
                f.write(data)
            model = check.Model(path)
            return check.check_model(MANIFEST, name, MANIFEST["models"][name], model)

    def post(self, **kw):
        nodes = kw.pop("nodes", [{"name": "post", "kids": ["Lamp"]}, {"name": "Lamp", "mesh": 0, "child": True}])
        return self.problems("post", glb(nodes, **kw))

    def assertProblem(self, problems, text):
        self.assertTrue(any(text in p for p in problems), f"no problem saying '{text}' in {problems}")

    def test_a_good_model_passes(self):
        self.assertEqual(self.post(), [])

    def test_each_broken_rule_is_named(self):
        cases = [
            ("over budget", dict(triangles=3), "3 triangles, budget 2"),
            ("unknown material", dict(material="gold_leaf"), "material gold_leaf is not in the manifest"),
            ("missing part", dict(nodes=[{"name": "post", "mesh": 0}]), "part Lamp is missing"),
            ("wrong root", dict(nodes=[{"name": "Root", "kids": ["Lamp"]}, {"name": "Lamp", "mesh": 0, "child": True}]),
             "want one called post"),
            ("floating", dict(lo=(-0.5, 0.2, -0.5), hi=(0.5, 1.2, 0.5)), "models stand on y = 0"),
            ("wrong size", dict(hi=(0.5, 2.0, 0.5)), "y size 2.00 m"),
            ("rotated part", dict(nodes=[{"name": "post", "kids": ["Lamp"]},
                                         {"name": "Lamp", "mesh": 0, "child": True, "rotation": [0, 0.7071, 0, 0.7071]}]),
             "rotated or scaled"),
            ("double-sided", dict(extra=lambda d: d["materials"][0].update(doubleSided=True)), "is double-sided"),
            ("embedded image", dict(extra=lambda d: d.update(images=[{"name": "x", "bufferView": 0}])), "is embedded"),
            ("image outside the textures", dict(extra=lambda d: d.update(images=[{"uri": "../../secret.png"}])),
             "is not a file of assets/textures"),
        ]
        for label, kw, text in cases:
            with self.subTest(label):
                self.assertProblem(self.post(**kw), text)

    def test_a_part_whose_faces_look_inwards_is_inside_out(self):
        for flip, inside_out in ((False, False), (True, True)):
            faces = [(0, 2, 1), (0, 1, 3), (0, 3, 2), (1, 2, 3)]
            if flip:
                faces = [(a, c, b) for a, b, c in faces]
            data = solid_glb("post", "Lamp", [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)], faces)
            with self.subTest(flip=flip):
                found = any("inside out" in p for p in self.problems("post", data))
                self.assertEqual(found, inside_out)

    def test_wheels_and_joints_must_sit_where_the_manifest_says(self):
        wheel = glb([{"name": "cart", "kids": ["Wheel_F"]},
                     {"name": "Wheel_F", "mesh": 0, "child": True, "translation": [0, 0.5, 0.9]}],
                    lo=(-0.1, -0.5, -0.5), hi=(0.1, 0.5, 0.5))
        self.assertProblem(self.problems("cart", wheel), "Wheel_F origin at (0.000, 0.500, 0.900)")
        walker = glb([{"name": "walker", "kids": ["Hips"]},
                      {"name": "Hips", "mesh": 0, "child": True, "translation": [0, 0.52, 0], "kids": ["Leg_L", "Arm_L"]},
                      {"name": "Leg_L", "mesh": 0, "child": True, "translation": [-0.1, 0, 0]},
                      {"name": "Arm_L", "mesh": 0, "child": True, "translation": [0.2, 0.6, 0]}],
                     lo=(-0.2, -0.52, -0.1), hi=(0.2, 0.48, 0.1))
        problems = self.problems("walker", walker)
        self.assertProblem(problems, "Leg_L is on the wrong side")
        self.assertProblem(problems, "Arm_L origin at 1.12 of the height")

    def test_files_that_do_not_read_fail_cleanly(self):
        good = glb([{"name": "post", "mesh": 0}])
        for label, data, text in [("truncated", good[:-10], "header says"),
                                  ("not gltf", b"PK\x03\x04" + b"\0" * 40, "not a glTF 2 binary"),
                                  ("too short", b"glTF", "shorter than")]:
            with self.subTest(label):
                with self.assertRaises(check.GlbError) as e:
                    self.problems("post", data)
                self.assertIn(text, str(e.exception))


if __name__ == "__main__":
    unittest.main()
