#!/usr/bin/env python3
"""Generates the small packaged assets of the engine demo: a click sound (WAV) and a checker texture (PNG).
Run from the repository root; the output is committed."""
import math
import os
import struct
import wave
import zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def click_wav(path, rate=22050):
    # A short two-tone blip with a fast decay.
    n = int(rate * 0.12)
    frames = bytearray()
    for i in range(n):
        t = i / rate
        env = math.exp(-t * 40)
        v = env * (0.6 * math.sin(2 * math.pi * 880 * t) + 0.3 * math.sin(2 * math.pi * 1320 * t))
        frames += struct.pack("<h", int(max(-1, min(1, v)) * 30000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def tone_wav(path, seconds, freq, rate=22050):
    n = int(rate * seconds)
    frames = bytearray()
    for i in range(n):
        t = i / rate
        env = min(1.0, t * 20, (seconds - t) * 20)
        frames += struct.pack("<h", int(env * 0.4 * math.sin(2 * math.pi * freq * t) * 30000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(frames))


def png(path, w, h, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


os.makedirs(os.path.join(root, "sounds"), exist_ok=True)
os.makedirs(os.path.join(root, "textures"), exist_ok=True)
click_wav(os.path.join(root, "sounds", "click.wav"))
tone_wav(os.path.join(root, "sounds", "tone.wav"), 1.0, 440)
png(os.path.join(root, "textures", "checker.png"), 64, 64,
    lambda x, y: (235, 235, 228, 255) if ((x // 8) + (y // 8)) % 2 == 0 else (180, 196, 170, 255))
png(os.path.join(root, "textures", "badge.png"), 64, 64,
    lambda x, y: (255, 170 + (y * 85) // 64, 40, 255) if (x - 31.5) ** 2 + (y - 31.5) ** 2 < 30 ** 2 else (0, 0, 0, 0))
