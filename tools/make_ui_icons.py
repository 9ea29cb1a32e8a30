#!/usr/bin/env python3
"""Draws the small interface icons into data/Resources/Sprites/UI/<name>.png.

Flat white shapes that the interface tints: the jukebox's play and pause buttons. Reuses the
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


def main():
    icons = {"play": play(), "pause": pause()}
    for name, canvas in icons.items():
        canvas.save(os.path.join(ROOT, name + ".png"))
    print("wrote", len(icons), "icons to", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
