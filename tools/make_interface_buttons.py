#!/usr/bin/env python3
"""Draws the pictures of the match's row of interface buttons into
data/Resources/Sprites/UI/Buttons/<name>.png.

One 48x48 picture per state: play and pause; the 2x to 5x speed choices; and the three sound
switches (interface sounds, in-game sounds, music) in their on and off forms (off adds a red
stroke). White shapes on a dark rounded plate, so they read over any map. Reuses the drawing
canvas of make_glyphs.py; uses only the standard library.
Run from anywhere: python3 tools/make_interface_buttons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas, WHITE  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "UI", "Buttons")
SIZE = 48
PLATE = (34, 36, 44, 230)
PLATE_EDGE = (90, 94, 110, 255)
RED = (228, 64, 56, 255)


def plate():
    c = Canvas(SIZE, SIZE)
    c.rect(1, 1, 47, 47, PLATE_EDGE, radius=9)
    c.rect(3, 3, 45, 45, PLATE, radius=7)
    return c


def play():
    c = plate()
    c.triangle([(17, 12), (17, 36), (36, 24)], WHITE)
    return c


def pause():
    c = plate()
    c.rect(14, 12, 21, 36, WHITE, radius=2)
    c.rect(27, 12, 34, 36, WHITE, radius=2)
    return c


# Seven-segment digits: a top, b top right, c bottom right, d bottom, e bottom left, f top left,
# g middle.
SEGMENTS = {2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd"}


def digit(c, n, x0, y0, w=12, h=22, t=3):
    ym = y0 + h // 2
    parts = {
        "a": (x0, y0, x0 + w, y0 + t), "d": (x0, y0 + h - t, x0 + w, y0 + h), "g": (x0, ym - 1, x0 + w, ym + 2),
        "f": (x0, y0, x0 + t, ym + 1), "b": (x0 + w - t, y0, x0 + w, ym + 1),
        "e": (x0, ym, x0 + t, y0 + h), "c": (x0 + w - t, ym, x0 + w, y0 + h),
    }
    for s in SEGMENTS[n]:
        c.rect(*parts[s], WHITE, radius=1)


def speed(n):
    c = plate()
    digit(c, n, 9, 13)
    c.line(26, 22, 38, 35, 2.6, WHITE)
    c.line(38, 22, 26, 35, 2.6, WHITE)
    return c


def speaker(c, x=8):
    c.rect(x, 18, x + 7, 30, WHITE, radius=1)
    c.triangle([(x + 6, 18), (x + 16, 10), (x + 16, 38)], WHITE)
    c.triangle([(x + 6, 30), (x + 16, 10), (x + 16, 38)], WHITE)


def waves(c):
    c.fill(lambda x, y: x > 27 and 6.5 ** 2 <= (x - 24) ** 2 + (y - 24) ** 2 <= 9 ** 2, WHITE)
    c.fill(lambda x, y: x > 29 and 12.5 ** 2 <= (x - 24) ** 2 + (y - 24) ** 2 <= 15 ** 2, WHITE)


def muted(c):
    c.line(9, 39, 39, 9, 4.2, PLATE)
    c.line(10, 38, 38, 10, 3.0, RED)


def sfx(on):
    # In-game sounds: a speaker with its waves.
    c = plate()
    speaker(c)
    if on:
        waves(c)
    else:
        muted(c)
    return c


def ui_sound(on):
    # Interface sounds: a pointer's arrow with the waves of its click.
    c = plate()
    c.triangle([(9, 8), (9, 34), (27, 24)], WHITE)
    c.line(16, 26, 22, 38, 3.4, WHITE)
    c.fill(lambda x, y: x > 30 and y < 30 and 5.0 ** 2 <= (x - 27) ** 2 + (y - 22) ** 2 <= 7.5 ** 2, WHITE)
    c.fill(lambda x, y: x > 32 and y < 34 and 10.5 ** 2 <= (x - 27) ** 2 + (y - 22) ** 2 <= 13 ** 2, WHITE)
    if not on:
        muted(c)
    return c


def music(on):
    # Music: two beamed notes.
    c = plate()
    c.circle(16, 33, 5, WHITE)
    c.circle(32, 30, 5, WHITE)
    c.rect(19, 12, 22, 33, WHITE)
    c.rect(35, 9, 38, 30, WHITE)
    c.line(20, 13, 37, 10, 4.0, WHITE)
    if not on:
        muted(c)
    return c


def main():
    pictures = {"Play": play(), "Pause": pause()}
    for n in (2, 3, 4, 5):
        pictures["Speed%dx" % n] = speed(n)
    for state, on in (("On", True), ("Off", False)):
        pictures["UiSound" + state] = ui_sound(on)
        pictures["Sfx" + state] = sfx(on)
        pictures["Music" + state] = music(on)
    for name, canvas in pictures.items():
        canvas.save(os.path.join(ROOT, name + ".png"))
    print("wrote", len(pictures), "pictures to", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
