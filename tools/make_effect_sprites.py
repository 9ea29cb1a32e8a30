#!/usr/bin/env python3
"""Draws the placeholder pictures of the small effects into data/Resources/Sprites/Objects/.

- Shadow16x16.png and GemShadow.png (32 x 32): soft dark ellipses, the ground shadows of
  objects that rise and fall.
- RockShadow.png (32 x 32): the same soft shadow, under the loot fairy.
- ../Creatures/Rock2.png (24 x 24): the grey rock a satyr's minion rides while thrown.
- MinorExplosion.png: the small explosion, a sheet of 8 frames of 96 x 96 in one row (at
  scale 1 the blast covers a radius of 48): a white-hot core that swells into an orange ball,
  breaks into a ring of smoke and fades.

Flat shapes drawn with the glyph canvas, the same bytes on every run. Uses only the standard
library. Run from anywhere: python3 tools/make_effect_sprites.py
"""
import math
import os

from make_glyphs import Canvas

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Objects")
FRAME = 96
FRAMES = 8


def shadow(size):
    c = Canvas(size, size)
    cx, cy = size / 2, size / 2
    rx, ry = size * 0.45, size * 0.28
    for y in range(size):
        for x in range(size):
            d = ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2
            if d <= 1.0:
                c.put(x, y, (0, 0, 0, int(round(110 * (1.0 - d * d)))))
    return c


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


CORE = (255, 250, 220, 255)
FIRE = (255, 150, 40, 255)
EMBER = (200, 60, 20, 255)
SMOKE = (70, 60, 60, 0)


def explosion_sheet():
    sheet = Canvas(FRAME * FRAMES, FRAME)
    for f in range(FRAMES):
        t = f / (FRAMES - 1)
        radius = 12 + 34 * math.sqrt(t)          # grows to nearly the full 48
        hole = max(0.0, (t - 0.45) / 0.55) * radius * 0.85  # the centre burns out late
        fade = 1.0 - max(0.0, (t - 0.6) / 0.4)
        ox, cy = f * FRAME + FRAME / 2, FRAME / 2
        for y in range(FRAME):
            for x in range(f * FRAME, (f + 1) * FRAME):
                d = math.hypot(x + 0.5 - ox, y + 0.5 - cy)
                if d > radius or d < hole:
                    continue
                k = d / radius
                # White core, orange body, dark red rim; smoke takes over as the blast ages.
                colour = mix(CORE, FIRE, min(1.0, k * 1.6)) if k < 0.7 else mix(FIRE, EMBER, (k - 0.7) / 0.3)
                colour = mix(colour, (90, 80, 80, 255), t * 0.7)
                alpha = int(round(colour[3] * fade * (1.0 - 0.5 * max(0.0, k - 0.8) / 0.2)))
                sheet.put(x, y, colour[:3] + (alpha,))
    return sheet


def rock(size):
    c = Canvas(size, size)
    cx, cy = size / 2, size / 2
    for y in range(size):
        for x in range(size):
            dx, dy = (x + 0.5 - cx) / (size * 0.46), (y + 0.5 - cy) / (size * 0.38)
            # A lumpy edge: the radius wobbles with the angle.
            a = math.atan2(dy, dx)
            r = 1.0 - 0.08 * math.sin(3 * a) - 0.05 * math.cos(5 * a)
            d = math.hypot(dx, dy) / r
            if d <= 1.0:
                light = 0.55 + 0.35 * max(0.0, -(dx + dy) * 0.7) - 0.2 * d
                g = int(round(60 + 110 * max(0.0, min(1.0, light))))
                c.put(x, y, (g, g - 6, g - 12, 255))
    return c


def main():
    shadow(16).save(os.path.join(ROOT, "Shadow16x16.png"))
    shadow(32).save(os.path.join(ROOT, "GemShadow.png"))
    shadow(32).save(os.path.join(ROOT, "RockShadow.png"))
    creatures = os.path.join(ROOT, "..", "Creatures")
    os.makedirs(creatures, exist_ok=True)
    rock(24).save(os.path.join(creatures, "Rock2.png"))
    explosion_sheet().save(os.path.join(ROOT, "MinorExplosion.png"))


if __name__ == "__main__":
    main()
