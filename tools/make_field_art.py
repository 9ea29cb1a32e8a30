#!/usr/bin/env python3
"""Makes the placeholder art of the area carriages' field objects: pictures into
data/Resources/Sprites/Projectiles/ and the field's sound into data/Resources/SoundEffects/Carriages/.

  ElementalField.png  26 frames of 64x64: fire (0-3 flaring, 4-8 burning, looped, 9-12 dying
                      down), then ice the same way (13-25);
  EarthColumn.png     12 frames of 32x32: an earth spike rising (0-3), standing (4-7), crumbling (8-11);
  CurseMiasma.png     300x300: a purple cloud seen from above (radius 150 at scale 1).
  MeteorStorm.wav     the crackle of a fire or ice field's tick, 0.35 s;
  MineLayerDrop.wav, MineLayerHitGround.wav, MineLayerExplosion.wav: a mine's throw, landing and blast.

Flat shapes drawn with the glyph canvas, the same bytes on every run. Uses only the standard
library. Run from anywhere: python3 tools/make_field_art.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402
from make_shot_sprites import mix, sheet  # noqa: E402
import make_audio  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Projectiles")

# The field's strength over one element's 13 frames.
STRENGTH = [0.3, 0.55, 0.8, 1.0, 1.0, 0.95, 1.0, 0.95, 1.0, 0.8, 0.6, 0.4, 0.2]


def field(t, f, dx, dy):
    ice = f >= 13
    k = f % 13
    d = math.hypot(dx, dy)
    flicker = 1.0 + 0.1 * math.sin(math.atan2(dy, dx) * (6 if ice else 8) + k * 1.3)
    radius = 30 * STRENGTH[k] * flicker
    if d > radius:
        return None
    r = d / max(radius, 1.0)
    if ice:
        colour = mix((240, 250, 255, 255), (90, 170, 240, 255), r)
    else:
        colour = mix((255, 235, 140, 255), (230, 70, 20, 255), r)
    return colour[:3] + (int(round(210 * (1.0 - 0.5 * max(0.0, r - 0.6) / 0.4))),)


def column(t, f, dx, dy):
    height = [0.25, 0.5, 0.75, 1.0, 1.0, 1.0, 1.0, 1.0, 0.8, 0.6, 0.4, 0.2][f]
    top = 16 - 30 * height
    half = 9 * (1.0 - (dy - top) / max(16 - top, 1.0) * -0.2) * (0.5 + 0.5 * min(1.0, (dy - top) / 8 + 0.2))
    if dy < top or dy > 15 or abs(dx) > half:
        return None
    shade = 0.5 + 0.5 * (dx / max(half, 1.0))
    alpha = 255 if f < 8 else int(round(255 * (1.0 - (f - 7) / 5)))
    return mix((170, 130, 90, 255), (90, 62, 40, 255), shade)[:3] + (alpha,)


def miasma():
    c = Canvas(300, 300)
    for y in range(300):
        for x in range(300):
            dx, dy = x + 0.5 - 150, y + 0.5 - 150
            d = math.hypot(dx, dy) / (150 * (1.0 + 0.06 * math.sin(math.atan2(dy, dx) * 7)))
            if d > 1.0:
                continue
            alpha = int(round(190 * (1.0 - d ** 2)))
            c.put(x, y, mix((170, 90, 210, 255), (80, 30, 110, 255), d)[:3] + (alpha,))
    return c


def main():
    os.makedirs(ROOT, exist_ok=True)
    pictures = {
        "ElementalField.png": sheet(64, 26, field),
        "EarthColumn.png": sheet(32, 12, column),
        "CurseMiasma.png": miasma(),
    }
    for name, picture in pictures.items():
        picture.save(os.path.join(ROOT, name))
        print("made", name)
    sound = os.path.join(make_audio.ROOT, "SoundEffects", "Carriages", "MeteorStorm.wav")
    make_audio.write_wav(sound, make_audio.mix(make_audio.noise(0.35, 0.45, 0.25, 0.3),
                                               make_audio.tone(110, 0.3, "saw", 0.2, slide=-0.4)))
    print("made MeteorStorm.wav")
    a = make_audio
    for name, samples in {
        "MineLayerDrop.wav": a.tone(300, 0.15, "tri", 0.3, slide=0.5),
        "MineLayerHitGround.wav": a.mix(a.noise(0.1, 0.4, 0.08, 0.15), a.tone(140, 0.1, "sine", 0.4, slide=-0.3)),
        "MineLayerExplosion.wav": a.mix(a.noise(0.5, 0.75, 0.4, 0.25), a.tone(75, 0.45, "sine", 0.55, slide=-0.6)),
    }.items():
        a.write_wav(os.path.join(a.ROOT, "SoundEffects", "Carriages", name), samples)
        print("made", name)


if __name__ == "__main__":
    main()
