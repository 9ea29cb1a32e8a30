#!/usr/bin/env python3
"""Makes the placeholder art of the gravity, saw and sonic carriages' field objects: pictures into
data/Resources/Sprites/Projectiles/ and their sounds into data/Resources/SoundEffects/Carriages/.

  GravityBall.png  8 frames of 48x48: a dark violet orb with three swirling arms, turning (looped);
  SawBlade.png     8 frames of 32x32: a toothed steel blade, spinning up (0-3) then at full spin
                   (4-7, looped);
  SonicWave.png    24x64: a pale blue crescent of sound, facing right along its flight.
  GravityExpand.wav  the field opening, a deep rising whoomp, 0.5 s;
  SawHit.wav         a blade biting, a short metallic rasp, 0.18 s;
  SonicHit.wav       a wave striking, a soft wobbling thump, 0.2 s.

Flat shapes drawn with the glyph canvas, the same bytes on every run. Uses only the standard
library. Run from anywhere: python3 tools/make_gravity_saw_sonic_art.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402
from make_shot_sprites import mix, sheet  # noqa: E402
import make_audio  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "Projectiles")


def gravity_ball(t, f, dx, dy):
    d = math.hypot(dx, dy)
    if d > 22:
        return None
    k = d / 22
    # Three arms winding into the core, turned a little further each frame.
    arm = math.sin(3 * math.atan2(dy, dx) + 6.0 * k - f * (2 * math.pi / 8))
    base = mix((40, 10, 70, 255), (120, 50, 200, 255), 0.5 + 0.5 * arm * k)
    core = mix((230, 200, 255, 255), base, min(1.0, k * 3.0))
    alpha = 255 if k < 0.85 else int(round(255 * (1.0 - (k - 0.85) / 0.15)))
    return core[:3] + (alpha,)


def saw_blade(t, f, dx, dy):
    d = math.hypot(dx, dy)
    # Eight teeth; the blade turns faster as it spins up, then steadily.
    turn = [0.0, 0.15, 0.45, 0.9, 1.5, 2.1, 2.7, 3.3][f]
    a = (math.atan2(dy, dx) - turn) % (2 * math.pi / 8) / (2 * math.pi / 8)
    rim = 11 + 4 * (1.0 - a)
    if d > rim:
        return None
    if d < 3:
        return (60, 60, 70, 255)
    if d < 5:
        return (200, 200, 210, 255)
    shade = 0.5 + 0.5 * math.cos(math.atan2(dy, dx) - turn * 0.5)
    steel = mix((120, 125, 135, 255), (225, 230, 240, 255), shade)
    return steel if d < rim - 1.2 else mix(steel, (70, 72, 80, 255), 0.6)


def sonic_wave():
    c = Canvas(24, 64)
    for y in range(64):
        for x in range(24):
            px, py = x + 0.5, y + 0.5 - 32
            # The band between two arcs bulging forward (to the right).
            outer = 22 - (py / 32) ** 2 * 16
            inner = outer - 7
            if px > outer or px < inner or abs(py) > 31:
                continue
            k = (px - inner) / 7
            edge = 1.0 - abs(py) / 32
            alpha = int(round(230 * edge * (0.4 + 0.6 * k)))
            c.put(x, y, mix((120, 190, 255, 255), (235, 250, 255, 255), k)[:3] + (alpha,))
    return c


def main():
    os.makedirs(ROOT, exist_ok=True)
    pictures = {
        "GravityBall.png": sheet(48, 8, gravity_ball),
        "SawBlade.png": sheet(32, 8, saw_blade),
        "SonicWave.png": sonic_wave(),
    }
    for name, picture in pictures.items():
        picture.save(os.path.join(ROOT, name))
        print("made", name)
    a = make_audio
    for name, samples in {
        "GravityExpand.wav": a.mix(a.tone(55, 0.5, "sine", 0.6, attack=0.02, release=0.3, slide=0.8),
                                   a.noise(0.4, 0.2, 0.3, 0.05)),
        "SawHit.wav": a.mix(a.noise(0.18, 0.45, 0.1, 0.9), a.tone(1800, 0.15, "saw", 0.15, slide=-0.3)),
        "SonicHit.wav": a.mix(a.tone(180, 0.2, "sine", 0.55, release=0.12, slide=-0.4, vibrato=30),
                              a.noise(0.08, 0.15, 0.06, 0.2)),
    }.items():
        a.write_wav(os.path.join(a.ROOT, "SoundEffects", "Carriages", name), samples)
        print("made", name)


if __name__ == "__main__":
    main()
