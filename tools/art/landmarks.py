"""The pieces that make each mission place recognisable from the street: the police station's
frontage and sign, the prison's wall and gate, the hospital's entrance and roof cross, the
court's portico, the hotel's entrance, the pizza shop's front, the bus station's shelter.

    blender -b --factory-startup --python-exit-code 1 -P tools/art/landmarks.py [-- NAME ...]

The city builder keeps making the buildings themselves (boxes with the facade atlas); these
stand against them. A frontage's origin is the middle of the entrance on the ground, the
building's face is the plane z = 0 and the piece comes out along +Z towards the street.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
from artlib import Model  # noqa: E402


def steps(mesh, width, depth, count, rise, mat="concrete", z0=0.0):
    """Steps from the facade (z0) out to depth, each `rise` high, the top one at the door."""
    tread = depth / count
    for i in range(count):
        h = rise * (count - i)
        mesh.box((0, h / 2, z0 + tread * (i + 0.5)), (width - i * 0.2, h, tread), mat, skip=("bottom",))


def doors(mesh, width, height, z=0.02, count=1, gap=0.3):
    """Glass double doors on the facade (from the sign atlas), `count` of them side by side."""
    total = count * width + (count - 1) * gap
    for i in range(count):
        x = -total / 2 + width / 2 + i * (width + gap)
        mesh.box((x, height / 2 + 0.05, z - 0.015), (width + 0.2, height + 0.15, 0.03), "metal_dark")
        mesh.sign((x, height / 2, z + 0.002), "+z", width, height, "glassDoor")


def police_station_front(name):
    m = Model(name)
    f = m.part("Frontage")
    steps(f, 9.0, 1.5, 3, 0.15)
    doors(f, 2.4, 2.6, z=0.02, count=2)
    # porch: two white piers, a blue canopy with the POLICE sign over a band of checks
    for x in (-3.9, 3.9):
        f.box((x, 2.1, 3.3), (0.6, 4.2, 0.6), "white", bevel=0.04, skip=("bottom",))
    f.box((0, 4.55, 1.85), (9.0, 0.7, 3.7), "police_blue", bevel=0.05)
    f.sign((0, 4.55, 3.706), "+z", 6.0, 0.62, "checker")
    f.box((0, 5.4, 3.1), (5.2, 1.1, 0.4), "police_blue", bevel=0.04)
    f.sign((0, 5.4, 3.305), "+z", 2.2, 1.05, "police")
    f.sign((-1.6, 5.4, 3.305), "+z", 1.0, 1.0, "crestB", texture="livery_police.png", mat="livery")
    f.sign((1.6, 5.4, 3.305), "+z", 1.0, 1.0, "crestB", texture="livery_police.png", mat="livery")
    # the blue lamps either side of the door
    for x in (-3.9, 3.9):
        f.box((x, 4.0, 3.62), (0.06, 0.5, 0.06), "metal_dark")
        lamp = (x, 3.55, 3.75)
        f.box(lamp, (0.34, 0.45, 0.34), "police_blue", bevel=0.02, top_scale=(1.15, 1.15))
        for facing, dx, dz in (("+z", 0, 0.172), ("+x", 0.172, 0), ("-x", -0.172, 0)):
            f.sign((x + dx, 3.55, 3.75 + dz), facing, 0.3, 0.15, "police")
    # the street sign on two legs and a flag
    for x in (-7.4, -5.6):
        f.box((x, 1.0, 4.0), (0.16, 2.0, 0.16), "metal_dark")
    f.box((-6.5, 2.6, 4.0), (2.8, 1.4, 0.2), "police_blue", bevel=0.03)
    f.sign((-6.5, 2.6, 4.101), "+z", 2.6, 1.2, "police")
    f.sign((-6.5, 2.6, 3.899), "-z", 2.6, 1.2, "police")
    f.cylinder((6.8, 4.6, 3.6), 0.06, 9.2, "metal_grey", sides=6)
    f.box((6.8, 0.15, 3.6), (0.6, 0.3, 0.6), "concrete")
    flag = [(6.86, 8.6, 3.6), (8.0, 8.55, 3.6), (8.0, 7.85, 3.6), (6.86, 7.8, 3.6)]
    f.poly(flag, "police_blue")
    f.poly(list(reversed(flag)), "police_blue")
    return m


def prison_wall(name):
    m = Model(name)
    w = m.part("Wall")
    # ends closed too: at the prison's corners a segment's end is seen from outside
    w.box((0, 2.75, 0), (10.0, 5.5, 0.6), "concrete", skip=("bottom",))
    w.box((0, 5.6, 0), (10.0, 0.2, 0.8), "concrete", bevel=0.03)
    for x in (-2.5, 2.5):  # panel joints
        for s in (1, -1):
            w.box((x, 2.75, s * 0.31), (0.08, 5.5, 0.02), "metal_grey", skip=("bottom", "top"))
    for s in (1, -1):  # a dark footing band
        w.box((0, 0.3, s * 0.31), (10.0, 0.6, 0.02), "metal_dark", skip=("left", "right", "bottom"))
    for x in (-3.75, -1.25, 1.25, 3.75):
        w.box((x, 6.05, 0.15), (0.08, 0.9, 0.08), "metal_dark", top_shift=(0, 0.35))
    w.cylinder((0, 6.0, 0.3), 0.28, 10.0, "metal_grey", axis="x", sides=7, caps=(False, False))
    return m


def prison_gate(name):
    m = Model(name)
    g = m.part("Gate")
    for x in (-6.25, 6.25):
        g.box((x, 3.5, 0), (3.5, 7.0, 4.0), "concrete", bevel=0.05, skip=("bottom",))
        g.box((x, 7.6, 0.2), (3.0, 1.2, 3.2), "concrete", bevel=0.04)  # guard room
        for facing, dz in (("+z", 1.81), ("-z", -1.41)):
            g.box((x, 7.65, 0.2 + dz * 0.999), (2.3, 0.6, 0.02), "glass")
        g.box((x, 8.35, 0.2), (3.4, 0.2, 3.6), "metal_dark")  # roof
        g.box((x, 8.8, 0.2), (0.2, 0.7, 0.2), "metal_dark")
        g.box((x, 9.0, 0.45), (0.4, 0.3, 0.5), "metal_grey")  # searchlight
        g.sign((x, 0.7, 2.006), "+z", 3.3, 1.2, "hazard")
    # the steel gate between the towers, set back, and the lintel with the sign
    g.box((0, 2.8, -0.4), (9.0, 5.6, 0.3), "metal_dark", skip=("bottom",))
    for i in range(9):
        g.box((-4.0 + i, 2.8, -0.22), (0.12, 5.4, 0.08), "metal_grey", skip=("bottom", "top"))
    g.box((0, 6.3, 0.0), (9.0, 1.4, 1.2), "concrete", bevel=0.04)
    g.sign((0, 6.3, 0.606), "+z", 4.4, 1.1, "prison")
    g.sign((0, 6.3, -0.606), "-z", 4.4, 1.1, "prison")
    return m


def hospital_front(name):
    m = Model(name)
    f = m.part("Frontage")
    f.box((0, 0.075, 2.2), (11.0, 0.15, 4.4), "concrete", skip=("bottom",))  # drop-off kerb
    doors(f, 2.6, 2.7, z=0.02, count=2)
    # a drive-up canopy on two columns with the HOSPITAL sign and the red cross above
    for x in (-5.2, 5.2):
        f.box((x, 2.4, 6.0), (0.4, 4.8, 0.4), "white", skip=("bottom",))
    f.box((0, 5.05, 3.2), (12.0, 0.5, 6.4), "white", bevel=0.05)
    f.box((0, 5.05, 6.41), (12.0, 0.36, 0.02), "red")
    f.box((0, 5.85, 5.9), (6.0, 1.1, 0.3), "white", bevel=0.04)
    f.sign((0, 5.85, 6.056), "+z", 4.4, 1.0, "hospital")
    f.box((0, 7.05, 5.9), (1.6, 1.6, 0.3), "white", bevel=0.04)
    f.sign((0, 7.05, 6.056), "+z", 1.5, 1.5, "cross", mat="sign_glow")
    f.sign((0, 7.05, 5.744), "-z", 1.5, 1.5, "cross", mat="sign_glow")
    for x in (-7.2, 7.2):  # H signs on posts at the driveway
        f.box((x, 1.2, 5.8), (0.1, 2.4, 0.1), "metal_grey")
        f.box((x, 2.7, 5.8), (0.9, 0.9, 0.08), "white")
        f.sign((x, 2.7, 5.842), "+z", 0.86, 0.86, "hospitalH")
        f.sign((x, 2.7, 5.758), "-z", 0.86, 0.86, "hospitalH")
    return m


def hospital_cross(name):
    m = Model(name)
    c = m.part("Cross")
    for x in (-1.2, 1.2):
        c.box((x, 0.55, 0), (0.12, 1.1, 0.12), "metal_dark")
    c.box((0, 2.65, 0), (3.4, 3.3, 0.5), "white", bevel=0.05)
    c.sign((0, 2.65, 0.252), "+z", 3.0, 3.0, "cross", mat="sign_glow")
    c.sign((0, 2.65, -0.252), "-z", 3.0, 3.0, "cross", mat="sign_glow")
    return m


def court_front(name):
    m = Model(name)
    f = m.part("Portico", smooth_angle=30)
    steps(f, 22.0, 6.4, 4, 0.3, mat="stone")
    top = 1.2
    col_h = 8.0
    for i in range(6):
        x = -8.75 + i * 3.5
        f.box((x, top + 0.2, 5.3), (1.2, 0.4, 1.2), "stone")
        f.cylinder((x, top + 0.4 + col_h / 2, 5.3), 0.5, col_h - 0.8, "stone", sides=10, radius2=0.44,
                   caps=(False, False))
        f.box((x, top + col_h - 0.2, 5.3), (1.2, 0.4, 1.2), "stone", top_scale=(1.15, 1.15))
    ent = top + col_h
    f.box((0, ent + 0.65, 3.1), (21.0, 1.3, 6.2), "stone", bevel=0.04)
    f.sign((0, ent + 0.65, 6.206), "+z", 6.5, 1.2, "court")
    # the pediment: a low triangular prism on the entablature
    peak = ent + 1.3 + 2.0
    base_y = ent + 1.3
    prof = [(-10.6, base_y, 6.25), (10.6, base_y, 6.25), (0, peak, 6.25)]
    back = [(p[0], p[1], 0.0) for p in prof]
    f.outward([f.poly(prof, "stone"), f.poly([back[1], back[0], back[2]], "stone"),
               f.poly([prof[0], prof[2], back[2], back[0]], "stone"), f.poly([prof[2], prof[1], back[1], back[2]], "stone")])
    inner = [(-8.6, base_y + 0.3, 6.27), (8.6, base_y + 0.3, 6.27), (0, peak - 0.35, 6.27)]
    f.poly(inner, "concrete")
    f.box((0, top + 2.6, 0.05), (3.2, 5.2, 0.1), "wood")  # the great door
    f.box((0, top + 2.6, 0.11), (0.06, 5.0, 0.02), "metal_dark")
    return m


def hotel_front(name):
    m = Model(name)
    f = m.part("Frontage")
    f.box((0, 0.02, 3.0), (2.4, 0.04, 6.0), "red", skip=("bottom",))  # the red carpet
    doors(f, 2.2, 2.8, z=0.02, count=3, gap=0.25)
    # a marquee canopy reaching the kerb on brass posts, HOTEL on its three faces
    f.box((0, 3.75, 3.0), (8.0, 0.5, 6.0), "trim", bevel=0.05)
    f.box((0, 3.75, 6.01), (8.0, 0.6, 0.04), "gold")
    f.sign((0, 3.75, 6.035), "+z", 2.6, 1.0, "hotel")
    for sgn in (1, -1):
        f.box((sgn * 4.01, 3.75, 3.0), (0.04, 0.6, 6.0), "gold")
        f.sign((sgn * 4.035, 3.75, 3.6), "+x" if sgn > 0 else "-x", 2.0, 0.72, "hotel")
        f.cylinder((sgn * 3.6, 1.75, 5.6), 0.07, 3.5, "gold", sides=6)
        # potted shrubs by the doors
        f.cylinder((sgn * 2.0, 0.3, 0.8), 0.35, 0.6, "metal_dark", sides=8, radius2=0.42)
        f.sphere((sgn * 2.0, 1.0, 0.8), 0.5, "leaves_broad", rings=4, sides=7)
    # the tall blade sign beside the entrance, HOTEL reading upwards on both faces
    f.box((5.2, 10.0, 0.9), (0.4, 10.0, 1.8), "trim", bevel=0.05)
    for sgn in (1, -1):
        f.sign((5.2 + sgn * 0.205, 10.0, 0.9), "+x" if sgn > 0 else "-x", 1.6, 8.4, "hotel", rotate=True)
    f.box((5.2, 15.1, 0.9), (0.5, 0.2, 1.9), "gold")
    return m


def pizza_shop_front(name):
    m = Model(name)
    f = m.part("Front")
    # shop window and door under a striped awning, the PIZZA board above
    f.box((0, 1.4, 0.03), (9.6, 2.8, 0.06), "metal_dark")
    f.box((-1.5, 1.55, 0.07), (5.6, 2.1, 0.02), "glass")
    f.sign((3.0, 1.25, 0.07), "+z", 1.6, 2.5, "glassDoor")
    f.box((0, 0.3, 0.1), (5.8, 0.6, 0.12), "red")  # stall riser under the window
    awning_top, awning_low, out = 3.4, 2.85, 1.9
    rect, size = artlib.texture_region("signs.png", "awning")
    for x0 in (-4.8, -1.6, 1.6):
        x1 = x0 + 3.2
        f.decal([(x0, awning_low, out), (x1, awning_low, out), (x1, awning_top, 0.05), (x0, awning_top, 0.05)],
                "sign", rect, size)
        f.decal([(x0, awning_low - 0.35, out), (x1, awning_low - 0.35, out), (x1, awning_low, out), (x0, awning_low, out)],
                "sign", rect, size)
    for sgn in (1, -1):
        x = sgn * 4.8
        tri = [(x, awning_low, out), (x, awning_top, 0.05), (x, awning_low - 0.35, out)]
        f.poly(tri if sgn < 0 else list(reversed(tri)), "red")
    f.box((0, 4.35, 0.2), (6.0, 1.5, 0.3), "red", bevel=0.04)
    f.sign((0, 4.35, 0.352), "+z", 5.4, 1.35, "pizza")
    # a menu board on the pavement
    f.box((-4.2, 0.55, 1.5), (0.7, 1.0, 0.05), "metal_dark", top_shift=(0, -0.15))
    f.box((-4.2, 0.55, 1.25), (0.7, 1.0, 0.05), "metal_dark", top_shift=(0, 0.15))
    f.sign((-4.2, 0.62, 1.548), "+z", 0.45, 0.45, "pizzaLid")
    return m


def bus_station_shelter(name):
    m = Model(name)
    s = m.part("Shelter")
    s.box((0, 0.1, 2.6), (18.0, 0.2, 5.2), "concrete", skip=("bottom",))  # platform
    s.box((0, 0.12, 5.25), (18.0, 0.24, 0.1), "white")  # platform edge line
    for x in (-7.5, -2.5, 2.5, 7.5):
        s.box((x, 2.6, 4.2), (0.3, 5.0, 0.3), "metal_grey", skip=("bottom", "top"))
        s.box((x, 2.6, 0.4), (0.3, 5.0, 0.3), "metal_grey", skip=("bottom", "top"))
    s.box((0, 5.25, 2.5), (18.0, 0.35, 6.0), "metal_grey", bevel=0.04)
    s.box((0, 4.85, 5.45), (18.0, 0.5, 0.1), "green")
    s.sign((0, 4.85, 5.503), "+z", 2.4, 0.5, "busStation")
    for x in (-5.0, 5.0):
        s.sign((x, 4.85, 5.503), "+z", 1.0, 0.5, "bus")
    s.box((0, 1.45, 0.12), (17.0, 2.5, 0.04), "glass")  # back screen
    for x in (-5.0, 0.0, 5.0):  # benches facing the buses
        for k in range(2):
            s.box((x, 0.65 + k * 0.02, 1.4 + k * 0.16), (2.4, 0.04, 0.14), "wood")
        s.box((x, 0.42, 1.5), (2.2, 0.04, 0.05), "metal_dark")
        for dx in (-1.0, 1.0):
            s.box((x + dx, 0.4, 1.5), (0.06, 0.45, 0.35), "metal_dark")
    s.box((8.5, 1.7, 3.0), (0.12, 3.4, 0.12), "metal_dark")  # timetable board
    s.box((8.5, 2.5, 3.0), (0.1, 1.2, 0.9), "metal_dark")
    s.sign((8.556, 2.5, 3.0), "+x", 0.8, 1.0, "glassDoor")
    return m


BUILDERS = {"police_station_front": police_station_front, "prison_wall": prison_wall, "prison_gate": prison_gate,
            "hospital_front": hospital_front, "hospital_cross": hospital_cross, "court_front": court_front,
            "hotel_front": hotel_front, "pizza_shop_front": pizza_shop_front,
            "bus_station_shelter": bus_station_shelter}

artlib.build_selected(BUILDERS)
