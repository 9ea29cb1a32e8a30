#!/usr/bin/env python3
"""Draws the upgrade icons into data/Resources/Sprites/Upgrades/<key>.png and the gold icon into
data/Resources/Sprites/UI/gold.png.

Placeholder art until each upgrade gets its own picture: a rounded tile (steel blue for the
fifteen basic upgrades, violet for the four elite ones) with an emblem that differs from upgrade
to upgrade. Reuses the drawing canvas of make_glyphs.py; uses only the standard library.
Run from anywhere: python3 tools/make_upgrade_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas, WHITE, DARK  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites")
SIZE = 64

# The registries' keys in their list order (Global/Upgrades/Upgrades.h, EliteUpgrades.h).
BASIC = ["GemValue", "BaseDamage", "TrainSpeed", "Miner", "CoreHealth", "Probability", "CritChance", "CritDamage",
         "TrainStrength", "RollNumber", "AttackSpeed", "PowerUpFrequency", "PowerUpDuration", "Cloak", "Pity"]
ELITE = ["basic_income", "boss_damage", "shop_level", "recruitment"]
TILES = {"basic": (70, 120, 190), "elite": (150, 80, 200)}
GOLD = (250, 200, 40, 255)
GOLD_DARK = (190, 130, 20, 255)


def shade(rgb, k):
    return (int(rgb[0] * k), int(rgb[1] * k), int(rgb[2] * k), 255)


def emblem(c, index, colour):
    m = SIZE / 2
    shape = index % 7
    if shape == 0:  # a gem
        c.triangle([(m, 14), (48, 28), (16, 28)], colour)
        c.triangle([(16, 28), (48, 28), (m, 50)], colour)
    elif shape == 1:  # a blade
        c.line(18, 46, 46, 18, 7, colour)
        c.line(16, 36, 28, 48, 5, colour)
    elif shape == 2:  # an arrow
        c.triangle([(48, m), (32, 16), (32, 48)], colour)
        c.rect(14, 26, 34, 38, colour)
    elif shape == 3:  # a heart of two rings and a point
        c.circle(25, 26, 9, colour)
        c.circle(39, 26, 9, colour)
        c.triangle([(16, 30), (48, 30), (m, 50)], colour)
    elif shape == 4:  # a target
        c.ring(m, m, 17, 4, colour)
        c.circle(m, m, 6, colour)
    elif shape == 5:  # a star of two triangles
        c.triangle([(m, 12), (50, 42), (14, 42)], colour)
        c.triangle([(m, 52), (50, 22), (14, 22)], colour)
    else:  # a chest
        c.rect(15, 24, 49, 48, colour, radius=3)
        c.rect(15, 18, 49, 26, colour, radius=5)
        c.rect(29, 28, 35, 36, DARK, radius=1)
    dots = index // 7
    for d in range(dots):
        c.circle(12 + d * 8, 55, 2.5, colour)


def upgrade_icon(index, tile):
    c = Canvas(SIZE, SIZE)
    c.rect(1, 1, SIZE - 2, SIZE - 2, shade(tile, 1.0), radius=10)
    c.rect(4, 4, SIZE - 5, SIZE - 5, shade(tile, 0.4), radius=8)
    emblem(c, index, WHITE)
    return c


def gold():
    c = Canvas(32, 32)
    c.circle(16, 16, 14, GOLD_DARK)
    c.circle(16, 16, 11.5, GOLD)
    c.rect(14, 9, 18, 23, GOLD_DARK, radius=1)
    return c


def main():
    folder = os.path.join(DATA, "Upgrades")
    os.makedirs(folder, exist_ok=True)
    for i, key in enumerate(BASIC):
        upgrade_icon(i, TILES["basic"]).save(os.path.join(folder, key + ".png"))
    for i, key in enumerate(ELITE):
        upgrade_icon(i * 2 + 1, TILES["elite"]).save(os.path.join(folder, key + ".png"))
    gold().save(os.path.join(DATA, "UI", "gold.png"))
    print("wrote", len(BASIC) + len(ELITE), "upgrade icons and the gold icon")


if __name__ == "__main__":
    main()
