#!/usr/bin/env bash
# Run by tools/demo.sh in a scratch copy of this folder with $BIN set: lumen
# renders the textured can (its mesh, library and textures made by
# make_textured_can.py) at 1280 x 720 with 9 rays per pixel into
# textured_can.png.
set -euo pipefail
"$BIN/lumen" --size 1280x720 --samples 9 textured_can.txt
