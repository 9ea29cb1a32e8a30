#!/usr/bin/env python3
"""Draws the relic icons into data/Resources/Sprites/Relics/<key>.png.

Placeholder art until each kind gets its own picture: a rounded tile in the relic's rarity
colour with an emblem that differs from kind to kind, the "_disabled" variants of the two
relics that show a spent state (grey and dim), and the placeholder pair shown for a missing
picture. Reuses the drawing canvas of make_glyphs.py; uses only the standard library.
Run from anywhere: python3 tools/make_relic_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas, WHITE, DARK  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Relics")
SIZE = 48

# In catalogue order, by rarity (the relic catalogue in src/Global/Relics/RelicDb.cpp).
RELICS = {
    "common": ["sniper_boom", "cannon_napalm", "mining_efficiency", "broken_signal", "serrated_rounds",
               "penetrating_bullets", "assassin", "laser_sight", "treasure_trove", "gem_support", "turret_offense",
               "relic_stacking", "temporal_buffer", "slow_hit", "living_walls", "prospector_call", "piggy_bank",
               "overkiller", "fortification", "eager_passengers", "thorns", "moonlighting", "ticket_goblin",
               "charged_discs", "combustion"],
    "uncommon": ["elementalist_fire", "elementalist_ice", "contract_work", "divine_intervention", "frenzy",
                 "deal_devil", "promotion", "sharpened_blades", "mine_master", "flamer", "shrapnel",
                 "ticket_exchange", "midas_touch", "farming_run"],
    "rare": ["diamond_wrench", "fire_and_ice", "phoenix_feather", "pillage", "patience", "double_dice",
             "on_the_house", "explosive_overkill", "risk_management", "sweetened_deal", "triumphant_call",
             "halfway_in", "spinning_beams", "flameturret", "dual_wield", "mecha_hunter", "static_discharge",
             "electric_coil"],
    "starting": ["cog_wheel", "lucky_charm", "right_hand", "quick_run"],
}
# The relic rarity colours of the game (RelicSelectorButton), darkened for the tile.
TILES = {"common": (211, 211, 211), "uncommon": (0, 159, 255), "rare": (223, 137, 0), "starting": (211, 211, 211)}
DISABLED = ["divine_intervention", "phoenix_feather"]


def shade(rgb, k, alpha=255):
    return (int(rgb[0] * k), int(rgb[1] * k), int(rgb[2] * k), alpha)


def grey(c):
    v = int(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
    return (v // 2 + 20, v // 2 + 20, v // 2 + 20, c[3])


def emblem(c, index, colour):
    mid = SIZE / 2
    shape = index % 6
    if shape == 0:
        c.circle(mid, mid, 11, colour)
    elif shape == 1:
        c.ring(mid, mid, 13, 4, colour)
        c.circle(mid, mid, 4, colour)
    elif shape == 2:
        c.triangle([(mid, 10), (37, 36), (11, 36)], colour)
    elif shape == 3:
        c.triangle([(mid, 9), (38, mid), (11, mid)], colour)
        c.triangle([(mid, 39), (38, mid), (11, mid)], colour)
    elif shape == 4:
        c.line(13, 13, 35, 35, 6, colour)
        c.line(35, 13, 13, 35, 6, colour)
    else:
        c.rect(13, 13, 35, 35, colour, radius=4)
        c.rect(19, 19, 29, 29, DARK, radius=2)
    # A second mark tells apart kinds that share a shape.
    dots = (index // 6) % 5
    for d in range(dots):
        c.circle(9 + d * 7.5, 42, 2, colour)


def relic_icon(index, rarity):
    c = Canvas(SIZE, SIZE)
    base = TILES[rarity]
    c.rect(1, 1, SIZE - 2, SIZE - 2, shade(base, 0.95), radius=8)
    c.rect(4, 4, SIZE - 5, SIZE - 5, shade(base, 0.35), radius=6)
    emblem(c, index, WHITE)
    return c


def disabled(canvas):
    out = Canvas(SIZE, SIZE)
    out.px = [[grey(p) if p[3] else p for p in row] for row in canvas.px]
    return out


def placeholder():
    c = Canvas(SIZE, SIZE)
    c.rect(1, 1, SIZE - 2, SIZE - 2, (150, 150, 160, 255), radius=8)
    c.rect(4, 4, SIZE - 5, SIZE - 5, (60, 60, 70, 255), radius=6)
    c.ring(24, 19, 9, 4, WHITE)
    c.rect(16, 12, 21, 22, (60, 60, 70, 255))  # opens the ring into a hook
    c.rect(22, 26, 26, 31, WHITE)
    c.circle(24, 37, 2.5, WHITE)
    return c


def main():
    written = 0
    index = 0
    for rarity, keys in RELICS.items():
        for key in keys:
            icon = relic_icon(index, rarity)
            icon.save(os.path.join(ROOT, key + ".png"))
            written += 1
            if key in DISABLED:
                disabled(icon).save(os.path.join(ROOT, key + "_disabled.png"))
                written += 1
            index += 1
    holder = placeholder()
    holder.save(os.path.join(ROOT, "Placeholder.png"))
    disabled(holder).save(os.path.join(ROOT, "Placeholder_disabled.png"))
    written += 2
    print("wrote", written, "relic icons to", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
