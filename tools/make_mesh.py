#!/usr/bin/env python3
"""Writes a closed, bumpy, roughly spherical triangle mesh as an OBJ file.

The mesh is a latitude-longitude sphere whose radius is modulated by a few
smooth waves, so that lighting shows its relief. Only "v x y z" and "f a b c"
records are written, all vertices before all faces, faces wound so that
their normals point outwards. The output depends only on the arguments.

    tools/make_mesh.py --triangles 5000 out.obj

A closed mesh of this kind has 2 * slices * (rings - 1) triangles, so the
count must be even and at least 12; the slices and rings are chosen among
the factorisations of count / 2 so that the cells are as square as possible.
"""

import argparse
import math
import sys


def grid_for(triangles):
    """The (slices, rings) with 2 * slices * (rings - 1) == triangles whose
    cells are closest to square (slices about twice the bands)."""
    if triangles < 12 or triangles % 2:
        return None
    half = triangles // 2
    best = None
    for bands in range(2, half // 3 + 1):
        if half % bands:
            continue
        slices = half // bands
        if slices < 3:
            continue
        badness = abs(math.log(slices / (2.0 * bands)))
        if best is None or badness < best[0]:
            best = (badness, slices, bands + 1)
    return None if best is None else best[1:]


def radius_at(theta, phi, bumpiness):
    """theta from the north pole (0) to the south pole (pi), phi around."""
    waves = (math.sin(5 * phi) * math.sin(4 * theta)
             + 0.5 * math.cos(3 * phi + 1.0) * math.sin(7 * theta))
    return 1.0 + bumpiness * waves * math.sin(theta)


def build(slices, rings, bumpiness):
    vertices = [(0.0, 1.0, 0.0)]  # north pole, index 1
    for ring in range(1, rings):
        theta = math.pi * ring / rings
        for s in range(slices):
            phi = 2 * math.pi * s / slices
            r = radius_at(theta, phi, bumpiness)
            vertices.append((r * math.sin(theta) * math.cos(phi),
                             r * math.cos(theta),
                             -r * math.sin(theta) * math.sin(phi)))
    vertices.append((0.0, -1.0, 0.0))  # south pole
    south = len(vertices)

    def ring_vertex(ring, s):  # ring 1 .. rings - 1, 1-based OBJ index
        return 2 + (ring - 1) * slices + (s % slices)

    faces = []
    for s in range(slices):
        faces.append((1, ring_vertex(1, s), ring_vertex(1, s + 1)))
    for ring in range(1, rings - 1):
        for s in range(slices):
            a, b = ring_vertex(ring, s), ring_vertex(ring, s + 1)
            c, d = ring_vertex(ring + 1, s), ring_vertex(ring + 1, s + 1)
            faces.append((a, c, d))
            faces.append((a, d, b))
    for s in range(slices):
        faces.append((south, ring_vertex(rings - 1, s + 1), ring_vertex(rings - 1, s)))
    return vertices, faces


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--triangles", type=int, required=True,
                        help="number of triangles (even, at least 12)")
    parser.add_argument("--bumpiness", type=float, default=0.08,
                        help="height of the bumps relative to the radius 1 (default 0.08)")
    parser.add_argument("output", help="OBJ file to write")
    args = parser.parse_args()

    grid = grid_for(args.triangles)
    if grid is None:
        sys.exit("make_mesh.py: no closed mesh of %d triangles: the count must be even, "
                 "at least 12, and half of it a product slices x bands with slices >= 3 "
                 "and bands >= 2" % args.triangles)
    if not 0 <= args.bumpiness < 0.3:
        sys.exit("make_mesh.py: --bumpiness must lie in [0, 0.3)")
    vertices, faces = build(grid[0], grid[1], args.bumpiness)
    with open(args.output, "w") as out:
        for v in vertices:
            out.write("v %.6f %.6f %.6f\n" % v)
        for f in faces:
            out.write("f %d %d %d\n" % f)


if __name__ == "__main__":
    main()
