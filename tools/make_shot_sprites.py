#!/usr/bin/env python3
"""Draws the placeholder pictures of the shooting carriages' shots into data/Resources/Sprites/Projectiles/.

Single pictures (drawn facing right, centred on the shot's position):
  CannonBall.png 12x12, BazookaRocket.png 22x10, Missile.png 18x8, FreezingShot.png 14x14,
  LifeShot.png 12x12, SlimeBall.png 16x16, Grenade.png 12x12, Boomerang.png 24x24,
  SlimePit.png 64x40 (a flat pool seen from above), Shadow.png 12x6.
Sheets (frames in one row):
  SmallExplosion.png  8 frames of 24x24: a fire ball that swells and fades (rocket, missile,
                      grenade and boomerang blasts, scaled up by the shots);
  IceBurst.png        8 frames of 32x32: a star of ice shards spreading from a white core;
  SlimeSplat.png      6 frames of 48x48: a green splash that flattens out;
  Napalm.png          8 frames of 64x64: 0-2 catching fire, 3-5 burning (looped), 6-7 dying down.

Flat shapes drawn with the glyph canvas, the same bytes on every run. Uses only the standard
library. Run from anywhere: python3 tools/make_shot_sprites.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Projectiles")


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def ball(size, body, light, rim):
    c = Canvas(size, size)
    r = size / 2 - 0.5
    c.circle(size / 2, size / 2, r, rim)
    c.circle(size / 2, size / 2, r - 1, body)
    c.circle(size / 2 - r * 0.35, size / 2 - r * 0.35, r * 0.3, light)
    return c


def rocket(w, h, body, nose, fin):
    c = Canvas(w, h)
    c.rect(3, h * 0.25, w - 6, h * 0.75, body, radius=1)
    c.triangle([(w - 6, h * 0.2), (w - 0.5, h / 2), (w - 6, h * 0.8)], nose)
    c.triangle([(3, 0), (8, h * 0.3), (3, h * 0.3)], fin)
    c.triangle([(3, h), (8, h * 0.7), (3, h * 0.7)], fin)
    c.rect(0, h * 0.35, 3, h * 0.65, (255, 170, 40, 255))
    return c


def boomerang():
    c = Canvas(24, 24)
    wood, edge = (196, 132, 62, 255), (110, 66, 30, 255)
    c.line(4, 20, 12, 4, 6, edge)
    c.line(12, 4, 20, 20, 6, edge)
    c.line(4, 20, 12, 4, 4, wood)
    c.line(12, 4, 20, 20, 4, wood)
    return c


def pit():
    c = Canvas(64, 40)
    for y in range(40):
        for x in range(64):
            d = ((x + 0.5 - 32) / 31) ** 2 + ((y + 0.5 - 20) / 19) ** 2
            if d <= 1.0:
                colour = mix((150, 230, 90, 230), (60, 150, 40, 230), d)
                c.put(x, y, colour)
    c.circle(22, 14, 3, (200, 255, 160, 200))
    c.circle(40, 24, 2, (200, 255, 160, 200))
    return c


def shadow():
    c = Canvas(12, 6)
    for y in range(6):
        for x in range(12):
            d = ((x + 0.5 - 6) / 6) ** 2 + ((y + 0.5 - 3) / 3) ** 2
            if d <= 1.0:
                c.put(x, y, (0, 0, 0, int(round(100 * (1.0 - d)))))
    return c


def sheet(frame, frames, draw):
    s = Canvas(frame * frames, frame)
    for f in range(frames):
        t = f / (frames - 1)
        for y in range(frame):
            for x in range(frame):
                colour = draw(t, f, x + 0.5 - frame / 2, y + 0.5 - frame / 2)
                if colour:
                    s.put(f * frame + x, y, colour)
    return s


def small_explosion(t, f, dx, dy):
    radius = 4 + 7.5 * math.sqrt(t)
    d = math.hypot(dx, dy)
    if d > radius or d < max(0.0, (t - 0.5) / 0.5) * radius * 0.8:
        return None
    k = d / radius
    colour = mix((255, 250, 220, 255), (255, 150, 40, 255), k * 1.6) if k < 0.7 else mix((255, 150, 40, 255), (190, 60, 20, 255), (k - 0.7) / 0.3)
    colour = mix(colour, (90, 80, 80, 255), t * 0.7)
    return colour[:3] + (int(round(255 * (1.0 - max(0.0, (t - 0.6) / 0.4)))),)


def ice_burst(t, f, dx, dy):
    d = math.hypot(dx, dy)
    reach = 4 + 11 * math.sqrt(t)
    angle = math.atan2(dy, dx)
    # Six shards: a spike wherever the angle lies near a multiple of 60 degrees.
    spike = abs(((angle / (math.pi / 3)) % 1.0) - 0.5) * 2  # 1 on a shard's axis
    limit = reach * (0.45 + 0.55 * spike ** 3)
    if d > limit:
        return None
    alpha = int(round(255 * (1.0 - 0.6 * t)))
    return mix((255, 255, 255, 255), (110, 190, 255, 255), d / max(limit, 1.0))[:3] + (alpha,)


def slime_splat(t, f, dx, dy):
    rx, ry = 8 + 15 * t, 8 + 6 * t - 2 * t * t
    wobble = 1.0 + 0.15 * math.sin(math.atan2(dy, dx) * 5 + f)
    d = (dx / rx) ** 2 + (dy / ry) ** 2
    if d > wobble:
        return None
    return mix((170, 240, 110, 255), (50, 140, 40, 255), d)[:3] + (int(round(240 * (1.0 - 0.4 * t))),)


def napalm(t, f, dx, dy):
    # Catching fire, burning, dying down: the size of the flames over the 8 frames.
    strength = [0.35, 0.6, 0.85, 1.0, 0.95, 1.0, 0.6, 0.3][f]
    d = math.hypot(dx, dy * 1.4)
    flicker = 1.0 + 0.12 * math.sin(math.atan2(dy, dx) * 7 + f * 1.7)
    radius = 30 * strength * flicker
    if d > radius:
        return None
    k = d / max(radius, 1.0)
    colour = mix((255, 240, 150, 255), (255, 110, 20, 255), k * 1.3) if k < 0.8 else mix((255, 110, 20, 255), (120, 30, 10, 255), (k - 0.8) / 0.2)
    return colour[:3] + (int(round(230 * (1.0 - 0.5 * max(0.0, k - 0.7) / 0.3))),)


def main():
    os.makedirs(ROOT, exist_ok=True)
    pictures = {
        "CannonBall.png": ball(12, (60, 60, 66, 255), (150, 150, 160, 255), (20, 20, 24, 255)),
        "BazookaRocket.png": rocket(22, 10, (96, 110, 70, 255), (200, 60, 40, 255), (60, 70, 44, 255)),
        "Missile.png": rocket(18, 8, (210, 210, 215, 255), (220, 50, 40, 255), (120, 120, 130, 255)),
        "FreezingShot.png": ball(14, (160, 220, 255, 255), (255, 255, 255, 255), (60, 130, 210, 255)),
        "LifeShot.png": ball(12, (120, 240, 140, 255), (240, 255, 240, 255), (30, 150, 60, 255)),
        "SlimeBall.png": ball(16, (120, 210, 70, 255), (210, 255, 170, 255), (40, 120, 30, 255)),
        "Grenade.png": ball(12, (70, 100, 50, 255), (150, 180, 110, 255), (30, 44, 22, 255)),
        "Boomerang.png": boomerang(),
        "SlimePit.png": pit(),
        "Shadow.png": shadow(),
        "SmallExplosion.png": sheet(24, 8, small_explosion),
        "IceBurst.png": sheet(32, 8, ice_burst),
        "SlimeSplat.png": sheet(48, 6, slime_splat),
        "Napalm.png": sheet(64, 8, napalm),
    }
    for name, picture in pictures.items():
        picture.save(os.path.join(ROOT, name))
        print("made", name)


if __name__ == "__main__":
    main()
