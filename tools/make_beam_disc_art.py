#!/usr/bin/env python3
"""Makes the placeholder art of the beam and disc carriages' field objects: pictures into
data/Resources/Sprites/Projectiles/ and the disc's hit sound into data/Resources/SoundEffects/Carriages/.

  Beam.png         12 frames of 64x64, stretched over the beam: opening (0-3, the beam widening
                   from a thread), firing (4-7, a bright core that shimmers), closing (8-11);
  Disc.png         48x48: a steel saw-toothed disc seen from above;
  ChargedDisc.png  48x48: the same disc glowing yellow with a crackling rim.
  DiscHit.wav      the short metallic cut of a disc passing a creature, 0.12 s.

Flat shapes drawn with the glyph canvas, the same bytes on every run. Uses only the standard
library. Run from anywhere: python3 tools/make_beam_disc_art.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402
from make_shot_sprites import mix, sheet  # noqa: E402
import make_audio  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Projectiles")

# How wide the beam stands over its 12 frames (1.0 fills the cell's height).
OPENING = [0.1, 0.35, 0.65, 0.9, 1.0, 0.95, 1.0, 0.95, 0.8, 0.55, 0.3, 0.1]


def beam(t, f, dx, dy):
    half = 32 * OPENING[f]
    if abs(dy) > half:
        return None
    r = abs(dy) / max(half, 1.0)
    shimmer = 0.08 * math.sin(dx * 0.4 + f * 1.7) if 4 <= f <= 7 else 0.0
    core = mix((255, 250, 235, 255), (255, 150, 60, 255), r + shimmer)
    return core[:3] + (int(round(235 * (1.0 - r ** 2))),)


def disc(charged):
    size = 48
    c = Canvas(size, size)
    for y in range(size):
        for x in range(size):
            dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
            d = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            tooth = 21 + 2.5 * ((a * 12 / (2 * math.pi)) % 1.0)
            if d > tooth:
                if charged and d < 23.5:
                    spark = 0.5 + 0.5 * math.sin(a * 17)
                    c.put(x, y, (255, 240, 120, int(round(160 * spark))))
                continue
            if d < 4:
                c.put(x, y, (60, 60, 70, 255))
                continue
            shade = 0.5 + 0.5 * math.cos(a - math.pi / 4)
            if charged:
                colour = mix((255, 245, 160, 255), (220, 170, 30, 255), shade)
            else:
                colour = mix((225, 230, 240, 255), (120, 128, 140, 255), shade)
            if 9 < d < 11:
                colour = mix(colour, (70, 70, 80, 255), 0.5)
            c.put(x, y, colour)
    return c


def main():
    os.makedirs(ROOT, exist_ok=True)
    pictures = {
        "Beam.png": sheet(64, 12, beam),
        "Disc.png": disc(False),
        "ChargedDisc.png": disc(True),
    }
    for name, picture in pictures.items():
        picture.save(os.path.join(ROOT, name))
        print("made", name)
    a = make_audio
    samples = a.with_own_generator(6112, lambda: a.mix(a.noise(0.12, 0.35, 0.1, 0.8), a.tone(1400, 0.1, "tri", 0.25, slide=-0.5)))
    a.write_wav(os.path.join(a.ROOT, "SoundEffects", "Carriages", "DiscHit.wav"), samples)
    print("made DiscHit.wav")


if __name__ == "__main__":
    main()
