#!/usr/bin/env python3
"""Draws the relic chest's placeholder picture and its two sounds.

- data/Resources/Sprites/RelicChest/RelicChest.png: eight 52 x 52 cells in a row (the game
  draws them twice as large): the closed chest, four shaking poses (tilted and lifted in turn)
  and three poses of the lid opening with light coming out.
- data/Resources/SoundEffects/Relics/ChestShake.wav and ChestOpen.wav: a rattle and a rising
  chime. (The reminder uses the game's Alert.wav.)

Reuses the canvas of make_glyphs.py and the tone helpers of make_audio.py; the same bytes on
every run. Uses only the standard library. Run from anywhere: python3 tools/make_relic_chest.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402
import make_audio  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources")
CELL = 52
WOOD = (120, 72, 36, 255)
WOOD_DARK = (84, 48, 22, 255)
BAND = (214, 170, 60, 255)
LOCK = (250, 220, 110, 255)
LIGHT = (255, 240, 170, 255)
GLOW = (255, 250, 210, 160)


def chest(c, ox, dx=0, dy=0, lid=0):
    """A chest in the cell at ox, moved by (dx, dy); lid 0 closed .. 3 wide open."""
    x0, x1 = ox + 8 + dx, ox + 44 + dx
    body_top, body_bottom = 26 + dy, 46 + dy
    c.rect(x0, body_top, x1, body_bottom, WOOD_DARK, radius=3)
    c.rect(x0 + 2, body_top + 2, x1 - 2, body_bottom - 2, WOOD, radius=2)
    c.rect(x0, body_top + 8, x1, body_top + 11, BAND)
    if lid == 0:
        c.rect(x0, 14 + dy, x1, body_top, WOOD_DARK, radius=5)
        c.rect(x0 + 2, 16 + dy, x1 - 2, body_top - 1, WOOD, radius=4)
        c.rect(x0, body_top - 3, x1, body_top, BAND)
        c.rect(ox + 23 + dx, body_top - 4, ox + 29 + dx, body_top + 5, LOCK, radius=1)
        return
    # The lid swings back and up; light spills out of the opening.
    lift = [0, 5, 9, 12][lid]
    c.rect(x0 + 2, body_top - 2 - lift // 2, x1 - 2, body_top + 2, LIGHT if lid > 1 else GLOW)
    c.rect(x0, 14 + dy - lift, x1, 20 + dy - lift, WOOD_DARK, radius=3)
    c.rect(x0 + 2, 15 + dy - lift, x1 - 2, 19 + dy - lift, WOOD, radius=2)
    if lid >= 2:
        for k in range(3):
            c.line(ox + 16 + k * 10, body_top - 4 - lift, ox + 12 + k * 14, 2, 2, GLOW)


def sheet():
    c = Canvas(CELL * 8, CELL)
    chest(c, 0)
    for i, (dx, dy) in enumerate([(-2, 0), (2, -2), (-1, -1), (2, 0)]):
        chest(c, CELL * (1 + i), dx, dy)
    for i in range(3):
        chest(c, CELL * (5 + i), lid=i + 1)
    return c


def main():
    path = os.path.join(DATA, "Sprites", "RelicChest", "RelicChest.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sheet().save(path)
    sounds = os.path.join(DATA, "SoundEffects", "Relics")
    os.makedirs(sounds, exist_ok=True)
    a = make_audio
    rattle = a.mix(*[a.noise(0.06, 0.45, 0.04, 0.4) for _ in range(6)], offsets=[k * 0.11 for k in range(6)])
    chime = a.seq([(a.note("C5"), 0.08), (a.note("G5"), 0.08), (a.note("C6"), 0.08), (a.note("E6"), 0.3)], "sine", 0.4)
    a.write_wav(os.path.join(sounds, "ChestShake.wav"), rattle)
    a.write_wav(os.path.join(sounds, "ChestOpen.wav"), chime)


if __name__ == "__main__":
    main()
