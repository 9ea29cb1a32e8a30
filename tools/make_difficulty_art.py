#!/usr/bin/env python3
"""Draws the pictures of the two hardest difficulties on the new-run dialog's buttons and the
sound of choosing the hardest one.

data/Resources/UI/Insane.png: a red flame (shown on the Hard button once Insane is earned).
data/Resources/UI/Impossible.png: a dark skull-like mask over a crimson flame (shown on the
Insane button once Impossible is earned).
data/Resources/SoundEffects/SelectImpossibleDifficulty.wav: a low, falling growl with a bell.
Reuses the drawing canvas of make_glyphs.py and the synthesis helpers of make_audio.py; uses
only the standard library. Run from anywhere: python3 tools/make_difficulty_art.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402
from make_audio import mix, noise, note, seq, tone, write_wav  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources")
SIZE = 64


def flame(c, core, outer):
    # A teardrop flame: a circle at the base and a triangle to the tip, with a lighter core.
    c.circle(32, 40, 17, outer)
    c.triangle([(15, 38), (49, 38), (34, 4)], outer)
    c.triangle([(40, 30), (52, 26), (44, 12)], outer)
    c.circle(32, 44, 9, core)
    c.triangle([(23, 44), (41, 44), (33, 22)], core)


def insane():
    c = Canvas(SIZE, SIZE)
    flame(c, (255, 196, 92, 255), (214, 52, 36, 255))
    return c


def impossible():
    c = Canvas(SIZE, SIZE)
    flame(c, (240, 70, 60, 255), (120, 14, 20, 255))
    mask = (32, 28, 34, 255)
    eye = (250, 220, 120, 255)
    c.circle(32, 38, 14, mask)
    c.rect(24, 44, 40, 56, mask, radius=3)
    c.circle(26, 37, 4, eye)
    c.circle(38, 37, 4, eye)
    for x in (27, 31, 35):
        c.rect(x, 50, x + 2, 55, (120, 14, 20, 255))
    return c


def select_sound():
    return mix(tone(110, 0.7, "saw", 0.45, 0.01, 0.4, slide=-0.5), noise(0.5, 0.25, 0.3, 0.2),
               seq([(note("E5"), 0.08), (note("A#4"), 0.4)], "tri", 0.3))


def main():
    os.makedirs(os.path.join(DATA, "UI"), exist_ok=True)
    insane().save(os.path.join(DATA, "UI", "Insane.png"))
    impossible().save(os.path.join(DATA, "UI", "Impossible.png"))
    write_wav(os.path.join(DATA, "SoundEffects", "SelectImpossibleDifficulty.wav"), select_sound())
    print("wrote Insane.png, Impossible.png and SelectImpossibleDifficulty.wav under", os.path.normpath(DATA))


if __name__ == "__main__":
    main()
