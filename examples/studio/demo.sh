#!/usr/bin/env bash
# Runs studio on a private Xvfb server (never on the user's display), run by
# tools/demo.sh in a scratch copy of this folder with $BIN set. It keeps
#   preview.png        the window as it opens
#   preview_moved.png  the window after a drag with the left button
#   rendering.tga      what studio traced for the moved camera on the `r` key
set -uo pipefail

need() {  # program, Debian package
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "studio demo: $1 is not installed (Debian package $2, which tools/setup.sh installs as root)"
    exit 1
  fi
}
need Xvfb xvfb
need xdotool xdotool
need xwd x11-apps

xvfb_pid=""
studio_pid=""
cleanup() {
  [ -n "$studio_pid" ] && kill "$studio_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -f xvfb.display
}
trap cleanup EXIT

fail() { echo "studio demo: $*"; exit 1; }

# Polls a condition every 0.2 s for at most $1 seconds.
wait_for() {
  local tries=$(( $1 * 5 )); shift
  until "$@"; do
    tries=$(( tries - 1 ))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}

# Xvfb picks a free display number itself and writes it to fd 3 when ready.
: > xvfb.display
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>xvfb.display >/dev/null 2>&1 &
xvfb_pid=$!
wait_for 20 test -s xvfb.display || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 xvfb.display)"

"$BIN/studio" > studio.log 2>&1 &
studio_pid=$!
find_window() { window=$(xdotool search --onlyvisible --name '^OpenGL Viewer$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 30 find_window || { cat studio.log; fail "the window did not appear"; }
sleep 1  # the first frame

screenshot() {  # name without extension
  xwd -id "$window" -silent > "$1.xwd" || fail "xwd failed"
  if command -v python3 >/dev/null 2>&1; then
    python3 xwd_to_png.py "$1.xwd" "$1.png" || fail "could not convert $1.xwd"
    rm -f "$1.xwd"
  else
    echo "python3 not found: keeping the X window dump $1.xwd"
  fi
}
screenshot preview

# Orbit: the left button dragged 60 pixels left and 40 down.
xdotool mousemove --window "$window" 250 200 mousedown 1 \
        mousemove --window "$window" 190 240 mouseup 1
sleep 1
screenshot preview_moved

rm -f rendering.tga
xdotool mousemove --window "$window" 5 5 key r
rendered() { grep -q '   \.\.\.done\.' studio.log; }
wait_for 600 rendered || fail "no rendering within 600 seconds"
cat studio.log
echo "studio demo: preview.png, preview_moved.png, rendering.tga"
