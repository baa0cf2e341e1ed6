#!/usr/bin/env bash
# The golden-output test: runs every program on the bundled examples and on a
# few bad inputs, each in a fresh scratch folder, and compares the SHA-256 of
# every image written, of standard output and of standard error, and the exit
# status, with the stored digests. Whatever RT_THREADS (or any other setting)
# the caller exported applies to every run.
#
#   golden.sh <bin-dir> <digests-file> <picture-tool>            compare, exit 1 on a difference
#   golden.sh <bin-dir> <digests-file> <picture-tool> --record   write the digests instead
#
# The picture tool (tests/golden/golden_pictures.cpp) reads the pixels of a
# PNG, which is recorded by the digest of its pixels rather than its bytes,
# and checks the property each new option's case must show.
#
# Two kinds of text are taken out before digesting, because they change for
# reasons that are not the program's output: voxel's two clock lines ("total
# time", "rays per second") and the source line numbers in check reports
# (`<program>: <unit>:<line>: <function>: Check ...'), which move whenever the
# unit is edited.
set -uo pipefail
bin=$(cd "$1" && pwd)
digests=$2
pictures=$3
mode=${4:-compare}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
inputs=$here/inputs
scratch=$(mktemp -d "${TMPDIR:-/tmp}/golden.XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
actual=$scratch/actual.txt
: > "$actual"

strip_clock() { grep -v -E '^  (total time|rays per second) '; }
strip_check_lines() { sed -E 's/^([^ ]+: [^ :]+\.(cpp|h)):[0-9]+: (.*: Check `)/\1:#: \3/'; }
digest() { sha256sum | cut -d' ' -f1; }

# The digest of a picture's pixels (a PNG's as libpng decodes them), and of
# the w x h of them from column x, row y counted from the top left.
pixels_digest() { "$pictures" pixels "$1" | digest; }
crop_digest() { "$pictures" crop "$@" | digest; }

# record <case> <folder>: the exit status, both streams and every image in the
# folder: a TGA or PPM by its bytes, a PNG by its pixels.
record() {
  local name=$1 dir=$2
  echo "$name status $(cat "$dir/.status")" >> "$actual"
  echo "$name stdout $(strip_clock < "$dir/.stdout" | digest)" >> "$actual"
  echo "$name stderr $(strip_check_lines < "$dir/.stderr" | digest)" >> "$actual"
  local image
  while IFS= read -r image; do
    case $image in
      *.png) echo "$name ${image#"$dir"/} pixels $(pixels_digest "$image")" >> "$actual" ;;
      *) echo "$name ${image#"$dir"/} $(digest < "$image")" >> "$actual" ;;
    esac
  done < <(find "$dir" \( -name '*.tga' -o -name '*.png' -o -name '*.ppm' \) | LC_ALL=C sort)
}

# holds <what> <test command...>: a property the new options' cases must
# show; one that fails is named, and fails the run before any digest counts.
failed_properties=0
holds() {
  local what=$1; shift
  if ! "$@"; then
    echo "golden property does not hold: $what" >&2
    failed_properties=$((failed_properties + 1))
  fi
}
same() { [ -n "$1" ] && [ "$1" = "$2" ]; }

# run_case <case> <folder to copy or -> <command...>: runs the command in a fresh folder.
run_case() {
  local name=$1 source=$2; shift 2
  local dir=$scratch/$name
  mkdir -p "$dir"
  [ "$source" != - ] && cp -R "$source/." "$dir/"
  (cd "$dir" && "$@" > .stdout 2> .stderr; echo $? > .status)
  record "$name" "$dir"
}

# list_case <case> <program> <list words...>: a batch program on the golden inputs with this list.
list_case() {
  local name=$1 program=$2; shift 2
  local dir=$scratch/$name.inputs list=scene_list.txt
  [ "$program" = voxel ] && list=scenelist.txt
  mkdir -p "$dir"
  cp "$inputs"/* "$dir/"
  echo "$*" > "$dir/$list"
  run_case "$name" "$dir" "$bin/$program"
  rm -rf "$dir"
}

ex=$root/examples
run_case chaosplot_triangle "$ex/chaosplot" "$bin/chaosplot" -input triangle.txt -output triangle.tga -size 256 256 -points 20000 -iters 12
run_case chaosplot_fern "$ex/chaosplot" "$bin/chaosplot" -input fern.txt -output fern.tga -size 300 400 -points 200000 -iters 30
run_case chaosplot_carpet "$ex/chaosplot" "$bin/chaosplot" -input carpet.txt -output carpet.tga -size 243 243 -points 100000 -iters 10
run_case chaosplot_odd_points "$ex/chaosplot" "$bin/chaosplot" -input fern.txt -output odd.tga -size 97 131 -points 10007 -iters 7
run_case chaosplot_no_output "$ex/chaosplot" "$bin/chaosplot" -input fern.txt
run_case chaosplot_bad_size "$ex/chaosplot" "$bin/chaosplot" -input fern.txt -output x.tga -size 0 5
run_case silhouette "$ex/silhouette" "$bin/silhouette"
run_case silhouette_no_scene - "$bin/silhouette"
run_case shapes "$ex/shapes" "$bin/shapes"
run_case lumen "$ex/lumen" "$bin/lumen"
run_case voxel "$ex/voxel" "$bin/voxel"
run_case lumen_no_list - "$bin/lumen"
list_case lumen_two_singular lumen RENDER sphere.txt first.tga RENDER two_singular.txt bad.tga RENDER sphere.txt never.tga
list_case voxel_two_singular voxel RENDER sphere.txt first.tga RENDER two_singular.txt bad.tga RENDER sphere.txt never.tga
list_case lumen_misspelt_centre lumen RENDER misspelt_centre.txt out.tga
list_case lumen_unknown_keyword lumen RENDER unknown_keyword.txt out.tga
list_case lumen_textured_mesh lumen RENDER textured_mesh.txt out.tga
list_case lumen_missing_folder lumen RENDER sphere.txt nowhere/out.tga
list_case voxel_lowercase_render voxel render sphere.txt out.tga

# The picture options. Each case's digests are checked by a property: the
# middle of a longer side is the square image of the shorter one (both
# cameras, both orientations, silhouette's divisor too); a PNG holds the
# TGA's pixels; one sample and the fixed size are the image without options;
# pixels whose samples all see one flat colour keep it.
run_case pictures_orthographic "$inputs" bash -c '"$0"/lumen --size 600x512 sphere.txt wide.tga &&
  "$0"/lumen --size 512x580 sphere.txt tall.tga && "$0"/lumen --samples 1 --size 512 sphere.txt one.tga &&
  "$0"/lumen sphere.txt square.tga' "$bin"
dir=$scratch/pictures_orthographic
holds "lumen --samples 1 --size 512 is lumen" cmp -s "$dir/one.tga" "$dir/square.tga"
holds "the middle of 600 x 512 is 512 x 512 (orthographic)" \
  same "$(crop_digest "$dir/wide.tga" 44 0 512 512)" "$(pixels_digest "$dir/square.tga")"
holds "the middle of 512 x 580 is 512 x 512 (orthographic)" \
  same "$(crop_digest "$dir/tall.tga" 0 34 512 512)" "$(pixels_digest "$dir/square.tga")"

run_case pictures_perspective "$ex/lumen" bash -c '"$0"/lumen --size 640x512 scene1_mirrors.txt wide.tga &&
  "$0"/lumen --size 512x600 scene1_mirrors.txt tall.tga' "$bin"
dir=$scratch/pictures_perspective
holds "the middle of 640 x 512 is lumen's 512 x 512 (perspective)" \
  same "$(crop_digest "$dir/wide.tga" 64 0 512 512)" "$(pixels_digest "$scratch/lumen/scene1.tga")"
holds "the middle of 512 x 600 is lumen's 512 x 512 (perspective)" \
  same "$(crop_digest "$dir/tall.tga" 0 44 512 512)" "$(pixels_digest "$scratch/lumen/scene1.tga")"

run_case pictures_silhouette "$ex/silhouette" bash -c '"$0"/silhouette --size 600x512 scene4.txt wide.tga &&
  "$0"/silhouette --size 512 --samples 1 scene4.txt one.tga' "$bin"
dir=$scratch/pictures_silhouette
holds "silhouette --size 512 --samples 1 is silhouette" cmp -s "$dir/one.tga" "$scratch/silhouette/scene4_depth.tga"
holds "the middle of silhouette's 600 x 512 is its 512 x 512" \
  same "$(crop_digest "$dir/wide.tga" 44 0 512 512)" "$(pixels_digest "$scratch/silhouette/scene4_depth.tga")"

run_case pictures_png "$ex/lumen" bash -c '"$0"/lumen --size 320x200 --samples 9 scene3_shadows.txt smooth.png &&
  "$0"/lumen --size 320x200 --samples 9 scene3_shadows.txt smooth.tga &&
  "$0"/lumen --size 320x200 --samples 9 scene3_shadows.txt smooth.ppm' "$bin"
dir=$scratch/pictures_png
holds "a PNG holds the TGA's pixels" same "$(pixels_digest "$dir/smooth.png")" "$(pixels_digest "$dir/smooth.tga")"
holds "a PPM holds the TGA's pixels" same "$(pixels_digest "$dir/smooth.ppm")" "$(pixels_digest "$dir/smooth.tga")"
run_case chaosplot_png "$ex/chaosplot" "$bin/chaosplot" -input triangle.txt -output triangle.png -size 256 256 -points 20000 -iters 12
holds "chaosplot's PNG holds its TGA's pixels" \
  same "$(pixels_digest "$scratch/chaosplot_png/triangle.png")" "$(pixels_digest "$scratch/chaosplot_triangle/triangle.tga")"

run_case pictures_flat_samples "$inputs" bash -c '"$0"/shapes --size 160x120 flat_shapes.txt one.tga &&
  "$0"/shapes --size 160x120 --samples 16 flat_shapes.txt sixteen.tga' "$bin"
dir=$scratch/pictures_flat_samples
holds "pixels whose 16 samples see one flat colour keep it" \
  "$pictures" agree-where-even "$dir/one.tga" "$dir/sixteen.tga" > /dev/null

run_case lumen_bad_size "$inputs" "$bin/lumen" --size 1x5 sphere.txt never.tga
run_case lumen_bad_samples "$inputs" "$bin/lumen" --samples 5 sphere.txt never.tga
run_case lumen_size_twice "$inputs" "$bin/lumen" --size 64 --size=64 sphere.txt never.tga
run_case lumen_too_wide "$ex/lumen" "$bin/lumen" --size 5000x1000 scene1_mirrors.txt never.png

# Light with a size, ambient occlusion, the thin lens and jittered samples
# (also a count that is no square). A light of zero size with one sample is
# the point light, and a lens of aperture 0 no lens, byte for byte.
run_case soft_light_lumen "$ex/soft_light" "$bin/lumen" --size 160x90 --jitter --samples 4 soft_light.txt soft_light.tga
run_case soft_light_voxel "$ex/soft_light" "$bin/voxel" --size 160x90 --jitter --samples 4 soft_light.txt soft_light.tga
run_case soft_light_pictures "$ex/soft_light" bash -c '"$0"/lumen --size 120x68 --jitter --samples 2 sphere_light.txt ball.png &&
  "$0"/lumen --size 120x68 --samples 4 occlusion.txt occlusion.png && "$0"/lumen --size 120x68 focus.txt focus.png &&
  "$0"/lumen --size 120 --jitter --samples 5 horizon.txt horizon.png' "$bin"
run_case soft_light_zero_size "$inputs" bash -c '"$0"/lumen point_light.txt point.tga && "$0"/lumen zero_quad.txt quad.tga &&
  "$0"/lumen zero_sphere.txt ball.tga && "$0"/lumen lens_closed.txt closed.tga' "$bin"
dir=$scratch/soft_light_zero_size
holds "a QuadLight of zero size with one sample is the PointLight" cmp -s "$dir/quad.tga" "$dir/point.tga"
holds "a SphereLight of radius 0 with one sample is the PointLight" cmp -s "$dir/ball.tga" "$dir/point.tga"
holds "a lens of aperture 0 is the camera without a lens" cmp -s "$dir/closed.tga" "$dir/point.tga"
run_case lumen_bad_light_samples "$inputs" "$bin/lumen" bad_light_samples.txt never.tga
run_case lumen_jitter_bad_samples "$inputs" "$bin/lumen" --jitter --samples 300 sphere.txt never.tga

# studio: its `r` render of the scene's own view, on a private X server.
studio_case() {
  local dir=$scratch/studio
  if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "studio status missing-Xvfb-or-xdotool" >> "$actual"
    return
  fi
  mkdir -p "$dir"
  cp -R "$ex/studio/." "$dir/"
  # A private server and the window on it; started again (at most three
  # times) where a server that several others start beside loses its display.
  local studio_pid="" window="" attempt tries
  for attempt in 1 2 3; do
    : > "$scratch/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3> "$scratch/display" > /dev/null 2>&1 &
    xvfb_pid=$!
    tries=100
    until [ -s "$scratch/display" ] || [ $tries -eq 0 ]; do sleep 0.2; tries=$((tries - 1)); done
    export DISPLAY=":$(head -n 1 "$scratch/display")"
    (cd "$dir" && exec "$bin/studio" > .stdout 2> .gl_messages) &
    studio_pid=$!
    tries=150
    until [ -n "$window" ] || [ $tries -eq 0 ] || ! kill -0 "$studio_pid" 2>/dev/null; do
      window=$(xdotool search --onlyvisible --name '^OpenGL Viewer$' 2>/dev/null | head -n 1)
      sleep 0.2; tries=$((tries - 1))
    done
    [ -n "$window" ] && break
    kill "$studio_pid" "$xvfb_pid" 2>/dev/null; wait "$studio_pid" "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  if [ -n "$window" ]; then
    sleep 1
    xdotool mousemove --window "$window" 5 5 key r
    tries=3000
    until grep -q '   \.\.\.done\.' "$dir/.stdout" || [ $tries -eq 0 ]; do sleep 0.2; tries=$((tries - 1)); done
  fi
  if ! grep -q '   \.\.\.done\.' "$dir/.stdout"; then
    echo "studio did not finish its render (window: ${window:-none}); its messages:" >&2
    cat "$dir/.gl_messages" >&2
  fi
  kill "$studio_pid" 2>/dev/null; wait "$studio_pid" 2>/dev/null
  echo 0 > "$dir/.status"
  : > "$dir/.stderr"  # the GL driver's own messages are not ours
  record studio "$dir"
}
studio_case

if [ "$failed_properties" -gt 0 ]; then
  echo "golden outputs: $failed_properties properties of the picture options do not hold; nothing compared or recorded"
  exit 1
fi
if [ "$mode" = --record ]; then
  cp "$actual" "$digests"
  echo "recorded $(wc -l < "$digests") digests in $digests"
  exit 0
fi
if diff -u "$digests" "$actual"; then
  echo "golden outputs: all $(wc -l < "$digests") digests match (RT_THREADS=${RT_THREADS-default})"
  exit 0
fi
echo "golden outputs differ (RT_THREADS=${RT_THREADS-default}); the lines marked + are this build's"
exit 1
