#!/usr/bin/env python3
"""Writes the city's tileable textures (assets/textures/city/*.png), 256 x 256, which the renderer
puts into one texture array (the city's atlas). Each tiles seamlessly; its size in the world is
the material's textureScale in assets/materials.json. Alpha says how much the material's colour
tints a texel (walls take the building's colour, window glass keeps its own).

    /usr/bin/python3 tools/textures/make_city_textures.py      (Debian python3 with python3-numpy)

The PNGs are committed; run this again only to change them.
"""
import os
import struct
import zlib

import numpy as np

SIZE = 256
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "assets", "textures", "city")
rng = np.random.default_rng(20240601)


def write_png(name, rgba):
    rgba = np.clip(rgba * 255 + 0.5, 0, 255).astype(np.uint8)
    h, w, _ = rgba.shape
    raw = b"".join(b"\0" + rgba[y].tobytes() for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)
    print("%-40s %6d bytes" % (os.path.relpath(os.path.join(OUT, name), ROOT), len(png)))


def noise(scale, octaves=4):
    """Tileable value noise in 0..1: random grids upsampled with wrap-around, summed by octave."""
    total = np.zeros((SIZE, SIZE))
    amp, norm = 1.0, 0.0
    cells = scale
    for _ in range(octaves):
        grid = rng.random((cells, cells))
        # Bilinear upsampling of a grid that wraps.
        x = np.arange(SIZE) * cells / SIZE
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
        if cells > SIZE:
            break
    return total / norm


def rgba(r, g, b, a=1.0):
    out = np.zeros((SIZE, SIZE, 4))
    out[..., 0], out[..., 1], out[..., 2], out[..., 3] = r, g, b, a
    return out


def grey(level, a=1.0):
    return rgba(level, level, level, a)


def asphalt():
    n = noise(8, 5)
    speck = (rng.random((SIZE, SIZE)) > 0.985) * 0.12
    v = 0.86 + (n - 0.5) * 0.22 + speck
    return grey(v)


def sidewalk():
    # Paving slabs, four to a side, with darker joints and a little wear.
    y, x = np.mgrid[0:SIZE, 0:SIZE]
    slab = SIZE // 4
    joint = ((x % slab) < 3) | ((y % slab) < 3)
    n = noise(16, 4)
    v = 0.92 + (n - 0.5) * 0.14
    v = np.where(joint, v * 0.72, v)
    return grey(v)


def grass():
    n = noise(16, 5)
    blades = rng.random((SIZE, SIZE)) * 0.18
    v = 0.78 + (n - 0.5) * 0.45 + blades - 0.09
    return rgba(v * 0.95, v * 1.05, v * 0.85)


def roof():
    n = noise(32, 4)
    v = 0.85 + (n - 0.5) * 0.3 + (rng.random((SIZE, SIZE)) - 0.5) * 0.1
    return grey(v)


def water():
    y, x = np.mgrid[0:SIZE, 0:SIZE] / SIZE * 2 * np.pi
    ripple = 0.5 + 0.25 * np.sin(3 * x + 2 * np.sin(2 * y)) + 0.25 * np.sin(5 * y + np.sin(3 * x))
    v = 0.82 + (ripple - 0.5) * 0.25 + (noise(8, 3) - 0.5) * 0.15
    return grey(v)


def facade():
    """One bay of a building's face, a floor high: wall, a window with its frame and sill."""
    out = grey(0.93)
    n = noise(16, 4)
    out[..., 0:3] *= (0.94 + (n - 0.5) * 0.12)[..., None]
    y, x = np.mgrid[0:SIZE, 0:SIZE]
    # Window: 56 % of the bay wide, 50 % of the floor high, above the middle.
    x0, x1, y0, y1 = int(SIZE * 0.22), int(SIZE * 0.78), int(SIZE * 0.2), int(SIZE * 0.7)
    frame = (x >= x0 - 6) & (x < x1 + 6) & (y >= y0 - 6) & (y < y1 + 6)
    glass = (x >= x0) & (x < x1) & (y >= y0) & (y < y1)
    mullion = glass & (np.abs(x - SIZE // 2) < 3)
    sill = (x >= x0 - 10) & (x < x1 + 10) & (y >= y1 + 6) & (y < y1 + 14)
    out[frame] = (0.82, 0.82, 0.8, 1.0)
    # Glass: a cool sky reflection, brighter towards the top; untinted by the wall's colour.
    shade = 0.55 + 0.25 * (1 - (y - y0) / (y1 - y0))
    glass_rgb = np.stack([0.30 * shade, 0.40 * shade, 0.52 * shade], axis=-1)
    out[glass, 0:3] = glass_rgb[glass]
    out[glass, 3] = 0.0
    out[mullion] = (0.8, 0.8, 0.78, 1.0)
    out[sill] = (0.76, 0.76, 0.74, 1.0)
    # A line between floors.
    out[(y < 6)] = (0.8, 0.8, 0.78, 1.0)
    return out


def main():
    for name, fn in (("asphalt.png", asphalt), ("sidewalk.png", sidewalk), ("grass.png", grass),
                     ("roof.png", roof), ("water.png", water), ("facade.png", facade)):
        write_png(name, fn())


if __name__ == "__main__":
    main()
