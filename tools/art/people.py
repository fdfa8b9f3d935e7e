"""Pedestrians and the mission characters: separate parts that the game poses by turning them
about their joints (no skinning).

    blender -b --factory-startup --python-exit-code 1 -P tools/art/people.py [-- NAME ...]

Hierarchy: root > Hips (at the hip) > Leg_L, Leg_R (hip joints) and Torso (waist) > Head (neck),
Arm_L, Arm_R (shoulders). Limbs hang straight down from their joints and the figure faces +Z,
its left side at +X. Heights come from the manifest; proportions from the BUILDS table.
Clothes use the tinted materials skin / hair / shirt / trousers (the game picks colours from the
model's variants) except where a character wears fixed colours.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib  # noqa: E402
from artlib import Model  # noqa: E402

# Widths in metres for a 1.75 m figure (scaled with the height); hair style; belly.
BUILDS = {
    "average": dict(shoulder=0.2, hip=0.09, chest=0.21, limb=0.12, hair="short", belly=0.0),
    "slim": dict(shoulder=0.18, hip=0.085, chest=0.19, limb=0.105, hair="long", belly=0.0),
    "short": dict(shoulder=0.19, hip=0.09, chest=0.21, limb=0.115, hair="bun", belly=0.0),
    "broad": dict(shoulder=0.235, hip=0.105, chest=0.26, limb=0.14, hair="crop", belly=0.05),
}

# What each model wears: materials for the shirt (torso and upper arms), sleeves (forearms),
# trousers and any extras.
OUTFITS = {
    "person_average": dict(shirt="shirt", sleeve="skin", trousers="trousers"),
    "person_tall": dict(shirt="shirt", sleeve="shirt", trousers="trousers"),
    "person_short": dict(shirt="shirt", sleeve="skin", trousers="trousers", skirt=True),
    "person_broad": dict(shirt="shirt", sleeve="shirt", trousers="trousers"),
    "person_prisoner": dict(shirt="prisoner_orange", sleeve="prisoner_orange", trousers="prisoner_orange"),
    "person_agent": dict(shirt="suit_dark", sleeve="suit_dark", trousers="suit_dark", agent=True),
    "person_courier": dict(shirt="red", sleeve="skin", trousers="trousers", courier=True),
}


def person(name):
    model = Model(name)
    e = model.entry
    H = e["height"]
    k = H / 1.75
    b = dict(BUILDS[e["build"]])
    out = OUTFITS[name]
    hip_y = 0.52 * H
    waist_y = 0.575 * H
    shoulder_y = 0.815 * H
    neck_y = 0.845 * H
    sw = b["shoulder"] * k
    limb = b["limb"] * k
    chest = b["chest"] * k

    hips = model.part("Hips", (0, hip_y, 0))
    hips.box((0, 0.02 * H, 0), (2 * b["hip"] * k + limb, 0.11 * H, chest * 0.9), out["trousers"], bevel=0.015)

    leg_len = hip_y
    for part, sgn in (("Leg_L", 1), ("Leg_R", -1)):
        leg = model.part(part, (sgn * b["hip"] * k, 0, 0), "Hips")
        top = 0.0
        knee = -leg_len * 0.5
        ankle = -leg_len + 0.08 * k
        leg.box((0, (top + knee) / 2, 0), (limb * 1.05, top - knee, limb * 1.1), out["trousers"],
                top_scale=(1.1, 1.05))
        leg.box((0, (knee + ankle) / 2, 0), (limb * 0.9, knee - ankle, limb), out["trousers"] if not out.get("skirt") else "skin",
                top_scale=(1.05, 1.0))
        leg.box((0, -leg_len + 0.04 * k, 0.04 * k), (limb * 1.0, 0.08 * k, 0.26 * k), "shoes", top_scale=(0.9, 0.8))

    torso = model.part("Torso", (0, waist_y - hip_y, 0), "Hips", smooth_angle=35)
    t_h = shoulder_y - waist_y + 0.02 * H
    torso.box((0, t_h / 2 - 0.01 * H, b["belly"] * k * 0.5), (2 * sw * 0.82, t_h, chest + b["belly"] * k), out["shirt"],
              bevel=0.02, top_scale=(1.18, 0.9), top_shift=(0, -b["belly"] * k * 0.5))
    if out.get("skirt"):
        hips.box((0, -0.06 * H, 0), (2 * b["hip"] * k + limb * 1.3, 0.16 * H, chest * 1.05), out["trousers"],
                 top_scale=(0.8, 0.85))
    if out.get("agent"):
        # white shirt and a dark tie in the jacket's opening
        front = (chest + b["belly"] * k) / 2 + 0.004
        # corners counter-clockwise as seen from the front, so the faces look out along +Z
        torso.poly([(0.05 * k, t_h * 0.98 - 0.01 * H, front * 0.93), (-0.05 * k, t_h * 0.98 - 0.01 * H, front * 0.93),
                    (0, t_h * 0.5, front)], "shirt_white")
        torso.poly([(0.014 * k, t_h * 0.9, front * 0.95 + 0.002), (-0.014 * k, t_h * 0.9, front * 0.95 + 0.002),
                    (0, t_h * 0.52, front + 0.002)], "trim")

    for part, sgn in (("Arm_L", 1), ("Arm_R", -1)):
        arm = model.part(part, (sgn * sw, shoulder_y - waist_y, 0), "Torso")
        upper = 0.17 * H
        lower = 0.15 * H
        arm.box((0, -upper / 2 + 0.02, 0), (limb * 0.95, upper + 0.04, limb), out["shirt"], top_scale=(1.1, 1.1))
        arm.box((0, -upper - lower / 2, 0), (limb * 0.8, lower, limb * 0.85), out["sleeve"])
        arm.box((0, -upper - lower - 0.04 * H, 0.01), (limb * 0.75, 0.08 * H, limb * 0.9), "skin", top_scale=(1, 0.8))

    head = model.part("Head", (0, neck_y - waist_y, 0), "Torso", smooth_angle=50)
    head.box((0, 0.015 * H, 0), (0.09 * k, 0.05 * H, 0.09 * k), "skin")
    hr = 0.105 * k
    hc = H - neck_y - hr
    head.sphere((0, hc, 0.005), hr, "skin", rings=4, sides=8, scale=(0.92, 1.0, 1.0))
    head.box((0, hc - 0.01, hr * 0.95), (0.03 * k, 0.045 * k, 0.04 * k), "skin")  # nose: shows which way they face
    hair(head, b["hair"] if not out.get("agent") else "crop", hc, hr, k)
    if out.get("agent"):
        head.box((0, hc + 0.012, hr * 0.82), (0.17 * k, 0.035 * k, 0.03 * k), "trim")  # sunglasses
    if out.get("courier"):
        cap = model.part("Cap", (0, hc + hr * 0.45, 0), "Head")
        cap.cylinder((0, 0.03, 0), hr * 1.0, 0.07, "red", sides=8, radius2=hr * 0.9)
        cap.box((0, 0.0, hr * 0.95), (hr * 1.3, 0.015, hr * 0.9), "red")
        box = model.part("Box", (0, 0.02 * H, 0.3 * k), "Torso")
        box.box((0, 0, 0), (0.4, 0.06, 0.4), "cardboard", skip=("top",))
        rect, size = artlib.texture_region("signs.png", "pizzaLid")
        # the lid reads the right way up for someone facing the courier
        box.decal([(-0.2, 0.031, 0.2), (0.2, 0.031, 0.2), (0.2, 0.031, -0.2), (-0.2, 0.031, -0.2)], "sign", rect, size)
    return model


def hair(head, style, hc, hr, k):
    top = hc + hr
    if style == "short":
        head.box((0, hc + hr * 0.55, -hr * 0.08), (hr * 1.86, hr * 1.0, hr * 1.9), "hair", top_scale=(0.8, 0.75))
    elif style == "crop":
        head.box((0, hc + hr * 0.72, -hr * 0.05), (hr * 1.76, hr * 0.62, hr * 1.84), "hair", top_scale=(0.78, 0.72))
    elif style == "long":
        head.box((0, hc + hr * 0.55, -hr * 0.08), (hr * 1.9, hr * 1.0, hr * 1.95), "hair", top_scale=(0.8, 0.75))
        head.box((0, hc - hr * 0.55, -hr * 0.62), (hr * 1.8, hr * 2.0, hr * 0.7), "hair", top_scale=(1.0, 1.0))
    elif style == "bun":
        head.box((0, hc + hr * 0.55, -hr * 0.08), (hr * 1.86, hr * 1.0, hr * 1.9), "hair", top_scale=(0.8, 0.75))
        head.box((0, top - 0.01, -hr * 0.55), (hr * 0.8, hr * 0.7, hr * 0.8), "hair", top_scale=(0.7, 0.7))


def _beam(mesh, a, b, width, depth, mat, top_scale=(1.0, 1.0)):
    """A box from point a to point b (the part's frame), `width` across x and `depth` across the
    other side; tapered towards b by `top_scale`."""
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    u = [c / length for c in d]
    x = [1 - u[0] * u[0], -u[0] * u[1], -u[0] * u[2]]
    n = math.sqrt(sum(c * c for c in x))
    x = [c / n for c in x]
    z = [x[1] * u[2] - x[2] * u[1], x[2] * u[0] - x[0] * u[2], x[0] * u[1] - x[1] * u[0]]
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    faces = mesh.box((0, 0, 0), (width, length, depth), mat, top_scale=top_scale)
    for v in {v for f in faces for v in f.verts}:
        px, py, pz = v.co[0], v.co[2], -v.co[1]  # Blender's frame back to glTF's
        v.co = artlib.to_blender([mid[i] + px * x[i] + py * u[i] + pz * z[i] for i in range(3)])
    for f in faces:
        f.normal_update()
    return faces


def _lean(p, angle, pivot=(0.0, 0.0, 0.0)):
    """p turned about the x axis through `pivot`, the top towards +Z by `angle` radians."""
    y, z = p[1] - pivot[1], p[2] - pivot[2]
    c, s = math.cos(angle), math.sin(angle)
    return (p[0], pivot[1] + y * c - z * s, pivot[2] + y * s + z * c)


def rider(name):
    """The police rider, modelled in the saddle: the figure's origin is where it stands on the
    bike, the hips on the seat, the torso leant forward to the bars, the boots on the pegs. Police
    blue jacket and trousers, white helmet with a dark visor, black boots and gloves."""
    model = Model(name)
    e = model.entry
    H = e["height"]
    k = H / 1.75
    seat = e["seat"]
    hip = seat["hips"]
    grip = seat["grips"]
    peg = seat["pegs"]
    b = BUILDS[e["build"]]
    limb = b["limb"] * k
    chest = b["chest"] * k
    sw = b["shoulder"] * k
    lean = math.radians(22)
    waist_up = (0.575 - 0.52) * H
    shoulder_up = (0.815 - 0.575) * H
    neck_up = (0.845 - 0.575) * H

    hips = model.part("Hips", tuple(hip))
    hips.box((0, 0.02 * H, 0), (2 * b["hip"] * k + limb, 0.11 * H, chest * 0.95), "police_blue", bevel=0.015)

    for part, sgn in (("Leg_L", 1), ("Leg_R", -1)):
        leg = model.part(part, (sgn * b["hip"] * k, 0, 0), "Hips")
        # the knees hug the tank; the shins come back down to the pegs
        knee = (sgn * (peg[0] + 0.02 - b["hip"] * k), 0.8 - hip[1], 0.4)
        ankle = (sgn * (peg[0] - b["hip"] * k), peg[1] + 0.06 - hip[1], peg[2])
        _beam(leg, (0, 0, -0.02), knee, limb * 1.05, limb * 1.15, "police_blue", top_scale=(0.95, 0.95))
        _beam(leg, knee, ankle, limb * 0.95, limb * 1.0, "suit_dark", top_scale=(1.05, 1.05))
        leg.box((ankle[0], ankle[1] - 0.06, ankle[2] + 0.05), (limb * 1.05, 0.1 * k, 0.27 * k), "shoes")

    torso = model.part("Torso", (0, waist_up, 0), "Hips", smooth_angle=35)
    t_h = shoulder_up + 0.02 * H
    torso.box((0, t_h / 2 - 0.01 * H, 0), (2 * sw * 0.82, t_h, chest), "police_blue", bevel=0.02,
              top_scale=(1.18, 0.9))
    # a white belt and a reflective band across the chest
    torso.box((0, 0.0, 0), (2 * sw * 0.84, 0.035 * H, chest * 1.04), "white")
    torso.box((0, t_h * 0.62, 0), (2 * sw * 0.98, 0.04 * H, chest * 0.96), "gold")
    for v in torso.bm.verts:  # the whole torso leans forward from the waist
        v.co = artlib.to_blender(_lean((v.co[0], v.co[2], -v.co[1]), lean))
    for f in torso.bm.faces:
        f.normal_update()

    waist = (0, hip[1] + waist_up, hip[2])
    for part, sgn in (("Arm_L", 1), ("Arm_R", -1)):
        shoulder = _lean((sgn * sw, shoulder_up, 0), lean)
        arm = model.part(part, shoulder, "Torso")
        at = (sgn * sw, waist[1] + shoulder[1], waist[2] + shoulder[2])  # the shoulder on the bike
        hand = (sgn * grip[0] - at[0], grip[1] - at[1], grip[2] - at[2])
        reach = math.sqrt(sum(c * c for c in hand))
        upper, lower = 0.17 * H, 0.15 * H + 0.04 * H
        # the elbow bends outwards and down as far as the arm is longer than the reach
        slack = max(0.0, (upper + lower) ** 2 / 4 - reach * reach / 4)
        bend = math.sqrt(slack)
        elbow = (hand[0] * upper / (upper + lower) + sgn * bend * 0.8, hand[1] * upper / (upper + lower) - bend * 0.6,
                 hand[2] * upper / (upper + lower))
        _beam(arm, (0, 0.02, 0), elbow, limb * 0.95, limb, "police_blue", top_scale=(0.95, 0.95))
        _beam(arm, elbow, hand, limb * 0.8, limb * 0.85, "police_blue")
        arm.box(hand, (limb * 0.9, 0.07 * k, limb * 1.0), "trim")  # glove round the grip

    neck = _lean((0, neck_up, 0), lean)
    head = model.part("Head", neck, "Torso", smooth_angle=50)
    head.box((0, 0.015 * H, 0), (0.09 * k, 0.05 * H, 0.09 * k), "skin")
    hr = 0.105 * k
    hc = H - 0.845 * H - hr
    # the helmet: a white shell over the head, a dark visor, a blue stripe over the crown
    head.sphere((0, hc + 0.01, 0), hr * 1.28, "white", rings=4, sides=8, scale=(0.95, 1.0, 1.05))
    head.box((0, hc - 0.005, hr * 1.05), (hr * 1.6, hr * 0.75, hr * 0.32), "glass", top_scale=(1.0, 0.8))
    head.box((0, hc + hr * 1.05, -0.01), (hr * 0.35, hr * 0.4, hr * 2.2), "police_blue", top_scale=(1.0, 0.9))
    head.box((0, hc - hr * 0.75, hr * 0.55), (hr * 0.9, hr * 0.4, hr * 0.5), "skin")  # chin below the visor
    return model


BUILDERS = {name: person for name in OUTFITS}
BUILDERS["person_rider"] = rider
artlib.build_selected(BUILDERS)
