#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loop into resources/Audio/.

Output is deterministic: 16-bit PCM, mono, 22050 Hz. Standard library only.
"""

import math
import os
import random
import struct
import wave

SR = 22050
TAU = 2.0 * math.pi
EFFECT_PEAK_DB = -3.0
MUSIC_PEAK_DB = -8.0

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "Audio")


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def envelope(t, length, attack, decay, release):
    """Smooth attack, exponential decay and a raised-cosine release reaching zero at `length`."""
    if t < 0.0 or t >= length:
        return 0.0
    a = math.sin(0.5 * math.pi * t / attack) ** 2 if t < attack else 1.0
    d = math.exp(-t / decay) if decay > 0.0 else 1.0
    r_start = length - release
    r = math.cos(0.5 * math.pi * (t - r_start) / release) ** 2 if t > r_start else 1.0
    return a * d * r


def add(buf, start_s, samples, gain=1.0):
    i0 = int(round(start_s * SR))
    for i, v in enumerate(samples):
        j = i0 + i
        if j >= len(buf):
            break
        buf[j] += gain * v


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / SR)
    y = 0.0
    out = []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def silence(seconds):
    return [0.0] * int(round(seconds * SR))


# Voices. Each returns a list of samples that starts and ends at zero.

def partials_voice(freq, length, partials, attack, release):
    """Decaying sine partials (frequency ratio, amplitude, decay time) under one envelope."""
    n = int(length * SR)
    partials = [p for p in partials if freq * p[0] < SR * 0.45]
    out = []
    for i in range(n):
        t = i / SR
        e = envelope(t, length, attack, 0.0, min(release, length * 0.5))
        s = 0.0
        for ratio, amp, tau in partials:
            s += amp * math.exp(-t / tau) * math.sin(TAU * freq * ratio * t)
        out.append(e * s)
    return out


def marimba(freq, length, decay=0.45):
    partials = [(1.0, 1.0, decay), (4.0, 0.22, decay * 0.12), (10.0, 0.05, decay * 0.04)]
    return partials_voice(freq, length, partials, 0.003, 0.08)


def fm_keys(freq, length, decay=0.8, index=1.4):
    n = int(length * SR)
    out = []
    for i in range(n):
        t = i / SR
        e = envelope(t, length, 0.004, decay, min(0.12, length * 0.5))
        mod = index * math.exp(-t / 0.25) * math.sin(TAU * freq * t)
        out.append(e * math.sin(TAU * freq * t + mod))
    return out


def bell(freq, length, decay=0.25):
    partials = [(1.0, 1.0, decay), (2.0, 0.35, decay * 0.6), (3.01, 0.12, decay * 0.35), (4.2, 0.06, decay * 0.2)]
    return partials_voice(freq, length, partials, 0.002, 0.06)


def bass(freq, length):
    n = int(length * SR)
    out = []
    for i in range(n):
        t = i / SR
        e = envelope(t, length, 0.012, 0.9, min(0.09, length * 0.5))
        ph = TAU * freq * t
        out.append(e * (math.sin(ph) + 0.3 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph)))
    return out


def kick(length=0.22):
    n = int(length * SR)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        f = 48.0 + 70.0 * math.exp(-t / 0.03)
        ph += TAU * f / SR
        out.append(envelope(t, length, 0.002, 0.09, 0.05) * math.sin(ph))
    return out


def woodblock(freq, length):
    n = int(length * SR)
    out = []
    for i in range(n):
        t = i / SR
        e = envelope(t, length, 0.001, 0.0, min(0.02, length * 0.3))
        s = (math.exp(-t / 0.03) * math.sin(TAU * freq * t)
             + 0.35 * math.exp(-t / 0.012) * math.sin(TAU * freq * 2.3 * t)
             + 0.15 * math.exp(-t / 0.006) * math.sin(TAU * freq * 4.1 * t))
        out.append(e * s)
    return out


def shaker(rng, length=0.09):
    n = int(length * SR)
    out = []
    lp = 0.0
    for i in range(n):
        t = i / SR
        x = rng.random() * 2.0 - 1.0
        lp += 0.35 * (x - lp)
        out.append(envelope(t, length, 0.003, 0.022, 0.03) * (x - lp))
    return out


# Sound effects.

def button_click():
    length = 0.075
    n = int(length * SR)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        f = 650.0 + 450.0 * (1.0 - math.exp(-t / 0.012))
        ph += TAU * f / SR
        e = envelope(t, length, 0.0015, 0.016, 0.02)
        out.append(e * (math.sin(ph) + 0.2 * math.exp(-t / 0.005) * math.sin(2.7 * ph)))
    return lowpass(out, 6000.0)


def tile_place(rng):
    length = 0.12
    n = int(length * SR)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        f = 330.0 + 90.0 * math.exp(-t / 0.008)
        ph += TAU * f / SR
        e = envelope(t, length, 0.0015, 0.0, 0.03)
        body = (math.exp(-t / 0.03) * math.sin(ph)
                + 0.3 * math.exp(-t / 0.012) * math.sin(2.3 * ph)
                + 0.12 * math.exp(-t / 0.006) * math.sin(4.1 * ph))
        thump = 0.45 * math.exp(-t / 0.02) * math.sin(TAU * 140.0 * t)
        tap = 0.2 * math.exp(-t / 0.0015) * (rng.random() * 2.0 - 1.0)
        out.append(e * (body + thump + tap))
    return lowpass(out, 4500.0)


def sparkles(buf, rng, start, end, count, low, high, gain):
    for _ in range(count):
        t = start + rng.random() * (end - start)
        f = low * (high / low) ** rng.random()
        ping = bell(f, 0.08, decay=0.02)
        add(buf, t, ping, gain * (0.6 + 0.4 * rng.random()))


def match(rng):
    buf = silence(0.52)
    for k, note in enumerate((84, 88, 91)):
        ring = 0.52 - 0.07 * k
        add(buf, 0.07 * k, bell(midi_hz(note), ring, decay=0.16), 0.55)
    sparkles(buf, rng, 0.12, 0.35, 6, 3500.0, 6500.0, 0.08)
    return lowpass(buf, 8000.0)


def win(rng):
    length = 1.8
    buf = silence(length)
    for k, note in enumerate((67, 72, 76, 79, 84)):
        t = 0.11 * k
        add(buf, t, marimba(midi_hz(note), 0.5, decay=0.2), 0.5)
        add(buf, t, fm_keys(midi_hz(note), 0.5, decay=0.2, index=0.8), 0.25)
    chord_at = 0.62
    for note in (72, 76, 79, 84):
        add(buf, chord_at, fm_keys(midi_hz(note), length - chord_at, decay=0.45, index=1.0), 0.28)
        add(buf, chord_at, bell(midi_hz(note + 12), 0.6, decay=0.14), 0.1)
    sparkles(buf, rng, 0.6, 1.2, 10, 3000.0, 7000.0, 0.07)
    return lowpass(buf, 7500.0)


def lose():
    # Three legato notes, the last sliding gently down as it fades.
    length = 1.3
    notes = [(0.0, 67), (0.3, 64), (0.6, 60)]
    n = int(length * SR)
    out = []
    ph = 0.0
    for i in range(n):
        t = i / SR
        k = max(j for j, (start, _) in enumerate(notes) if t >= start)
        start, note = notes[k]
        f = midi_hz(note)
        if k > 0:
            prev = midi_hz(notes[k - 1][1])
            f = prev + (f - prev) * min(1.0, (t - start) / 0.04)
        if k == len(notes) - 1:
            f *= 2.0 ** (-1.2 * max(0.0, t - start - 0.15) / 12.0 / (length - start))
        f *= 1.0 + 0.006 * math.sin(TAU * 5.0 * t) * min(1.0, t / 0.4)
        ph += TAU * f / SR
        syllable = 1.0 - 0.25 * math.sin(math.pi * min(1.0, (t - start) / 0.08)) if k > 0 else 1.0
        e = envelope(t, length, 0.03, 0.8, 0.5) * syllable
        out.append(e * (math.sin(ph) + 0.3 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph)))
    return lowpass(lowpass(out, 2200.0), 3000.0)


def powerup(rng):
    length = 0.65
    n = int(length * SR)
    out = []
    x1 = x2 = y1 = y2 = 0.0
    ph = 0.0
    q = 3.0
    for i in range(n):
        t = i / SR
        u = t / length
        fc = 300.0 * (5000.0 / 300.0) ** min(1.0, u / 0.85)
        w = TAU * fc / SR
        alpha = math.sin(w) / (2.0 * q)
        b0, a0, a1, a2 = alpha, 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
        x = rng.random() * 2.0 - 1.0
        y = (b0 * x - b0 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        f = 350.0 * (1400.0 / 350.0) ** u
        ph += TAU * f / SR
        tone = math.sin(ph + 0.8 * math.sin(ph * 2.0))
        e = envelope(t, length, 0.35, 0.0, 0.22)
        out.append(e * (1.4 * y + 0.35 * tone))
    for k, note in enumerate((84, 88, 91, 96)):
        t = 0.3 + 0.06 * k
        add(out, t, bell(midi_hz(note), length - t, decay=0.08), 0.35)
    return lowpass(out, 8000.0)


# Music loop: 12 bars at 100 bpm in C major.

BPM = 100
BEAT = 60.0 / BPM
BAR = 4 * BEAT
EIGHTH = BEAT / 2

CHORDS = [
    # (bass root, chord voicing)
    (48, (55, 60, 64)),  # C
    (45, (57, 60, 64)),  # Am
    (41, (57, 60, 65)),  # F
    (43, (55, 59, 62)),  # G
    (48, (55, 60, 64)),  # C
    (45, (57, 60, 64)),  # Am
    (41, (57, 60, 65)),  # F
    (43, (55, 59, 62)),  # G
    (41, (57, 60, 65)),  # F
    (40, (55, 59, 64)),  # Em
    (38, (57, 62, 65)),  # Dm
    (43, (55, 59, 62)),  # G
]

# Per bar: (start in eighths, midi note, length in eighths).
MELODY = [
    [(0, 76, 2), (2, 79, 1), (3, 76, 1), (4, 74, 2), (6, 72, 2)],
    [(0, 72, 2), (2, 76, 2), (4, 81, 3), (7, 79, 1)],
    [(0, 81, 2), (2, 79, 1), (3, 77, 1), (4, 77, 2), (6, 72, 2)],
    [(0, 74, 3), (3, 71, 1), (4, 74, 2), (6, 79, 2)],
    [(0, 79, 2), (2, 76, 1), (3, 79, 1), (4, 84, 3), (7, 79, 1)],
    [(0, 81, 2), (2, 76, 2), (4, 72, 2), (6, 76, 2)],
    [(0, 77, 1), (1, 81, 1), (2, 84, 2), (4, 81, 2), (6, 77, 2)],
    [(0, 79, 3), (3, 77, 1), (4, 74, 2), (6, 71, 2)],
    [(0, 69, 2), (2, 72, 2), (4, 77, 2), (6, 81, 2)],
    [(0, 79, 3), (3, 76, 1), (4, 71, 2), (6, 76, 2)],
    [(0, 77, 2), (2, 74, 1), (3, 77, 1), (4, 81, 2), (6, 77, 2)],
    [(0, 79, 2), (2, 77, 1), (3, 74, 1), (4, 71, 3)],
]


def music_loop(rng):
    bars = len(CHORDS)
    total = int(round(bars * BAR * SR))
    buf = [0.0] * total
    loop_end = bars * BAR

    def place(start, length, voice, gain, *args):
        # Every note releases fully before the loop point.
        length = min(length, loop_end - start)
        add(buf, start, voice(*args, length), gain * (0.92 + 0.16 * rng.random()))

    for b, (root, chord) in enumerate(CHORDS):
        t0 = b * BAR
        last = b == bars - 1
        for start, note, eighths in MELODY[b]:
            place(t0 + start * EIGHTH, eighths * EIGHTH + 0.35, marimba, 0.5, midi_hz(note))
        for note in chord:
            place(t0, 2 * BEAT, fm_keys, 0.12, midi_hz(note))
            place(t0 + 2.5 * BEAT, 1.3 * BEAT, fm_keys, 0.09, midi_hz(note))
        if last:
            place(t0, 2 * BEAT, bass, 0.42, midi_hz(root))
            place(t0 + 2 * BEAT, 1.8 * BEAT, bass, 0.42, midi_hz(root + 7))
        else:
            place(t0, 2 * BEAT, bass, 0.42, midi_hz(root))
            place(t0 + 2 * BEAT, 1.5 * BEAT, bass, 0.42, midi_hz(root + 7))
            place(t0 + 3.5 * BEAT, 0.5 * BEAT, bass, 0.36, midi_hz(root + 12))
        for beat in (0, 2):
            place(t0 + beat * BEAT, 0.22, kick, 0.38)
        for beat in (1, 3):
            place(t0 + beat * BEAT, 0.08, woodblock, 0.09, 900.0)
        for e in range(8):
            add(buf, t0 + e * EIGHTH, shaker(rng), 0.05 if e % 2 else 0.03)
    return lowpass(buf, 6500.0)


# Output.

def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples)
    scale = 10.0 ** (peak_db / 20.0) / peak
    return [s * scale for s in samples]


def write(name, samples, peak_db):
    samples = normalise(samples, peak_db)
    ints = [int(round(s * 32767.0)) for s in samples]
    assert all(-32768 <= v <= 32767 for v in ints), name
    path = os.path.join(OUT_DIR, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))
    peak = max(abs(v) for v in ints)
    print("%-16s %6.3f s  peak %6.2f dBFS  first %d last %d" % (
        name, len(ints) / SR, 20.0 * math.log10(peak / 32767.0), ints[0], ints[-1]))
    return ints


def report_seam(ints):
    diffs = [ints[i + 1] - ints[i] for i in range(len(ints) - 1)]
    rms = math.sqrt(sum(d * d for d in diffs) / len(diffs))
    around = ints[-16:] + ints[:16]
    seam = [around[i + 1] - around[i] for i in range(len(around) - 1)]
    seam_rms = math.sqrt(sum(d * d for d in seam) / len(seam))
    print("  seam: last %s first %s" % (ints[-4:], ints[:4]))
    print("  seam step %d, diff RMS near seam %.1f vs whole file %.1f" % (
        ints[0] - ints[-1], seam_rms, rms))


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    rng = random.Random(20240611)
    write("button_click.wav", button_click(), EFFECT_PEAK_DB)
    write("tile_place.wav", tile_place(rng), EFFECT_PEAK_DB)
    write("match.wav", match(rng), EFFECT_PEAK_DB)
    write("win.wav", win(rng), EFFECT_PEAK_DB)
    write("lose.wav", lose(), EFFECT_PEAK_DB)
    write("powerup.wav", powerup(rng), EFFECT_PEAK_DB)
    report_seam(write("music_loop.wav", music_loop(rng), MUSIC_PEAK_DB))


if __name__ == "__main__":
    main()
