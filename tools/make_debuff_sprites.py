#!/usr/bin/env python3
"""Draws the debuff effect pictures into data/Resources/Sprites/Effects/.

- Frozen.png: a pale blue ice crust with a few facet lines, drawn over a frozen creature.
- Curse.png: a violet ring with a downward rune, drawn over a cursed creature.
Both are 32 x 32 with transparent surroundings, so the creature shows through. Flat shapes with
the glyphs' canvas, the same bytes on every run. Run from anywhere:
python3 tools/make_debuff_sprites.py
"""
import os

from make_glyphs import Canvas

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Effects")


def frozen():
    c = Canvas(32, 32)
    c.rect(3, 5, 29, 27, (170, 220, 255, 120), radius=6)
    c.line(8, 10, 16, 18, 1.2, (235, 250, 255, 200))
    c.line(16, 18, 24, 9, 1.2, (235, 250, 255, 200))
    c.line(16, 18, 16, 25, 1.2, (235, 250, 255, 200))
    return c


def curse():
    c = Canvas(32, 32)
    c.ring(16, 16, 13, 2.5, (150, 60, 200, 200))
    c.triangle([(10, 11), (22, 11), (16, 22)], (190, 110, 240, 180))
    return c


def main():
    os.makedirs(ROOT, exist_ok=True)
    frozen().save(os.path.join(ROOT, "Frozen.png"))
    curse().save(os.path.join(ROOT, "Curse.png"))


if __name__ == "__main__":
    main()
