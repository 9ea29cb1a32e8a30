#!/usr/bin/env python3
"""Synthesises the game's sound effects (WAV) and music (Ogg Vorbis through sox) from code.

Everything here is generated, so the files carry no outside licence: they are the game's own
(see data/Resources/AUDIO.md). Run from the repository root: tools/make_audio.py
Deterministic: a fixed seed gives the same files every time.
"""
import array
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Resources")
rng = random.Random(1234)


def write_wav(path, samples, rate=RATE):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak if peak > 0.89 else 1.0
    data = array.array("h", (int(max(-1.0, min(1.0, s * scale)) * 32767) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def env(i, n, attack=0.01, release=0.2):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / release) if release > 0 else 1.0
    return max(0.0, min(a, r))


def tone(freq, dur, wave_kind="sine", vol=0.5, attack=0.005, release=0.1, slide=0.0, vibrato=0.0):
    n = int(dur * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        f = freq * (1.0 + slide * i / max(1, n))
        if vibrato:
            f *= 1.0 + 0.01 * math.sin(2 * math.pi * vibrato * i / RATE)
        phase += f / RATE
        p = phase % 1.0
        if wave_kind == "sine":
            s = math.sin(2 * math.pi * p)
        elif wave_kind == "square":
            s = 1.0 if p < 0.5 else -1.0
        elif wave_kind == "saw":
            s = 2.0 * p - 1.0
        elif wave_kind == "tri":
            s = 4.0 * abs(p - 0.5) - 1.0
        else:
            s = rng.uniform(-1, 1)
        out[i] = s * vol * env(i, n, attack, release)
    return out


def noise(dur, vol=0.5, release=0.1, lowpass=0.3):
    n = int(dur * RATE)
    out, last = [0.0] * n, 0.0
    for i in range(n):
        last += lowpass * (rng.uniform(-1, 1) - last)
        out[i] = last * vol * env(i, n, 0.002, release)
    return out


def mix(*parts, offsets=None):
    offsets = offsets or [0.0] * len(parts)
    n = max(int(o * RATE) + len(p) for p, o in zip(parts, offsets))
    out = [0.0] * n
    for p, o in zip(parts, offsets):
        start = int(o * RATE)
        for i, s in enumerate(p):
            out[start + i] += s
    return out


def seq(notes, kind="square", vol=0.4, gap=0.0):
    """notes: list of (freq, dur)."""
    parts, offs, t = [], [], 0.0
    for f, d in notes:
        if f > 0:
            parts.append(tone(f, d, kind, vol, release=min(0.05, d / 2)))
            offs.append(t)
        t += d + gap
    return mix(*parts, offsets=offs) if parts else [0.0] * int(t * RATE)


def note(name):
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    octave = int(name[-1])
    semis = names[name[:-1]] + (octave - 4) * 12
    return 440.0 * 2 ** (semis / 12)


SFX = {
    "SteamTrainWhistle.wav": lambda: mix(tone(740, 0.9, "tri", 0.4, 0.05, 0.3, vibrato=6), tone(880, 0.9, "tri", 0.3, 0.05, 0.3, vibrato=6), noise(0.9, 0.15, 0.3, 0.6)),
    "TrainHit.wav": lambda: mix(noise(0.25, 0.8, 0.2, 0.2), tone(90, 0.25, "sine", 0.6, slide=-0.5)),
    "Upgrade.wav": lambda: seq([(note("C5"), 0.07), (note("E5"), 0.07), (note("G5"), 0.07), (note("C6"), 0.2)], "square", 0.3),
    "BuyUpgrade.wav": lambda: seq([(note("G5"), 0.06), (note("D6"), 0.15)], "square", 0.3),
    "MenuChangeOption.wav": lambda: tone(note("A5"), 0.05, "square", 0.25, release=0.03),
    "MenuOptionSelect.wav": lambda: seq([(note("E5"), 0.05), (note("A5"), 0.09)], "square", 0.3),
    "Cancel.wav": lambda: seq([(note("A4"), 0.06), (note("E4"), 0.1)], "square", 0.3),
    "Fanfare.wav": lambda: seq([(note("C5"), 0.12), (note("C5"), 0.12), (note("G5"), 0.12), (note("C6"), 0.5)], "saw", 0.3),
    "GemValueUp.wav": lambda: seq([(note("E6"), 0.05), (note("B6"), 0.12)], "sine", 0.4),
    "Tutorial.wav": lambda: seq([(note("D5"), 0.08), (note("A5"), 0.15)], "tri", 0.4),
    "Alert.wav": lambda: seq([(note("A5"), 0.1), (0, 0.05), (note("A5"), 0.1)], "square", 0.35),
    "PowerUp.wav": lambda: tone(300, 0.4, "square", 0.3, slide=2.0),
    "PowerUpDrop.wav": lambda: tone(900, 0.25, "tri", 0.35, slide=-0.6),
    "BossSpawn.wav": lambda: mix(tone(55, 1.2, "saw", 0.5, 0.05, 0.5), tone(58, 1.2, "saw", 0.4, 0.05, 0.5), noise(1.2, 0.2, 0.6, 0.1)),
    "ExpTick.wav": lambda: tone(note("C6"), 0.03, "sine", 0.3, release=0.02),
    "NewRecord.wav": lambda: seq([(note("G5"), 0.1), (note("B5"), 0.1), (note("D6"), 0.1), (note("G6"), 0.4)], "tri", 0.4),
    "ScoreTick.wav": lambda: tone(note("G6"), 0.025, "square", 0.2, release=0.015),
    "TimeJumpscare.wav": lambda: mix(noise(0.6, 0.7, 0.4, 0.5), tone(200, 0.6, "saw", 0.4, slide=-0.7)),
    "LevelUp.wav": lambda: seq([(note("C5"), 0.08), (note("E5"), 0.08), (note("G5"), 0.08), (note("C6"), 0.08), (note("E6"), 0.3)], "square", 0.3),
    "Unlock.wav": lambda: seq([(note("A5"), 0.08), (note("E6"), 0.25)], "tri", 0.4),
    "PickupTicket.wav": lambda: seq([(note("B5"), 0.05), (note("F#6"), 0.1)], "sine", 0.4),
    "PickupGem.wav": lambda: seq([(note("E6"), 0.04), (note("A6"), 0.08)], "sine", 0.35),
    "Banish.wav": lambda: mix(tone(400, 0.35, "saw", 0.3, slide=-0.8), noise(0.35, 0.2, 0.3, 0.3)),
    "BanishSelect.wav": lambda: tone(note("D5"), 0.08, "saw", 0.3),
    "BigError.wav": lambda: mix(tone(110, 0.5, "square", 0.4), tone(117, 0.5, "square", 0.4)),
    "DeathPrevented.wav": lambda: seq([(note("E4"), 0.1), (note("B4"), 0.1), (note("E5"), 0.35)], "tri", 0.45),
    "Relics/RelicsMerged.wav": lambda: seq([(note("D5"), 0.07), (note("F#5"), 0.07), (note("A5"), 0.07), (note("D6"), 0.3)], "sine", 0.4),
    "AllInOpen.wav": lambda: mix(noise(0.3, 0.4, 0.25, 0.4), seq([(note("C5"), 0.1), (note("G5"), 0.25)], "square", 0.3)),
    "AllInReady.wav": lambda: seq([(note("G5"), 0.08), (note("G5"), 0.08), (note("D6"), 0.25)], "square", 0.3),
    "AllInAvailable.wav": lambda: seq([(note("E5"), 0.08), (note("B5"), 0.2)], "tri", 0.4),
    "Relics/PatienceCashout.wav": lambda: seq([(note("C6"), 0.06), (note("G5"), 0.06), (note("E5"), 0.06), (note("C5"), 0.25)], "sine", 0.4),
    "MenuOpen.wav": lambda: tone(400, 0.12, "tri", 0.35, slide=0.8),
    "MenuClose.wav": lambda: tone(700, 0.12, "tri", 0.35, slide=-0.45),
    "StartGame.wav": lambda: mix(tone(660, 0.7, "tri", 0.3, 0.03, 0.3, vibrato=5), noise(0.7, 0.2, 0.4, 0.5)),
    "EliteUpgradesUnlocked.wav": lambda: seq([(note("C5"), 0.1), (note("F5"), 0.1), (note("A5"), 0.1), (note("C6"), 0.1), (note("F6"), 0.4)], "saw", 0.25),
    "CheatMenu.wav": lambda: seq([(note("C6"), 0.05), (note("C5"), 0.05), (note("C6"), 0.05)], "square", 0.3),
    "ChestReady.wav": lambda: mix(seq([(note("D6"), 0.05), (note("A6"), 0.14)], "sine", 0.35), noise(0.19, 0.08, 0.15, 0.7)),
    "FairySpawn.wav": lambda: seq([(note("E6"), 0.06), (note("G#6"), 0.06), (note("B6"), 0.06), (note("E7"), 0.2)], "sine", 0.35),
    "FairyHit.wav": lambda: mix(tone(note("B6"), 0.08, "sine", 0.3, release=0.06), tone(note("E7"), 0.08, "tri", 0.15, release=0.06)),
    "BuyCarriage.wav": lambda: mix(noise(0.15, 0.3, 0.1, 0.5), seq([(note("A5"), 0.06), (note("C#6"), 0.06), (note("E6"), 0.15)], "square", 0.25)),
    "AirSupport.wav": lambda: air_support_blast(),
}


def air_support_blast():
    """A low boom under a falling whistle. Its noise has a generator of its own, so adding it
    changed none of the other files."""
    own = random.Random(5150)
    n = int(RATE * 0.6)
    rumble, last = [], 0.0
    for i in range(n):
        last += 0.12 * (own.uniform(-1, 1) - last)
        rumble.append(last * 0.9 * env(i, n, 0.005, 0.45))
    return mix(tone(600, 0.18, "sine", 0.25, slide=-0.6), tone(70, 0.6, "sine", 0.6, 0.005, 0.4, slide=-0.4), rumble, offsets=[0.0, 0.12, 0.12])

# Eight playlist tracks, two themes and the rare track: (file title, key root, tempo, mood).
TRACKS = [
    ("Brass Boiler", "A", 132, "major"),
    ("Coal Dust Waltz", "D", 120, "minor"),
    ("Moorland Line", "G", 110, "major"),
    ("Signal Lamps", "E", 140, "minor"),
    ("Night Freight", "C", 100, "minor"),
    ("Rivet Rain", "F", 150, "major"),
    ("Cinder Hollow", "B", 118, "minor"),
    ("Last Junction", "D", 126, "major"),
]
THEMES = [("Clattermoor Title", "C", 96, "major"), ("Game Over", "A", 80, "minor"), ("Phantom Whistle", "E", 90, "minor")]


def compose(title, root, tempo, mood, bars=16):
    base = note(root + "3")
    scale = [0, 2, 4, 5, 7, 9, 11] if mood == "major" else [0, 2, 3, 5, 7, 8, 10]
    progression = [0, 5, 3, 4] if mood == "major" else [0, 5, 6, 4]
    beat = 60.0 / tempo
    r = random.Random(title)
    melody, bass, arp, drums = [], [], [], []
    for bar in range(bars):
        degree = progression[bar % 4]
        chord = [scale[(degree + k) % 7] + 12 * ((degree + k) // 7) for k in (0, 2, 4)]
        bass.append((base / 2 * 2 ** (chord[0] / 12), beat * 2))
        bass.append((base / 2 * 2 ** (chord[0] / 12), beat * 2))
        for k in range(8):
            arp.append((base * 2 * 2 ** (chord[k % 3] / 12), beat / 2))
        t = 0.0
        while t < 4 - 1e-9:
            d = r.choice([0.5, 0.5, 1.0, 1.0, 1.5]) if t < 3 else 4 - t
            d = min(d, 4 - t)
            step = scale[r.choice([0, 2, 4, 1, 3, 5])] + (12 if r.random() < 0.3 else 0)
            melody.append((base * 2 * 2 ** ((chord[0] + step) / 12) if r.random() > 0.12 else 0, d * beat))
            t += d
        for k in range(4):
            drums.append((k % 2 == 0, bar * 4 * beat + k * beat))
    parts = [seq(melody, "square", 0.22), seq(bass, "tri", 0.35), seq(arp, "tri", 0.10)]
    hits = [noise(0.12, 0.25 if kick else 0.12, 0.1, 0.15 if kick else 0.7) for kick, _ in drums]
    track = mix(*(parts + hits), offsets=[0.0, 0.0, 0.0] + [t for _, t in drums])
    return track


# The train's running sound, a seamless loop of four chuffs: made with a generator of its own so
# that adding it left every other file as it was.
def with_own_generator(seed, make):
    """Runs make() with a random generator of its own seed, so that adding a set of sounds
    changes no other file."""
    global rng
    kept, rng = rng, random.Random(seed)
    try:
        return make()
    finally:
        rng = kept


def write_sound_table(table):
    """Writes each sound of a {path under SoundEffects: samples} table."""
    for name, samples in table.items():
        path = os.path.join(ROOT, "SoundEffects", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_wav(path, samples)


def train_chugging():
    global rng
    kept, rng = rng, random.Random(4321)
    chuff = [noise(0.18, v, 0.15, 0.25) for v in (0.5, 0.3, 0.45, 0.3)]
    out = mix(*chuff, offsets=[0.0, 0.2, 0.4, 0.6])
    rng = kept
    n = int(0.8 * RATE)
    return (out + [0.0] * n)[:n]


# The creatures' blows, their miss, the objective's three health warnings and its explosion: made
# with a generator of their own so that adding them left every other file as it was.
CREATURE_BLOWS = {
    "orc": (180, "square"), "elite_orc": (150, "square"), "armored_orc": (130, "saw"), "armored_axeman": (110, "saw"),
    "orc_rider": (200, "tri"), "lancer": (240, "tri"), "werebear": (70, "saw"), "werebear_clone": (90, "saw"),
    "priest": (330, "sine"), "slime": (260, "sine"), "splitter": (80, "square"), "satyrmonster1": (220, "tri"),
    "satyrmonster2": (160, "tri"), "satyrmonster3": (190, "tri"), "necromancer": (100, "saw"), "skeleton": (300, "square"),
    "paladin": (120, "square"), "channeler": (400, "sine"),
}


def creature_and_objective_sounds():
    def make():
        out = {"Creatures/Miss.wav": mix(noise(0.12, 0.25, 0.1, 0.8), tone(500, 0.12, "sine", 0.15, slide=0.6))}
        for key, (freq, kind) in CREATURE_BLOWS.items():
            out["Creatures/%s.wav" % key] = mix(noise(0.1, 0.5, 0.08, 0.25), tone(freq, 0.12, kind, 0.35, slide=-0.4))
        out["HealthWarning1.wav"] = seq([(note("E5"), 0.12), (note("C5"), 0.2)], "tri", 0.4)
        out["HealthWarning2.wav"] = seq([(note("E5"), 0.1), (note("C5"), 0.1), (note("E5"), 0.1), (note("C5"), 0.2)], "square", 0.35)
        out["HealthWarning3.wav"] = seq([(note("A5"), 0.08), (0, 0.04)] * 4, "square", 0.4)
        out["CoreExploding.wav"] = mix(noise(1.0, 0.35, 0.3, 0.2), tone(60, 1.0, "saw", 0.3, 0.05, 0.3, vibrato=3))
        out["CoreFinalExplosion.wav"] = mix(noise(1.4, 0.8, 1.0, 0.15), tone(45, 1.4, "sine", 0.6, slide=-0.6))
        return out

    return with_own_generator(9876, make)


# The shots of the shooting carriages: blasts, strikes and splashes (own generator, so adding
# them changes no other sound).
def shot_sounds():
    def make():
        out = {
            "Carriages/BazookaExplosion.wav": mix(noise(0.7, 0.8, 0.5, 0.2), tone(70, 0.6, "sine", 0.6, slide=-0.6)),
            "Carriages/CannonExplosion.wav": mix(noise(0.45, 0.7, 0.35, 0.25), tone(90, 0.4, "sine", 0.5, slide=-0.5)),
            "Carriages/MissileExplosion.wav": mix(noise(0.5, 0.6, 0.4, 0.35), tone(120, 0.45, "saw", 0.25, slide=-0.7)),
            "Carriages/GrenadeExplosion.wav": mix(noise(0.55, 0.75, 0.4, 0.22), tone(80, 0.5, "sine", 0.5, slide=-0.55)),
            "Carriages/BoomerangHit.wav": mix(noise(0.08, 0.4, 0.06, 0.6), tone(520, 0.09, "tri", 0.3, slide=-0.3)),
            "Carriages/BoomerangExplosion.wav": mix(noise(0.4, 0.6, 0.3, 0.3), tone(160, 0.35, "square", 0.2, slide=-0.6)),
            "Carriages/IceExplosion.wav": mix(noise(0.4, 0.35, 0.3, 0.9), tone(1800, 0.35, "sine", 0.2, slide=-0.4), tone(2400, 0.25, "tri", 0.12)),
            "Carriages/SlimeHit.wav": mix(noise(0.25, 0.3, 0.2, 0.08), tone(180, 0.25, "sine", 0.45, slide=-0.5, vibrato=12)),
        }
        return out

    return with_own_generator(5309, make)


# The laser carriage's held beam: a steady buzzing hum that its player starts and stops with the
# beam (own generator, so adding it changes no other sound).
def laser_sounds():
    def make():
        out = {
            "Carriages/LaserBeam.wav": mix(tone(220, 0.8, "saw", 0.18, 0.03, 0.1, vibrato=9), tone(440, 0.8, "square", 0.06, 0.03, 0.1),
                                           noise(0.8, 0.06, 0.1, 0.7)),
        }
        return out

    return with_own_generator(6411, make)


# The flame's roar and the rail's charging hum (own generator, so adding them changes no other
# sound).
def flame_and_rail_sounds():
    def make():
        out = {
            "Carriages/FlameSpray.wav": mix(noise(0.35, 0.45, 0.05, 0.15), tone(110, 0.35, "saw", 0.12, 0.05, 0.15, vibrato=9)),
            "Carriages/RailgunCharging.wav": mix(tone(220, 1.5, "sine", 0.35, 0.05, 0.2, slide=3.0),
                                                 tone(440, 1.5, "tri", 0.15, 0.05, 0.2, slide=3.0, vibrato=14)),
        }
        return out

    return with_own_generator(6701, make)


def main():
    for name, make in SFX.items():
        write_wav(os.path.join(ROOT, "SoundEffects", name), make())
    write_wav(os.path.join(ROOT, "SoundEffects", "TrainChugging.wav"), train_chugging())
    write_sound_table(creature_and_objective_sounds())
    write_sound_table(shot_sounds())
    write_sound_table(laser_sounds())
    write_sound_table(flame_and_rail_sounds())
    sox = shutil.which("sox")
    if not sox:
        sys.exit("sox is needed to encode the music (apt-get install sox libsox-fmt-all)")
    music = os.path.join(ROOT, "Music")
    os.makedirs(music, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for title, root, tempo, mood in TRACKS + THEMES:
            wav = os.path.join(tmp, title + ".wav")
            write_wav(wav, compose(title, root, tempo, mood))
            subprocess.run([sox, wav, "-C", "2", os.path.join(music, title + ".ogg")], check=True)
            print("made", title)


if __name__ == "__main__":
    main()
