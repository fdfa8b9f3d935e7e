"""The police fleet and the traffic cars.

    blender -b --factory-startup --python-exit-code 1 -P tools/art/vehicles.py [-- NAME ...]

Sizes that the game's physics is tuned to (wheel centres and radius, the body's box, the livery's
band height) come from assets/models/manifest.json; the shapes are the SHAPES table below: a
side profile of the lower body (with wheel arches cut round the manifest's wheels) and a
greenhouse on top of it, with windows inset and pillars where the table puts them.

Sections: the shape table, the body (lower body, greenhouse, lights, trim, livery decals),
special kinds (pick-up bed, truck box, bus, motorbike), builders per model, main.
"""
import math
import os
import sys

import bmesh

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
from artlib import Model, light_bar, wheels  # noqa: E402

# ---------------------------------------------------------------------------------------------
# Shapes. Heights are metres above the ground; z positions are fractions of the half-length
# (+1 the nose, -1 the tail) so a shape reads the same whatever the manifest's length.
#   nose, tail      height of the nose's and the tail's top edge
#   belt            height of the waist line (bottom of the side windows), front and rear
#   ws, roof_f      windscreen foot and top (z), roof_r, rg rear glass top and foot (z)
#   tumble          how much narrower the roof is than the waist (fraction of the width)
#   pillars         z of the side pillars between windows (fractions; 12 cm wide, 30 on armour)
#   lettering       height and letter height of POLICE on the sides (police only)
# and flags: push_bar, spoiler (its height), slim_bar (a low light bar), wide_arches, dark_top
# (black hood, roof and boot), roof_rails, bed (a pick-up's open bed from/to z), blind_rear (no
# rear glass; glass_to: side glass only ahead of this z), armour and small_windows, taxi_sign.
# ---------------------------------------------------------------------------------------------
SHAPES = {
    "police_sedan": dict(nose=0.74, tail=0.86, belt=(0.98, 1.0), ws=0.36, roof_f=0.1, roof_r=-0.42, rg=-0.62,
                         tumble=0.16, pillars=[-0.14], push_bar=True, lettering=(0.88, 0.19)),
    "police_sedan_2": dict(nose=0.72, tail=0.88, belt=(0.96, 1.0), ws=0.4, roof_f=0.06, roof_r=-0.36, rg=-0.7,
                           tumble=0.2, pillars=[-0.12], spoiler=0.06, slim_bar=True, lettering=(0.86, 0.18)),
    "police_interceptor": dict(nose=0.7, tail=0.84, belt=(0.94, 0.97), ws=0.34, roof_f=0.04, roof_r=-0.4, rg=-0.64,
                               tumble=0.18, pillars=[-0.16], push_bar=True, spoiler=0.05,
                               lettering=(0.84, 0.18), wide_arches=True, dark_top=True, slim_bar=True),
    "police_suv": dict(nose=1.0, tail=1.08, belt=(1.3, 1.32), ws=0.5, roof_f=0.3, roof_r=-0.95, rg=-0.99,
                       tumble=0.1, pillars=[0.02, -0.56], push_bar=True, roof_rails=True,
                       lettering=(1.2, 0.2)),
    "police_pickup": dict(nose=1.0, tail=1.14, belt=(1.28, 1.14), ws=0.56, roof_f=0.38, roof_r=-0.05, rg=-0.07,
                          tumble=0.1, pillars=[0.12], push_bar=True, bed=(-0.1, -0.98),
                          lettering=(1.04, 0.16)),
    "police_van": dict(nose=1.02, tail=1.3, belt=(1.32, 1.32), ws=0.74, roof_f=0.46, roof_r=-0.99, rg=-1.0,
                       tumble=0.06, pillars=[0.2, -0.2, -0.6], blind_rear=True,
                       lettering=(1.08, 0.3)),
    "police_minibus": dict(nose=1.05, tail=1.4, belt=(1.42, 1.42), ws=0.86, roof_f=0.72, roof_r=-0.99, rg=-1.0,
                           tumble=0.06, pillars=[0.44, 0.16, -0.12, -0.4, -0.68],
                           lettering=(1.15, 0.24)),
    "police_sports": dict(nose=0.62, tail=0.82, belt=(0.86, 0.9), ws=0.3, roof_f=-0.06, roof_r=-0.34, rg=-0.74,
                          tumble=0.24, pillars=[], spoiler=0.12, slim_bar=True,
                          lettering=(0.74, 0.14), wide_arches=True),
    "police_armoured": dict(nose=1.32, tail=1.5, belt=(1.72, 1.74), ws=0.5, roof_f=0.38, roof_r=-0.97, rg=-0.99,
                            tumble=0.14, pillars=[0.1], push_bar=True, armour=True,
                            small_windows=True, lettering=(1.38, 0.26)),
    "traffic_hatchback": dict(nose=0.72, tail=0.96, belt=(0.96, 1.0), ws=0.42, roof_f=0.16, roof_r=-0.8, rg=-0.96,
                              tumble=0.14, pillars=[-0.18]),
    "traffic_sedan": dict(nose=0.72, tail=0.86, belt=(0.96, 0.98), ws=0.36, roof_f=0.1, roof_r=-0.42, rg=-0.62,
                          tumble=0.16, pillars=[-0.14]),
    "traffic_taxi": dict(nose=0.72, tail=0.86, belt=(0.96, 0.98), ws=0.36, roof_f=0.1, roof_r=-0.42, rg=-0.62,
                         tumble=0.16, pillars=[-0.14], taxi_sign=True),
    "traffic_van": dict(nose=1.02, tail=1.3, belt=(1.32, 1.32), ws=0.74, roof_f=0.46, roof_r=-0.99, rg=-1.0,
                        tumble=0.06, pillars=[0.2], blind_rear=True, glass_to=0.2),
}


# ---------------------------------------------------------------------------------------------
# The body
# ---------------------------------------------------------------------------------------------
class Dims:
    """The manifest's figures for one vehicle, with shorthands; `fine` is False for traffic,
    which has a tighter budget (fewer arch steps and wheel sides, no bevels on small parts)."""

    def __init__(self, model):
        e = model.entry
        self.fine = e["kind"].startswith("police")
        self.arch_steps = 6 if self.fine else 4
        self.wheel_sides = 12 if self.fine else 10
        self.small_bevel = 0.015 if self.fine else 0.0
        self.w, self.h, self.l = e["body"]["size"]
        cy = e["body"]["center"][1]
        self.bottom = cy - self.h / 2
        self.roof = cy + self.h / 2
        self.hl = self.l / 2
        wh = e["wheels"]
        self.r = wh["radius"]
        self.front_z = wh.get("Wheel_FL", wh.get("Wheel_F"))[2]
        self.rear_z = wh.get("Wheel_RL", wh.get("Wheel_R"))[2]
        self.paint = "livery" if model.livery else "paint"

    def z(self, f):
        return f * self.hl


def arch(z_centre, r, bottom, clearance, steps):
    """Points over a wheel from its rear to its front, meeting the body's bottom line."""
    big = r + clearance
    s = max(-1.0, min(1.0, (bottom - r) / big))
    a = math.asin(s)
    pts = []
    for k in range(steps + 1):
        t = (math.pi - a) - k * (math.pi - 2 * a) / steps
        pts.append((z_centre + big * math.cos(t), r + big * math.sin(t)))
    return pts


def lower_profile(d, s):
    """The lower body's side outline (z, y), round from the front bottom; and which outline
    edges are wheel wells or underside (they take the trim material)."""
    hl, bottom = d.hl, d.bottom
    nose_y, tail_y = s["nose"], s["tail"]
    belt_f, belt_r = s["belt"]
    ws_z, rg_z = d.z(s["ws"]), d.z(s["rg"])
    bumper = min(0.22, (nose_y - bottom) * 0.4)
    front = [(hl - 0.04, bottom), (hl, bottom + bumper), (hl, nose_y - 0.06), (hl - 0.1, nose_y),
             (ws_z, belt_f)]
    if s.get("bed"):
        rear = [(rg_z, belt_r)]
    else:
        rear = [(rg_z, belt_r)] if abs(rg_z + hl) > 0.12 else []
    rear += [(-hl + 0.1, tail_y), (-hl, tail_y - 0.05), (-hl, bottom + bumper), (-hl + 0.05, bottom)]
    clearance = 0.09 if s.get("wide_arches") else 0.07
    pts = front + rear
    trim = {}
    # the top line from nose to tail; an arch stays 6 cm under it (low hoods)
    top_line = sorted([(hl - 0.1, nose_y), (ws_z, belt_f), (rg_z, belt_r), (-hl + 0.1, tail_y)])

    def under_top(z, y):
        for (za, ya), (zb, yb) in zip(top_line, top_line[1:]):
            if za <= z <= zb:
                return min(y, ya + (yb - ya) * (z - za) / max(zb - za, 1e-6) - 0.06)
        return y

    under = [(z, under_top(z, y)) for z, y in
             arch(d.rear_z, d.r, bottom, clearance, d.arch_steps) + arch(d.front_z, d.r, bottom, clearance, d.arch_steps)]
    start = len(pts)
    pts += under
    # bottom edges between and beyond the arches, and the arch edges, are dark
    for i in range(start - 1, len(pts)):
        trim[i] = "trim"
    return pts, trim


def cabin_profile(d, s):
    belt_f, belt_r = s["belt"]
    return [(d.z(s["ws"]) + 0.01, belt_f - 0.02), (d.z(s["roof_f"]), d.roof), (d.z(s["roof_r"]), d.roof),
            (d.z(s["rg"]) + 0.01, belt_r - 0.02)]


def body(model, d, s):
    b = model.part("Body")
    paint = d.paint
    hw = d.w / 2
    pts, trim = lower_profile(d, s)
    b.prism_x(pts, -hw, hw, paint, bevel=0.035, band_mats=trim)
    greenhouse(b, d, s)
    if s.get("bed"):
        pickup_bed(b, d, s)
    trim_and_lights(model, b, d, s)
    return b


def greenhouse(b, d, s):
    """The cabin above the waist: pillars and roof in paint, windows inset in glass."""
    paint = d.paint
    hw = d.w / 2 - 0.05
    belt_f, belt_r = s["belt"]
    tumble = s["tumble"]
    span = max(0.05, d.roof - min(belt_f, belt_r))

    def narrow(z, y):
        return 1.0 - tumble * max(0.0, (y - min(belt_f, belt_r)) / span)

    faces = b.prism_x(cabin_profile(d, s), -hw, hw, paint, inner_scale=narrow)
    bottom = [f for f in faces if b.normal(f)[1] < -0.9]
    b.delete(bottom)
    pw = 0.12 if not s.get("armour") else 0.3
    for pz in s.get("pillars", []):
        z = d.z(pz)
        b.bisect("z", z - pw / 2)
        b.bisect("z", z + pw / 2)
    roof_y = d.roof - 0.01
    belt_low = min(belt_f, belt_r) - 0.03

    def pillar(c):
        return any(abs(c[2] - d.z(pz)) < pw / 2 for pz in s.get("pillars", []))

    cabin = b.faces_where(lambda c, n: c[1] > belt_low and abs(n[1]) < 0.92 and c[1] < roof_y)
    sides = [f for f in cabin if abs(b.normal(f)[0]) > 0.5 and not pillar(b.centre(f))]
    ends = [f for f in cabin if abs(b.normal(f)[0]) <= 0.5]
    if s.get("blind_rear"):
        ends = [f for f in ends if b.normal(f)[2] > 0]
        # behind `glass_to` a van's sides are panel, not glass
        sides = [f for f in sides if b.centre(f)[2] > d.z(s.get("glass_to", -0.62))]
    thick = 0.09 if s.get("small_windows") else 0.055
    b.inset(sides, thick, -0.012, "glass")
    b.inset(ends, 0.05, -0.012, "glass")
    if s.get("roof_rails"):
        for x in (1, -1):
            b.box((x * (hw * (1 - tumble) - 0.08), d.roof + 0.05, d.z((s["roof_f"] + s["roof_r"]) / 2)),
                  (0.05, 0.05, d.z(s["roof_f"] - s["roof_r"]) * 0.9), "trim")


def pickup_bed(b, d, s):
    """An open bed behind the cab: the deck's top face is inset into side walls and sunk."""
    z0, z1 = d.z(s["bed"][0]), d.z(s["bed"][1])
    belt_r = s["belt"][1]
    b.bisect("z", z0)
    tops = b.faces_where(lambda c, n: n[1] > 0.9 and z1 - 0.2 < c[2] < z0 and abs(c[1] - belt_r) < 0.12)
    # the inset's frame becomes the bed's inner walls once the floor is sunk: a black liner
    inner = b.inset(tops, 0.07, 0.0, inner_mat="trim", frame_mat="trim")
    for f in inner:
        bmesh.ops.translate(b.bm, vec=artlib.to_blender((0, -0.42, 0)), verts=list(f.verts))


def trim_and_lights(model, b, d, s):
    hw, hl = d.w / 2, d.hl
    nose_y, tail_y = s["nose"], s["tail"]
    bumper_top = d.bottom + min(0.22, (nose_y - d.bottom) * 0.4)
    # bumpers and grille
    for sign in (1, -1):
        b.box((0, d.bottom + 0.1, sign * (hl + 0.02)), (d.w * 1.01, 0.2, 0.14), "trim", bevel=2 * d.small_bevel)
    b.box((0, (bumper_top + nose_y) / 2 - 0.02, hl + 0.004), (d.w * 0.36, (nose_y - bumper_top) * 0.5, 0.04), "trim")
    # number plates
    for sign in (1, -1):
        b.box((0, d.bottom + 0.27, sign * (hl + 0.01)), (0.5, 0.12, 0.02), "white" if model.livery else "chrome")
    # mirrors at the windscreen's foot
    wsz = d.z(s["ws"])
    for sign in (1, -1):
        b.box((sign * (hw + 0.09), s["belt"][0] + 0.08, wsz - 0.14), (0.16, 0.11, 0.06), d.paint, bevel=d.small_bevel)
    if s.get("push_bar") and not s.get("armour"):
        for sign in (1, -1):
            b.box((sign * d.w * 0.24, d.bottom + 0.3, hl + 0.16), (0.06, 0.5, 0.06), "trim")
        b.box((0, d.bottom + 0.5, hl + 0.16), (d.w * 0.56, 0.06, 0.06), "trim")
        b.box((0, d.bottom + 0.22, hl + 0.16), (d.w * 0.56, 0.06, 0.06), "trim")
    if s.get("spoiler"):
        h = s["spoiler"]
        b.box((0, tail_y + h + 0.02, -hl + 0.2), (d.w * 0.86, 0.04, 0.22), "trim", bevel=0.01)
        for sign in (1, -1):
            b.box((sign * d.w * 0.34, tail_y + h / 2, -hl + 0.2), (0.05, h + 0.02, 0.12), "trim")
    if s.get("armour"):
        armour(b, d, s)
    # lamps: headlights front, tail/brake/reverse at the rear (origins between the pair)
    head = lamp_pair(model, "Headlights", nose_y - 0.12, hl, hw - 0.26, (0.34, 0.13, 0.05), "headlight")
    for sign in (1, -1):
        head.box((sign * (hw - 0.06), 0, -0.02), (0.08, 0.11, 0.05), "indicator")
    ry = tail_y - 0.14
    lamp_pair(model, "TailLights", ry, -hl, hw - 0.14, (0.22, 0.14, 0.05), "taillight")
    brake = lamp_pair(model, "BrakeLights", ry, -hl, hw - 0.34, (0.18, 0.12, 0.05), "brakelight")
    lamp_pair(model, "ReverseLights", ry - 0.11, -hl, hw - 0.34, (0.16, 0.06, 0.05), "reverselight")
    if not s.get("bed") and abs(d.z(s["rg"]) + hl) < hl:
        # the high brake light under the rear glass's top
        top = d.z(s["roof_r"])
        brake.box((0, d.roof - 0.06 - ry, top - 0.06 + hl), (0.3, 0.05, 0.04), "brakelight")


def lamp_pair(model, part, y, z, x, size, mat):
    """A lights part with its origin between two lamps at +-x (y, z in the model frame)."""
    p = model.part(part, (0, y, z))
    for sign in (1, -1):
        p.box((sign * x, 0, 0), size, mat)
    return p


def armour(b, d, s):
    """Bolted plates, guards over the windows, a roof hatch and spotlights, side steps, a spare
    wheel on the back and a hazard-striped ram for the armoured unit."""
    hw, hl = d.w / 2, d.hl
    belt = s["belt"][0]
    for sign in (1, -1):
        b.box((sign * (hw + 0.03), d.bottom + 0.12, 0), (0.1, 0.08, d.l * 0.42), "trim")  # side step
        for z in (-0.3, 0.1):
            b.box((sign * (hw + 0.012), belt - 0.18, d.z(z)), (0.03, 0.14, 0.3), "trim")
        # three bars across the side windows, following the cabin's lean
        span = d.roof - belt
        z0, z1 = d.z(s["ws"]) - 0.25, d.z(s["roof_r"]) + 0.1
        for k in (1, 2, 3):
            y = belt + span * k / 4
            x = (hw - 0.05) * (1 - s["tumble"] * (y - belt) / span) + 0.02
            b.box((sign * x, y, (z0 + z1) / 2), (0.03, 0.04, z0 - z1), "trim")
        b.box((sign * (hw + 0.1), belt + 0.3, d.z(s["ws"]) - 0.1), (0.16, 0.16, 0.2), "chrome")  # spotlight
    b.box((0, d.roof + 0.025, d.z(-0.55)), (0.8, 0.05, 0.8), d.paint, bevel=0.015)  # hatch
    b.box((0, s["nose"] - 0.28, hl + 0.02), (d.w * 0.5, 0.3, 0.04), "trim")  # grille slats
    for i in range(4):
        b.box((0, s["nose"] - 0.4 + i * 0.08, hl + 0.045), (d.w * 0.48, 0.025, 0.02), "chrome")
    b.box((0, d.bottom + 0.32, hl + 0.18), (d.w * 0.92, 0.3, 0.1), "trim")  # ram
    b.sign((0, d.bottom + 0.32, hl + 0.231), "+z", d.w * 0.9, 0.28, "hazard")
    b.cylinder((0.3, s["tail"] - 0.55, -hl - 0.1), 0.4, 0.18, "tyre", axis="z", sides=10, caps=(True, False))
    b.cylinder((0.3, s["tail"] - 0.55, -hl - 0.1), 0.22, 0.2, "chrome", axis="z", sides=8, caps=(True, False))


def doors(model, d, s):
    """Door_L (+X) and Door_R (-X): the front doors, hinged at their front edge."""
    if "doors" not in model.entry:
        return
    hw = d.w / 2
    front = d.front_z - d.r - 0.1
    pillars = s.get("pillars") or [s["roof_r"] + 0.1]
    back = d.z(pillars[0]) - 0.02
    if s.get("bed"):
        back = d.z(s["bed"][0]) + 0.05
    y0, y1 = d.bottom + 0.1, s["belt"][0] - 0.03
    for name, sign in (("Door_L", 1), ("Door_R", -1)):
        door = model.part(name, (sign * hw, (y0 + y1) / 2, front))
        length = front - back
        door.box((0, 0, -length / 2), (0.03, y1 - y0, length), d.paint, bevel=0.01 if d.fine else 0.0)
        if d.fine:
            door.box((sign * 0.025, (y1 - y0) * 0.28, -length * 0.82), (0.02, 0.03, 0.14), "chrome")
        if model.livery:
            crest = "crest" + model.livery["scheme"]
            rect, size = artlib.texture_region("livery_police.png", crest)
            cy = min(y1 - 0.14, model.livery["bandY"] + 0.24) - (y0 + y1) / 2
            door.panel((sign * 0.018, cy, -length * 0.45), "+x" if sign > 0 else "-x", 0.2, 0.2, "livery", rect, size)


def lettering(model, d, s):
    """POLICE on both sides behind the front doors, and across the tail."""
    if not model.livery:
        return
    b = model.parts["Body"]
    scheme = model.livery["scheme"]
    rect, size = artlib.texture_region("livery_police.png", "lettering" + scheme)
    y, h = s["lettering"]
    w = h * rect[2] / rect[3]
    pillars = s.get("pillars") or [s["roof_r"]]
    z = d.z(pillars[0]) - 0.08 - w / 2
    if s.get("bed") or s.get("blind_rear"):
        z = min(z, 0.0)
    z = max(z, -d.hl + w / 2 + 0.15)
    hw = d.w / 2
    for sign in (1, -1):
        b.panel((sign * (hw + 0.006), y, z), "+x" if sign > 0 else "-x", w, h, "livery", rect, size)
    # across the tail between the brake lights, at their height (the plate is below)
    tw = min(0.8, 2 * (d.w / 2 - 0.34 - 0.09) - 0.06)
    b.panel((0, s["tail"] - 0.14, -d.hl - 0.006), "-z", tw, tw * rect[3] / rect[2], "livery", rect, size)
    # the unit number on the roof behind the light bar, where the roof is long enough
    rect, size = artlib.texture_region("livery_police.png", "unitNumber")
    rz = bar_z(d, s) - 0.17 - 0.13
    if rz - 0.12 > d.z(s["roof_r"]):
        b.panel((0, d.roof + 0.004, rz), "+y", 0.84, 0.21, "livery", rect, size)


def bar_z(d, s):
    """Where the light bar stands along the roof: a little ahead of the roof's middle."""
    return d.z(s["roof_f"] * 0.55 + s["roof_r"] * 0.45)


def roof_bar(model, d, s):
    slim = s.get("slim_bar")
    z = bar_z(d, s)
    length = min(d.w * (1 - s["tumble"]) - 0.06, 1.3 if not slim else 1.15)
    light_bar(model, (0, d.roof + 0.03, z), length=length, depth=0.28 if not slim else 0.22,
              height=0.08 if not slim else 0.05, segments=model.entry.get("lightBarSegments", 3),
              lamp_h=0.1 if not slim else 0.07)


def taxi_sign(model, d, s):
    sign = model.part("TaxiSign", (0, d.roof, d.z((s["roof_f"] + s["roof_r"]) / 2)))
    sign.box((0, 0.11, 0), (0.62, 0.2, 0.22), "white", bevel=0.02, top_scale=(0.9, 0.7))
    rect, size = artlib.texture_region("signs.png", "taxi")
    for nz, sgn in (("+z", 1), ("-z", -1)):
        sign.panel((0, 0.1, sgn * 0.108), nz, 0.44, 0.15, "sign", rect, size)


def car(name):
    model = Model(name)
    d = Dims(model)
    s = SHAPES[name]
    if s.get("dark_top"):  # a black hood, roof and boot over the livery
        model.top_cell = lambda c: "black" if c[1] > s["belt"][0] - 0.3 else None
    body(model, d, s)
    doors(model, d, s)
    lettering(model, d, s)
    wheels(model, width=0.24 if d.r < 0.4 else 0.28, sides=d.wheel_sides)
    if model.entry["kind"].startswith("police"):
        roof_bar(model, d, s)
    if s.get("taxi_sign"):
        taxi_sign(model, d, s)
    return model


# ---------------------------------------------------------------------------------------------
# Special kinds
# ---------------------------------------------------------------------------------------------
def truck(name):
    """A box truck: a short cab in front of a tall cargo box."""
    model = Model(name)
    d = Dims(model)
    cab_len = 2.1
    hl, hw = d.hl, d.w / 2
    cab_back = hl - cab_len
    b = model.part("Body")
    cab_top = 2.7
    belt = 1.55
    prof = [(hl - 0.04, d.bottom), (hl, d.bottom + 0.3), (hl, 1.25), (hl - 0.12, belt), (hl - 0.5, cab_top),
            (cab_back, cab_top), (cab_back, d.bottom + 0.3), (cab_back + 0.05, d.bottom)]
    rear = [p for p in arch(d.front_z, d.r, d.bottom, 0.07, d.arch_steps)]
    prof = prof[:7] + [(cab_back, d.bottom)] + rear
    b.prism_x(prof, -hw * 0.96, hw * 0.96, "paint", bevel=0.04, band_mats={i: "trim" for i in range(7, len(prof))})
    glass = b.faces_where(lambda c, n: c[1] > belt + 0.05 and abs(n[1]) < 0.9 and c[2] > cab_back + 0.3)
    for f in glass:
        pass
    b.inset([f for f in glass if abs(b.normal(f)[0]) > 0.5 or b.normal(f)[2] > 0.5], 0.08, -0.012, "glass")
    # cargo box and chassis
    box_len = d.l - cab_len - 0.1
    box_z = cab_back - 0.1 - box_len / 2
    b.box((0, (d.bottom + 0.55 + d.roof) / 2, box_z), (d.w, d.roof - d.bottom - 0.55, box_len), "white", bevel=0.05)
    b.box((0, d.bottom + 0.3, box_z), (d.w * 0.7, 0.3, box_len), "trim")
    for sign in (1, -1):
        b.box((sign * (hw - 0.05), d.bottom + 0.32, d.rear_z), (0.12, 0.3, d.r * 2.6), "trim")  # mudguards
        b.box((sign * (hw * 0.96 + 0.1), belt + 0.1, hl - 0.35), (0.08, 0.3, 0.08), "trim")  # mirrors
    b.box((0, d.bottom + 0.1, hl + 0.03), (d.w, 0.22, 0.14), "trim", bevel=0.03)
    b.box((0, d.bottom + 0.2, -hl + 0.02), (d.w, 0.12, 0.1), "trim")
    b.box((0, 0.95, hl + 0.005), (d.w * 0.5, 0.3, 0.04), "trim")
    # a stripe of the paint colour along the box so the tint shows on the big white sides
    for sign in (1, -1):
        b.box((sign * (hw + 0.005), d.roof - 0.35, box_z), (0.012, 0.3, box_len * 0.96), "paint")
    lamp_pair(model, "Headlights", 0.8, hl, hw - 0.3, (0.34, 0.16, 0.05), "headlight")
    lamp_pair(model, "TailLights", d.bottom + 0.5, -hl, hw - 0.15, (0.2, 0.16, 0.05), "taillight")
    lamp_pair(model, "BrakeLights", d.bottom + 0.5, -hl, hw - 0.36, (0.18, 0.14, 0.05), "brakelight")
    lamp_pair(model, "ReverseLights", d.bottom + 0.38, -hl, hw - 0.36, (0.16, 0.07, 0.05), "reverselight")
    wheels(model, width=0.3, sides=d.wheel_sides)
    return model


def bus(name):
    """A city bus: one long box, a window band with pillars, a destination sign."""
    model = Model(name)
    d = Dims(model)
    hl, hw = d.hl, d.w / 2
    b = model.part("Body")
    belt = 1.35
    prof = [(hl, d.bottom + 0.05), (hl, belt), (hl - 0.08, d.roof - 0.05), (hl - 0.25, d.roof),
            (-hl + 0.15, d.roof), (-hl, d.roof - 0.1), (-hl, d.bottom + 0.05)]
    clearance = 0.08
    prof += arch(d.rear_z, d.r, d.bottom, clearance, d.arch_steps) + arch(d.front_z, d.r, d.bottom, clearance, d.arch_steps)
    b.prism_x(prof, -hw, hw, "paint", bevel=0.05, band_mats={i: "trim" for i in range(6, len(prof))})
    for z in [hl - 0.25 - i * 1.25 for i in range(1, 8)]:
        b.bisect("z", z - 0.06)
        b.bisect("z", z + 0.06)
    b.bisect("y", belt)
    b.bisect("y", d.roof - 0.35)

    def window(c, n):
        return belt < c[1] < d.roof - 0.35 and abs(n[0]) > 0.5 and \
            not any(abs(c[2] - (hl - 0.25 - i * 1.25)) < 0.06 for i in range(1, 8)) and c[2] > -hl + 0.5

    b.inset(b.faces_where(window), 0.05, -0.012, "glass")
    front = b.faces_where(lambda c, n: n[2] > 0.8 and c[1] > 0.6 and c[1] < d.roof - 0.35)
    b.inset(front, 0.06, -0.012, "glass")
    b.box((0, d.roof - 0.2, hl + 0.01), (d.w * 0.7, 0.22, 0.04), "trim")  # destination display
    rect, size = artlib.texture_region("signs.png", "bus")
    b.panel((0, d.roof - 0.2, hl + 0.032), "+z", 0.44, 0.2, "sign_glow", rect, size)
    for sign in (1, -1):
        b.box((sign * (hw + 0.12), d.roof - 0.6, hl - 0.1), (0.06, 0.35, 0.12), "trim")
    b.box((0, d.bottom + 0.12, hl + 0.03), (d.w, 0.24, 0.12), "trim", bevel=0.03)
    b.box((0, d.bottom + 0.12, -hl - 0.03), (d.w, 0.24, 0.12), "trim", bevel=0.03)
    # doors on the kerb side (the right, -X): dark glass panels
    for z in (hl - 0.9, 0.2):
        b.box((-hw - 0.005, (d.bottom + 0.2 + d.roof - 0.4) / 2, z), (0.012, d.roof - 0.6 - d.bottom, 1.1), "glass")
    lamp_pair(model, "Headlights", d.bottom + 0.45, hl, hw - 0.3, (0.3, 0.16, 0.05), "headlight")
    lamp_pair(model, "TailLights", 1.1, -hl, hw - 0.14, (0.16, 0.22, 0.05), "taillight")
    lamp_pair(model, "BrakeLights", 0.9, -hl, hw - 0.14, (0.16, 0.16, 0.05), "brakelight")
    lamp_pair(model, "ReverseLights", 0.72, -hl, hw - 0.14, (0.14, 0.1, 0.05), "reverselight")
    wheels(model, width=0.3, sides=d.wheel_sides)
    return model


def motorbike(name):
    """The police motorbike: frame and tank, fairing with a screen, seat, panniers in livery,
    a small light bar on a mast behind the seat."""
    model = Model(name)
    d = Dims(model)
    b = model.part("Body")
    fz, rz = d.front_z, d.rear_z
    r = d.r
    # frame, engine and tank
    b.box((0, 0.5, 0.02), (0.3, 0.32, 0.7), "metal_dark", bevel=0.03)           # engine
    b.box((0, 0.84, 0.2), (0.32, 0.2, 0.5), "livery", bevel=0.04, top_scale=(0.8, 0.8))  # tank
    b.box((0, 0.86, -0.32), (0.3, 0.1, 0.62), "trim", bevel=0.03)                 # seat
    b.box((0, 0.72, -0.36), (0.24, 0.18, 0.66), "livery", bevel=0.03)             # tail section
    b.box((0, 0.62, -0.2), (0.08, 0.08, 0.9), "metal_dark")                       # swing arm
    # fairing round the headlamp, with a windscreen
    b.box((0, 0.86, 0.56), (0.5, 0.42, 0.34), "livery", bevel=0.05, top_scale=(0.8, 0.6), top_shift=(0, -0.06))
    b.box((0, 1.18, 0.48), (0.4, 0.3, 0.03), "glass", top_scale=(0.8, 1.0), top_shift=(0, -0.12))
    b.box((0, 1.06, 0.42), (0.72, 0.035, 0.035), "trim")                          # handlebar
    for sign in (1, -1):
        b.box((sign * 0.08, 0.62, fz - 0.05), (0.04, 0.6, 0.05), "chrome", top_shift=(0, -0.18))  # fork
        b.box((sign * 0.34, 0.62, -0.5), (0.16, 0.32, 0.48), "livery", bevel=0.03)  # panniers
        b.box((sign * 0.2, 0.34, -0.35), (0.07, 0.07, 0.6), "chrome")              # exhaust
    b.box((0, r + 0.2, fz), (0.16, 0.04, 0.5), "livery")                          # mudguard
    rect, size = artlib.texture_region("livery_police.png", "letteringA")
    for sign in (1, -1):
        b.panel((sign * 0.422, 0.68, -0.5), "+x" if sign > 0 else "-x", 0.44, 0.085, "livery", rect, size)
    rect, size = artlib.texture_region("livery_police.png", "crestA")
    for sign in (1, -1):
        b.panel((sign * 0.252, 0.86, 0.56), "+x" if sign > 0 else "-x", 0.16, 0.16, "livery", rect, size)
    head = model.part("Headlights", (0, 0.88, 0.73))
    head.box((0, 0, 0), (0.18, 0.12, 0.04), "headlight", bevel=0.012)
    for sign in (1, -1):
        head.box((sign * 0.2, -0.08, -0.03), (0.05, 0.04, 0.04), "indicator")
    tail = model.part("TailLights", (0, 0.8, -0.7))
    tail.box((0, 0, 0), (0.16, 0.06, 0.04), "taillight")
    brake = model.part("BrakeLights", (0, 0.73, -0.7))
    brake.box((0, 0, 0), (0.12, 0.05, 0.04), "brakelight")
    # mast behind the seat, one lamp each side
    b.box((0, 1.02, -0.66), (0.04, 0.42, 0.04), "metal_dark")
    light_bar(model, (0, 1.22, -0.66), length=0.36, depth=0.12, height=0.04, segments=1, lamp_h=0.08)
    wheels(model, width=0.16, sides=14)
    return model


BUILDERS = {name: car for name in SHAPES}
BUILDERS.update({"traffic_truck": truck, "traffic_bus": bus, "police_bike": motorbike})

artlib.build_selected(BUILDERS)
