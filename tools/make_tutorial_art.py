#!/usr/bin/env python3
"""Draws the tutorial bubbles' pictures into data/Resources/UI/<name>.png.

TutorialShield: the side picture of the shield hint, a blue kite shield with a light rim.
TutorialArrow: the bubbles' pointer, a yellow arrow pointing left (the game turns it to point
up, right or down). Reuses the drawing canvas of make_glyphs.py; standard library only.
Run from anywhere: python3 tools/make_tutorial_art.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "UI")

RIM = (214, 226, 240, 255)
BLUE = (52, 104, 186, 255)
BLUE_DARK = (30, 62, 120, 255)
GOLD = (240, 196, 60, 255)
ARROW = (255, 214, 64, 255)
ARROW_EDGE = (120, 80, 10, 255)


def shield():
    c = Canvas(96, 96)

    def kite(inset):
        # A flat top with rounded shoulders narrowing to a point at the bottom.
        def inside(x, y):
            top, bottom = 10 + inset, 88 - inset
            if y < top or y > bottom:
                return False
            half = 38 - inset
            if y > 46:
                half = (38 - inset) * (bottom - y) / (bottom - 46)
            return abs(x - 48) <= half
        return inside

    c.fill(kite(0), RIM)
    c.fill(kite(5), BLUE_DARK)
    c.fill(kite(9), BLUE)
    c.rect(44, 18, 52, 74, GOLD)
    c.rect(24, 34, 72, 42, GOLD)
    return c


def arrow():
    c = Canvas(64, 64)
    c.triangle([(2, 32), (30, 6), (30, 58)], ARROW_EDGE)
    c.rect(28, 22, 62, 42, ARROW_EDGE, radius=2)
    c.triangle([(7, 32), (27, 13), (27, 51)], ARROW)
    c.rect(26, 25, 59, 39, ARROW, radius=1)
    return c


def main():
    os.makedirs(ROOT, exist_ok=True)
    pictures = {"TutorialShield": shield(), "TutorialArrow": arrow()}
    for name, canvas in pictures.items():
        canvas.save(os.path.join(ROOT, name + ".png"))
    print("wrote", len(pictures), "pictures to", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
