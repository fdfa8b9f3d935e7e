#!/usr/bin/env python3
"""Lists a model's nodes with their triangles, vertices, materials and origins (to see where a
budget goes): python3 tools/art/parts.py NAME [NAME ...]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

for name in sys.argv[1:]:
    model = check.Model(os.path.join(check.MODELS, name + ".glb"))
    doc, acc = model.doc, model.doc["accessors"]
    mats = doc.get("materials", [])
    print(f"{name}: {model.triangles} triangles, {model.bytes} bytes")
    for node in doc["nodes"]:
        nm = node.get("name")
        origin = check.fmt(model.origin(nm))
        if "mesh" not in node:
            print(f"  {nm:20s}     -              {origin}")
            continue
        prims = doc["meshes"][node["mesh"]]["primitives"]
        tris = sum(acc[p["indices"]]["count"] // 3 for p in prims)
        verts = sum(acc[p["attributes"]["POSITION"]]["count"] for p in prims)
        names = ",".join(mats[p["material"]]["name"] for p in prims if "material" in p)
        print(f"  {nm:20s} {tris:5d} t {verts:5d} v  {origin}  {names}")
