#!/usr/bin/env python3
"""Draws the placeholder input glyphs into data/Resources/Glyphs/<Family>/<name>.png.

Simple flat shapes, one picture per input and device family (keyboard and mouse, three pad
styles, touch), so every bound action has a glyph until drawn art replaces them. Key caps are
blank: the game writes the binding's text over them. Uses only the standard library.
Run from anywhere: python3 tools/make_glyphs.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources", "Glyphs")
SIZE = 64


class Canvas:
    def __init__(self, w=SIZE, h=SIZE):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, inside, c):
        for y in range(self.h):
            for x in range(self.w):
                if inside(x + 0.5, y + 0.5):
                    self.put(x, y, c)

    def circle(self, cx, cy, r, c):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def ring(self, cx, cy, r, t, c):
        self.fill(lambda x, y: (r - t) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, c)

    def rect(self, x0, y0, x1, y1, c, radius=0):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.fill(inside, c)

    def line(self, xa, ya, xb, yb, t, c):
        def inside(x, y):
            dx, dy = xb - xa, yb - ya
            k = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / (dx * dx + dy * dy)))
            return (x - xa - k * dx) ** 2 + (y - ya - k * dy) ** 2 <= (t / 2) ** 2
        self.fill(inside, c)

    def triangle(self, pts, c):
        (ax, ay), (bx, by), (qx, qy) = pts

        def side(px, py, x0, y0, x1, y1):
            return (px - x1) * (y0 - y1) - (x0 - x1) * (py - y1)

        def inside(x, y):
            d1, d2, d3 = side(x, y, ax, ay, bx, by), side(x, y, bx, by, qx, qy), side(x, y, qx, qy, ax, ay)
            return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
        self.fill(inside, c)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


WHITE = (245, 245, 245, 255)
DARK = (40, 40, 46, 255)
GREY = (120, 120, 130, 255)
LIGHT = (200, 200, 210, 255)

# Face buttons by SDL's positional names: south, east, west, north.
FACE_POS = {"a": (32, 50), "b": (50, 32), "x": (14, 32), "y": (32, 14)}
PAD_STYLES = {
    "Xbox": {"body": DARK, "face": {"a": (90, 180, 60, 255), "b": (210, 60, 60, 255),
                                   "x": (60, 120, 220, 255), "y": (230, 200, 50, 255)}},
    "PlayStation": {"body": (30, 30, 60, 255), "face": {"a": (120, 160, 230, 255), "b": (230, 90, 90, 255),
                                                        "x": (230, 130, 200, 255), "y": (90, 200, 160, 255)}},
    "Switch": {"body": (60, 60, 60, 255), "face": {k: LIGHT for k in "abxy"}},
}


def face(style, name, family):
    c = Canvas()
    c.circle(32, 32, 30, style["body"])
    colour = style["face"][name]
    # The four positions, the pressed one filled.
    for other, (px, py) in FACE_POS.items():
        if other != name:
            c.ring(px, py, 9, 2, GREY)
    px, py = FACE_POS[name]
    c.circle(px, py, 10, colour)
    if family == "PlayStation":
        if name == "a":
            c.line(px - 5, py - 5, px + 5, py + 5, 2.5, WHITE)
            c.line(px - 5, py + 5, px + 5, py - 5, 2.5, WHITE)
        elif name == "b":
            c.ring(px, py, 6, 2.5, WHITE)
        elif name == "x":
            c.rect(px - 5, py - 5, px + 5, py + 5, WHITE)
            c.rect(px - 3, py - 3, px + 3, py + 3, colour)
        else:
            c.triangle([(px, py - 6), (px - 6, py + 5), (px + 6, py + 5)], WHITE)
    else:
        c.circle(px, py, 3, WHITE)
    return c


def dpad(style, direction):
    c = Canvas()
    c.circle(32, 32, 30, style["body"])
    c.rect(24, 10, 40, 54, GREY, 3)
    c.rect(10, 24, 54, 40, GREY, 3)
    arrows = {"up": [(32, 12), (25, 22), (39, 22)], "down": [(32, 52), (25, 42), (39, 42)],
              "left": [(12, 32), (22, 25), (22, 39)], "right": [(52, 32), (42, 25), (42, 39)]}
    c.triangle(arrows[direction], WHITE)
    return c


def stick(style, pressed):
    c = Canvas()
    c.circle(32, 32, 30, style["body"])
    c.circle(32, 32, 20, GREY)
    c.circle(32, 32, 14, LIGHT if pressed else GREY)
    if pressed:
        c.ring(32, 32, 26, 3, WHITE)
    return c


def shoulder(style, right, trigger):
    c = Canvas()
    if trigger:
        c.rect(16, 8, 48, 56, style["body"], 14)
        c.rect(22, 14, 42, 30, LIGHT, 8)
    else:
        c.rect(6, 20, 58, 44, style["body"], 10)
        c.rect(12, 26, 52, 38, LIGHT, 5)
    c.triangle([(40, 50), (52, 56), (40, 62)] if right else [(24, 50), (12, 56), (24, 62)], WHITE)
    return c


def small_button(style, shape):
    c = Canvas()
    c.circle(32, 32, 30, style["body"])
    if shape == "back":
        c.rect(18, 26, 46, 38, LIGHT, 5)
        c.triangle([(14, 32), (24, 22), (24, 42)], WHITE)
    elif shape == "start":
        c.rect(18, 26, 46, 38, LIGHT, 5)
        c.triangle([(50, 32), (40, 22), (40, 42)], WHITE)
    elif shape == "guide":
        c.circle(32, 32, 16, LIGHT)
        c.circle(32, 32, 8, style["face"]["a"])
    elif shape == "touchpad":
        c.rect(12, 20, 52, 44, LIGHT, 6)
    else:  # misc and paddles
        c.rect(22, 22, 42, 42, LIGHT, 4)
    return c


def pad_family(family):
    style = PAD_STYLES[family]
    out = {name: face(style, name, family) for name in FACE_POS}
    for d in ("up", "down", "left", "right"):
        out["dpad_" + d] = dpad(style, d)
    out["left_stick"] = stick(style, False)
    out["right_stick"] = stick(style, False)
    out["left_stick_press"] = stick(style, True)
    out["right_stick_press"] = stick(style, True)
    out["left_shoulder"] = shoulder(style, False, False)
    out["right_shoulder"] = shoulder(style, True, False)
    out["left_trigger"] = shoulder(style, False, True)
    out["right_trigger"] = shoulder(style, True, True)
    for name in ("back", "start", "guide", "touchpad", "misc", "paddle1", "paddle2", "paddle3", "paddle4"):
        out[name] = small_button(style, name)
    return out


def keyboard():
    out = {}
    key = Canvas()
    key.rect(4, 4, 60, 60, GREY, 8)
    key.rect(8, 6, 56, 52, LIGHT, 6)
    out["key"] = key
    wide = Canvas(128, 64)
    wide.rect(4, 4, 124, 60, GREY, 8)
    wide.rect(8, 6, 120, 52, LIGHT, 6)
    out["key_wide"] = wide

    def mouse(part):
        c = Canvas()
        c.rect(16, 6, 48, 58, LIGHT, 15)
        c.line(32, 8, 32, 28, 2, GREY)
        c.line(17, 28, 47, 28, 2, GREY)
        if part == "left":
            c.rect(18, 8, 31, 27, (230, 120, 60, 255), 6)
        elif part == "right":
            c.rect(33, 8, 46, 27, (230, 120, 60, 255), 6)
        elif part in ("middle", "wheel_up", "wheel_down"):
            c.rect(29, 12, 35, 24, (230, 120, 60, 255), 3)
            if part == "wheel_up":
                c.triangle([(32, 1), (26, 8), (38, 8)], DARK)
            elif part == "wheel_down":
                c.triangle([(32, 40), (26, 33), (38, 33)], DARK)
        else:
            c.rect(12, 34, 20, 46, (230, 120, 60, 255), 3)
        return c
    for part in ("left", "right", "middle", "wheel_up", "wheel_down", "extra"):
        out["mouse_" + part] = mouse(part)
    return out


def touch():
    c = Canvas()
    c.ring(32, 32, 28, 3, LIGHT)
    c.circle(32, 32, 12, WHITE)
    return {"tap": c}


def main():
    families = {"Keyboard": keyboard(), "Touch": touch()}
    for family in PAD_STYLES:
        families[family] = pad_family(family)
    for family, pictures in families.items():
        for name, canvas in pictures.items():
            canvas.save(os.path.join(ROOT, family, name + ".png"))
    print("wrote", sum(len(p) for p in families.values()), "glyphs to", os.path.normpath(ROOT))


if __name__ == "__main__":
    main()
