#!/usr/bin/env bash
# Builds bench/ in Release and runs every benchmark with repetitions; prints one line per goal:
# the figure, its reference, the ratio and the goal (met, or by how much it is missed), and the
# notes a benchmark adds to its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTM_BENCH=ON -DTM_GUI_TESTS=OFF >/dev/null
benches=$(cd bench && ls *_bench.cpp | sed 's/\.cpp$//')
cmake --build build-bench -j"$(nproc)" --target $benches
export QT_QPA_PLATFORM=offscreen
log=build-bench/bench.log
: >"$log"
for b in $benches; do
  echo "-- $b" >>"$log"
  # Each program prints its RESULT lines after its repetitions; the rest goes to the log.
  "build-bench/bin/$b" --benchmark_repetitions="${BENCH_REPETITIONS:-3}" \
    --benchmark_report_aggregates_only=true >>"$log" 2>&1 || echo "RESULT $b: failed (see $log)" >>"$log"
done
grep -E '^(RESULT|NOTE) ' "$log" | sed -E 's/^(RESULT|NOTE) //'
