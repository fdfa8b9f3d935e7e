"""City dressing: lamps, traffic lights, benches, bins, trees, the bus stop, fuel pumps and the
fuel-station canopy, hydrants.

    blender -b --factory-startup --python-exit-code 1 -P tools/art/props.py [-- NAME ...]

Each prop stands on the origin (y = 0) and faces +Z (a bench's seat, a bus stop's open side, a
traffic light's lenses, a lamp's arm). Sizes are the manifest's.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
from artlib import Model  # noqa: E402


def street_lamp(name):
    m = Model(name)
    p = m.part("Pole")
    p.cylinder((0, 0.3, 0), 0.22, 0.6, "concrete", sides=8, radius2=0.16)
    p.cylinder((0, 3.3, 0), 0.1, 5.4, "metal_grey", sides=8, radius2=0.065, caps=(False, True))
    p.box((0, 5.95, 0.75), (0.09, 0.09, 1.6), "metal_grey", top_shift=(0, 0.0))
    p.box((0, 5.85, 0.1), (0.06, 0.3, 0.06), "metal_grey")
    p.box((0, 6.0, 1.55), (0.3, 0.16, 0.6), "metal_dark", bevel=0.02, top_scale=(0.8, 0.85))
    lamp = m.part("Lamp", (0, 5.91, 1.55))
    lamp.box((0, 0, 0), (0.24, 0.03, 0.5), "lamp_glow")
    return m


def traffic_light(name):
    m = Model(name)
    p = m.part("Pole")
    p.cylinder((0, 0.05, 0), 0.16, 0.1, "concrete", sides=8)
    p.cylinder((0, 1.9, 0), 0.07, 3.8, "metal_dark", sides=8, caps=(False, True))
    p.box((0, 1.1, 0.1), (0.14, 0.2, 0.1), "metal_grey")  # push button
    p.box((0, 3.75, 0.02), (0.38, 1.1, 0.28), "metal_dark", bevel=0.03)
    p.box((0, 3.75, -0.06), (0.5, 1.22, 0.04), "trim")  # back plate
    for i, (part, mat) in enumerate((("Signal_Red", "signal_red"), ("Signal_Amber", "signal_amber"),
                                     ("Signal_Green", "signal_green"))):
        y = 4.1 - i * 0.34
        p.box((0, y + 0.11, 0.22), (0.3, 0.025, 0.16), "metal_dark")  # visor
        lens = m.part(part, (0, y, 0.165))
        pts = [(0.12 * math.cos(a), 0.12 * math.sin(a), 0) for a in
               [2 * math.pi * (k + 0.5) / 10 for k in range(10)]]
        f = lens.poly(pts, mat)
        if lens.normal(f)[2] < 0:
            f.normal_flip()
    return m


def bench(name):
    m = Model(name)
    b = m.part("Bench")
    for x in (-0.75, 0.75):
        b.box((x, 0.22, 0.05), (0.06, 0.44, 0.5), "metal_dark")
        b.box((x, 0.62, -0.22), (0.06, 0.5, 0.06), "metal_dark", top_shift=(0, -0.06))
    for i in range(3):
        b.box((0, 0.45, 0.22 - i * 0.15), (1.8, 0.04, 0.12), "wood", bevel=0.01)
    for i in range(2):
        b.box((0, 0.62 + i * 0.16, -0.25 - i * 0.03), (1.8, 0.11, 0.035), "wood", bevel=0.008)
    return m


def litter_bin(name):
    m = Model(name)
    b = m.part("Bin")
    b.cylinder((0, 0.45, 0), 0.23, 0.9, "green", sides=10, radius2=0.26, caps=(False, False))
    b.cylinder((0, 0.92, 0), 0.275, 0.06, "metal_dark", sides=10)
    b.cylinder((0, 0.97, 0), 0.2, 0.05, "metal_dark", sides=10, radius2=0.14)
    b.cylinder((0, 0.02, 0), 0.24, 0.04, "metal_dark", sides=10)
    b.box((0, 0.6, 0.24), (0.2, 0.14, 0.04), "white")  # label plate
    return m


def tree_broadleaf(name):
    m = Model(name)
    t = m.part("Tree", smooth_angle=60)
    t.cylinder((0, 1.6, 0), 0.24, 3.2, "bark", sides=7, radius2=0.16, caps=(False, True))
    t.box((0.45, 2.9, 0.1), (0.12, 1.2, 0.12), "bark", top_shift=(0.5, 0.1))
    t.box((-0.35, 3.0, -0.2), (0.12, 1.1, 0.12), "bark", top_shift=(-0.45, -0.2))
    t.sphere((0, 5.0, 0), 2.0, "leaves_broad", rings=5, sides=8, scale=(1.12, 1.05, 1.12))
    t.sphere((1.2, 4.2, 0.5), 1.1, "leaves_broad", rings=4, sides=7)
    t.sphere((-1.0, 4.4, -0.7), 1.15, "leaves_broad", rings=4, sides=7)
    return m


def tree_pine(name):
    m = Model(name)
    t = m.part("Tree", smooth_angle=55)
    t.cylinder((0, 1.0, 0), 0.2, 2.0, "bark", sides=6, radius2=0.14, caps=(False, True))
    for i, (y, r, h) in enumerate(((1.6, 1.6, 2.8), (3.4, 1.25, 2.6), (5.1, 0.9, 2.9))):
        t.cylinder((0, y + h / 2, 0), r, h, "leaves_pine", sides=9, radius2=0.02, rotate=i * 0.3, caps=(True, False))
    return m


def tree_palm(name):
    m = Model(name)
    t = m.part("Tree", smooth_angle=50)
    # a gently curved trunk of frustums, each leaning a little more
    x, y = 0.0, 0.0
    segs = 6
    for i in range(segs):
        h = 1.1
        lean = 0.06 + i * 0.05
        r0, r1 = 0.22 - i * 0.015, 0.2 - i * 0.015
        t.box((x, y + h / 2, 0), (2 * r0, h, 2 * r0), "bark", top_scale=(r1 / r0, r1 / r0), top_shift=(lean, 0))
        x += lean
        y += h
    top = (x, y, 0)
    t.sphere((x, y + 0.05, 0), 0.32, "bark", rings=3, sides=6)
    for k in range(8):
        a = 2 * math.pi * k / 8 + 0.2
        ca, sa = math.cos(a), math.sin(a)
        length = 2.3
        droop = -0.9 if k % 2 else -1.2
        # a frond: a flat leaf from the crown out and down, broad in the middle
        root = (top[0], top[1] + 0.1, top[2])
        mid = (top[0] + ca * length * 0.5, top[1] + 0.45, top[2] + sa * length * 0.5)
        tip = (top[0] + ca * length, top[1] + droop, top[2] + sa * length)
        w = 0.42
        side = (-sa * w, 0, ca * w)
        left = (mid[0] + side[0], mid[1] - 0.1, mid[2] + side[2])
        right = (mid[0] - side[0], mid[1] - 0.1, mid[2] - side[2])
        for tri in ((root, left, mid), (root, mid, right), (mid, left, tip), (mid, tip, right)):
            t.poly(list(tri), "leaves_palm")
            t.poly(list(reversed(tri)), "leaves_palm")  # two-sided: fronds are seen from below too
    return m


def bus_stop(name):
    m = Model(name)
    s = m.part("Shelter")
    s.box((0, 2.55, 0.1), (3.6, 0.1, 1.6), "metal_grey", bevel=0.02)
    for x in (-1.7, 1.7):
        for z in (-0.6, 0.6):
            s.box((x, 1.25, z), (0.08, 2.5, 0.08), "metal_dark")
    s.box((0, 1.35, -0.62), (3.3, 1.9, 0.03), "glass")
    s.box((-1.7, 1.35, 0.0), (0.03, 1.9, 1.1), "glass")
    s.box((0, 0.45, -0.4), (2.4, 0.05, 0.36), "wood")
    for x in (-1.0, 1.0):
        s.box((x, 0.22, -0.4), (0.05, 0.44, 0.3), "metal_dark")
    s.box((0, 2.36, 0.88), (3.4, 0.28, 0.05), "green")  # fascia
    s.sign((0.9, 2.36, 0.91), "+z", 0.56, 0.28, "bus")
    s.sign((1.7, 1.5, -0.1), "+x", 0.7, 0.9, "glassDoor")  # timetable case
    s.box((1.8, 1.6, 0.74), (0.05, 3.2, 0.05), "metal_grey")
    s.box((1.8, 2.9, 0.74), (0.04, 0.5, 0.5), "white")
    s.sign((1.823, 2.9, 0.74), "+x", 0.48, 0.48, "busStopFlag")
    s.sign((1.777, 2.9, 0.74), "-x", 0.48, 0.48, "busStopFlag")
    return m


def fuel_pump(name):
    m = Model(name)
    p = m.part("Pump")
    p.box((0, 0.08, 0), (0.9, 0.16, 0.6), "concrete", bevel=0.02)
    p.box((0, 1.0, 0), (0.7, 1.7, 0.42), "white", bevel=0.03)
    p.box((0, 1.86, 0), (0.74, 0.24, 0.46), "red", bevel=0.02)
    for facing, sgn in (("+z", 1), ("-z", -1)):
        p.sign((0, 1.86, sgn * 0.232), facing, 0.5, 0.2, "fuel")
        p.sign((0, 1.38, sgn * 0.212), facing, 0.34, 0.34, "pumpScreen", mat="sign_glow")
        p.box((0.22, 0.75, sgn * 0.23), (0.12, 0.5, 0.04), "trim")  # nozzle holster
    p.box((0.37, 1.0, 0.0), (0.04, 0.9, 0.04), "trim")  # hose
    p.box((0.37, 0.55, 0.1), (0.05, 0.05, 0.22), "trim")
    return m


def fuel_canopy(name):
    m = Model(name)
    c = m.part("Canopy")
    w, d = 14.0, 9.0
    for x in (-3.5, 3.5):
        for z in (-2.6, 2.6):
            c.box((x, 2.45, z), (0.45, 4.9, 0.45), "white", skip=("bottom", "top"))
        c.box((x, 0.1, 0), (1.4, 0.2, 6.6), "concrete", bevel=0.03, skip=("bottom",))  # pump island
    c.box((0, 5.2, 0), (w, 0.8, d), "red", bevel=0.05, skip=("bottom",))
    c.box((0, 4.8, 0), (w - 0.3, 0.04, d - 0.3), "white", skip=("top",))
    for x in (-5.0, -1.6, 1.6, 5.0):
        c.box((x, 4.77, 0), (0.5, 0.03, d - 1.4), "lamp_glow")
    for facing, sgn in (("+z", 1), ("-z", -1)):
        c.sign((0, 5.2, sgn * (d / 2 + 0.006)), facing, 2.6, 0.72, "fuel")
    for facing, sgn in (("+x", 1), ("-x", -1)):
        c.sign((sgn * (w / 2 + 0.006), 5.2, 0), facing, 2.6, 0.72, "fuel")
    return m


def hydrant(name):
    m = Model(name)
    h = m.part("Hydrant", smooth_angle=50)
    h.cylinder((0, 0.04, 0), 0.17, 0.08, "red", sides=8)
    h.cylinder((0, 0.36, 0), 0.12, 0.56, "red", sides=8, caps=(False, False))
    h.cylinder((0, 0.68, 0), 0.14, 0.08, "red", sides=8)
    h.cylinder((0, 0.74, 0), 0.12, 0.08, "red", sides=8, radius2=0.05)
    for sgn in (1, -1):
        h.cylinder((sgn * 0.16, 0.45, 0), 0.05, 0.1, "chrome", axis="x", sides=6)
    h.cylinder((0, 0.42, 0.15), 0.065, 0.08, "chrome", axis="z", sides=6)
    return m


BUILDERS = {"street_lamp": street_lamp, "traffic_light": traffic_light, "bench": bench, "bin": litter_bin,
            "tree_broadleaf": tree_broadleaf, "tree_pine": tree_pine, "tree_palm": tree_palm,
            "bus_stop": bus_stop, "fuel_pump": fuel_pump, "fuel_canopy": fuel_canopy, "hydrant": hydrant}

artlib.build_selected(BUILDERS)
