#!/usr/bin/env bash
# Remakes the example pictures in docs/ from the bundled examples, with
# smooth edges: each program renders its example at its own 512 x 512 with
# 16 rays per pixel, straight into a PNG. Run after a build:
#
#   tools/make_docs_pictures.sh [build-folder]     (default: build)
#
# The examples are rendered in a scratch copy, so examples/ stays as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-build}/bin" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/docs_pictures.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -R "$root/examples/." "$scratch/"

# picture <program> <example folder> <scene> <picture in docs/>
picture() {
  (cd "$scratch/$2" && "$bin/$1" --samples 16 "$3" "$root/docs/$4" > /dev/null)
  echo "docs/$4: $1 $2/$3"
}
picture silhouette silhouette scene4.txt silhouette.png
picture shapes shapes scene11_axes_cube.txt shapes.png
picture lumen lumen scene1_mirrors.txt lumen.png
picture voxel voxel scene4_bumpy_5k.txt voxel.png
