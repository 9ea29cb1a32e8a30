#!/usr/bin/env python3
"""Draws the gem sheet into data/Resources/Sprites/Effects/Gems.png.

One row of 32 x 32 cells: the seven gem tiers from the cheapest (blue, red, green, yellow, pink,
orange, purple) and, in the eighth cell, the soft dark oval of the shadow under a gem. Each gem is
a cut stone: a diamond outline with a lighter crown and a white glint. Same bytes on every run:
python3 tools/make_gem_sprites.py
"""
import os

from make_glyphs import Canvas

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Effects")
CELL = 32
TIERS = [
    (60, 110, 235), (220, 40, 50), (40, 190, 80), (240, 210, 40),
    (240, 120, 200), (245, 140, 30), (150, 60, 220),
]


def lighter(c, f):
    return tuple(min(255, int(v + (255 - v) * f)) for v in c)


def darker(c, f):
    return tuple(int(v * (1 - f)) for v in c)


def main():
    c = Canvas(CELL * (len(TIERS) + 1), CELL)
    for i, colour in enumerate(TIERS):
        x = i * CELL
        c.triangle([(x + 6, 12), (x + 26, 12), (x + 16, 27)], darker(colour, 0.25) + (255,))
        c.triangle([(x + 10, 6), (x + 22, 6), (x + 26, 12)], lighter(colour, 0.2) + (255,))
        c.triangle([(x + 10, 6), (x + 26, 12), (x + 6, 12)], lighter(colour, 0.2) + (255,))
        c.triangle([(x + 12, 12), (x + 20, 12), (x + 16, 24)], colour + (255,))
        c.line(x + 12, 8, x + 15, 8, 1.0, (255, 255, 255, 230))
    x = len(TIERS) * CELL
    c.rect(x + 7, 24, x + 25, 29, (0, 0, 0, 90), radius=3)
    os.makedirs(ROOT, exist_ok=True)
    c.save(os.path.join(ROOT, "Gems.png"))


if __name__ == "__main__":
    main()
