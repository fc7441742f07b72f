#!/usr/bin/env python3
"""Per-pixel difference of two screenshots (8-bit RGB/RGBA PNGs of the same size), standard library only.

Usage: tools/compare_screenshots.py A.png B.png [--max-mean X]
Prints the mean and largest channel difference, the share of pixels that differ at all and by more than
16 levels. With --max-mean, exits 1 when the mean difference (0..255) is larger.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB/RGBA without interlacing")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    rgb = bytearray()
    for line in rows:
        for x in range(width):
            rgb += line[x * bpp:x * bpp + 3]
    return width, height, bytes(rgb)


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    wa, ha, a = read_png(argv[1])
    wb, hb, b = read_png(argv[2])
    if (wa, ha) != (wb, hb):
        print(f"sizes differ: {wa}x{ha} and {wb}x{hb}")
        return 1
    pixels = wa * ha
    total = largest = differing = over16 = 0
    for i in range(0, len(a), 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
        largest = max(largest, d)
        differing += d > 0
        over16 += d > 16
    mean = total / (3 * pixels)
    print(f"{argv[1]} vs {argv[2]}: mean |diff| {mean:.3f}/255, largest {largest}, "
          f"pixels differing {100 * differing / pixels:.2f}%, by more than 16: {100 * over16 / pixels:.3f}%")
    if "--max-mean" in argv:
        limit = float(argv[argv.index("--max-mean") + 1])
        return 0 if mean <= limit else 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
