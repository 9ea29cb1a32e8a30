#!/usr/bin/env python3
"""Draws the boon icons into data/Resources/Sprites/Boons/<key>.png and the boon button's pips
and lock into data/Resources/Sprites/UI/ (boon_active.png, boon_inactive.png, Lock.png).

Placeholder art until each boon gets its own picture: an amber ticket-coloured tile with an
emblem that differs from boon to boon. Reuses the drawing canvas of make_glyphs.py and the
emblems of make_upgrade_icons.py; uses only the standard library.
Run from anywhere: python3 tools/make_boon_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas, WHITE  # noqa: E402
from make_upgrade_icons import SIZE, emblem, shade  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites")

# The registry's keys in its order (Global/Boons/BoonDb.cpp).
BOONS = ["life_regen", "chest_reroll", "card_banish", "start_gem_value", "ticket_odds", "carriage_refund",
         "relic_reroll", "boss_gem_value", "boss_damage", "crit_chance", "cheaper_allin", "early_bird",
         "early_risers", "spotter", "bigger_load", "relic_slots", "early_in", "extra_life", "long_game", "ticket_dump"]
TILE = (214, 150, 40)
ACTIVE = (120, 230, 90, 255)
INACTIVE = (70, 72, 84, 255)
EDGE = (30, 30, 36, 255)
LOCK = (200, 200, 210, 255)


def boon_icon(index):
    c = Canvas(SIZE, SIZE)
    c.rect(1, 1, SIZE - 2, SIZE - 2, shade(TILE, 1.0), radius=10)
    c.rect(4, 4, SIZE - 5, SIZE - 5, shade(TILE, 0.45), radius=8)
    emblem(c, index, WHITE)
    return c


def pip(colour):
    c = Canvas(16, 16)
    c.circle(8, 8, 7, EDGE)
    c.circle(8, 8, 5.5, colour)
    return c


def lock():
    c = Canvas(64, 64)
    c.ring(32, 24, 12, 5, LOCK)
    c.rect(14, 26, 50, 56, LOCK, radius=4)
    c.circle(32, 38, 4, EDGE)
    c.rect(30, 38, 34, 48, EDGE)
    return c


def main():
    folder = os.path.join(DATA, "Boons")
    os.makedirs(folder, exist_ok=True)
    for i, key in enumerate(BOONS):
        boon_icon(i).save(os.path.join(folder, key + ".png"))
    pip(ACTIVE).save(os.path.join(DATA, "UI", "boon_active.png"))
    pip(INACTIVE).save(os.path.join(DATA, "UI", "boon_inactive.png"))
    lock().save(os.path.join(DATA, "UI", "Lock.png"))
    print("wrote", len(BOONS), "boon icons, the two pips and the lock")


if __name__ == "__main__":
    main()
