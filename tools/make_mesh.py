#!/usr/bin/env python3
"""Writes a closed, bumpy, roughly spherical triangle mesh as an OBJ file.

The mesh is a latitude-longitude sphere whose radius is modulated by a few
smooth waves, so that lighting shows its relief. By default only "v x y z"
and "f a b c" records are written, all vertices before all faces, faces
wound so that their normals point outwards. The output depends only on the
arguments.

    tools/make_mesh.py --triangles 5000 out.obj
    tools/make_mesh.py --triangles 2000 --normals --scale 100 model_cm.obj

--normals adds the surface's own normal at each vertex ("vn", faces
"a//a"), --texture spherical texture coordinates ("vt", faces "a/a" or
"a/a/a"), --smoothing-groups an "s 1" line before the faces (for a mesh
read with the scene's "smooth" word), and --scale multiplies every
coordinate (a model in centimetres: --scale 100).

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


def surface_at(theta, phi, bumpiness):
    r = radius_at(theta, phi, bumpiness)
    return (r * math.sin(theta) * math.cos(phi), r * math.cos(theta), -r * math.sin(theta) * math.sin(phi))


def normal_at(theta, phi, bumpiness):
    """The outward unit normal of the surface, from its partial derivatives
    (by central differences); at the poles the axis."""
    if theta <= 0 or theta >= math.pi:
        return (0.0, 1.0 if theta <= 0 else -1.0, 0.0)
    h = 1e-5
    a, b = surface_at(theta + h, phi, bumpiness), surface_at(theta - h, phi, bumpiness)
    c, d = surface_at(theta, phi + h, bumpiness), surface_at(theta, phi - h, bumpiness)
    dt = [a[i] - b[i] for i in range(3)]
    dp = [c[i] - d[i] for i in range(3)]
    n = (dt[1] * dp[2] - dt[2] * dp[1], dt[2] * dp[0] - dt[0] * dp[2], dt[0] * dp[1] - dt[1] * dp[0])
    length = math.sqrt(sum(x * x for x in n))
    return tuple(x / length for x in n)


def build(slices, rings, bumpiness):
    """Vertices as (point, normal, (u, v)) and faces as 1-based index triples."""
    vertices = [((0.0, 1.0, 0.0), normal_at(0, 0, bumpiness), (0.5, 1.0))]  # north pole, index 1
    for ring in range(1, rings):
        theta = math.pi * ring / rings
        for s in range(slices):
            phi = 2 * math.pi * s / slices
            vertices.append((surface_at(theta, phi, bumpiness), normal_at(theta, phi, bumpiness),
                             (s / slices, 1 - ring / rings)))
    vertices.append(((0.0, -1.0, 0.0), normal_at(math.pi, 0, bumpiness), (0.5, 0.0)))  # south pole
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
    parser.add_argument("--normals", action="store_true", help="write each vertex's surface normal (vn)")
    parser.add_argument("--texture", action="store_true", help="write spherical texture coordinates (vt)")
    parser.add_argument("--smoothing-groups", action="store_true", help='write "s 1" before the faces')
    parser.add_argument("--scale", type=float, default=1.0, help="multiply every coordinate (default 1)")
    parser.add_argument("output", help="OBJ file to write")
    args = parser.parse_args()

    grid = grid_for(args.triangles)
    if grid is None:
        sys.exit("make_mesh.py: no closed mesh of %d triangles: the count must be even, "
                 "at least 12, and half of it a product slices x bands with slices >= 3 "
                 "and bands >= 2" % args.triangles)
    if not 0 <= args.bumpiness < 0.3:
        sys.exit("make_mesh.py: --bumpiness must lie in [0, 0.3)")
    if not args.scale > 0:
        sys.exit("make_mesh.py: --scale must be positive")
    vertices, faces = build(grid[0], grid[1], args.bumpiness)
    corner = "%d"
    if args.texture:
        corner += "/%d"
    if args.normals:
        corner += "/%d" if args.texture else "//%d"
    repeats = 1 + args.texture + args.normals
    with open(args.output, "w") as out:
        for point, _, _ in vertices:
            out.write("v %.6f %.6f %.6f\n" % tuple(x * args.scale for x in point))
        for _, normal, _ in vertices if args.normals else []:
            out.write("vn %.6f %.6f %.6f\n" % normal)
        for _, _, uv in vertices if args.texture else []:
            out.write("vt %.6f %.6f\n" % uv)
        if args.smoothing_groups:
            out.write("s 1\n")
        for f in faces:
            out.write("f " + " ".join(corner % ((i,) * repeats) for i in f) + "\n")


if __name__ == "__main__":
    main()
