#!/usr/bin/env python3
"""Writes every sound of the game as a mono Ogg Vorbis file in assets/Sound.

    python3 tools/sounds/make_sounds.py [--install] [OUT_DIR]    (default: assets/Sound)
    python3 tools/sounds/make_sounds.py --check                  regenerate and compare

The effects are synthesised here from sine, triangle and noise voices with short envelopes (the
noise is seeded). The music is a tune written below as notes: this script writes it as a MIDI
file, FluidSynth renders it with the General MIDI sound font Debian ships (fluid-soundfont-gm),
and the render's tail is folded back onto its start so that the track loops with no seam. Every
clip is then encoded by oggenc (vorbis-tools) with a fixed stream serial, so the same bytes come
out on every run on the same tools. --install asks apt for the tools when they are missing.

Each run also prints a table of the clips (length, peak, and for the music the jump at the loop
seam), which docs/sound.md keeps.

Licences: FluidSynth (LGPL-2.1+) and vorbis-tools (GPL-2) are only run, never shipped. The
FluidR3 GM sound font is under the MIT licence; the rendered music is the game's own.
"""

import array
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
PEAK = 0.8  # loudest sample of every effect, as a share of full scale
MUSIC_PEAK = 0.7  # the music sits under the effects
TAIL = 0.006  # seconds over which every voice ramps down at its end
QUALITY = "2"  # oggenc quality: small files, clean enough for short game sounds
SERIAL = "2112"  # a fixed Ogg stream serial: oggenc picks a random one otherwise
SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TOOLS = {"fluidsynth": "fluidsynth", "oggenc": "vorbis-tools"}


def samples(seconds):
    return int(round(seconds * RATE))


# ---- effects ---------------------------------------------------------------------------------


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


def noise(seconds, attack, decay, seed, out, gain=1.0, start=0.0):
    rng = random.Random(seed)
    first = samples(start)
    for i in range(samples(seconds)):
        j = first + i
        if j >= len(out):
            out.extend([0.0] * (j - len(out) + 1))
        out[j] += gain * envelope(i / RATE, attack, decay) * (rng.random() * 2.0 - 1.0)
    return out


def fade_out(data, seconds):
    n = min(len(data), samples(seconds))
    for k in range(n):
        data[len(data) - n + k] *= 1.0 - (k + 1) / n
    return data


def notes(seq, wave_fn=math.sin, overtone=0.18, out=None):
    """A little tune: (frequency, start, length) per note, each with a soft octave above."""
    out = out if out is not None else []
    for freq, start, length in seq:
        tone(length, lambda t, f=freq: f, wave_fn, 0.004, length * 0.45, start=start, out=out)
        tone(length, lambda t, f=freq: 2.0 * f, triangle, 0.004, length * 0.3, start=start,
             out=out, gain=overtone)
    return out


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
    # Thud: a falling low sine. Buzz: two detuned triangles. Grit: a little decaying noise.
    data = tone(0.3, lambda t: 95.0 - 120.0 * t, math.sin, 0.003, 0.09)
    tone(0.26, lambda t: 138.0, triangle, 0.005, 0.08, out=data, gain=0.45)
    tone(0.26, lambda t: 146.0, triangle, 0.005, 0.08, out=data, gain=0.35)
    noise(0.06, 0.001, 0.015, 7, data, gain=0.25)
    return fade_out(data, 0.03)


def win():
    # Up through the chord to the octave, the last note held.
    return fade_out(notes([(523.25, 0.0, 0.16), (659.25, 0.1, 0.16), (783.99, 0.2, 0.16),
                           (1046.5, 0.3, 0.45)]), 0.05)


def lay():
    # A short hollow knock at a low pitch: the game raises it for each brick of a run.
    data = tone(0.07, lambda t: 520.0 - 900.0 * t, math.sin, 0.001, 0.018)
    tone(0.05, lambda t: 1040.0, triangle, 0.001, 0.01, out=data, gain=0.22)
    noise(0.012, 0.0005, 0.003, 11, data, gain=0.2)
    return fade_out(data, 0.012)


def coin():
    # Two bright pings a fourth apart.
    data = tone(0.07, lambda t: 1567.98, math.sin, 0.001, 0.03)
    tone(0.22, lambda t: 2093.0, math.sin, 0.001, 0.07, start=0.06, out=data)
    tone(0.22, lambda t: 4186.0, triangle, 0.001, 0.03, start=0.06, out=data, gain=0.12)
    return fade_out(data, 0.03)


def fall():
    # A whistle sliding down, with a soft bump at the end.
    data = tone(0.55, lambda t: 1100.0 * math.exp(-2.6 * t), math.sin, 0.01, 0.5, gain=0.7)
    tone(0.55, lambda t: 1100.0 * math.exp(-2.6 * t), triangle, 0.01, 0.3, out=data, gain=0.15)
    tone(0.18, lambda t: 80.0, math.sin, 0.002, 0.05, start=0.5, out=data)
    return fade_out(data, 0.04)


def lose():
    # Three notes stepping down in minor, the last one wavering.
    data = notes([(392.0, 0.0, 0.22), (311.13, 0.18, 0.22)], triangle, 0.1)
    tone(0.55, lambda t: 261.63 * (1.0 + 0.012 * math.sin(2.0 * math.pi * 6.0 * t)), triangle,
         0.006, 0.3, start=0.36, out=data)
    return fade_out(data, 0.06)


def chest():
    # The lid's creak (noise and a low rasp), then a sparkle running up.
    data = noise(0.16, 0.02, 0.06, 23, [], gain=0.35)
    tone(0.16, lambda t: 70.0 + 50.0 * t, triangle, 0.02, 0.07, out=data, gain=0.4)
    sparkle = [(1318.5, 0.14, 0.14), (1568.0, 0.2, 0.14), (2093.0, 0.26, 0.14),
               (2637.0, 0.32, 0.35)]
    notes(sparkle, math.sin, 0.1, data)
    return fade_out(data, 0.05)


def reveal():
    # The draw lands: a bell-like strike with a fifth above it, ringing out.
    data = []
    for freq, gain in ((880.0, 1.0), (1320.0, 0.45), (2217.0, 0.2), (440.0, 0.35)):
        tone(0.9, lambda t, f=freq: f, math.sin, 0.002, 0.28, out=data, gain=gain)
    return fade_out(data, 0.08)


EFFECTS = (("click", click), ("brick", brick), ("forbid", forbid), ("win", win), ("lay", lay),
           ("coin", coin), ("fall", fall), ("lose", lose), ("chest", chest), ("reveal", reveal))

# ---- music -----------------------------------------------------------------------------------

BPM = 120
TICKS = 480  # per beat
BARS = 8
BEAT = 60.0 / BPM
LOOP_SECONDS = BARS * 4 * BEAT

# Chords of the loop, one per bar: root MIDI note and the chord's notes above it.
CHORDS = [(53, (0, 4, 7)), (50, (0, 3, 7)), (46, (0, 4, 7)), (48, (0, 4, 7)),
          (53, (0, 4, 7)), (45, (0, 3, 7)), (46, (0, 4, 7)), (48, (0, 4, 7, 10))]
# The tune, as (beat, MIDI note, beats) over the eight bars.
MELODY = [
    (0.0, 72, 0.5), (0.5, 74, 0.5), (1.0, 76, 1.0), (2.0, 72, 0.5), (2.5, 69, 1.5),
    (4.0, 74, 0.5), (4.5, 77, 0.5), (5.0, 74, 0.5), (5.5, 72, 0.5), (6.0, 69, 2.0),
    (8.0, 70, 0.5), (8.5, 74, 0.5), (9.0, 77, 1.0), (10.0, 79, 0.5), (10.5, 77, 0.5),
    (11.0, 74, 1.0),
    (12.0, 76, 0.5), (12.5, 72, 0.5), (13.0, 67, 1.0), (14.0, 70, 0.5), (14.5, 72, 1.5),
    (16.0, 81, 0.5), (16.5, 79, 0.5), (17.0, 77, 1.0), (18.0, 72, 0.5), (18.5, 77, 1.5),
    (20.0, 76, 0.5), (20.5, 72, 0.5), (21.0, 69, 1.0), (22.0, 72, 0.5), (22.5, 76, 1.5),
    (24.0, 74, 0.5), (24.5, 77, 0.5), (25.0, 81, 1.0), (26.0, 79, 0.5), (26.5, 77, 0.5),
    (27.0, 74, 1.0),
    (28.0, 72, 0.5), (28.5, 74, 0.5), (29.0, 76, 0.5), (29.5, 79, 0.5), (30.0, 76, 1.0),
    (31.0, 74, 1.0),
]
LEAD, PAD, BASS, DRUMS = 0, 1, 2, 9  # MIDI channels
PROGRAMS = {LEAD: 13, PAD: 4, BASS: 33}  # xylophone, electric piano, finger bass
KICK, SNARE, HAT = 36, 38, 42


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def music_events():
    """(tick, order, bytes) of every MIDI event of the loop; order keeps note-offs first."""
    ev = []

    def note(channel, beat, key, beats, velocity):
        on = int(round(beat * TICKS))
        off = int(round((beat + beats) * TICKS))
        ev.append((on, 1, bytes([0x90 | channel, key, velocity])))
        ev.append((off, 0, bytes([0x80 | channel, key, 0])))

    for channel, program in PROGRAMS.items():
        ev.append((0, -1, bytes([0xC0 | channel, program])))
        ev.append((0, -1, bytes([0xB0 | channel, 7, 100])))  # channel volume
    for beat, key, beats in MELODY:
        note(LEAD, beat, key, beats * 0.9, 92)
    for bar, (root, chord) in enumerate(CHORDS):
        start = bar * 4.0
        for offset in chord:
            for half in (0.0, 2.0):
                note(PAD, start + half + 0.5, root + 12 + offset, 1.2, 52)
        for beat, step in ((0.0, 0), (1.5, 0), (2.0, 7), (3.0, 12), (3.5, 7)):
            note(BASS, start + beat, root - 12 + step, 0.45, 88)
        for beat in range(4):
            note(DRUMS, start + beat, KICK if beat % 2 == 0 else SNARE, 0.2, 84)
            note(DRUMS, start + beat + 0.5, HAT, 0.1, 50)
    return sorted(ev)


def write_midi(path):
    track = bytearray()
    tempo = int(round(BEAT * 1e6))
    track += vlq(0) + b"\xff\x51\x03" + tempo.to_bytes(3, "big")
    last = 0
    for tick, _, data in music_events():
        track += vlq(tick - last) + data
        last = tick
    track += vlq(0) + b"\xff\x2f\x00"
    with open(path, "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        out.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def read_wav_mono(path):
    with wave.open(path, "rb") as w:
        channels = w.getnchannels()
        pcm = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        pcm.byteswap()
    return [sum(pcm[i:i + channels]) / (32768.0 * channels) for i in range(0, len(pcm), channels)]


def fold_loop(render, loop):
    """One loop of `loop` samples from a render that rings on past its end: what rings past the
    end is added onto the start, as it would sound when the loop plays again."""
    out = list(render[:loop]) + [0.0] * max(0, loop - len(render))
    for i in range(loop, len(render)):
        out[i % loop] += render[i]
    return out


def music(work):
    mid = os.path.join(work, "music.mid")
    raw = os.path.join(work, "music_render.wav")
    write_midi(mid)
    subprocess.run(["fluidsynth", "-q", "-n", "-i", "-R", "0", "-C", "0", "-g", "0.6", "-r",
                    str(RATE), "-T", "wav", "-F", raw, SOUND_FONT, mid], check=True,
                   stdout=subprocess.DEVNULL)
    return fold_loop(read_wav_mono(raw), samples(LOOP_SECONDS))


# ---- files -----------------------------------------------------------------------------------


def normalise(data, peak):
    loudest = max(abs(v) for v in data) or 1.0
    return [v * peak / loudest for v in data]


def write_wav(path, data):
    pcm = array.array("h", (int(round(v * 32767.0)) for v in data))
    if sys.byteorder == "big":
        pcm.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(pcm.tobytes())


def encode(wav, ogg):
    subprocess.run(["oggenc", "-Q", "-q", QUALITY, "-s", SERIAL, "-o", ogg, wav], check=True)


def seam_jump(data):
    """The step from the last sample back to the first, against the loudest step inside."""
    inside = max(abs(data[i + 1] - data[i]) for i in range(len(data) - 1))
    return abs(data[0] - data[-1]), inside


def ensure_tools(install):
    missing = [pkg for tool, pkg in TOOLS.items() if shutil.which(tool) is None]
    if not os.path.exists(SOUND_FONT):
        missing.append("fluid-soundfont-gm")
    if missing and install:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] +
                       missing, check=True, env=env)
        return ensure_tools(False)
    if missing:
        sys.exit("make_sounds: missing " + " ".join(missing) + " (run with --install)")


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        clips = [(name, normalise(make(), PEAK)) for name, make in EFFECTS]
        clips.append(("music", normalise(music(work), MUSIC_PEAK)))
        print("| clip | seconds | peak (dBFS) | loop seam |")
        print("|---|---|---|---|")
        for name, data in clips:
            wav = os.path.join(work, name + ".wav")
            write_wav(wav, data)
            encode(wav, os.path.join(folder, name + ".ogg"))
            peak_db = 20.0 * math.log10(max(abs(v) for v in data))
            seam = ""
            if name == "music":
                jump, inside = seam_jump(data)
                seam = "jump %.4f (largest step inside %.4f)" % (jump, inside)
            print("| %s | %.3f | %.1f | %s |" % (name, len(data) / RATE, peak_db, seam))


def check(folder):
    """Regenerates into a scratch folder and compares every file with `folder`, byte for byte."""
    with tempfile.TemporaryDirectory() as fresh:
        generate(fresh)
        names = sorted(n for n in os.listdir(fresh))
        shipped = sorted(n for n in os.listdir(folder) if n.endswith(".ogg"))
        differ = [n for n in names if not os.path.exists(os.path.join(folder, n)) or
                  open(os.path.join(fresh, n), "rb").read() !=
                  open(os.path.join(folder, n), "rb").read()]
        extra = [n for n in shipped if n not in names]
    if differ or extra:
        sys.exit("make_sounds: differs from " + folder + ": " + " ".join(differ + extra))
    print("make_sounds: every clip in " + folder + " regenerates byte for byte")


def main():
    args = sys.argv[1:]
    here = os.path.dirname(os.path.abspath(__file__))
    flags = [a for a in args if a.startswith("--")]
    rest = [a for a in args if not a.startswith("--")]
    folder = rest[0] if rest else os.path.normpath(os.path.join(here, "..", "..", "assets",
                                                                "Sound"))
    ensure_tools("--install" in flags)
    if "--check" in flags:
        check(folder)
    else:
        generate(folder)


if __name__ == "__main__":
    main()
