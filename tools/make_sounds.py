#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/sounds/ (16-bit mono WAV, 22050 Hz).

Only the standard library is used, and the noise comes from a seeded generator, so running
the tool again writes the same files. Usage: python3 tools/make_sounds.py [OUTPUT_DIR]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2 * math.pi


# ---------------------------------------------------------------- building blocks

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def envelope(n, attack, release, total=None):
    """Linear attack, exponential-ish release over n samples (times in seconds)."""
    total = total or n / RATE
    out = []
    for i in range(n):
        t = i / RATE
        a = min(1.0, t / attack) if attack > 0 else 1.0
        r = max(0.0, 1.0 - max(0.0, t - (total - release)) / release) if release > 0 else 1.0
        out.append(a * r * r)
    return out


def tone(freq, seconds, shape="sine", attack=0.005, release=0.1, slide=0.0, volume=1.0):
    """A note; `slide` bends the pitch by that many octaves over the note."""
    n = int(seconds * RATE)
    env = envelope(n, attack, min(release, seconds))
    out = []
    phase = 0.0
    for i in range(n):
        f = freq * (2 ** (slide * i / n))
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "triangle":
            v = 4 * abs(p - 0.5) - 1
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        else:  # saw
            v = 2 * p - 1
        out.append(v * env[i] * volume)
    return out


def noise(seconds, rng, cutoff=4000.0, attack=0.001, release=0.2, volume=1.0):
    """White noise through a one-pole low-pass filter."""
    n = int(seconds * RATE)
    env = envelope(n, attack, min(release, seconds))
    k = 1 - math.exp(-TAU * cutoff / RATE)
    state = 0.0
    out = []
    for i in range(n):
        state += k * (rng.uniform(-1, 1) - state)
        out.append(state * env[i] * volume)
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def place(track, clip, at):
    """Adds `clip` into `track` starting at `at` seconds (growing the track when needed)."""
    start = int(at * RATE)
    if start + len(clip) > len(track):
        track.extend([0.0] * (start + len(clip) - len(track)))
    for i, v in enumerate(clip):
        track[start + i] += v
    return track


def circular_echo(track, delay, feedback, repeats):
    """Echoes that wrap around the end, so a loop stays seamless."""
    n = len(track)
    out = list(track)
    step = int(delay * RATE)
    gain = 1.0
    for r in range(1, repeats + 1):
        gain *= feedback
        shift = (step * r) % n
        for i in range(n):
            out[(i + shift) % n] += track[i] * gain
    return out


def normalise(track, peak=0.8):
    top = max(1e-9, max(abs(v) for v in track))
    return [v * peak / top for v in track]


def note(name):
    """Frequency of a note such as 'A3' or 'C#4'."""
    names = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3, "G": -2, "G#": -1,
             "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave - 4)) / 12)


def write(path, track):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in track)
        w.writeframes(frames)


# ---------------------------------------------------------------- the clips

def slime_hit(rng):
    body = tone(320, 0.14, "sine", attack=0.002, release=0.12, slide=-1.2)
    squelch = noise(0.09, rng, cutoff=1800, release=0.08, volume=0.5)
    return normalise(mix(body, squelch), 0.7)


def slime_death(rng):
    wobble = []
    n = int(0.4 * RATE)
    env = envelope(n, 0.005, 0.3)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 420 * (2 ** (-2.0 * i / n)) * (1 + 0.08 * math.sin(TAU * 18 * t))
        phase += f / RATE
        wobble.append(math.sin(TAU * phase) * env[i])
    pop = noise(0.12, rng, cutoff=2500, release=0.1, volume=0.4)
    return normalise(mix(wobble, pop), 0.75)


def stone_break(rng):
    crack = noise(0.05, rng, cutoff=7000, release=0.04)
    rubble = noise(0.3, rng, cutoff=900, attack=0.01, release=0.28, volume=0.8)
    thud = tone(90, 0.2, "sine", release=0.18, slide=-0.5, volume=0.7)
    track = mix(crack, thud)
    place(track, rubble, 0.02)
    for k in range(4):  # falling pebbles
        place(track, noise(0.03, rng, cutoff=3000, release=0.03, volume=0.35), 0.08 + 0.05 * k + rng.uniform(0, 0.02))
    return normalise(track, 0.8)


def merge(rng):
    track = silence(0.0)
    place(track, tone(note("E5"), 0.12, "triangle", release=0.1), 0.0)
    place(track, tone(note("B5"), 0.25, "triangle", release=0.22), 0.07)
    place(track, tone(note("E6"), 0.25, "sine", release=0.22, volume=0.4), 0.07)
    return normalise(track, 0.7)


def target_pay(rng):
    track = silence(0.0)
    place(track, tone(note("B5"), 0.08, "square", release=0.06, volume=0.5), 0.0)
    place(track, tone(note("E6"), 0.22, "square", release=0.2, volume=0.5), 0.06)
    return normalise(track, 0.6)


def target_completed(rng):
    track = silence(0.0)
    for i, name in enumerate(["C5", "E5", "G5", "C6"]):
        place(track, tone(note(name), 0.3, "triangle", release=0.25), 0.09 * i)
    return normalise(track, 0.75)


def target_all_completed(rng):
    track = silence(0.0)
    melody = [("G4", 0.0, 0.18), ("C5", 0.16, 0.18), ("E5", 0.32, 0.18), ("G5", 0.48, 0.5),
              ("E5", 0.72, 0.14), ("G5", 0.84, 0.7)]
    for name, at, length in melody:
        place(track, tone(note(name), length, "square", release=length * 0.8, volume=0.35), at)
        place(track, tone(note(name) / 2, length, "triangle", release=length * 0.8, volume=0.5), at)
    for name in ["C4", "E4", "G4"]:
        place(track, tone(note(name), 0.9, "sine", attack=0.05, release=0.6, volume=0.3), 0.84)
    return normalise(track, 0.8)


def buy(rng):
    """Two bright coins dropping into a purse."""
    track = silence(0.0)
    for at, name in ((0.0, "A6"), (0.06, "E7")):
        place(track, tone(note(name), 0.16, "sine", attack=0.001, release=0.15, volume=0.6), at)
        place(track, tone(note(name) * 1.5, 0.1, "triangle", attack=0.001, release=0.09, volume=0.25), at)
    place(track, noise(0.03, rng, cutoff=8000, release=0.03, volume=0.2), 0.0)
    return normalise(track, 0.6)


def button(rng):
    """A short, soft click: a press that says it was heard and stays out of the way."""
    body = tone(1100, 0.04, "triangle", attack=0.001, release=0.035, slide=-0.6)
    tick = noise(0.015, rng, cutoff=5000, release=0.015, volume=0.4)
    return normalise(mix(body, tick), 0.35)


def cave_music(rng):
    """Eight bars at 100 beats per minute in A minor that loop without a seam."""
    beat = 60.0 / 100
    bars = 8
    length = bars * 4 * beat
    track = silence(length)
    chords = [["A2", "E3", "A3", "C4"], ["F2", "C3", "F3", "A3"], ["C3", "G3", "C4", "E4"], ["G2", "D3", "G3", "B3"]]
    for bar in range(bars):
        chord = chords[bar % 4]
        start = bar * 4 * beat
        # Bass on beats one and three.
        for b in (0, 2):
            place(track, tone(note(chord[0]), beat * 1.8, "triangle", attack=0.01, release=0.5, volume=0.5),
                  start + b * beat)
        # A slow arpeggio in eighths.
        pattern = [1, 2, 3, 2, 1, 2, 3, 2]
        for k, idx in enumerate(pattern):
            place(track, tone(note(chord[idx]) * 2, beat * 0.45, "sine", attack=0.01, release=0.35, volume=0.18),
                  start + k * beat / 2)
        # Soft hats on the off-beats, a drip now and then.
        for k in range(4):
            place(track, noise(0.05, rng, cutoff=6000, release=0.05, volume=0.08), start + (k + 0.5) * beat)
        if bar % 2 == 1:
            place(track, tone(1400, 0.12, "sine", release=0.1, slide=-0.8, volume=0.12), start + 3.25 * beat)
    # Notes that run past the end wrap to the start, as they would when the loop repeats.
    looped = track[: int(length * RATE)]
    for i in range(int(length * RATE), len(track)):
        looped[i % len(looped)] += track[i]
    return normalise(circular_echo(looped, beat * 0.75, 0.35, 3), 0.7)


CLIPS = {
    "Sfx/slime_hit.wav": slime_hit,
    "Sfx/slime_death.wav": slime_death,
    "Sfx/stone_break.wav": stone_break,
    "Sfx/merge.wav": merge,
    "Sfx/target_pay.wav": target_pay,
    "Sfx/target_completed.wav": target_completed,
    "Sfx/target_all_completed.wav": target_all_completed,
    "Sfx/buy.wav": buy,
    "Sfx/button.wav": button,
    "Music/cave_loop.wav": cave_music,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    for name, make in CLIPS.items():
        rng = random.Random(name)  # one seed per clip: each file stays the same on every run
        path = os.path.join(out_dir, name)
        write(path, make(rng))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
