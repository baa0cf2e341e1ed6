#!/usr/bin/env bash
# Renders the soft light examples with lumen; run by tools/demo.sh with $BIN
# set. soft_light.txt (a square lamp, ambient occlusion and a thin lens) at
# 960 x 540; the pictures of docs/scene-format.md and of the README's gallery
# at 400 x 225; each pixel the mean of 16 jittered rays, but for the even
# grid that horizon_grid.png shows the moire of.
set -euo pipefail
"$BIN/lumen" --size 960x540 --jitter --samples 16 soft_light.txt soft_light.png
for scene in hard_shadows soft_shadows sphere_light occlusion focus; do
  "$BIN/lumen" --size 400x225 --jitter --samples 16 "$scene.txt" "$scene.png"
done
"$BIN/lumen" --size 400x225 --samples 16 horizon.txt horizon_grid.png
"$BIN/lumen" --size 400x225 --jitter --samples 16 horizon.txt horizon_jitter.png
