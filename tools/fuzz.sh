#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for the given number of
# seconds, starting from the seed corpus in fuzz/corpus/<target>. New inputs
# collect in <build>/corpus/<target>; inputs that crash, leak, hang or
# exhaust memory land in <build>/findings/<target>/ — copy them to
# fuzz/regressions/<target>/ once fixed, so CTest replays them for good.
# The targets' scratch folders go under <build>/tmp/<target>, removed after
# each run, so that not even a crashed run leaves one behind.
# Usage: tools/fuzz.sh [seconds per target] [target ...]
# Environment: FUZZ_BUILD, the build folder (default build-fuzz in the
# repository); FUZZ_PARALLEL, how many targets run at once (default 1);
# JOBS, the parallel compile jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD:-$root/build-fuzz}
parallel=${FUZZ_PARALLEL:-1}
command -v clang++ >/dev/null || { echo "fuzzing needs clang++ (Debian packages clang and libclang-rt-14-dev)"; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++ -DRT_FUZZ=ON -DRT_BUILD_TESTS=OFF -DRT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# fuzz_one <target>: one run, its log in <build>/<target>.log.
fuzz_one() {
  local t=$1
  local corpus="$build/corpus/$t" findings="$build/findings/$t" scratch="$build/tmp/$t"
  mkdir -p "$corpus" "$findings" "$scratch"
  local seeds="$root/fuzz/corpus/$t"; [ -d "$seeds" ] || seeds=""
  local dict="$root/fuzz/dict/$t.dict" dictopt=()
  [ -f "$dict" ] && dictopt=(-dict="$dict")
  (cd "$scratch" && TMPDIR="$scratch" "$build/fuzz/fuzz_$t" "$corpus" $seeds "${dictopt[@]}" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -artifact_prefix="$findings/" -print_final_stats=1) >"$build/$t.log" 2>&1 || true
  rm -rf "$scratch"
}

echo "fuzzing ${targets[*]}: ${seconds}s each, $parallel at a time"
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait
for t in "${targets[@]}"; do
  echo "=== $t"
  grep -E '^stat::number_of_executed_units|^Done|ERROR|SUMMARY' "$build/$t.log" | head -5 | sed 's/^/  /'
  echo "  findings: $(find "$build/findings/$t" -type f | wc -l) (in $build/findings/$t)"
done
