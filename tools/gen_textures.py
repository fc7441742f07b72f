#!/usr/bin/env python3
"""Generates the worlds' textures (noise, stripes, tiles, sand, water, wood, signs) as PNG files under
assets/textures/worlds/. Deterministic: every texture has its own fixed seed, so a re-run changes nothing
unless this script changed. Run from anywhere; the output is committed.

    tools/gen_textures.py
"""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "worlds")
N = 128  # every texture is N x N and tiles seamlessly


def png(name, pixels):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(data)


class Noise:
    """Tileable value noise: a lattice of random values wrapped at the period, smoothly interpolated."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.p = period
        self.v = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        p = self.p
        a = self.v[y0 % p][x0 % p]
        b = self.v[y0 % p][(x0 + 1) % p]
        c = self.v[(y0 + 1) % p][x0 % p]
        d = self.v[(y0 + 1) % p][(x0 + 1) % p]
        return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy


def fbm(seed, octaves=4, base=4):
    layers = [Noise(seed * 31 + i, base << i) for i in range(octaves)]

    def f(u, v):  # u, v in 0..1
        total, amp, norm = 0.0, 1.0, 0.0
        for i, n in enumerate(layers):
            s = base << i
            total += amp * n.at(u * s, v * s)
            norm += amp
            amp *= 0.5
        return total / norm
    return f


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


def image(fn):
    return [[fn(x / N, y / N, x, y) for x in range(N)] for y in range(N)]


def noisy(name, seed, dark, light, contrast=1.6, octaves=4, base=4):
    f = fbm(seed, octaves, base)
    png(name, image(lambda u, v, x, y: mix(dark, light, 0.5 + (f(u, v) - 0.5) * contrast)))


def stripes(name, colours, count, diagonal=False):
    def px(u, v, x, y):
        t = (u + v) if diagonal else u
        return colours[int(t * count) % len(colours)] + (255,)
    png(name, image(px))


def main():
    os.makedirs(OUT, exist_ok=True)
    # ---- Beach ----
    noisy("sand", 1, (214, 180, 120), (246, 222, 164))
    wave = fbm(2, 3, 4)
    png("sea", image(lambda u, v, x, y: mix((18, 150, 170), (120, 225, 225),
                                            0.5 + 0.5 * math.sin(2 * math.pi * (v * 4 + wave(u, v) * 1.5)) ** 9)))
    stripes("umbrella", [(236, 72, 84), (250, 246, 236)], 8)
    stripes("ramp_beach_stripes", [(255, 132, 64), (255, 228, 120)], 6, diagonal=True)
    stripes("ramp_beach_surf", [(32, 176, 200), (250, 250, 250), (250, 210, 80), (250, 250, 250)], 8)
    # ---- City ----
    noisy("asphalt", 3, (70, 72, 78), (112, 114, 120), 2.2, 5, 8)
    road = fbm(4, 5, 8)
    png("road", image(lambda u, v, x, y: (250, 214, 60, 255) if abs(u - 0.5) < 0.025 and (v * 4) % 1 < 0.6
                      else mix((66, 68, 74), (104, 106, 112), road(u, v) * 1.6 - 0.3)))

    def windows(u, v, x, y):  # glass towers: blue panes in a steel grid, a few lit
        gx, gy = int(u * 8), int(v * 8)
        if (u * 8) % 1 < 0.12 or (v * 8) % 1 < 0.16:
            return (190, 200, 212, 255)
        lit = random.Random(gx * 13 + gy * 7).random() < 0.2
        return mix((60, 120, 190), (255, 236, 170) if lit else (150, 200, 240), v * 0.3 + (0.6 if lit else 0.2))
    png("tower", image(windows))
    stripes("ramp_city_hazard", [(250, 200, 40), (40, 40, 46)], 8, diagonal=True)
    stripes("ramp_city_cab", [(250, 206, 40), (250, 206, 40), (30, 30, 30), (250, 250, 250)], 8)
    # ---- Desert ----
    dune = fbm(5, 3, 2)
    png("dune", image(lambda u, v, x, y: mix((214, 120, 52), (250, 176, 92),
                                             0.55 + 0.45 * math.sin(2 * math.pi * (v * 6 + dune(u, v) * 2)))))
    strata = fbm(6, 3, 4)
    png("mesa", image(lambda u, v, x, y: mix((150, 60, 40), (214, 110, 70),
                                             0.5 + 0.5 * math.sin(2 * math.pi * (v * 5 + strata(u, v) * 0.6)))))
    noisy("cactus", 7, (40, 120, 60), (90, 170, 80), 1.4, 3, 8)

    def planks(u, v, x, y):
        row = int(v * 6)
        n = random.Random(row).random()
        grain = 0.5 + 0.5 * math.sin(2 * math.pi * (u * 3 + n) + 6 * math.sin(2 * math.pi * v * 6))
        if (v * 6) % 1 < 0.06:
            return (70, 40, 22, 255)
        return mix((150, 94, 50), (200, 140, 84), grain * 0.6 + n * 0.4)
    png("ramp_desert_planks", image(planks))
    stripes("ramp_desert_sun", [(232, 96, 44), (250, 190, 90)], 4, diagonal=True)
    # ---- Flush ----

    def tiles(base, grout):
        def px(u, v, x, y):
            if (u * 8) % 1 < 0.07 or (v * 8) % 1 < 0.07:
                return grout + (255,)
            shade = random.Random(int(u * 8) * 9 + int(v * 8)).random() * 0.15
            return mix(base, (255, 255, 255), shade + (1 - v % (1 / 8) * 8) * 0.1)
        return px
    png("tile_blue", image(tiles((96, 170, 226), (236, 240, 246))))
    png("ramp_flush_tiles", image(tiles((250, 250, 252), (120, 170, 220))))
    swirl = fbm(8, 3, 4)

    def water(u, v, x, y):
        a = math.atan2(v - 0.5, u - 0.5)
        r = math.hypot(u - 0.5, v - 0.5)
        return mix((30, 110, 210), (170, 220, 255), 0.5 + 0.5 * math.sin(a * 3 + r * 30 + swirl(u, v) * 4))
    png("water_swirl", image(water))
    stripes("ramp_flush_duck", [(255, 220, 60), (250, 250, 252)], 6, diagonal=True)
    # ---- Blender ----
    brush = fbm(9, 4, 8)
    png("steel", image(lambda u, v, x, y: mix((150, 156, 164), (222, 226, 232),
                                              0.5 + 0.5 * math.sin(2 * math.pi * (v * 40 + brush(u, v) * 3)) * 0.6)))
    png("ramp_blender_board", image(lambda u, v, x, y: mix((196, 140, 80), (232, 186, 120),
                                                           0.5 + 0.5 * math.sin(2 * math.pi * (u * 10 + brush(v, u) * 2)))))
    stripes("ramp_blender_fruit", [(240, 60, 70), (255, 200, 40), (120, 200, 60), (255, 140, 40)], 8, diagonal=True)
    # ---- Jungle ----
    noisy("leaves", 10, (20, 90, 36), (90, 170, 60), 2.0, 4, 8)
    bark = fbm(11, 3, 4)
    png("bark", image(lambda u, v, x, y: mix((80, 50, 28), (140, 96, 56),
                                             0.5 + 0.5 * math.sin(2 * math.pi * (u * 8 + bark(u, v) * 2)))))
    river = fbm(12, 3, 4)
    png("river", image(lambda u, v, x, y: mix((20, 110, 110), (90, 200, 180),
                                              0.5 + 0.5 * math.sin(2 * math.pi * (v * 6 + river(u, v) * 2)) ** 5)))

    def bamboo(u, v, x, y):
        if (v * 4) % 1 < 0.05:
            return (120, 140, 50, 255)
        return mix((150, 170, 60), (214, 220, 110), 0.5 + 0.5 * math.sin(2 * math.pi * u * 8))
    png("ramp_jungle_bamboo", image(bamboo))
    stripes("ramp_jungle_vine", [(50, 130, 60), (130, 200, 80)], 6, diagonal=True)
    noisy("grass", 13, (50, 130, 40), (110, 190, 70), 1.8, 4, 8)
    # ---- Signs (every world) ----

    def chevron(u, v, x, y):
        t = (u + abs(v - 0.5)) * 3
        edge = u < 0.06 or u > 0.94 or v < 0.06 or v > 0.94
        if edge:
            return (30, 30, 36, 255)
        return (250, 250, 250, 255) if t % 1 < 0.5 else (230, 40, 50, 255)
    png("sign_chevron", image(chevron))
    ring = lambda u, v: math.hypot(u - 0.5, v - 0.5)
    png("sign_target", image(lambda u, v, x, y: (230, 40, 50, 255) if int(ring(u, v) * 10) % 2 == 0
                             else (250, 250, 250, 255)))


if __name__ == "__main__":
    main()
