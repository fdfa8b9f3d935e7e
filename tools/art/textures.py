"""Draws the game's textures into assets/textures/ from the layouts in the manifest: the models'
atlases (livery, signs) and the city's tiles (city/*.png), which the renderer stacks into one
texture array so that a whole chunk of the city draws with one texture.

Run by scripts/art inside Blender's Python (it needs PIL and numpy, not bpy):
    blender -b --factory-startup --python-exit-code 1 -P tools/art/textures.py [-- NAME.png ...]
Each atlas is drawn at four times its size and filtered down, so edges are smooth at any scale.
Every region is drawn into the rectangle the manifest gives it; change a layout there.

Sections: palette and helpers, livery, signs, city tiles (ground, walls, shop fronts), main.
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
# City tiles
# ------------------------------------------------------------------------------------------
# Square tiles that repeat both ways: the renderer maps them by world position, a tile every
# textureScale metres (assets/materials.json), onto every face of the city's merged chunks. The
# alpha says how much the surface's colour tints a texel: walls, slabs and asphalt take it,
# glass, frames and awnings keep their own. Walls are one bay a storey high (3.5 m).
TILE = 256
GLASS = (62, 82, 106)
GLASS_HI = (104, 130, 158)


def value_noise(rng, cells, octaves=4):
    """Tileable value noise in 0..1: random grids upsampled with wrap-around, summed by octave."""
    total = np.zeros((TILE, TILE))
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        grid = rng.random((cells, cells))
        x = np.arange(TILE) * cells / TILE
        x0 = np.floor(x).astype(int)
        t = x - x0
        t = t * t * (3 - 2 * t)
        x1 = (x0 + 1) % cells
        rows = grid[x0][:, x0] * (1 - t)[None, :] + grid[x0][:, x1] * t[None, :]
        rows1 = grid[x1][:, x0] * (1 - t)[None, :] + grid[x1][:, x1] * t[None, :]
        total += amp * (rows * (1 - t)[:, None] + rows1 * t[:, None])
        norm += amp
        amp *= 0.5
        cells *= 2
        if cells > TILE:
            break
    return total / norm


def save_tile(name, rgba):
    """rgba: TILE x TILE x 4 floats in 0..1 (rgb as sRGB)."""
    spec = LAYOUT[name]
    assert list(rgba.shape[:2]) == spec["size"][::-1], name
    path = os.path.join(OUT, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img = np.clip(rgba * 255 + 0.5, 0, 255).astype(np.uint8)
    Image.fromarray(img, "RGBA").save(path, optimize=True)
    print(f"art: wrote {os.path.relpath(path, REPO)}: {TILE} x {TILE}, {os.path.getsize(path)} bytes")


def grey_tile(v):
    out = np.ones((TILE, TILE, 4))
    out[..., 0:3] = np.asarray(v)[..., None] if np.ndim(v) else v
    return out


class Wall:
    """A wall tile drawn at SS times its size in metres (3.5 m a side) and filtered down, so the
    frames' edges stay smooth. Rectangles are in metres from the tile's top-left corner; what is
    drawn keeps inside the tile, so the tile repeats without seams."""
    METRES = 3.5

    def __init__(self, wall, seed):
        n = TILE * SS
        self.px = n / self.METRES
        self.a = np.ones((n, n, 4))
        self.a[..., 0:3] = np.array(wall) / 255.0
        grain = np.kron(value_noise(np.random.default_rng(seed), 16), np.ones((SS, SS)))
        self.a[..., 0:3] *= (0.95 + (grain - 0.5) * 0.1)[..., None]

    def rect(self, x0, y0, x1, y1, colour, tint=False):
        p = self.px
        r = (slice(int(round(y0 * p)), int(round(y1 * p))), slice(int(round(x0 * p)), int(round(x1 * p))))
        self.a[r[0], r[1], 0:3] = np.array(colour) / 255.0
        self.a[r[0], r[1], 3] = 1.0 if tint else 0.0

    def window(self, x0, y0, x1, y1, frame, frame_w=0.06):
        """A framed pane with a soft diagonal reflection, so glass reads as glass at a distance."""
        self.rect(x0, y0, x1, y1, frame)
        self.rect(x0 + frame_w, y0 + frame_w, x1 - frame_w, y1 - frame_w, GLASS)
        p, a = self.px, self.a
        ys, xs = np.mgrid[int(y0 * p):int(y1 * p), int(x0 * p):int(x1 * p)]
        u = (xs / p - x0) / (x1 - x0)
        v = (ys / p - y0) / (y1 - y0)
        inner = (xs / p > x0 + frame_w) & (xs / p < x1 - frame_w) & (ys / p > y0 + frame_w) & (ys / p < y1 - frame_w)
        band = inner & (np.abs(u + v - 0.8) < 0.12)
        a[ys[band], xs[band], 0:3] = np.array(GLASS_HI) / 255.0

    def save(self, name):
        n = TILE
        out = self.a.reshape(n, SS, n, SS, 4).mean(axis=(1, 3))
        save_tile(name, out)


def facade_residential():
    """Plaster, two windows with sills and a storey band: the plain blocks."""
    w = Wall((236, 232, 224), 1)
    w.rect(0, 3.32, 3.5, 3.5, (214, 208, 198), tint=True)  # storey band
    for x in (0.45, 2.0):
        w.window(x, 0.85, x + 1.05, 2.4, (250, 250, 248))
        w.rect(x + 0.5, 0.85, x + 0.55, 2.4, (250, 250, 248))  # mullion
        w.rect(x - 0.08, 2.4, x + 1.13, 2.52, (206, 200, 190), tint=True)  # sill
    w.save("city/facade.png")


def facade_brick():
    """Light brick in courses, two tall windows with stone lintels and sills."""
    w = Wall((200, 190, 178), 2)  # mortar
    courses, bricks = 46, 14  # 0.076 m courses, 0.25 m bricks: whole numbers a tile, so it repeats
    ch, bw = 3.5 / courses, 3.5 / bricks
    for r in range(courses):
        off = 0 if r % 2 == 0 else bw / 2
        for i in range(-1, bricks + 1):
            x0 = max(0.0, off + i * bw + 0.012)
            x1 = min(3.5, off + (i + 1) * bw - 0.012)
            if x1 <= x0:
                continue
            tone = 226 + ((r * 7 + i * 13) % 5) * 4
            w.rect(x0, r * ch + 0.012, x1, (r + 1) * ch - 0.012, (tone, tone - 22, tone - 38), tint=True)
    for x in (0.55, 2.05):
        w.rect(x - 0.1, 0.45, x + 1.0, 0.62, (232, 226, 212))  # lintel
        w.window(x, 0.62, x + 0.9, 2.65, (244, 242, 236))
        w.rect(x - 0.05, 2.65, x + 0.95, 2.76, (232, 226, 212))  # sill
    w.save("city/facade_brick.png")


def facade_office():
    """A band of glass between concrete spandrels, mullions every 0.875 m."""
    w = Wall((214, 216, 218), 3)
    w.rect(0, 0.45, 3.5, 2.7, GLASS)
    p, a = w.px, w.a
    ys, xs = np.mgrid[int(0.45 * p):int(2.7 * p), 0:int(3.5 * p)]
    u = (xs / p) % 0.875 / 0.875
    v = (ys / p - 0.45) / 2.25
    band = np.abs(u + v * 0.5 - 0.7) < 0.12
    a[ys[band], xs[band], 0:3] = np.array((84, 106, 132)) / 255.0
    for i in range(4):
        mx = i * 0.875
        w.rect(max(0.0, mx - 0.03), 0.45, mx + 0.04, 2.7, (120, 124, 130))
    w.rect(3.5 - 0.03, 0.45, 3.5, 2.7, (120, 124, 130))  # the first mullion's other half
    w.rect(0, 2.7, 3.5, 2.8, (160, 164, 170))
    w.save("city/facade_office.png")


def shopfront(name, awning, seed):
    """The street-level storey (the tile's foot on the pavement): a sign band and a striped
    awning in the shop's own colour over the window, a glass door beside it."""
    w = Wall((226, 222, 214), seed)
    w.rect(0.1, 0.22, 3.4, 0.5, awning)  # sign band
    stripes = 8
    for i in range(stripes):
        x0 = 0.1 + i * 3.3 / stripes
        w.rect(x0, 0.5, x0 + 3.3 / stripes, 0.95, awning if i % 2 == 0 else (244, 244, 240))
    w.rect(0.1, 0.95, 3.4, 1.02, tuple(int(c * 0.6) for c in awning))  # valance
    w.window(0.2, 1.15, 2.2, 2.95, (70, 72, 78))
    w.rect(0.15, 2.95, 2.25, 3.5, (150, 150, 146), tint=True)  # stall riser
    w.rect(2.45, 1.1, 3.3, 3.5, (70, 72, 78))  # door frame, down to the pavement
    w.rect(2.52, 1.17, 3.23, 3.5, (92, 122, 150))
    w.rect(2.52, 2.4, 3.23, 2.45, (210, 210, 214))  # push bar
    w.save(name)


def asphalt():
    rng = np.random.default_rng(16)
    n = value_noise(rng, 8, 5)
    grain = rng.normal(0, 1, (TILE, TILE))
    speck = (rng.random((TILE, TILE)) > 0.985) * 0.12
    save_tile("city/asphalt.png", grey_tile(0.86 + (n - 0.5) * 0.2 + grain * 0.015 + speck))


def sidewalk():
    """Paving slabs, four to a side, each a shade of its own, with darker joints."""
    rng = np.random.default_rng(17)
    slab = TILE // 4
    v = 0.92 + (value_noise(rng, 16, 4) - 0.5) * 0.1
    for r in range(4):
        for c in range(4):
            v[r * slab:(r + 1) * slab, c * slab:(c + 1) * slab] += rng.normal(0, 0.02)
    y, x = np.mgrid[0:TILE, 0:TILE]
    joint = ((x % slab) < 3) | ((y % slab) < 3)
    v = np.where(joint, v * 0.74, v)
    out = grey_tile(v)
    out[..., 2] *= 0.97
    save_tile("city/sidewalk.png", out)


def grass():
    rng = np.random.default_rng(18)
    v = 0.78 + (value_noise(rng, 16, 5) - 0.5) * 0.45 + rng.random((TILE, TILE)) * 0.18 - 0.09
    out = grey_tile(v)
    out[..., 0] *= 0.95
    out[..., 1] *= 1.05
    out[..., 2] *= 0.85
    save_tile("city/grass.png", out)


def roof():
    """Bitumen felt: mottled, with a faint seam every metre and a half."""
    rng = np.random.default_rng(19)
    v = 0.85 + (value_noise(rng, 32, 4) - 0.5) * 0.3 + (rng.random((TILE, TILE)) - 0.5) * 0.1
    y, x = np.mgrid[0:TILE, 0:TILE]
    v = np.where((y % (TILE // 4)) < 2, v * 0.85, v)
    save_tile("city/roof.png", grey_tile(v))


def water():
    rng = np.random.default_rng(20)
    y, x = np.mgrid[0:TILE, 0:TILE] / TILE * 2 * np.pi
    ripple = 0.5 + 0.25 * np.sin(3 * x + 2 * np.sin(2 * y)) + 0.25 * np.sin(5 * y + np.sin(3 * x))
    save_tile("city/water.png", grey_tile(0.82 + (ripple - 0.5) * 0.25 + (value_noise(rng, 8, 3) - 0.5) * 0.15))


DRAWERS = {"livery_police.png": livery, "signs.png": signs, "city/asphalt.png": asphalt, "city/sidewalk.png": sidewalk,
           "city/grass.png": grass, "city/roof.png": roof, "city/water.png": water,
           "city/facade.png": facade_residential, "city/facade_brick.png": facade_brick,
           "city/facade_office.png": facade_office,
           "city/shopfront.png": lambda: shopfront("city/shopfront.png", (200, 40, 36), 4),
           "city/shopfront_green.png": lambda: shopfront("city/shopfront_green.png", (34, 120, 80), 5)}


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
