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
# The settings download as the real program runs it, under a display (xvfb, which the install
# script installs): real pauses, real paints and the busy pointer.
echo "-- transfer_jobs_bench under a display" >>"$log"
if command -v xvfb-run >/dev/null; then
  TM_BENCH_DISPLAY=1 QT_QPA_PLATFORM=xcb xvfb-run -a build-bench/bin/transfer_jobs_bench >>"$log" 2>&1 ||
    echo "RESULT transfer_jobs_bench under a display: failed (see $log)" >>"$log"
else
  echo "RESULT transfer_jobs_bench under a display: not run (no xvfb-run)" >>"$log"
fi
grep -E '^(RESULT|NOTE) ' "$log" | sed -E 's/^(RESULT|NOTE) //'
