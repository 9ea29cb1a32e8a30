#!/usr/bin/env python3
"""Draws the power-up pictures.

- data/Resources/Sprites/PowerUps/<key>.png (32 x 32), one per kind: a round badge in the
  kind's colour with a white symbol (two swords for double damage, two gems for double gem
  value, a snail shell spiral for creature slow, a cross for life regeneration, a plane for air
  support, a wedge for train strength, a star burst for critical damage).
- data/Resources/Sprites/PowerUps/Trail.png (16 x 16): the soft glow left behind in flight.
- data/Resources/Sprites/Objects/AirSupportExplosion.png: a sheet of 8 frames of 96 x 96 in one
  row (at scale 1 the blast covers a radius of 48): a bright flash, a fire ball with a
  shock ring that runs out ahead of it, then smoke that fades.

Flat shapes drawn with the glyph canvas, the same bytes on every run. Uses only the standard
library. Run from anywhere: python3 tools/make_powerup_sprites.py
"""
import math
import os

from make_glyphs import Canvas

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITES = os.path.join(HERE, "..", "data", "Resources", "Sprites")
SIZE = 32
FRAME = 96
FRAMES = 8
WHITE = (255, 255, 255, 255)
DARK = (30, 25, 35, 255)

KINDS = {
    "double_damage": (210, 50, 50),
    "double_gem_value": (240, 190, 40),
    "creature_slow": (70, 140, 230),
    "life_regen": (60, 190, 90),
    "air_support": (110, 120, 140),
    "train_strength": (200, 110, 40),
    "crit_damage": (170, 60, 210),
}


def darker(c, f):
    return tuple(int(v * (1 - f)) for v in c)


def badge(colour):
    c = Canvas(SIZE, SIZE)
    c.circle(16, 16, 15, darker(colour, 0.45) + (255,))
    c.circle(16, 16, 13, colour + (255,))
    c.circle(13, 11, 5, tuple(min(255, v + 40) for v in colour) + (255,))
    return c


def symbol(c, key):
    if key == "double_damage":
        for dx in (-4, 4):
            c.line(9 + dx + 4, 23, 19 + dx + 4, 8, 3, WHITE)
            c.line(10 + dx + 3, 18, 16 + dx + 3, 22, 2, WHITE)
    elif key == "double_gem_value":
        for ox in (-5, 5):
            x = 16 + ox
            c.triangle([(x - 5, 14), (x + 5, 14), (x, 23)], WHITE)
            c.triangle([(x - 3, 10), (x + 3, 10), (x + 5, 14)], WHITE)
            c.triangle([(x - 3, 10), (x + 5, 14), (x - 5, 14)], WHITE)
    elif key == "creature_slow":
        c.ring(16, 15, 8, 2.2, WHITE)
        c.ring(16, 15, 4, 2.0, WHITE)
        c.rect(6, 22, 26, 24, WHITE, radius=1)
    elif key == "life_regen":
        c.rect(13, 7, 19, 25, WHITE, radius=1)
        c.rect(7, 13, 25, 19, WHITE, radius=1)
    elif key == "air_support":
        c.line(16, 6, 16, 26, 3.5, WHITE)
        c.triangle([(16, 12), (5, 19), (27, 19)], WHITE)
        c.triangle([(16, 22), (11, 26), (21, 26)], WHITE)
    elif key == "train_strength":
        c.triangle([(7, 8), (7, 24), (25, 16)], WHITE)
        c.rect(5, 8, 8, 24, WHITE)
    elif key == "crit_damage":
        for i in range(8):
            a = i * math.pi / 4
            r = 11 if i % 2 == 0 else 7
            c.line(16, 16, 16 + r * math.cos(a), 16 + r * math.sin(a), 3, WHITE)
        c.circle(16, 16, 3, WHITE)


def trail():
    c = Canvas(16, 16)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x + 0.5 - 8, y + 0.5 - 8) / 8
            if d < 1.0:
                c.put(x, y, (255, 240, 170, int(round(200 * (1.0 - d) ** 1.5))))
    return c


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


FLASH = (255, 255, 235, 255)
FIRE = (255, 170, 60, 255)
RIM = (210, 70, 30, 255)
SMOKE = (85, 85, 95, 255)


def explosion_sheet():
    sheet = Canvas(FRAME * FRAMES, FRAME)
    for f in range(FRAMES):
        t = f / (FRAMES - 1)
        ball = 10 + 30 * math.sqrt(t)
        ring = 14 + 32 * t ** 0.7
        fade = 1.0 - max(0.0, (t - 0.55) / 0.45)
        ox, cy = f * FRAME + FRAME / 2, FRAME / 2
        for y in range(FRAME):
            for x in range(f * FRAME, (f + 1) * FRAME):
                d = math.hypot(x + 0.5 - ox, y + 0.5 - cy)
                if d <= ball:
                    k = d / ball
                    colour = mix(FLASH, FIRE, min(1.0, k * 1.4)) if k < 0.75 else mix(FIRE, RIM, (k - 0.75) / 0.25)
                    colour = mix(colour, SMOKE, t * 0.8)
                    sheet.put(x, y, colour[:3] + (int(round(255 * fade)),))
                elif abs(d - ring) <= 2.0 and t < 0.9:
                    sheet.put(x, y, (255, 250, 230, int(round(180 * (1.0 - t)))))
    return sheet


def main():
    out = os.path.join(SPRITES, "PowerUps")
    for key, colour in KINDS.items():
        c = badge(colour)
        symbol(c, key)
        c.save(os.path.join(out, key + ".png"))
    trail().save(os.path.join(out, "Trail.png"))
    explosion_sheet().save(os.path.join(SPRITES, "Objects", "AirSupportExplosion.png"))


if __name__ == "__main__":
    main()
