#!/usr/bin/env python3
"""Counts the pixels where two images of the same size differ.

    tools/compare_images.py a.ppm b.ppm [--levels 8]

Reads binary PPM (P6, as the programs write for a name ending in .ppm) and
uncompressed 24-bit TGA. Prints how many pixels differ by more than --levels
(default 8) in any channel, their share of the image, and the largest
difference; exits with status 1 when the sizes differ.
"""

import argparse
import sys


def read_ppm(data):
    fields, position = [], 2
    while len(fields) < 3:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(int(data[start:position]))
    width, height, _ = fields
    pixels = data[position + 1:position + 1 + 3 * width * height]
    return width, height, [tuple(pixels[i:i + 3]) for i in range(0, len(pixels), 3)]


def read_tga(data):
    if data[2] != 2 or data[16] != 24:
        sys.exit("compare_images.py: only uncompressed 24-bit TGA files are read")
    width, height = data[12] | data[13] << 8, data[14] | data[15] << 8
    start = 18 + data[0]
    pixels = data[start:start + 3 * width * height]
    return width, height, [tuple(pixels[i + 2 - k] for k in range(3)) for i in range(0, len(pixels), 3)]


def read(name):
    with open(name, "rb") as f:
        data = f.read()
    return read_ppm(data) if data[:2] == b"P6" else read_tga(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--levels", type=int, default=8, help="a larger difference counts (default 8)")
    args = parser.parse_args()
    w1, h1, a = read(args.first)
    w2, h2, b = read(args.second)
    if (w1, h1) != (w2, h2):
        sys.exit("compare_images.py: the images are %dx%d and %dx%d" % (w1, h1, w2, h2))
    largest = [max(abs(p - q) for p, q in zip(x, y)) for x, y in zip(a, b)]
    differing = sum(1 for d in largest if d > args.levels)
    print("%d of %d pixels (%.3f %%) differ by more than %d levels; the largest difference is %d"
          % (differing, len(a), 100.0 * differing / len(a), args.levels, max(largest)))


if __name__ == "__main__":
    main()
