#!/usr/bin/env bash
# Fetches the real meshes of `make bench` into FOLDER, once (a folder that
# has them is left as it is), from Debian packages through apt-get:
#
#   car/cordo_wrc.obj, .mtl, .png   an exported textured model: a rally car
#       (694 triangles: vn, vt, one MTL material with a PNG texture, in
#       centimetres) from trigger-rally-data, GPL-2+
#   bunny.obj   a scanned model: the Stanford bunny (75,408 triangles) from
#       the data of libcgal-demo, under CGAL's licence CC0 1.0 for files
#       without a notice of their own; written as plain "v" and "f" records
#
#   bench/fetch_meshes.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: bench/fetch_meshes.sh FOLDER}
mkdir -p "$out"
out=$(cd "$out" && pwd)
[ -f "$out/car/cordo_wrc.png" ] && [ -f "$out/bunny.obj" ] && exit 0

work=$(mktemp -d)
chmod a+rwx "$work"  # apt-get downloads as its own user where it can
trap 'rm -rf "$work"' EXIT
cd "$work"
apt-get download -qq trigger-rally-data libcgal-demo

mkdir -p "$out/car"
dpkg-deb --fsys-tarfile trigger-rally-data_*.deb | tar -xO ./usr/share/games/trigger-rally/data.zip > data.zip
python3 - "$out/car" <<'PYTHON'
import sys, zipfile
with zipfile.ZipFile("data.zip") as archive:
    for name in ("cordo_wrc.obj", "cordo_wrc.mtl", "cordo_wrc.png"):
        with open(sys.argv[1] + "/" + name, "wb") as out:
            out.write(archive.read("vehicles/cordo_wrc/" + name))
PYTHON

dpkg-deb --fsys-tarfile libcgal-demo_*.deb | tar -xO ./usr/share/doc/libcgal-dev/data.tar.gz |
  tar -xzO data/meshes/bunny00.off > bunny00.off
python3 "$here/off_to_obj.py" bunny00.off "$out/bunny.obj.part"
mv "$out/bunny.obj.part" "$out/bunny.obj"
