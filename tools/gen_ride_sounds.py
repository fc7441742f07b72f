#!/usr/bin/env python3
"""Generates the ride's sounds: eight engine loops with character (whirr, rattle, buzz, squeak, clatter,
rumble, chug, diesel), the ride and menu music loops, the crowd's scream, the camera whoosh, the rider's
scream, the safe landing's cheer and breaking glass. Pure synthesis with a fixed seed, so a re-run writes
the same files. Run from anywhere; the output under assets/sounds is committed."""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
rnd = random.Random(20240611)


def write(name, samples):
    # Trim to the peak, fade in and out over 5 ms (loops are made to join without a fade, see below).
    peak = max(1e-6, max(abs(s) for s in samples))
    gain = 0.85 / peak
    data = bytearray()
    for s in samples:
        data += struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767))
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


def fade(samples, fin=0.005, fout=0.02):
    n = len(samples)
    a, b = int(RATE * fin), int(RATE * fout)
    for i in range(min(a, n)):
        samples[i] *= i / a
    for i in range(min(b, n)):
        samples[n - 1 - i] *= i / b
    return samples


def noise():
    return rnd.uniform(-1, 1)


def lowpass(samples, k):
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def engine(base, seconds, fn):
    # A loop of a whole number of engine cycles, so it repeats without a seam.
    cycles = max(1, round(base * seconds))
    n = int(RATE * cycles / base)
    return [fn(i / RATE, i / RATE * base % 1.0) for i in range(n)]


def saw(p):
    return 2 * p - 1


def sqr(p, duty=0.5):
    return 1.0 if p < duty else -1.0


engines = [
    # 0 whirr: the wheelchair's electric motor
    lambda t, p: 0.6 * math.sin(2 * math.pi * 420 * t) + 0.3 * math.sin(2 * math.pi * 840 * t) + 0.1 * saw(p),
    # 1 rattle: tubs and bins on castors
    lambda t, p: (noise() * (1.0 if p < 0.25 else 0.2)) * 0.8 + 0.2 * sqr(p),
    # 2 buzz: karts and little two-strokes
    lambda t, p: 0.7 * sqr(p, 0.3) + 0.3 * saw((p * 2) % 1),
    # 3 squeak: chairs on dry wheels
    lambda t, p: math.sin(2 * math.pi * (900 + 300 * math.sin(2 * math.pi * p)) * t) * (0.5 + 0.5 * math.sin(math.pi * p)),
    # 4 clatter: trolleys and frames
    lambda t, p: noise() * math.exp(-p * 9) + 0.3 * sqr((p * 3) % 1),
    # 5 rumble: skateboard wheels on planks
    lambda t, p: 0.6 * math.sin(2 * math.pi * 60 * t) + 0.4 * noise() * 0.5,
    # 6 chug: the toy steam engine
    lambda t, p: noise() * (math.exp(-((p * 2) % 1) * 6)) + 0.2 * math.sin(2 * math.pi * 110 * t),
    # 7 diesel: the excavator's engine
    lambda t, p: 0.5 * saw(p) + 0.35 * sqr((p * 2) % 1, 0.2) + 0.15 * noise(),
]
bases = [30, 14, 55, 3, 9, 20, 4, 24]
for i, fn in enumerate(engines):
    s = engine(bases[i], 1.0, fn)
    if i in (1, 4, 5, 6):
        s = lowpass(s, 0.35)
    write(f"engine{i}", s)


def music(bpm, notes, bass, bars=2):
    # A short bright loop: a plucked melody over a bass line, a whole number of beats long.
    beat = 60.0 / bpm
    n = int(RATE * beat * 4 * bars)
    out = [0.0] * n
    step = beat / 2
    for k, note in enumerate(notes * (bars * 8 // len(notes))):
        if note is None:
            continue
        f = 440 * 2 ** ((note - 69) / 12)
        start = int(k * step * RATE)
        for j in range(int(step * RATE * 0.95)):
            if start + j >= n:
                break
            t = j / RATE
            out[start + j] += 0.35 * math.exp(-t * 6) * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t))
    for k, note in enumerate(bass * (bars * 4 // len(bass))):
        f = 440 * 2 ** ((note - 69) / 12)
        start = int(k * beat * RATE)
        for j in range(int(beat * RATE)):
            if start + j >= n:
                break
            t = j / RATE
            out[start + j] += 0.3 * math.exp(-t * 3) * saw((f * t) % 1)
    return out


write("music_ride", music(140, [72, 76, 79, 76, 74, 77, 81, None], [48, 48, 53, 55]))
write("music_menu", music(110, [67, 71, 74, None, 72, 71, 69, None], [43, 47, 45, 50]))


def scream(seconds, f0, f1, voices=1, wobble=7.0):
    n = int(RATE * seconds)
    out = []
    phases = [rnd.random() for _ in range(voices)]
    detune = [1 + rnd.uniform(-0.08, 0.08) for _ in range(voices)]
    for i in range(n):
        t = i / RATE
        u = t / seconds
        f = f0 + (f1 - f0) * u
        v = 0.0
        for k in range(voices):
            fk = f * detune[k] * (1 + 0.03 * math.sin(2 * math.pi * (wobble + k) * t))
            phases[k] = (phases[k] + fk / RATE) % 1.0
            v += saw(phases[k]) * 0.6 + 0.4 * math.sin(2 * math.pi * phases[k] * 2)
        env = min(1.0, t * 20) * (1 - u) ** 0.5
        out.append(env * v / voices + 0.15 * noise() * env)
    return fade(lowpass(out, 0.5))


write("scream", scream(1.1, 780, 520))
write("crowd_scream", scream(1.6, 620, 480, voices=7, wobble=5.0))

n = int(RATE * 0.7)
whoosh = []
for i in range(n):
    u = i / n
    whoosh.append(noise() * math.sin(math.pi * u) ** 2)
write("whoosh", fade(lowpass(whoosh, 0.08)))

# A cheer: a crowd's "yay" (voices rising) with a bright major chord under it.
cheer = scream(1.3, 420, 560, voices=6, wobble=4.0)
for i in range(len(cheer)):
    t = i / RATE
    cheer[i] += 0.3 * math.exp(-t * 2) * sum(math.sin(2 * math.pi * f * t) for f in (523, 659, 784))
write("safe", fade(cheer))

glass = []
for i in range(int(RATE * 0.8)):
    t = i / RATE
    v = noise() * math.exp(-t * 12)
    for f, d in ((3100, 9), (4700, 11), (6100, 14), (2300, 7)):
        v += 0.4 * math.exp(-t * d) * math.sin(2 * math.pi * f * t + rnd.random() * 0.01)
    glass.append(v)
write("glass", fade(glass, 0.001))
print("wrote the ride's sounds to", os.path.normpath(OUT))
