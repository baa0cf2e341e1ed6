#!/usr/bin/env bash
# Draws the three example attractors; run by tools/demo.sh with $BIN set.
set -euo pipefail
"$BIN/chaosplot" -input triangle.txt -output triangle.tga -size 256 256 -points 20000 -iters 12
"$BIN/chaosplot" -input fern.txt -output fern.tga -size 300 400 -points 200000 -iters 30
"$BIN/chaosplot" -input carpet.txt -output carpet.tga -size 243 243 -points 100000 -iters 10
