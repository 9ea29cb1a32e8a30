#!/usr/bin/env python3
"""Draws the placeholder carriage pictures and attack sounds the catalogue loads.

  data/Resources/Sprites/Carriages/<Kind>.png      top picture of every carriage kind (28 x 20)
  data/Resources/Sprites/Carriages/BountyHunterDualWield.png  the bounty hunter with a gun in each hand
  data/Resources/Sprites/Carriages/CarriageBase.png and CarriageBase1..7.png  the plates (32 x 24)
  data/Resources/Sprites/Trains/SteamTrain.png     the engine (32 x 24)
  data/Resources/SoundEffects/Carriages/<Kind>.wav attack sound of every weapon kind that has one

Flat shapes in a colour per kind with a mark for its family, and short synthesised blips, so
every path resolves until drawn art and recorded sounds replace them. The kind list below is
the catalogue's order; kinds marked silent have no attack sound, money kinds none at all.
Uses only the standard library and the two other asset scripts.
Run from anywhere: python3 tools/make_carriage_art.py
"""
import colorsys
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_glyphs import Canvas  # noqa: E402
from make_audio import mix, noise, tone, write_wav  # noqa: E402

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources")

# (key, family, has attack sound); families: gun, shell, area, beam, money, deploy.
KINDS = [
    ("sniper", "gun", True), ("machine_gun", "gun", True), ("cannon", "shell", True), ("shotgun", "gun", True),
    ("income", "money", False), ("disc", "beam", False), ("turret", "deploy", True), ("boomerang", "gun", True),
    ("pulsing", "area", True), ("life", "gun", True), ("grenade", "shell", True), ("sonic", "area", True),
    ("freezing", "shell", True), ("bazooka", "shell", True), ("mine_layer", "deploy", False), ("slime", "shell", True),
    ("saw", "gun", True), ("railgun", "beam", True), ("curse", "area", True), ("investment", "money", False),
    ("flamethrower", "area", True), ("missile", "shell", True), ("midas", "gun", True), ("gravity", "area", True),
    ("flameturret", "deploy", True), ("beam", "beam", True), ("elementalist", "area", True), ("chainlit", "beam", True),
    ("laser", "beam", True), ("earthbreaker", "area", True), ("bounty_hunter", "gun", True), ("mecha_hunter", "gun", True),
    ("electric_coil", "beam", False),
]

PLATES = [0xA07636, 0xAFAFAF, 0xF2CD2B, 0x00AD79, 0xA92BBC, 0xE25600, 0xB7A97B]
DARK = (40, 40, 46, 255)
WHITE = (245, 245, 245, 255)


def pascal(key):
    return "".join(word[:1].upper() + word[1:].lower() for word in key.split("_") if word)


def rgb(value, alpha=255):
    return ((value >> 16) & 255, (value >> 8) & 255, value & 255, alpha)


def kind_colour(index):
    r, g, b = colorsys.hsv_to_rgb((index * 0.61803) % 1.0, 0.55, 0.85)
    return (int(r * 255), int(g * 255), int(b * 255), 255)


def top_picture(index, family):
    c = Canvas(28, 20)
    colour = kind_colour(index)
    c.rect(1, 1, 27, 19, DARK, radius=4)
    c.rect(2, 2, 26, 18, colour, radius=3)
    if family == "gun":
        c.circle(11, 10, 5, DARK)
        c.line(11, 10, 26, 10, 3, DARK)
    elif family == "shell":
        c.circle(12, 10, 6, DARK)
        c.line(12, 10, 25, 10, 5, DARK)
    elif family == "area":
        c.ring(14, 10, 7, 2, DARK)
        c.circle(14, 10, 3, DARK)
    elif family == "beam":
        c.line(4, 14, 12, 6, 2, WHITE)
        c.line(12, 6, 16, 14, 2, WHITE)
        c.line(16, 14, 24, 6, 2, WHITE)
    elif family == "money":
        c.circle(14, 10, 6, (240, 200, 60, 255))
        c.ring(14, 10, 6, 1.5, DARK)
    elif family == "deploy":
        c.rect(8, 5, 20, 15, DARK, radius=2)
        c.circle(14, 10, 3, colour)
    return c


def dual_wield_picture(index):
    c = Canvas(28, 20)
    c.rect(1, 1, 27, 19, DARK, radius=4)
    c.rect(2, 2, 26, 18, kind_colour(index), radius=3)
    c.circle(11, 10, 5, DARK)
    c.line(11, 6, 26, 6, 3, DARK)
    c.line(11, 14, 26, 14, 3, DARK)
    return c


def plate(value):
    c = Canvas(32, 24)
    c.rect(0, 2, 32, 22, DARK, radius=4)
    c.rect(1, 3, 31, 21, rgb(value), radius=3)
    for x in (5, 27):
        c.circle(x, 12, 2, DARK)
    return c


def steam_engine():
    c = Canvas(32, 24)
    c.rect(0, 3, 32, 21, DARK, radius=4)
    c.rect(1, 4, 24, 20, (70, 90, 120, 255), radius=3)
    c.rect(22, 6, 31, 18, (150, 40, 40, 255), radius=2)
    c.circle(8, 12, 3, (200, 200, 200, 255))
    return c


def attack_sound(index, family):
    base = 180.0 + 37.0 * index
    if family == "gun":
        return mix(noise(0.08, 0.6, 0.06, 0.5), tone(base, 0.06, "square", 0.3, release=0.04))
    if family == "shell":
        return mix(noise(0.3, 0.7, 0.25, 0.15), tone(base / 2, 0.3, "sine", 0.5, slide=-0.6))
    if family == "area":
        return tone(base, 0.35, "tri", 0.4, 0.02, 0.2, vibrato=8)
    if family == "beam":
        return tone(base * 2, 0.2, "saw", 0.3, release=0.1, slide=0.4)
    return tone(base, 0.15, "square", 0.3, release=0.08, slide=-0.3)


def main():
    sprites = os.path.join(DATA, "Sprites", "Carriages")
    sounds = os.path.join(DATA, "SoundEffects", "Carriages")
    for index, (key, family, has_sound) in enumerate(KINDS):
        top_picture(index, family).save(os.path.join(sprites, pascal(key) + ".png"))
        if has_sound:
            write_wav(os.path.join(sounds, pascal(key) + ".wav"), attack_sound(index, family))
    bounty = [key for key, _, _ in KINDS].index("bounty_hunter")
    dual_wield_picture(bounty).save(os.path.join(sprites, "BountyHunterDualWield.png"))
    plate(PLATES[0]).save(os.path.join(sprites, "CarriageBase.png"))
    for level, value in enumerate(PLATES, start=1):
        plate(value).save(os.path.join(sprites, "CarriageBase%d.png" % level))
    steam_engine().save(os.path.join(DATA, "Sprites", "Trains", "SteamTrain.png"))


if __name__ == "__main__":
    main()
