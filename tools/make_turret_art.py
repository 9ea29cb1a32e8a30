#!/usr/bin/env python3
"""Makes the placeholder art and sounds of the two deployed turrets: pictures into
data/Resources/Sprites/Projectiles/ and sounds into data/Resources/SoundEffects/Carriages/.

  TurretBottom.png      32x32: the turret's base plate seen from above (it spins in flight);
  TurretTop1..3.png     40x40: the gun head facing right: one barrel (star 1), twin barrels
                        (star 2), twin barrels with two missile pods (star 3 and up);
  TurretFlash.png       4 frames of 16x16: a muzzle flash flaring and dying;
  FlameturretTop.png    40x40: the flame head facing right, a wide nozzle with a fuel tank;
  FlameParticle.png     12x12: a soft white blob the flame particles tint;
  TurretLand.wav        a turret hitting the ground, 0.2 s;
  TurretShoot1.wav, TurretShoot2.wav: the single gun's and the twin guns' report;
  FlamethrowerQuietSFX.wav: a soft burst of flame, 0.25 s.

Flat shapes drawn with the glyph canvas, the same bytes on every run. Uses only the standard
library. Run from anywhere: python3 tools/make_turret_art.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402
from make_shot_sprites import mix, sheet  # noqa: E402
import make_audio  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Projectiles")

STEEL = (120, 128, 140, 255)
DARK = (60, 64, 72, 255)
LIGHT = (180, 188, 200, 255)
BRASS = (200, 160, 70, 255)


def bottom():
    c = Canvas(32, 32)
    c.circle(16, 16, 15.5, DARK)
    c.circle(16, 16, 13.5, STEEL)
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        c.circle(16 + 10 * math.cos(a), 16 + 10 * math.sin(a), 1.6, DARK)
    c.rect(4, 14.5, 28, 17.5, DARK)
    return c


def top(star):
    c = Canvas(40, 40)
    if star >= 3:
        for y in (9, 31):
            c.rect(12, y - 4, 28, y + 4, DARK, radius=2)
            c.rect(13, y - 3, 27, y + 3, (150, 70, 60, 255), radius=2)
            c.circle(27, y, 2, BRASS)
    if star == 1:
        c.rect(20, 18, 39, 22, DARK)
        c.rect(21, 19, 38, 21, LIGHT)
    else:
        for y in (15, 25):
            c.rect(20, y - 2, 38, y + 2, DARK)
            c.rect(21, y - 1, 37, y + 1, LIGHT)
    c.circle(20, 20, 10.5, DARK)
    c.circle(20, 20, 9, STEEL)
    c.circle(17, 17, 3, LIGHT)
    return c


def flash(t, f, dx, dy):
    size = [4.0, 7.0, 5.5, 3.0][f]
    d = math.hypot(dx * 0.8, dy * 1.3)
    if d > size:
        return None
    return mix((255, 250, 210, 255), (255, 150, 40, 255), d / size)[:3] + (int(round(255 * (1.0 - 0.6 * d / size))),)


def flame_top():
    c = Canvas(40, 40)
    c.rect(4, 12, 16, 28, (150, 40, 30, 255), radius=4)
    c.rect(6, 14, 14, 26, (200, 70, 40, 255), radius=3)
    c.triangle([(22, 16), (22, 24), (38, 29)], DARK)
    c.triangle([(22, 16), (38, 11), (38, 29)], DARK)
    c.rect(22, 14, 36, 26, STEEL)
    c.rect(34, 11, 38, 29, DARK)
    c.circle(20, 20, 9, DARK)
    c.circle(20, 20, 7.5, STEEL)
    c.circle(18, 18, 2.5, LIGHT)
    return c


def particle():
    c = Canvas(12, 12)
    for y in range(12):
        for x in range(12):
            d = math.hypot(x + 0.5 - 6, y + 0.5 - 6) / 6
            if d <= 1.0:
                c.put(x, y, (255, 255, 255, int(round(255 * (1.0 - d) ** 1.5))))
    return c


def main():
    os.makedirs(ROOT, exist_ok=True)
    pictures = {
        "TurretBottom.png": bottom(),
        "TurretTop1.png": top(1),
        "TurretTop2.png": top(2),
        "TurretTop3.png": top(3),
        "TurretFlash.png": sheet(16, 4, flash),
        "FlameturretTop.png": flame_top(),
        "FlameParticle.png": particle(),
    }
    for name, picture in pictures.items():
        picture.save(os.path.join(ROOT, name))
        print("made", name)
    a = make_audio
    for name, samples in {
        "TurretLand.wav": a.mix(a.noise(0.12, 0.35, 0.1, 0.2), a.tone(180, 0.2, "square", 0.25, slide=-0.5)),
        "TurretShoot1.wav": a.mix(a.noise(0.08, 0.45, 0.07, 0.5), a.tone(420, 0.07, "square", 0.2, slide=-0.6)),
        "TurretShoot2.wav": a.mix(a.noise(0.12, 0.5, 0.1, 0.45), a.tone(360, 0.05, "square", 0.2, slide=-0.6),
                                  a.tone(380, 0.05, "square", 0.2, slide=-0.6), offsets=[0.0, 0.0, 0.05]),
        "FlamethrowerQuietSFX.wav": a.noise(0.25, 0.2, 0.15, 0.12),
    }.items():
        a.write_wav(os.path.join(a.ROOT, "SoundEffects", "Carriages", name), samples)
        print("made", name)


if __name__ == "__main__":
    main()
