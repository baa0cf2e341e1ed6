#!/usr/bin/env bash
# Makes sure the system packages a build needs are installed, before anything
# is built; `make`, `make demo`, `make test`, `make bench` and .ci/run call it
# (`make install` does not: it installs what was built).
#
#   tools/setup.sh            what the programs and `make demo` need
#   tools/setup.sh tests      also GoogleTest, for `make test`
#   tools/setup.sh bench      also Google Benchmark, for `make bench`
#
# Packages are Debian's, checked with dpkg-query. Run as root (as in CI and in
# a fresh container) it installs the missing ones with apt-get, saying first
# in one line which; run as anyone else it prints the apt-get command that
# would, and fails, so that nothing is built half-way. RT_SKIP_SETUP=1 skips the check, for a system whose
# libraries come from elsewhere.
set -euo pipefail

# The compiler and build tools; OpenGL, GLU and freeglut for studio; the
# private X server, the window driver and the window dump that run studio
# without a display (its demo and its tests).
packages=(cmake g++ make
          libpng-dev  # PNG images
          libjpeg62-turbo-dev  # JPEG textures
          libembree-dev  # the fast triangle engine for meshes
          freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri
          xvfb xdotool x11-apps)
for purpose in "$@"; do
  case $purpose in
    tests) packages+=(libgtest-dev libgmock-dev) ;;
    bench) packages+=(libbenchmark-dev python3) ;;  # python3: the bench turns a fetched scan into OBJ
    *) echo "usage: tools/setup.sh [tests] [bench]" >&2; exit 2 ;;
  esac
done

[ "${RT_SKIP_SETUP:-0}" = 1 ] && exit 0

if ! command -v dpkg-query > /dev/null; then
  echo "tools/setup.sh: no dpkg-query here, so the packages cannot be checked;" \
       "the build needs the equivalents of the Debian packages: ${packages[*]}" >&2
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Root is told by the numeric user id: bash's own $EUID, or else `id -u`.
# Where neither tells, this is taken for an ordinary user, who is shown the
# command rather than having it run.
uid=${EUID:-}
if [ -z "$uid" ] && command -v id > /dev/null; then
  uid=$(id -u 2> /dev/null || true)
fi
if [ "$uid" != 0 ]; then
  sudo=""
  command -v sudo > /dev/null && sudo="sudo "
  {
    echo "tools/setup.sh: these Debian packages are missing: ${missing[*]}"
    echo "Install them as root with"
    echo "    ${sudo}apt-get install --no-install-recommends ${missing[*]}"
    echo "and run make again (RT_SKIP_SETUP=1 skips this check)."
  } >&2
  exit 1
fi

# One line says what is installed before anything is; apt-get's and dpkg's
# own lines go to a log that is shown only when they fail, so that the line
# stays in view above the build's.
echo "tools/setup.sh: as root, installing the missing Debian packages with apt-get: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp "${TMPDIR:-/tmp}/setup.XXXXXX")
if ! { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } > "$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "tools/setup.sh: apt-get failed (its output is above); nothing was built" >&2
  exit 1
fi
rm -f "$log"
