#!/usr/bin/env python3
"""Writes the textured example of this folder: a can with a printed label
beside a card with a star decal, as an OBJ mesh, its MTL library and two PNG
textures. Python 3's standard library only; the output depends on nothing
but this script.

    python3 make_textured_can.py [folder]

  textured_can.obj   the can, its side (rims and label) in smoothing group 1
                     without vertex normals, so that the scene's "smooth"
                     rounds it, and its lid flat ("s off"), its edge sharp;
                     and the card, flat with a written normal (vn); texture
                     coordinates (vt) on the label and the card
  textured_can.mtl   the materials: the printed label, the metal of the rims
                     and lid, the card
  can_label.png      the label, RGB: red and cream bands and a ring of dots
  star_decal.png     the card, RGBA: a star opaque on a transparent ground
                     (alpha 0; its colour there is the card's pale grey, so a
                     renderer that ignores alpha shows a grey card)
"""

import math
import os
import struct
import sys
import zlib

SEGMENTS = 48            # around the can
RADIUS = 0.8
BOTTOM, TOP = 0.0, 2.4   # the can's height
RIM = 0.12               # the metal bands at both ends of the side
LABEL_SIZE = (512, 256)
DECAL_SIZE = (256, 256)


def png(path, width, height, channels, pixel):
    """Writes an 8-bit RGB (3 channels) or RGBA (4) PNG; pixel(x, y) gives
    the channel values of column x of row y, row 0 at the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    colour_type = 2 if channels == 3 else 6

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def label_pixel(x, y):
    """Bands of red and cream, a ring of dark dots round the middle."""
    width, height = LABEL_SIZE
    v = y / (height - 1)
    red, cream, dark = (190, 30, 35), (245, 232, 200), (40, 30, 30)
    if v < 0.12 or v > 0.88:
        return red
    if 0.16 < v < 0.2 or 0.8 < v < 0.84:
        return dark
    # Dots: 12 round the can, in the middle of the cream band.
    cell = width / 12
    dx = (x % cell) - cell / 2
    dy = (v - 0.5) * height
    if dx * dx + dy * dy < (height * 0.075) ** 2:
        return red if dx * dx + dy * dy > (height * 0.045) ** 2 else dark
    return cream


def inside_star(px, py, outer, inner, points=5):
    """Whether (px, py) lies inside the star of `points` points round 0, one
    pointing up: the polygon through its tips (at `outer`) and the corners
    between them (at `inner`), tested by the crossings of a ray to the right."""
    corners = []
    for k in range(2 * points):
        angle = math.pi / 2 + k * math.pi / points
        radius = outer if k % 2 == 0 else inner
        corners.append((radius * math.cos(angle), radius * math.sin(angle)))
    inside = False
    for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
        if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def decal_pixel(x, y):
    """A yellow star with an orange border on a transparent, card-grey ground."""
    width, height = DECAL_SIZE
    px = (x + 0.5) / width - 0.5
    py = 0.5 - (y + 0.5) / height
    if inside_star(px, py, outer=0.40, inner=0.16):
        return (250, 205, 40, 255)
    if inside_star(px, py, outer=0.47, inner=0.2):
        return (225, 110, 20, 255)
    return (215, 215, 210, 0)


def numbers(values):
    """The values with six decimals, a rounding of a tiny negative one to 0 as 0."""
    written = ["%.6f" % value for value in values]
    return " ".join("0.000000" if word == "-0.000000" else word for word in written)


def corner_word(v, vt, vn):
    """A face corner: "v", "v/vt", "v//vn" or "v/vt/vn"."""
    if vn is None:
        return "%d" % v if vt is None else "%d/%d" % (v, vt)
    return "%d/%s/%d" % (v, "" if vt is None else vt, vn)


def mesh_text():
    lines = ["# A can with a label and a card with a star decal, made by make_textured_can.py.",
             "mtllib textured_can.mtl"]
    v, vt, vn = [], [], []

    def vertex(p):
        v.append(p)
        return len(v)

    def coordinate(uv):
        vt.append(uv)
        return len(vt)

    def normal(n):
        vn.append(n)
        return len(vn)

    faces = []  # (material, smoothing, [(v, vt, vn), ...])

    # The side: three bands (rim, label, rim), one ring of vertices per
    # height, the seam's column written twice so that u runs 0 .. 1.
    heights = [BOTTOM, BOTTOM + RIM, TOP - RIM, TOP]
    ring = {}
    for h in heights:
        for s in range(SEGMENTS + 1):
            a = 2 * math.pi * s / SEGMENTS
            ring[(h, s)] = vertex((RADIUS * math.cos(a), h, -RADIUS * math.sin(a)))
    label_v = {}
    for h in heights[1:3]:
        for s in range(SEGMENTS + 1):
            label_v[(h, s)] = coordinate((s / SEGMENTS, (h - heights[1]) / (heights[2] - heights[1])))
    for band, material in ((0, "metal"), (1, "label"), (2, "metal")):
        low, high = heights[band], heights[band + 1]
        for s in range(SEGMENTS):
            corners = [(low, s), (low, s + 1), (high, s + 1), (high, s)]
            if material == "label":
                c = [(ring[k], label_v[k], None) for k in corners]
            else:
                c = [(ring[k], None, None) for k in corners]
            faces.append((material, "1", [c[0], c[1], c[2]]))
            faces.append((material, "1", [c[0], c[2], c[3]]))

    # The lid: a flat fan, seen from above. It shares the top ring with the
    # side, but not its smoothing group, so the edge between them stays sharp.
    centre = vertex((0.0, TOP, 0.0))
    for s in range(SEGMENTS):
        faces.append(("metal", "off", [(centre, None, None), (ring[(TOP, s)], None, None),
                                       (ring[(TOP, s + 1)], None, None)]))

    # The card: upright, behind and to the left of the can, facing the camera.
    card = [(-3.4, 0.0, -1.6), (-1.2, 0.0, -1.0), (-1.2, 2.2, -1.0), (-3.4, 2.2, -1.6)]
    edge_x, edge_z = card[1][0] - card[0][0], card[1][2] - card[0][2]
    length = math.hypot(edge_x, edge_z)
    facing = normal((-edge_z / length, 0.0, edge_x / length))
    card_v = [vertex(p) for p in card]
    card_t = [coordinate(uv) for uv in ((0, 0), (1, 0), (1, 1), (0, 1))]
    c = [(card_v[i], card_t[i], facing) for i in range(4)]
    faces.append(("card", "off", [c[0], c[1], c[2]]))
    faces.append(("card", "off", [c[0], c[2], c[3]]))

    lines += ["v " + numbers(p) for p in v]
    lines += ["vt " + numbers(uv) for uv in vt]
    lines += ["vn " + numbers(n) for n in vn]
    current = (None, None)
    for material, smoothing, corners in faces:
        if material != current[0]:
            lines.append("usemtl " + material)
        if smoothing != current[1] or material != current[0]:
            lines.append("s " + smoothing)
        current = (material, smoothing)
        words = [corner_word(a, b, n) for a, b, n in corners]
        lines.append("f " + " ".join(words))
    return "\n".join(lines) + "\n"


MATERIALS = """# The materials of textured_can.obj, made by make_textured_can.py.
newmtl label
Kd 1 1 1
Ks 0.35 0.35 0.35
Ns 40
map_Kd can_label.png

newmtl metal
Kd 0.55 0.56 0.6
Ks 0.6 0.6 0.6
Ns 80

newmtl card
Kd 1 1 1
map_Kd star_decal.png
"""


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(folder, "textured_can.obj"), "w", newline="\n") as out:
        out.write(mesh_text())
    with open(os.path.join(folder, "textured_can.mtl"), "w", newline="\n") as out:
        out.write(MATERIALS)
    png(os.path.join(folder, "can_label.png"), *LABEL_SIZE, 3, label_pixel)
    png(os.path.join(folder, "star_decal.png"), *DECAL_SIZE, 4, decal_pixel)


if __name__ == "__main__":
    main()
