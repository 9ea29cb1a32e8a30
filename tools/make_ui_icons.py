#!/usr/bin/env python3
"""Draws the small interface icons into data/Resources/Sprites/UI/<name>.png.

Flat white shapes that the interface tints: the jukebox's play and pause buttons; and the
side bar's coloured pictures: the gold coin and the chest closed, ajar and opened (the chest
dialogs show the same three). Reuses the
drawing canvas of make_glyphs.py; uses only the standard library.
Run from anywhere: python3 tools/make_ui_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas, WHITE  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Sprites", "UI")


def play():
    c = Canvas(48, 48)
    c.triangle([(14, 8), (14, 40), (40, 24)], WHITE)
    return c


def pause():
    c = Canvas(48, 48)
    c.rect(11, 9, 20, 39, WHITE, radius=2)
    c.rect(28, 9, 37, 39, WHITE, radius=2)
    return c


WOOD = (139, 90, 43, 255)
WOOD_DARK = (92, 58, 28, 255)
BAND = (240, 196, 60, 255)
INSIDE = (30, 22, 16, 255)
GOLD = (252, 214, 64, 255)
GOLD_DARK = (196, 150, 30, 255)


def coin():
    c = Canvas(32, 32)
    c.circle(16, 16, 14, GOLD_DARK)
    c.circle(16, 16, 11, GOLD)
    c.rect(14, 9, 18, 23, GOLD_DARK, radius=1)
    return c


def chest_body(c):
    # The box below the lid line, with its metal bands and lock plate.
    c.rect(6, 30, 58, 58, WOOD_DARK, radius=3)
    c.rect(9, 33, 55, 55, WOOD, radius=2)
    c.rect(6, 30, 58, 34, BAND)
    c.rect(14, 30, 19, 58, BAND)
    c.rect(45, 30, 50, 58, BAND)
    c.rect(28, 32, 36, 42, BAND, radius=1)
    c.rect(31, 35, 33, 39, INSIDE)


def chest_closed():
    c = Canvas(64, 64)
    c.rect(6, 12, 58, 30, WOOD_DARK, radius=8)
    c.rect(9, 15, 55, 29, WOOD, radius=6)
    c.rect(14, 12, 19, 30, BAND)
    c.rect(45, 12, 50, 30, BAND)
    chest_body(c)
    return c


def chest_ajar():
    c = Canvas(64, 64)
    # The lid lifted a little, a glint of gold beneath.
    c.rect(8, 24, 56, 31, GOLD)
    c.rect(6, 6, 58, 23, WOOD_DARK, radius=8)
    c.rect(9, 9, 55, 22, WOOD, radius=6)
    c.rect(14, 6, 19, 23, BAND)
    c.rect(45, 6, 50, 23, BAND)
    chest_body(c)
    return c


def chest_opened():
    c = Canvas(64, 64)
    # The lid thrown back, the box full of coins.
    c.rect(8, 2, 56, 14, WOOD_DARK, radius=6)
    c.rect(11, 4, 53, 12, WOOD, radius=4)
    c.rect(6, 14, 58, 30, INSIDE, radius=2)
    for x, y in ((16, 24), (26, 20), (36, 23), (46, 21), (21, 28), (41, 28), (31, 27)):
        c.circle(x, y, 6, GOLD_DARK)
        c.circle(x, y, 4, GOLD)
    chest_body(c)
    return c


def main():
    icons = {"play": play(), "pause": pause(), "Coin": coin(), "ChestClosed": chest_closed(),
             "ChestAjar": chest_ajar(), "ChestOpened": chest_opened()}
    for name, canvas in icons.items():
        canvas.save(os.path.join(ROOT, name + ".png"))
    print("wrote", len(icons), "icons to", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
