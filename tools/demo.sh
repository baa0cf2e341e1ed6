#!/usr/bin/env bash
# Runs every program on its bundled examples in a scratch copy under
# <build>/demo/, leaving examples/ untouched, and lists the images written.
# A program's folder may hold a demo.sh that says how to run it there (it gets
# the programs' folder in $BIN); otherwise the program is run without arguments.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$build/bin" && pwd)
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo"
# Copies keep their times, so that only what the programs write is newer than the folder.
cp -R -p "$root/examples/." "$demo/"
status=0
for dir in "$demo"/*/; do
  program=$(basename "$dir")
  # A folder of files for no program (examples/cluster: a job script) has nothing to run.
  [ -f "$dir/demo.sh" ] || [ -f "$root/programs/$program.cpp" ] || continue
  echo "=== $program"
  if [ -f "$dir/demo.sh" ]; then
    (cd "$dir" && BIN="$bin" bash ./demo.sh) || { echo "!!! $program failed"; status=1; }
  elif [ -x "$bin/$program" ]; then
    (cd "$dir" && "$bin/$program") || { echo "!!! $program failed"; status=1; }
  else
    echo "!!! $program was not built (see the configure step's messages)"; status=1
  fi
done
echo
echo "Images written under $demo:"
find "$demo" -newer "$demo" \( -name '*.tga' -o -name '*.png' -o -name '*.ppm' \) | sort | sed 's/^/  /'
exit $status
