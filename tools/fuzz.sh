#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for the given number of
# seconds, starting from the seed corpus in fuzz/corpus/<target>. New inputs
# collect in build-fuzz/corpus/<target>; inputs that crash, leak, hang or
# exhaust memory land in build-fuzz/findings/<target>/ — copy them to
# fuzz/regressions/<target>/ once fixed, so CTest replays them for good.
# Usage: tools/fuzz.sh [seconds per target] [target ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build="$root/build-fuzz"
command -v clang++ >/dev/null || { echo "fuzzing needs clang++ (Debian packages clang and libclang-rt-14-dev)"; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++ -DRT_FUZZ=ON -DRT_BUILD_TESTS=OFF -DRT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"; findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  seeds="$root/fuzz/corpus/$t"; [ -d "$seeds" ] || seeds=""
  dict="$root/fuzz/dict/$t.dict"; dictopt=(); [ -f "$dict" ] && dictopt=(-dict="$dict")
  echo "=== $t: ${seconds}s"
  log="$build/$t.log"
  "$build/fuzz/fuzz_$t" "$corpus" $seeds "${dictopt[@]}" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || true
  grep -E '^stat::number_of_executed_units|^Done|ERROR|SUMMARY' "$log" | head -5 | sed 's/^/  /'
  n=$(find "$findings" -type f | wc -l)
  echo "  findings: $n (in $findings)"
done
