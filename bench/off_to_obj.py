#!/usr/bin/env python3
"""Rewrites a mesh in the OFF format as an OBJ file of "v x y z" and
"f a b c" records only, all vertices first, the coordinates as written and
the faces in their order (a polygon as written, its corners counted from 1).

    bench/off_to_obj.py scan.off scan.obj
"""

import sys


def main(source, target):
    words = open(source).read().split()
    if not words or words[0] != "OFF":
        sys.exit("%s: not an OFF file" % source)
    vertices, faces = int(words[1]), int(words[2])
    at = 4  # after "OFF", the vertex, face and edge counts
    with open(target, "w") as out:
        for _ in range(vertices):
            out.write("v %s %s %s\n" % tuple(words[at:at + 3]))
            at += 3
        for _ in range(faces):
            corners = int(words[at])
            out.write("f %s\n" % " ".join(str(int(w) + 1) for w in words[at + 1:at + 1 + corners]))
            at += 1 + corners


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: bench/off_to_obj.py scan.off scan.obj")
    main(sys.argv[1], sys.argv[2])
