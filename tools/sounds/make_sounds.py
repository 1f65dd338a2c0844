#!/usr/bin/env python3
"""Writes the game's four sound effects as 16-bit PCM mono 44100 Hz WAV files.

    python3 tools/sounds/make_sounds.py [OUT_DIR]     (default: assets/Sound)

Every clip is synthesised from sine, triangle and noise voices with short envelopes, so the
files are small and the same bytes come out on every run (the noise is seeded).

    click.wav   a soft tap for buttons
    brick.wav   a bright rising blip for a brick picked up
    forbid.wav  a low thud with a buzz for a hazard
    win.wav     a short rising jingle for a won level
"""

import array
import math
import os
import random
import sys
import wave

RATE = 44100
PEAK = 0.8  # loudest sample of every clip, as a share of full scale
TAIL = 0.006  # seconds over which every voice ramps down at its end


def samples(seconds):
    return int(round(seconds * RATE))


def envelope(t, attack, decay):
    """Linear attack of `attack` seconds, then an exponential fall with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def triangle(phase):
    x = (phase / (2.0 * math.pi)) % 1.0
    return 4.0 * abs(x - 0.5) - 1.0


def tone(seconds, freq_at, wave_fn, attack, decay, start=0.0, out=None, gain=1.0):
    """Adds a voice whose frequency follows freq_at(t) into `out` (grown as needed). The last
    few milliseconds ramp down so that a voice never ends on a click."""
    out = out if out is not None else []
    first = samples(start)
    phase = 0.0
    for i in range(samples(seconds)):
        t = i / RATE
        phase += 2.0 * math.pi * freq_at(t) / RATE
        tail = min(1.0, (seconds - t) / TAIL)
        v = gain * tail * envelope(t, attack, decay) * wave_fn(phase)
        j = first + i
        if j >= len(out):
            out.extend([0.0] * (j - len(out) + 1))
        out[j] += v
    return out


def fade_out(data, seconds):
    n = min(len(data), samples(seconds))
    for k in range(n):
        data[len(data) - n + k] *= 1.0 - (k + 1) / n
    return data


def normalise(data):
    loudest = max(abs(v) for v in data) or 1.0
    return [v * PEAK / loudest for v in data]


def click():
    data = tone(0.045, lambda t: 1250.0, math.sin, 0.001, 0.008)
    tone(0.045, lambda t: 420.0, math.sin, 0.001, 0.012, out=data, gain=0.6)
    return fade_out(data, 0.01)


def brick():
    # A quick upward sweep with a touch of triangle for brightness, then a higher echo.
    sweep = lambda t: 900.0 + 9000.0 * t
    data = tone(0.09, sweep, math.sin, 0.002, 0.05)
    tone(0.09, sweep, triangle, 0.002, 0.05, out=data, gain=0.25)
    tone(0.07, lambda t: 1900.0, math.sin, 0.002, 0.03, start=0.05, out=data, gain=0.5)
    return fade_out(data, 0.015)


def forbid():
    rng = random.Random(7)
    # Thud: a falling low sine. Buzz: two detuned triangles. Grit: a little decaying noise.
    data = tone(0.3, lambda t: 95.0 - 120.0 * t, math.sin, 0.003, 0.09)
    tone(0.26, lambda t: 138.0, triangle, 0.005, 0.08, out=data, gain=0.45)
    tone(0.26, lambda t: 146.0, triangle, 0.005, 0.08, out=data, gain=0.35)
    for i in range(samples(0.06)):
        data[i] += 0.25 * envelope(i / RATE, 0.001, 0.015) * (rng.random() * 2.0 - 1.0)
    return fade_out(data, 0.03)


def win():
    # C5 E5 G5, then C6 held; each note a sine with a soft octave above.
    notes = [(523.25, 0.0, 0.16), (659.25, 0.1, 0.16), (783.99, 0.2, 0.16), (1046.5, 0.3, 0.45)]
    data = []
    for freq, start, length in notes:
        tone(length, lambda t, f=freq: f, math.sin, 0.004, length * 0.45, start=start, out=data)
        tone(length, lambda t, f=freq: 2.0 * f, triangle, 0.004, length * 0.3, start=start,
             out=data, gain=0.18)
    return fade_out(data, 0.05)


def write(path, data):
    pcm = array.array("h", (int(round(v * 32767.0)) for v in normalise(data)))
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "assets", "Sound")
    folder = sys.argv[1] if len(sys.argv) > 1 else default
    os.makedirs(folder, exist_ok=True)
    for name, make in (("click", click), ("brick", brick), ("forbid", forbid), ("win", win)):
        path = os.path.join(folder, name + ".wav")
        write(path, make())
        print(os.path.normpath(path))


if __name__ == "__main__":
    main()
