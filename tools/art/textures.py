"""Draws the game's texture atlases into assets/textures/ from the layouts in the manifest.

Run by scripts/art inside Blender's Python (it needs PIL and numpy, not bpy):
    blender -b --factory-startup --python-exit-code 1 -P tools/art/textures.py [-- NAME.png ...]
Each atlas is drawn at four times its size and filtered down, so edges are smooth at any scale.
Every region is drawn into the rectangle the manifest gives it; change a layout there.

Sections: palette and helpers, livery, signs, facade, road and pavement, main.
"""
import json
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(REPO, "assets", "textures")
with open(os.path.join(REPO, "assets", "models", "manifest.json")) as f:
    LAYOUT = json.load(f)["textures"]

SS = 4  # supersampling factor
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SANS_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
COND_BOLD = os.path.join(FONT_DIR, "DejaVuSansCondensed-Bold.ttf")
SERIF_BOLD = os.path.join(FONT_DIR, "DejaVuSerif-Bold.ttf")

# The city's colours (sRGB).
BLUE = (28, 63, 148)
WHITE = (242, 243, 245)
YELLOW = (246, 198, 38)
BLACK = (22, 22, 24)
RED = (200, 32, 28)
GREEN = (30, 118, 72)
MAROON = (104, 22, 34)
GOLD = (226, 184, 86)
STONE = (222, 214, 194)
DARK = (58, 60, 66)


# ------------------------------------------------------------------------------------------
# Palette and helpers
# ------------------------------------------------------------------------------------------
class Canvas:
    """An atlas drawn at SS times its size; regions are addressed in final pixels."""

    def __init__(self, name, background=(128, 128, 128)):
        self.name = name
        self.spec = LAYOUT[name]
        w, h = self.spec["size"]
        self.size = (w, h)
        self.img = Image.new("RGB", (w * SS, h * SS), background)
        self.draw = ImageDraw.Draw(self.img)

    def rect(self, region):
        x, y, w, h = self.spec["regions"][region]["rect"]
        return x, y, w, h

    def fill(self, box, colour):
        """box in final pixels (x0, y0, x1, y1), fractional allowed."""
        x0, y0, x1, y1 = box
        self.draw.rectangle([round(x0 * SS), round(y0 * SS), round(x1 * SS) - 1, round(y1 * SS) - 1], fill=colour)

    def polygon(self, points, colour):
        self.draw.polygon([(x * SS, y * SS) for x, y in points], fill=colour)

    def ellipse(self, box, colour):
        x0, y0, x1, y1 = box
        self.draw.ellipse([x0 * SS, y0 * SS, x1 * SS, y1 * SS], fill=colour)

    def text(self, box, text, font_path, colour, fill_height=0.72, spacing=0.0):
        """Text centred in box, as large as fits (height share fill_height, width 92 %)."""
        x0, y0, x1, y1 = box
        bw, bh = (x1 - x0) * SS, (y1 - y0) * SS
        size = int(bh * fill_height * 1.3)
        while size > 4:
            font = ImageFont.truetype(font_path, size)
            l, t, r, b = self._measure(text, font, spacing * size)
            if r - l <= bw * 0.92 and b - t <= bh * fill_height:
                break
            size -= 2
        l, t, r, b = self._measure(text, font, spacing * size)
        ox = x0 * SS + (bw - (r - l)) / 2 - l
        oy = y0 * SS + (bh - (b - t)) / 2 - t
        if spacing == 0:
            self.draw.text((ox, oy), text, font=font, fill=colour)
        else:
            x = ox
            for ch in text:
                self.draw.text((x, oy), ch, font=font, fill=colour)
                x += self.draw.textlength(ch, font=font) + spacing * size

    def _measure(self, text, font, extra):
        l, t, r, b = self.draw.textbbox((0, 0), text, font=font)
        return l, t, r + extra * max(0, len(text) - 1), b

    def save(self):
        w, h = self.size
        out = self.img.resize((w, h), Image.LANCZOS)
        path = os.path.join(OUT, self.name)
        out.save(path, optimize=True)
        print(f"art: wrote {os.path.relpath(path, REPO)}: {w} x {h}, {os.path.getsize(path)} bytes")


def checks(c, x0, y0, x1, y1, columns, rows, a, b):
    cw, ch = (x1 - x0) / columns, (y1 - y0) / rows
    for r in range(rows):
        for col in range(columns):
            c.fill((x0 + col * cw, y0 + r * ch, x0 + (col + 1) * cw, y0 + (r + 1) * ch), a if (r + col) % 2 == 0 else b)


def star(cx, cy, r_out, r_in, points=5, turn=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = turn + math.pi * i / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shield(x, y, w, h):
    """A badge outline: flat top, sides down two thirds, a point at the bottom."""
    return [(x, y), (x + w, y), (x + w, y + h * 0.6), (x + w / 2, y + h), (x, y + h * 0.6)]


# ------------------------------------------------------------------------------------------
# Livery
# ------------------------------------------------------------------------------------------
def livery():
    c = Canvas("livery_police.png", WHITE)
    # Band rows below are in pixels of the 128-row band region; the checks are two rows of 16 px
    # (0.128 m) and twenty columns across the width (0.128 m each along the body).
    x, y, w, h = c.rect("bandA")
    c.fill((x, y, x + w, y + 43), WHITE)
    c.fill((x, y + 43, x + w, y + 46), BLUE)
    c.fill((x, y + 46, x + w, y + 48), WHITE)
    checks(c, x, y + 48, x + w, y + 80, 20, 2, YELLOW, BLUE)
    c.fill((x, y + 80, x + w, y + 83), WHITE)
    c.fill((x, y + 83, x + w, y + h), BLUE)
    x, y, w, h = c.rect("bandB")
    c.fill((x, y, x + w, y + h), BLUE)
    c.fill((x, y + 41, x + w, y + 46), WHITE)
    checks(c, x, y + 48, x + w, y + 80, 20, 2, YELLOW, BLUE)
    c.fill((x, y + 46, x + w, y + 48), BLUE)
    c.fill((x, y + 80, x + w, y + 82), BLUE)
    c.fill((x, y + 82, x + w, y + 87), WHITE)
    for region, bg, fg in (("letteringA", WHITE, BLUE), ("letteringB", BLUE, WHITE)):
        x, y, w, h = c.rect(region)
        c.fill((x, y, x + w, y + h), bg)
        c.text((x, y, x + w, y + h), "POLICE", COND_BOLD, fg, fill_height=0.8, spacing=0.06)
    for region, bg, body, edge in (("crestA", WHITE, BLUE, YELLOW), ("crestB", BLUE, WHITE, YELLOW)):
        x, y, w, h = c.rect(region)
        c.fill((x, y, x + w, y + h), bg)
        c.polygon(shield(x + 8, y + 5, w - 16, h - 10), edge)
        c.polygon(shield(x + 11, y + 8, w - 22, h - 17), body)
        c.polygon(star(x + w / 2, y + h * 0.42, 14, 6), edge)
    for region, col in (("white", WHITE), ("blue", BLUE), ("yellow", YELLOW), ("black", BLACK)):
        x, y, w, h = c.rect(region)
        c.fill((x, y, x + w, y + h), col)
    x, y, w, h = c.rect("unitNumber")
    c.fill((x, y, x + w, y + h), WHITE)
    c.text((x, y, x + w, y + h), "SC 21", SANS_BOLD, BLACK, fill_height=0.78)
    c.save()


# ------------------------------------------------------------------------------------------
# Signs
# ------------------------------------------------------------------------------------------
def bordered(c, region, bg, border, inset=6):
    x, y, w, h = c.rect(region)
    c.fill((x, y, x + w, y + h), border)
    c.fill((x + inset, y + inset, x + w - inset, y + h - inset), bg)
    return x, y, w, h


def pizza_slice(c, cx, cy, s):
    c.polygon([(cx - s * 0.5, cy - s * 0.45), (cx + s * 0.5, cy - s * 0.45), (cx, cy + s * 0.55)], (238, 168, 50))
    c.fill((cx - s * 0.54, cy - s * 0.56, cx + s * 0.54, cy - s * 0.42), (176, 104, 40))
    for dx, dy in ((-0.2, -0.25), (0.18, -0.22), (0.0, 0.05), (-0.05, -0.08)):
        c.ellipse((cx + (dx - 0.08) * s, cy + (dy - 0.08) * s, cx + (dx + 0.08) * s, cy + (dy + 0.08) * s), RED)


def bus_icon(c, x, y, w, h, colour):
    c.fill((x, y, x + w, y + h * 0.82), colour)
    for i in range(3):
        wx = x + w * (0.08 + i * 0.3)
        c.fill((wx, y + h * 0.12, wx + w * 0.24, y + h * 0.42), GREEN)
    for wx in (0.22, 0.78):
        c.ellipse((x + w * wx - h * 0.14, y + h * 0.68, x + w * wx + h * 0.14, y + h * 0.96), colour)


def pump_icon(c, x, y, w, h, colour, bg):
    c.fill((x, y, x + w * 0.62, y + h), colour)
    c.fill((x + w * 0.1, y + h * 0.1, x + w * 0.52, y + h * 0.36), bg)
    c.fill((x + w * 0.62, y + h * 0.2, x + w * 0.9, y + h * 0.28), colour)
    c.fill((x + w * 0.82, y + h * 0.2, x + w * 0.9, y + h * 0.75), colour)


def signs():
    c = Canvas("signs.png", WHITE)
    x, y, w, h = bordered(c, "police", BLUE, WHITE)
    c.text((x, y, x + w, y + h), "POLICE", COND_BOLD, WHITE, 0.62, 0.05)
    x, y, w, h = bordered(c, "hospital", RED, WHITE)
    c.text((x, y, x + w, y + h), "HOSPITAL", COND_BOLD, WHITE, 0.5)
    x, y, w, h = bordered(c, "pizza", RED, YELLOW)
    pizza_slice(c, x + 44, y + h / 2, 64)
    c.text((x + 80, y, x + w, y + h), "PIZZA", SANS_BOLD, YELLOW, 0.58)
    x, y, w, h = bordered(c, "hotel", MAROON, GOLD)
    c.text((x, y, x + w, y + h), "HOTEL", SERIF_BOLD, GOLD, 0.58, 0.08)
    x, y, w, h = bordered(c, "court", STONE, (188, 178, 156), 4)
    c.text((x, y, x + w, y + h), "CITY COURT", SERIF_BOLD, (48, 42, 36), 0.5, 0.02)
    x, y, w, h = bordered(c, "bus", GREEN, WHITE)
    bus_icon(c, x + 16, y + 30, 80, 64, WHITE)
    c.text((x + 100, y, x + w, y + h), "BUS", SANS_BOLD, WHITE, 0.6)
    x, y, w, h = bordered(c, "busStation", GREEN, WHITE)
    c.text((x, y + 8, x + w, y + h * 0.55), "BUS", SANS_BOLD, WHITE, 0.8)
    c.text((x, y + h * 0.5, x + w, y + h - 10), "STATION", SANS_BOLD, WHITE, 0.75)
    x, y, w, h = bordered(c, "fuel", RED, WHITE)
    pump_icon(c, x + 22, y + 26, 70, 76, WHITE, RED)
    c.text((x + 96, y, x + w, y + h), "FUEL", SANS_BOLD, WHITE, 0.58)
    x, y, w, h = bordered(c, "taxi", YELLOW, BLACK, 5)
    c.text((x, y, x + w, y + h), "TAXI", SANS_BOLD, BLACK, 0.62, 0.06)
    x, y, w, h = bordered(c, "prison", DARK, (150, 152, 156))
    c.text((x, y, x + w, y + h), "CITY PRISON", COND_BOLD, WHITE, 0.44, 0.03)
    x, y, w, h = c.rect("cross")
    c.fill((x, y, x + w, y + h), WHITE)
    c.fill((x + w * 0.38, y + 14, x + w * 0.62, y + h - 14), RED)
    c.fill((x + 14, y + h * 0.38, x + w - 14, y + h * 0.62), RED)
    x, y, w, h = bordered(c, "hospitalH", BLUE, WHITE)
    c.text((x, y, x + w, y + h), "H", SANS_BOLD, WHITE, 0.7)
    x, y, w, h = c.rect("pumpScreen")
    c.fill((x, y, x + w, y + h), (40, 42, 46))
    c.fill((x + 8, y + 10, x + w - 8, y + h - 10), (10, 22, 14))
    c.text((x + 8, y + 14, x + w - 8, y + h / 2), "1.79", SANS_BOLD, (90, 240, 130), 0.7)
    c.text((x + 8, y + h / 2, x + w - 8, y + h - 14), "42.0", SANS_BOLD, (90, 240, 130), 0.7)
    x, y, w, h = c.rect("busStopFlag")
    c.fill((x, y, x + w, y + h), WHITE)
    c.ellipse((x + 8, y + 8, x + w - 8, y + h - 8), GREEN)
    c.ellipse((x + 20, y + 20, x + w - 20, y + h - 20), WHITE)
    c.text((x + 20, y + 20, x + w - 20, y + h - 20), "BUS", SANS_BOLD, GREEN, 0.42)
    x, y, w, h = c.rect("hazard")
    c.fill((x, y, x + w, y + h), YELLOW)
    stripe = 32
    for i in range(-4, w // stripe + 4, 2):
        x0 = x + i * stripe
        c.polygon([(x0, y + h), (x0 + stripe, y + h), (x0 + stripe + h, y), (x0 + h, y)], BLACK)
    x, y, w, h = c.rect("checker")
    c.fill((x, y, x + w, y + h), WHITE)
    checks(c, x, y + 16, x + w, y + h - 16, 8, 2, BLUE, YELLOW)
    x, y, w, h = c.rect("pizzaLid")
    c.fill((x, y, x + w, y + h), (214, 170, 112))
    c.ellipse((x + 12, y + 12, x + w - 12, y + h - 12), RED)
    c.text((x + 14, y + 14, x + w - 14, y + h - 14), "PIZZA", SANS_BOLD, WHITE, 0.34)
    x, y, w, h = c.rect("glassDoor")
    c.fill((x, y, x + w, y + h), (46, 48, 54))
    for dx in (0, 1):
        gx = x + 10 + dx * (w - 20) / 2
        c.fill((gx + 3, y + 10, gx + (w - 20) / 2 - 3, y + h - 6), (84, 116, 146))
        c.polygon([(gx + 6, y + h * 0.7), (gx + 6, y + h * 0.55), (gx + 40, y + 14), (gx + 52, y + 14)], (120, 150, 178))
        c.fill((gx + (w - 20) / 2 - 12 if dx == 0 else gx + 8, y + h * 0.5, gx + (w - 20) / 2 - 8 if dx == 0 else gx + 12,
                y + h * 0.64), (200, 200, 204))
    # The hazard stripes spill into the cell on their right: the awning is drawn after them.
    x, y, w, h = c.rect("awning")
    for i in range(8):
        c.fill((x + i * w / 8, y, x + (i + 1) * w / 8, y + h), RED if i % 2 == 0 else WHITE)
    c.save()


# ------------------------------------------------------------------------------------------
# Facade
# ------------------------------------------------------------------------------------------
PX_M = 64  # facade pixels a metre
GLASS = (62, 82, 106)
GLASS_HI = (104, 130, 158)


def window(c, x0, y0, x1, y1, frame, frame_w=4):
    c.fill((x0, y0, x1, y1), frame)
    c.fill((x0 + frame_w, y0 + frame_w, x1 - frame_w, y1 - frame_w), GLASS)
    # a soft diagonal reflection so glass reads as glass at a distance
    w, h = x1 - x0, y1 - y0
    c.polygon([(x0 + frame_w, y1 - frame_w - h * 0.25), (x0 + frame_w, y1 - frame_w - h * 0.45),
               (x0 + w * 0.6, y0 + frame_w), (x0 + w * 0.8, y0 + frame_w)], GLASS_HI)


def facade():
    c = Canvas("facade.png", (230, 228, 222))
    m = PX_M
    # residential: plaster, two windows with sills a 4 m bay
    x, y, w, h = c.rect("residential")
    c.fill((x, y, x + w, y + h), (236, 232, 224))
    c.fill((x, y + h - 0.18 * m, x + w, y + h), (214, 208, 198))  # storey band
    for bay in range(int(w / (4 * m))):
        for k in (0, 1):
            wx = x + bay * 4 * m + (0.55 + k * 1.7) * m
            window(c, wx, y + 0.7 * m, wx + 1.2 * m, y + 2.2 * m, (250, 250, 248), 5)
            c.fill((wx - 0.08 * m, y + 2.2 * m, wx + 1.28 * m, y + 2.32 * m), (206, 200, 190))
            c.fill((wx + 0.58 * m, y + 0.7 * m, wx + 0.62 * m, y + 2.2 * m), (250, 250, 248))
    # office: glass band between concrete spandrels, mullions every metre
    x, y, w, h = c.rect("office")
    c.fill((x, y, x + w, y + h), (214, 216, 218))
    c.fill((x, y + 0.35 * m, x + w, y + 2.1 * m), GLASS)
    for i in range(int(w / m) + 1):  # the last mullion wraps onto the first
        mx = x + i * m
        c.polygon([(mx + 4, y + 1.6 * m), (mx + 4, y + 1.2 * m), (mx + 0.7 * m, y + 0.35 * m), (mx + 0.95 * m, y + 0.35 * m)],
                  (84, 106, 132))
        c.fill((mx - 2, y + 0.35 * m, mx + 3, y + 2.1 * m), (120, 124, 130))
    c.fill((x, y + 2.1 * m, x + w, y + 2.18 * m), (160, 164, 170))
    # brick: courses of 0.25 x 0.075 m, tall windows with stone lintels, three a bay
    x, y, w, h = c.rect("brick")
    c.fill((x, y, x + w, y + h), (200, 190, 178))  # mortar
    course = 0.075 * m
    for r in range(int(h / course) + 1):
        off = 0 if r % 2 == 0 else 0.125 * m
        for i in range(-1, int(w / (0.25 * m)) + 1):
            bx = x + off + i * 0.25 * m
            tone = 226 + ((r * 7 + i * 13) % 5) * 4
            c.fill((max(x, bx + 1), y + r * course + 1, min(x + w, bx + 0.25 * m - 1), min(y + h, y + (r + 1) * course - 1)),
                   (tone, tone - 22, tone - 38))
    for bay in range(int(w / (4 * m))):
        for k in range(3):
            wx = x + bay * 4 * m + (0.35 + k * 1.2) * m
            c.fill((wx - 0.1 * m, y + 0.42 * m, wx + 1.0 * m, y + 0.6 * m), (232, 226, 212))
            window(c, wx, y + 0.6 * m, wx + 0.9 * m, y + 2.5 * m, (244, 242, 236), 4)
            c.fill((wx - 0.05 * m, y + 2.5 * m, wx + 0.95 * m, y + 2.6 * m), (232, 226, 212))
    # shops: 8 m a shop: sign band, striped awning, window and door
    x, y, w, h = c.rect("shops")
    c.fill((x, y, x + w, y + h), (226, 222, 214))
    colours = [(200, 40, 36), (34, 120, 80), (30, 70, 150), (220, 150, 30)]
    for shop in range(int(w / (8 * m))):
        sx = x + shop * 8 * m
        col = colours[shop % len(colours)]
        c.fill((sx + 0.3 * m, y + 0.15 * m, sx + 7.7 * m, y + 0.6 * m), col)
        for i in range(14):
            c.fill((sx + 0.3 * m + i * 7.4 * m / 14, y + 0.6 * m, sx + 0.3 * m + (i + 1) * 7.4 * m / 14, y + 0.95 * m),
                   col if i % 2 == 0 else (244, 244, 240))
        window(c, sx + 0.5 * m, y + 1.0 * m, sx + 5.6 * m, y + 2.85 * m, (70, 72, 78), 5)
        c.fill((sx + 6.0 * m, y + 1.0 * m, sx + 7.5 * m, y + 3.0 * m), (70, 72, 78))
        c.fill((sx + 6.1 * m, y + 1.1 * m, sx + 7.4 * m, y + 3.0 * m), (92, 122, 150))
        c.fill((sx + 6.15 * m, y + 1.95 * m, sx + 6.25 * m, y + 2.2 * m), (210, 210, 214))
    # lobby: stone base, glass double doors every 8 m between windows
    x, y, w, h = c.rect("lobby")
    c.fill((x, y, x + w, y + h), (218, 212, 200))
    c.fill((x, y + 0.2 * m, x + w, y + 0.34 * m), (196, 190, 178))
    for unit in range(int(w / (8 * m))):
        ux = x + unit * 8 * m
        c.fill((ux + 2.9 * m, y + 0.5 * m, ux + 5.1 * m, y + 0.7 * m), (60, 62, 68))  # canopy
        for k in (0, 1):
            dx = ux + (3.0 + k * 1.0) * m
            window(c, dx, y + 0.7 * m, dx + 1.0 * m, y + 3.0 * m, (60, 62, 68), 4)
        for wx in (0.6, 6.0):
            window(c, ux + wx * m, y + 0.9 * m, ux + (wx + 1.4) * m, y + 2.4 * m, (236, 234, 228), 5)
    # parapet: coping, cornice with a dentil row
    x, y, w, h = c.rect("parapet")
    c.fill((x, y, x + w, y + h), (210, 206, 198))
    c.fill((x, y, x + w, y + 0.14 * m), (240, 238, 232))
    c.fill((x, y + 0.62 * m, x + w, y + 0.74 * m), (238, 234, 226))
    for i in range(int(w / (0.25 * m))):
        dx = x + i * 0.25 * m
        c.fill((dx + 0.04 * m, y + 0.74 * m, dx + 0.16 * m, y + 0.86 * m), (232, 228, 220))
    c.fill((x, y + h - 0.08 * m, x + w, y + h), (170, 166, 158))
    c.save()


# ------------------------------------------------------------------------------------------
# Road and pavement (tile both ways)
# ------------------------------------------------------------------------------------------
def periodic_blur(a, radius):
    out = a.copy()
    for axis in (0, 1):
        acc = np.zeros_like(out)
        for d in range(-radius, radius + 1):
            acc += np.roll(out, d, axis=axis)
        out = acc / (2 * radius + 1)
    return out


def save_array(name, rgb):
    path = os.path.join(OUT, name)
    Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB").save(path, optimize=True)
    h, w = rgb.shape[:2]
    print(f"art: wrote {os.path.relpath(path, REPO)}: {w} x {h}, {os.path.getsize(path)} bytes")


def road():
    w, h = LAYOUT["road.png"]["size"]
    rng = np.random.default_rng(16)
    grain = rng.normal(0, 1, (h, w))
    blotch = periodic_blur(rng.normal(0, 1, (h, w)), 12)
    blotch /= blotch.std() + 1e-9
    tone = 118 + grain * 5 + blotch * 4
    speck = rng.random((h, w)) > 0.985
    tone = np.where(speck, tone + 26, tone)
    rgb = np.stack([tone, tone, tone * 1.02], axis=-1)
    save_array("road.png", rgb)


def pavement():
    w, h = LAYOUT["pavement.png"]["size"]
    rng = np.random.default_rng(17)
    slab = w // 4
    tone = np.full((h, w), 184.0)
    for r in range(4):
        for col in range(4):
            tone[r * slab:(r + 1) * slab, col * slab:(col + 1) * slab] += rng.normal(0, 4)
    tone += rng.normal(0, 3, (h, w))
    for k in range(4):
        for d in (0, 1):
            tone[(k * slab + d) % h, :] = 150
            tone[:, (k * slab + d) % w] = 150
    rgb = np.stack([tone, tone * 0.985, tone * 0.95], axis=-1)
    save_array("pavement.png", rgb)


DRAWERS = {"livery_police.png": livery, "signs.png": signs, "facade.png": facade, "road.png": road,
           "pavement.png": pavement}


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    names = argv or list(DRAWERS)
    missing = [n for n in LAYOUT if n not in DRAWERS]
    if missing:
        raise SystemExit(f"art: the manifest lists textures nothing draws: {', '.join(missing)}")
    os.makedirs(OUT, exist_ok=True)
    for n in names:
        if n not in DRAWERS:
            raise SystemExit(f"art: no texture called {n} (have: {', '.join(DRAWERS)})")
        DRAWERS[n]()


main()
