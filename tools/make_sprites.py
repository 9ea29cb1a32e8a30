#!/usr/bin/env python3
"""Draws the game's placeholder pictures into data/Resources/Sprites/.

- Achievements/<key>.png for each of the 42 achievements and Achievements/<key>_locked.png,
  the same badge greyed and dimmed; Achievements/hidden.png for hidden ones not yet earned.
  A badge is a rounded plate in its family's colour with the family's emblem in the tier's
  metal (bronze, silver, gold) and, for ranked families, one pip per rank.
- UI/Ticket.png and UI/Boons.png, and Features/<key>.png for the four features (all_in,
  speed_3x, insane, impossible): the pictures of the unlock cards that are no carriage.
(The engine, the carriage plates and the carriage tops are drawn by make_carriage_art.py.)

Flat shapes in the style of the input glyphs (it draws with their canvas), the same bytes on
every run. Uses only the standard library. Run from anywhere: python3 tools/make_sprites.py
"""
import math
import os

from make_glyphs import Canvas

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites")

BRONZE, SILVER, GOLD = 0, 1, 2
TIER_COLOURS = {BRONZE: (205, 127, 50, 255), SILVER: (200, 205, 215, 255), GOLD: (250, 200, 40, 255)}
WHITE = (245, 245, 245, 255)
DARK = (30, 30, 36, 255)

# Key, tier, family, rank within the family (0 = unranked), in the game's table order.
ACHIEVEMENTS = [
    ("1000enemies", BRONZE, "enemies", 1), ("5000enemies", BRONZE, "enemies", 2),
    ("10000enemies", SILVER, "enemies", 3), ("25000enemies", SILVER, "enemies", 4),
    ("50000enemies", SILVER, "enemies", 5), ("100000enemies", GOLD, "enemies", 6),
    ("1000000enemies", GOLD, "enemies", 7),
    ("1000000gold", BRONZE, "gold", 1), ("100000000gold", BRONZE, "gold", 2),
    ("10000000000gold", BRONZE, "gold", 3), ("1000000000000gold", SILVER, "gold", 4),
    ("1000000000000000gold", GOLD, "gold", 5),
    ("survived1hour", SILVER, "time", 1), ("survived2hour", GOLD, "time", 2),
    ("survived2hournormal", SILVER, "time", 2), ("survived1hourhard", SILVER, "time", 1),
    ("survived2hourhard", GOLD, "time", 2),
    ("kill10bosses", BRONZE, "bosses", 1), ("kill50bosses", BRONZE, "bosses", 2),
    ("kill100bosses", SILVER, "bosses", 3),
    ("superbosshardsatyr", SILVER, "superboss", 1), ("superbosshardpriest", SILVER, "superboss", 2),
    ("superbosshardsplitter", SILVER, "superboss", 3), ("superbosshardwerebear", SILVER, "superboss", 4),
    ("superbosshardnecromancer", SILVER, "superboss", 5), ("superbosshardpaladin", SILVER, "superboss", 6),
    ("superbosshardchanneler", SILVER, "superboss", 7), ("superbossinsane", GOLD, "superboss", 0),
    ("level10", BRONZE, "level", 1), ("level20", BRONZE, "level", 2), ("level30", BRONZE, "level", 3),
    ("level40", BRONZE, "level", 4), ("level50", GOLD, "level", 5),
    ("allbasicupgrades", SILVER, "upgrades", 0), ("alleliteupgrades", GOLD, "upgrades", 0),
    ("allrelics", GOLD, "relics", 0), ("allboons", GOLD, "boons", 0), ("allcarriages", GOLD, "carriages", 0),
    ("mechahunter", GOLD, "turret", 0), ("electriccoil", GOLD, "coil", 0), ("flameturret", GOLD, "flame", 0),
    ("superbossimpossible", GOLD, "superboss", 0),
]

PLATES = {
    "enemies": (120, 40, 40), "gold": (150, 110, 20), "time": (40, 80, 130), "bosses": (90, 40, 110),
    "superboss": (60, 20, 70), "level": (30, 110, 70), "upgrades": (40, 100, 120), "relics": (110, 50, 120),
    "boons": (140, 50, 80), "carriages": (80, 70, 60), "turret": (70, 80, 90), "coil": (40, 70, 140),
    "flame": (150, 60, 20),
}


def plate(family):
    c = Canvas()
    r, g, b = PLATES[family]
    c.rect(2, 2, 61, 61, (r // 2, g // 2, b // 2, 255), radius=10)
    c.rect(5, 5, 58, 58, (r, g, b, 255), radius=8)
    return c


def star(c, cx, cy, outer, inner, colour):
    points = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = outer if i % 2 == 0 else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    for i in range(10):
        c.triangle([(cx, cy), points[i], points[(i + 1) % 10]], colour)


def emblem(c, family, metal):
    if family == "enemies":  # crossed blades
        c.line(16, 14, 46, 44, 5, metal)
        c.line(46, 14, 16, 44, 5, metal)
        c.line(12, 40, 20, 48, 4, WHITE)
        c.line(50, 40, 42, 48, 4, WHITE)
    elif family == "gold":  # a coin
        c.circle(32, 29, 16, metal)
        c.ring(32, 29, 11, 2, DARK)
        c.rect(30, 21, 34, 37, DARK)
    elif family == "time":  # a clock
        c.circle(32, 29, 17, WHITE)
        c.ring(32, 29, 17, 3, metal)
        c.line(32, 29, 32, 17, 3, DARK)
        c.line(32, 29, 41, 33, 3, DARK)
    elif family == "bosses":  # a crown
        c.rect(16, 30, 48, 40, metal)
        for x in (16, 32, 48):
            c.triangle([(x - 7, 31), (x + 7, 31), (x, 16)], metal)
        c.circle(32, 35, 3, DARK)
    elif family == "superboss":  # a horned skull
        c.triangle([(14, 12), (22, 24), (26, 18)], metal)
        c.triangle([(50, 12), (42, 24), (38, 18)], metal)
        c.circle(32, 28, 13, WHITE)
        c.rect(25, 34, 39, 44, WHITE, radius=2)
        c.circle(27, 27, 4, DARK)
        c.circle(37, 27, 4, DARK)
        c.line(32, 36, 32, 44, 2, DARK)
    elif family == "level":
        star(c, 32, 29, 18, 8, metal)
    elif family == "upgrades":  # an arrow up
        c.triangle([(16, 30), (48, 30), (32, 12)], metal)
        c.rect(26, 29, 38, 46, metal)
    elif family == "relics":  # a cut gem
        c.triangle([(16, 22), (48, 22), (32, 46)], metal)
        c.rect(20, 14, 44, 22, WHITE)
        c.line(32, 22, 32, 44, 2, DARK)
    elif family == "boons":  # a heart
        c.circle(24, 24, 9, metal)
        c.circle(40, 24, 9, metal)
        c.triangle([(15, 27), (49, 27), (32, 46)], metal)
    elif family == "carriages":  # a carriage from the side
        c.rect(12, 16, 52, 38, metal, radius=3)
        c.rect(16, 20, 30, 30, DARK)
        c.rect(34, 20, 48, 30, DARK)
        c.circle(22, 42, 5, WHITE)
        c.circle(42, 42, 5, WHITE)
    elif family == "turret":  # a gun turret
        c.circle(32, 34, 13, metal)
        c.rect(29, 10, 35, 30, WHITE)
        c.circle(32, 34, 5, DARK)
    elif family == "coil":  # a tesla coil with a spark
        c.rect(26, 30, 38, 48, metal)
        for y in (33, 39, 45):
            c.line(24, y, 40, y, 2, DARK)
        c.circle(32, 22, 8, WHITE)
        c.line(32, 14, 38, 8, 2, WHITE)
        c.line(40, 22, 48, 18, 2, WHITE)
    elif family == "flame":  # a flame
        c.circle(32, 36, 11, metal)
        c.triangle([(21, 36), (43, 36), (32, 10)], metal)
        c.circle(32, 39, 5, WHITE)


def pips(c, rank):
    if rank <= 0:
        return
    width = rank * 7 - 2
    x0 = 32 - width / 2
    for i in range(rank):
        c.rect(x0 + i * 7, 50, x0 + i * 7 + 4, 54, WHITE, radius=1)


def badge(tier, family, rank):
    c = plate(family)
    emblem(c, family, TIER_COLOURS[tier])
    pips(c, rank)
    return c


def greyed(canvas):
    out = Canvas(canvas.w, canvas.h)
    for y in range(canvas.h):
        for x in range(canvas.w):
            r, g, b, a = canvas.px[y][x]
            grey = int((0.3 * r + 0.59 * g + 0.11 * b) * 0.55)
            out.px[y][x] = (grey, grey, grey, a)
    return out


def hidden():
    c = Canvas()
    c.rect(2, 2, 61, 61, (25, 25, 30, 255), radius=10)
    c.rect(5, 5, 58, 58, (55, 55, 62, 255), radius=8)
    grey = (150, 150, 160, 255)
    c.ring(32, 24, 11, 5, grey)
    c.rect(16, 24, 32, 36, (55, 55, 62, 255))  # opens the ring into a question mark
    c.rect(29, 30, 35, 40, grey)
    c.circle(32, 48, 4, grey)
    return c


def ticket():
    c = Canvas()
    red, light = (190, 50, 55, 255), (235, 200, 120, 255)
    c.rect(4, 16, 59, 47, (95, 25, 28, 255), radius=5)
    c.rect(6, 18, 57, 45, red, radius=4)
    for y in range(20, 44, 5):  # the tear line
        c.rect(17, y, 19, y + 2, light)
    star(c, 39, 31, 10, 4, light)
    return c


def feature(key):
    if key == "all_in":  # a pile of coins
        c = plate("gold")
        for cx, cy in ((22, 40), (42, 40), (32, 24)):
            c.circle(cx, cy, 10, TIER_COLOURS[GOLD])
            c.ring(cx, cy, 7, 2, DARK)
    elif key == "speed_3x":  # three chevrons
        c = plate("time")
        for x in (14, 26, 38):
            c.triangle([(x, 16), (x + 12, 32), (x, 48)], WHITE)
            c.triangle([(x, 24), (x + 6, 32), (x, 40)], (40, 80, 130, 255))
    else:  # the harder difficulties: a horned skull, silver and gold
        c = plate("superboss")
        emblem(c, "superboss", TIER_COLOURS[GOLD if key == "impossible" else SILVER])
    return c


def main():
    pictures = {}
    pictures["UI/Ticket.png"] = ticket()
    pictures["UI/Boons.png"] = badge(GOLD, "boons", 0)
    for key in ("all_in", "speed_3x", "insane", "impossible"):
        pictures["Features/" + key + ".png"] = feature(key)
    for key, tier, family, rank in ACHIEVEMENTS:
        picture = badge(tier, family, rank)
        pictures["Achievements/" + key + ".png"] = picture
        pictures["Achievements/" + key + "_locked.png"] = greyed(picture)
    pictures["Achievements/hidden.png"] = hidden()
    for name, canvas in pictures.items():
        os.makedirs(os.path.dirname(os.path.join(ROOT, name)), exist_ok=True)
        canvas.save(os.path.join(ROOT, name))
    print("wrote", len(pictures), "pictures to", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
